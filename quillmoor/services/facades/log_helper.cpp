#include "quillmoor/services/facades/log_helper.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/facades/json_helper.h"
#include "quillmoor/services/facades/time_util.h"

namespace quillmoor::services {

constexpr auto JsonFields(Tag<LogData>) {
  return Fields(Field("logType", &LogData::logType), Field("Tag1", &LogData::Tag1), Field("Tag2", &LogData::Tag2),
                Field("data", &LogData::data), Field("UnixTick", &LogData::UnixTick));
}

void LogHelper::Init(std::shared_ptr<ILog> agent, bool force) {
  if (!IsInit() || force) return _agent.Set(std::move(agent));
  LogError("请勿重复设置log代理，如果需要重置代理，请将force参数改为true强制设置，重置log代理可能造成当前日志数据丢失");
}

void LogHelper::AddLog(std::string data, LogType logType, std::string tag1, int tag2) {
  if (const auto agent = _agent.Get()) agent->AddLog(std::move(data), logType, std::move(tag1), tag2);
}

void LogHelper::ShowLog(const std::string& data, LogType logType) {
  if (const auto agent = _agent.Get()) agent->ShowLog(data, logType);
}

void LogHelper::ClearLog() {
  if (const auto agent = _agent.Get()) agent->ClearLog();
}

void LogHelper::ReadLog(const std::string& data) {
  if (const auto agent = _agent.Get()) agent->ReadLog(data);
}

ILog::Texts LogHelper::GetAllLog() const {
  const auto agent = _agent.Get();
  return agent ? agent->GetAllLog() : Texts();
}

ILog::Texts LogHelper::FindLog(const std::string& keyword) const {
  const auto agent = _agent.Get();
  return agent ? agent->FindLog(keyword) : Texts();
}

ILog::Texts LogHelper::FindTagLog(const std::string& tag) const {
  const auto agent = _agent.Get();
  return agent ? agent->FindTagLog(tag) : Texts();
}

ILog::Texts LogHelper::FindTagLog(int tag) const {
  const auto agent = _agent.Get();
  return agent ? agent->FindTagLog(tag) : Texts();
}

void ConcreteLog::AddLog(std::string data, LogType logType, std::string tag1, int tag2) {
  LogData record{logType, std::move(tag1), tag2, data, TimeUtil::Unix(DateTime::Now())};
  _logDatas.With([&](auto& records) { records.push_back(std::move(record)); });
  if (LogHelper::Instance().IsShowLog) ShowLog(data, logType);
}

void ConcreteLog::ShowLog(const std::string& data, LogType logType) {
  const auto level = logType == LogType::Warning ? LogLevel::Warning : LogLevel::Info;
  quillmoor::Log(logType == LogType::Error ? LogLevel::Error : level, data);
}

void ConcreteLog::ReadLog(const std::string& data) {
  const auto read = JsonHelper::Instance().ParseJson<std::vector<LogData>>(data);
  if (read) _logDatas.With([&](auto& records) { records.insert(records.end(), read->begin(), read->end()); });
}

ILog::Texts ConcreteLog::GetAllLog() const {
  return Select([](const LogData&) { return true; });
}

ILog::Texts ConcreteLog::FindLog(const std::string& keyword) const {
  return Select([&](const LogData& record) { return Contains(record.data, keyword); });
}

ILog::Texts ConcreteLog::FindTagLog(const std::string& tag) const {
  return Select([&](const LogData& record) { return record.Tag1 == tag; });
}

ILog::Texts ConcreteLog::FindTagLog(int tag) const {
  return Select([tag](const LogData& record) { return record.Tag2 == tag; });
}

ILog::Texts ConcreteLog::Select(const std::function<bool(const LogData&)>& matches) const {
  Texts texts;
  _logDatas.With([&](const auto& records) {
    for (const auto& record : records) {
      if (matches(record)) texts.push_back(record.data);
    }
  });
  return texts;
}

}  // namespace quillmoor::services
