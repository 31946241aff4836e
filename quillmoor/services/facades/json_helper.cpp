/*
 * Supplies the default JSON agent and the lookup that logs an operation attempted without one. Its
 * files go through DataHelper, whose object calls in turn use JsonHelper, so each singleton relies
 * on the other.
 */
#include "quillmoor/services/facades/json_helper.h"

#include "quillmoor/platform/base/text.h"
#include "quillmoor/services/facades/data_helper.h"
#include "quillmoor/services/facades/log_helper.h"

namespace quillmoor::services {

// May return null after logging, so the caller must test the result.
std::shared_ptr<IJson> JsonHelper::AgentFor(std::string_view operation) const {
  auto agent = _json.Get();
  if (!agent) LogHelper::Instance().LogError(fmt::format("{} fail, IJson is null", operation));
  return agent;
}

std::string ConcreteJson::ToJson(const json::Value& data, bool isPretty) {
  return isPretty ? data.ToIndentedString() : data.ToString();
}

json::Value ConcreteJson::ParseJson(std::string_view text) {
  // Blank text becomes a null instead of a parse error, so an empty file loads as nothing.
  return IsBlank(text) ? json::Value() : json::Parse(text);
}

void ConcreteJson::SaveJson(const json::Value& data, const std::string& filePath, bool isPretty) {
  DataHelper::Instance().WriteFile(filePath, ToJson(data, isPretty));
}

json::Value ConcreteJson::LoadJson(const std::string& filePath) {
  return ParseJson(DataHelper::Instance().ReadFile(filePath));
}

}  // namespace quillmoor::services
