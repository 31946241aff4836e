// The manifest of a synced folder, from a server that has every file it lists.

#include "fuzz/harness.h"
#include "host/studio/studio_server.h"
#include "quillmoor/kit/http/file_sync.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/app.h"

namespace quillmoor::fuzz {
namespace {

namespace fs = std::filesystem;

struct FileServer {
  FileServer() {
    Server.SetRecording(false);
    Server.Get("/*", [](const auto&) { return host::StudioReply::Text("content"); });
    // The handler reads Manifest when a request comes, so Run can change the text without adding
    // the route again.
    Server.Get("/synced/manifest.json", [this](const auto&) { return host::StudioReply::Text(Manifest.Get()); });
    Confinement = BeforeFileStep().Subscribe([this](FileStep, const fs::path& path) {
      Require(IsInsideFolder(path, Folder), "a sync touches nothing outside its folder");
    });
  }

  const fs::path Folder = fs::path(App::PersistentDataPath()) / "synced";
  Guarded<std::string> Manifest;
  host::StudioServer Server;
  // Declared last and so destroyed first, since its handler reads Folder.
  Subscription Confinement;
};

}  // namespace

void Run(const std::string& input) {
  auto& files = Shared<FileServer>();
  files.Manifest.Set(input);
  // The last input may have left files behind, so each run starts over from one stale file in a
  // subfolder.
  fs::remove_all(files.Folder);
  CreateFolders(files.Folder / "old");
  AppendToFile(files.Folder / "old/file", "stale");

  Accepts([&] { Await(kit::FileSync::SyncFileWithServer(files.Server.Url(), "synced")); });
  const fs::directory_iterator neighbours(files.Folder.parent_path());
  // The one entry counted is the synced folder itself, so a sync that removes the folder fails
  // here too.
  Require(std::distance(neighbours, {}) == 1, "a sync makes nothing beside its folder");
}

}  // namespace quillmoor::fuzz
