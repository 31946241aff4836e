#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/json/json.h"
#include "quillmoor/services/facades/singleton.h"

// The JSON facade of the service layers, over a replaceable agent. Any thread may call all of it.

namespace quillmoor::services {

// Turns trees into text and back. Errors reach the caller.
class IJson {
 public:
  virtual ~IJson() = default;
  virtual std::string ToJson(const json::Value& data, bool isPretty) = 0;
  virtual json::Value ParseJson(std::string_view text) = 0;
  virtual void SaveJson(const json::Value& data, const std::string& filePath, bool isPretty) = 0;
  virtual json::Value LoadJson(const std::string& filePath) = 0;
};

// Writes absent members as null, and reads a null as nothing. Without an agent it logs and gives nothing.
class JsonHelper final : public Singleton<JsonHelper> {
 public:
  void Inject(std::shared_ptr<IJson> agent) { _json.Set(std::move(agent)); }

  template <class T>
  std::string ToJson(const T& data, bool isPretty = false) const {
    const auto agent = AgentFor("ToJson");
    return agent ? agent->ToJson(TreeOf(data), isPretty) : "";
  }

  template <class T>
  std::optional<T> ParseJson(std::string_view text) const {
    const auto agent = AgentFor("ParseJson");
    return agent ? json::FromValue<std::optional<T>>(agent->ParseJson(text)) : std::nullopt;
  }

  template <class T>
  void SaveJson(const T& data, const std::string& filePath, bool isPretty = false) const {
    if (const auto agent = AgentFor("SaveJson")) agent->SaveJson(TreeOf(data), filePath, isPretty);
  }

  template <class T>
  std::optional<T> LoadJson(const std::string& filePath) const {
    const auto agent = AgentFor("LoadJson");
    return agent ? json::FromValue<std::optional<T>>(agent->LoadJson(filePath)) : std::nullopt;
  }

 private:
  friend Singleton;
  JsonHelper() = default;

  template <class T>
  static json::Value TreeOf(const T& data) {
    return json::Parse(json::Write(data, {.WriteNulls = true}));
  }

  std::shared_ptr<IJson> AgentFor(std::string_view operation) const;

  Guarded<std::shared_ptr<IJson>> _json;
};

// The default agent, whose files go through DataHelper.
class ConcreteJson final : public IJson {
 public:
  std::string ToJson(const json::Value& data, bool isPretty) override;
  json::Value ParseJson(std::string_view text) override;
  void SaveJson(const json::Value& data, const std::string& filePath, bool isPretty) override;
  json::Value LoadJson(const std::string& filePath) override;
};

class ConcreteJsonExtension {
 public:
  // Logs a text that does not parse.
  template <class T>
  static T ToJsonOrDefault(std::string_view text, T defaultValue) {
    LogFailureOf([&] { defaultValue = json::Read<T>(text); });
    return defaultValue;
  }
};

}  // namespace quillmoor::services
