#include "host/android/public_dns.h"

namespace quillmoor::host {
namespace {

JavaError NoSuchMember(std::string_view name) {
  return JavaError("The DNS wrapper has no member " + std::string(name), ErrorKind::NotFound);
}

}  // namespace

void PublicDns::Answer(const std::string& host, std::string reply) {
  _replies.With([&](auto& replies) { replies[host] = std::move(reply); });
}

void PublicDns::Fail(const std::string& host) {
  _replies.With([&](auto& replies) { replies[host] = std::nullopt; });
}

JavaValue PublicDns::Invoke(JavaScope scope, std::string_view method, const JavaArgs& args) {
  if (scope != JavaScope::Static || method != "getIPsV4ByHost" || args.size() != 1) throw NoSuchMember(method);
  const auto host = args[0].As<std::string>();
  _lookUps.With([&](auto& lookUps) { lookUps.push_back(host); });
  const auto reply = _replies.With([&](auto& replies) { return replies.try_emplace(host, "").first->second; });
  if (!reply) throw JavaError("The public-DNS service did not answer");
  return *reply;
}

JavaValue PublicDns::Read(JavaScope, std::string_view field) {
  throw NoSuchMember(field);
}

void PublicDns::Write(JavaScope, std::string_view field, const JavaValue&) {
  throw NoSuchMember(field);
}

}  // namespace quillmoor::host
