#include "quillmoor/ecs/program_animation/library.h"

#include <fmt/core.h>

#include "quillmoor/ecs/scale/ecs_scale.h"
#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/json/stored.h"

namespace quillmoor::ecs {
namespace {

constexpr int kPoints = ProgramAnimationMaker::points_count;

struct Statics {
  Weak<ProgramAnimationMaker> Maker;
  std::string LibraryPath = App::Info().ContentPath + "/Plugins/ProgramAnimation/Data/library.txt";
  std::shared_ptr<const ProgramAnimationLibrary> Library;
};
AppStatic<Statics> statics;

ProgramAnimationClipData SampleClip(const ProgramAnimationClip& clip) {
  using enum AnimationCurveWithType::CurveType;
  ProgramAnimationClipData data{clip.length, std::vector(kPoints, glm::vec3(1)), std::vector(kPoints, glm::vec3(0))};
  for (const auto& [type, curve] : clip.animationCurves) {
    if (type < SCALE_X || type > ROTATION_Z) continue;
    if (!curve) {
      throw Error(ErrorKind::InvalidData,
                  fmt::format("Program animation {} has a curve entry without a curve", static_cast<int>(clip.key)));
    }
    auto& samples = type <= SCALE_Z ? data.scaleCurveData : data.rotationCurveData;
    const int axis = static_cast<int>(type) % 3;
    for (int point = 0; point < kPoints; ++point) {
      samples[point][axis] = curve->Evaluate(static_cast<float>(point) / kPoints);
    }
  }
  return data;
}

ProgramAnimationLibrary LoadLibrary(const std::string& path) {
  const auto file = json::ReadStored<std::optional<ProgramAnimationLibrarySerializable>>(ReadFileText(path));
  if (!file) throw Error(ErrorKind::InvalidData, fmt::format("{} holds no program animation library", path));
  return ProgramAnimationLibrary::Sample(file->_animationClips);
}

}  // namespace

ProgramAnimationMaker* ProgramAnimationMaker::instance() {
  return statics->Maker.Get();
}

std::string& ProgramAnimationMaker::libraryPath() {
  return statics->LibraryPath;
}

void ProgramAnimationMaker::OnCreate() {
  statics->Maker = this;
}

void ProgramAnimationMaker::Bake() const {
  const std::filesystem::path file = libraryPath();
  if (file.has_parent_path()) CreateFolders(file.parent_path());
  ReplaceFile(file, json::WriteStored(ProgramAnimationLibrarySerializable{_animationClips}));
}

ProgramAnimationLibrary ProgramAnimationLibrary::Sample(const std::vector<ProgramAnimationClip>& clips) {
  ProgramAnimationLibrary library{std::vector<ProgramAnimationClipData>(clips.size())};
  for (const auto& clip : clips) {
    const auto key = static_cast<int>(clip.key);
    if (key < 0 || key >= std::ssize(clips)) {
      throw Error(ErrorKind::InvalidData,
                  fmt::format("Program animation key {} is out of range for {} clips", key, clips.size()));
    }
    library.programAnimationClipData[key] = SampleClip(clip);
  }
  return library;
}

std::shared_ptr<const ProgramAnimationLibrary> ProgramAnimationBaker::programAnimationAssetReference() {
  return statics->Library;
}

void ProgramAnimationBaker::Bake(const Authoring& authoring, entities::Entity entity,
                                 entities::EntityManager& entities) const {
  auto& library = statics->Library;
  if (!library) library = std::make_shared<ProgramAnimationLibrary>(LoadLibrary(statics->LibraryPath));
  entities.AddComponent(entity, ProgramAnimationComponentData{.reference = library,
                                                              .defaultScale = authoring.defaultScale,
                                                              .defaultRotation = authoring.defaultEuler});
  entities.AddComponent(entity, EcsScale{glm::vec3(authoring.defaultScale)});
}

}  // namespace quillmoor::ecs
