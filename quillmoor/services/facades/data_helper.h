/*
 * Defines storage of keyed values and of files as two interfaces, with a default class that
 * implements both and a singleton that forwards to the agents now set. Objects are laid over the
 * string calls as indented JSON, so an agent supplies plain text access and inherits the typed
 * calls. The singleton is an agent of both kinds itself: its typed calls run the inherited
 * templates, which come back through its own string calls. JsonHelper needs its agent before
 * objects are stored or read.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/json/stored.h"
#include "quillmoor/services/facades/json_helper.h"
#include "quillmoor/services/facades/singleton.h"

// The storage facade of the service layers, over two replaceable agents. Any thread may call all of it, and errors of
// the disk or of JSON reach the caller.

namespace quillmoor::services {

// Callers pass the default with each read, and GetObject builds on that: it passes empty text to
// learn that a key is absent.
class IDataAgent {
 public:
  virtual ~IDataAgent() = default;

  virtual bool HasKey(std::string_view key) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual int GetInt(std::string_view key, int defaultValue) = 0;
  virtual void SetString(std::string_view key, std::string value) = 0;
  virtual std::string GetString(std::string_view key, std::string defaultValue) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void Save() = 0;
  // Every key of the app, whoever wrote it.
  virtual void DeleteData() = 0;

  // A missing key, empty text and a JSON null all come back as nothing, so a caller cannot tell
  // them apart.
  template <class T>
  std::optional<T> GetObject(std::string_view key) {
    json::NoteStored<T>();
    const auto text = GetString(key, "");
    // Empty text is turned away here, so a JSON agent need not accept it.
    return text.empty() ? std::nullopt : JsonHelper::Instance().ParseJson<T>(text);
  }

  // Without a JSON agent the text is empty. It still replaces the old value, and the key then
  // reads as nothing.
  template <class T>
  void SetObject(std::string_view key, const T& value) {
    json::NoteStored<T>();
    SetString(key, JsonHelper::Instance().ToJson(value, true));
  }
};

// Text and bytes have separate calls, as an agent may treat them differently. The default one
// makes folders by another rule for each.
class IFileAgent {
 public:
  virtual ~IFileAgent() = default;

  virtual std::string InternalPersistentPath() = 0;
  virtual void WriteFile(const std::string& path, std::string_view contents) = 0;
  virtual std::string ReadFile(const std::string& path) = 0;
  virtual void WriteByte(const std::string& path, std::string_view contents) = 0;
  virtual std::string ReadByte(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual void DeleteFile(const std::string& path) = 0;

  // The value comes first and the path second, the reverse of WriteFile.
  template <class T>
  void WriteObject(const T& value, const std::string& path) {
    json::NoteStored<T>();
    WriteFile(path, JsonHelper::Instance().ToJson(value, true));
  }

  // An empty file reads as nothing. What a missing file does is up to the agent's ReadFile.
  template <class T>
  std::optional<T> ReadObject(const std::string& path) {
    json::NoteStored<T>();
    const auto text = ReadFile(path);
    return text.empty() ? std::nullopt : JsonHelper::Instance().ParseJson<T>(text);
  }
};

// The default agent: the engine's preferences, saved after every change, and files by the kit's rules on where the app
// may write.
class ConcreteDataFileAgent final : public IDataAgent, public IFileAgent {
 public:
  bool HasKey(std::string_view key) override;
  void SetInt(std::string_view key, int value) override;
  int GetInt(std::string_view key, int defaultValue) override;
  void SetString(std::string_view key, std::string value) override;
  std::string GetString(std::string_view key, std::string defaultValue) override;
  void SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue) override;
  void DeleteKey(std::string_view key) override;
  void Save() override;
  void DeleteData() override;

  std::string InternalPersistentPath() override;
  // Makes missing folders anywhere but in the packaged assets, while WriteByte does so only below
  // the persistent data path.
  void WriteFile(const std::string& path, std::string_view contents) override;
  std::string ReadFile(const std::string& path) override;
  void WriteByte(const std::string& path, std::string_view contents) override;
  std::string ReadByte(const std::string& path) override;
  bool Exists(const std::string& path) override;
  void DeleteFile(const std::string& path) override;
};

// Until `Init`, the default agent serves.
class DataHelper final : public IDataAgent, public IFileAgent, public Singleton<DataHelper> {
 public:
  // A second pair of agents is refused unless it is forced.
  void Init(std::shared_ptr<IDataAgent> dataAgent, std::shared_ptr<IFileAgent> fileAgent, bool force);
  // False does not mean that storage is unavailable, since the default agents work from the start.
  bool IsInit() const { return _isInit; }

  // Each call fetches the agent anew, so a replacement takes effect with the next call. Values
  // stored through the old agent are not carried over.
  bool HasKey(std::string_view key) override { return Data()->HasKey(key); }
  void SetInt(std::string_view key, int value) override { Data()->SetInt(key, value); }
  int GetInt(std::string_view key, int defaultValue) override { return Data()->GetInt(key, defaultValue); }
  void SetString(std::string_view key, std::string value) override { Data()->SetString(key, std::move(value)); }
  std::string GetString(std::string_view key, std::string defaultValue) override {
    return Data()->GetString(key, std::move(defaultValue));
  }
  void SetFloat(std::string_view key, float value) override { Data()->SetFloat(key, value); }
  float GetFloat(std::string_view key, float defaultValue) override { return Data()->GetFloat(key, defaultValue); }
  void DeleteKey(std::string_view key) override { Data()->DeleteKey(key); }
  void Save() override { Data()->Save(); }
  void DeleteData() override { Data()->DeleteData(); }

  std::string InternalPersistentPath() override { return Files()->InternalPersistentPath(); }
  void WriteFile(const std::string& path, std::string_view contents) override { Files()->WriteFile(path, contents); }
  std::string ReadFile(const std::string& path) override { return Files()->ReadFile(path); }
  void WriteByte(const std::string& path, std::string_view contents) override { Files()->WriteByte(path, contents); }
  std::string ReadByte(const std::string& path) override { return Files()->ReadByte(path); }
  bool Exists(const std::string& path) override { return Files()->Exists(path); }
  void DeleteFile(const std::string& path) override { Files()->DeleteFile(path); }

 private:
  // The constructor is private, and the base class needs this to create the one instance.
  friend Singleton;
  DataHelper() = default;

  // Returns the pointer by value. The copy lives until the forwarded call ends, so an agent
  // replaced by Init in the meantime is not destroyed under it.
  std::shared_ptr<IDataAgent> Data() const { return _dataAgent.Get(); }
  std::shared_ptr<IFileAgent> Files() const { return _fileAgent.Get(); }

  // The two defaults are separate objects, which does no harm: the class has no fields, and its
  // state lives in the preferences and on disk.
  Guarded<std::shared_ptr<IDataAgent>> _dataAgent{std::make_shared<ConcreteDataFileAgent>()};
  Guarded<std::shared_ptr<IFileAgent>> _fileAgent{std::make_shared<ConcreteDataFileAgent>()};
  // Nothing in this class sets it back, so after the first Init each further one needs force.
  std::atomic<bool> _isInit = false;
};

}  // namespace quillmoor::services
