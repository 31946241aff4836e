#pragma once

#include <map>
#include <string>
#include <vector>

#include "quillmoor/platform/base/mutex.h"
#include "quillmoor/platform/engine/java.h"

namespace quillmoor::host {

// The Java class that wraps the public-DNS service. It knows only the hosts it has been told. Any thread may call it.
class PublicDns : public JavaPeer {
 public:
  static constexpr std::string_view kClassName = "com.quillmoor.sdk.wrapper.AlipdnsWrapper";

  // The reply as the wrapper gives it: addresses separated by ";".
  void Answer(const std::string& host, std::string reply);

  // Makes look-ups of the host throw.
  void Fail(const std::string& host);

  // The hosts asked for, in order.
  std::vector<std::string> LookUps() const { return _lookUps.Get(); }

  JavaValue Invoke(JavaScope scope, std::string_view method, const JavaArgs& args) override;
  JavaValue Read(JavaScope scope, std::string_view field) override;
  void Write(JavaScope scope, std::string_view field, const JavaValue& value) override;
  JavaObject Class() override { return {}; }

 private:
  Guarded<std::map<std::string, std::optional<std::string>>> _replies;
  Guarded<std::vector<std::string>> _lookUps;
};

}  // namespace quillmoor::host
