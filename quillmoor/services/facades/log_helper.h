#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/services/facades/singleton.h"

// The log facade of the service layers, over a replaceable agent. Any thread may call all of it.

namespace quillmoor::services {

enum class LogType { Log = 0, Warning = 1, Error = 2 };

struct LogData {
  static constexpr int kNoTag = -1;

  LogType logType = LogType::Log;
  std::string Tag1;
  int Tag2 = kNoTag;
  std::string data;
  std::int64_t UnixTick = 0;
};

class ILog {
 public:
  using Texts = std::vector<std::string>;

  virtual ~ILog() = default;

  void Log(std::string data, std::string tag = {}) { Add(LogType::Log, std::move(data), std::move(tag)); }
  void Log(std::string data, int tag) { AddLog(std::move(data), LogType::Log, {}, tag); }
  void LogWarning(std::string data, std::string tag = {}) { Add(LogType::Warning, std::move(data), std::move(tag)); }
  void LogWarning(std::string data, int tag) { AddLog(std::move(data), LogType::Warning, {}, tag); }
  void LogError(std::string data, std::string tag = {}) { Add(LogType::Error, std::move(data), std::move(tag)); }
  void LogError(std::string data, int tag) { AddLog(std::move(data), LogType::Error, {}, tag); }

  virtual void AddLog(std::string data, LogType logType, std::string tag1, int tag2) = 0;
  // Shows a text without recording it.
  virtual void ShowLog(const std::string& data, LogType logType) = 0;
  virtual void ClearLog() = 0;
  // Appends the records of a JSON array without showing them.
  virtual void ReadLog(const std::string& data) = 0;

  // These give the records' texts, oldest first.
  virtual Texts GetAllLog() const = 0;
  virtual Texts FindLog(const std::string& keyword) const = 0;
  virtual Texts FindTagLog(const std::string& tag) const = 0;
  virtual Texts FindTagLog(int tag) const = 0;

 private:
  void Add(LogType type, std::string data, std::string tag) {
    AddLog(std::move(data), type, std::move(tag), LogData::kNoTag);
  }
};

// Without an agent it records nothing and finds nothing.
class LogHelper final : public ILog, public Singleton<LogHelper> {
 public:
  // A second agent is refused unless it is forced.
  void Init(std::shared_ptr<ILog> agent, bool force);
  bool IsInit() const { return _agent.Get() != nullptr; }

  void AddLog(std::string data, LogType logType, std::string tag1, int tag2) override;
  void ShowLog(const std::string& data, LogType logType) override;
  void ClearLog() override;
  void ReadLog(const std::string& data) override;
  Texts GetAllLog() const override;
  Texts FindLog(const std::string& keyword) const override;
  Texts FindTagLog(const std::string& tag) const override;
  Texts FindTagLog(int tag) const override;

  // Whether the default agent echoes its records to the engine log.
  std::atomic<bool> IsShowLog = false;

 private:
  friend Singleton;
  LogHelper() = default;

  Guarded<std::shared_ptr<ILog>> _agent;
};

// The default agent. It keeps every record in memory until it is cleared.
class ConcreteLog final : public ILog {
 public:
  void AddLog(std::string data, LogType logType, std::string tag1, int tag2) override;
  void ShowLog(const std::string& data, LogType logType) override;
  void ClearLog() override { _logDatas.Set({}); }
  void ReadLog(const std::string& data) override;
  Texts GetAllLog() const override;
  Texts FindLog(const std::string& keyword) const override;
  Texts FindTagLog(const std::string& tag) const override;
  Texts FindTagLog(int tag) const override;

 private:
  Texts Select(const std::function<bool(const LogData&)>& matches) const;

  Guarded<std::vector<LogData>> _logDatas;
};

}  // namespace quillmoor::services
