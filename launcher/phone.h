#pragma once

#include "host/android/channel_activity.h"
#include "host/android/device_services.h"
#include "host/android/privacy_side.h"
#include "launcher/installation.h"
#include "launcher/studio.h"
#include "quillmoor/platform/engine/engine.h"

namespace quillmoor::launcher {

// One run of the app on a pretended Android phone: the engine, with all that a real host would give it.
class Phone {
 public:
  // Runs the engine's start-up hooks, so the agent hub exists afterwards.
  Phone(const Installation& installation, Studio& studio);

  const std::shared_ptr<host::JavaSide> Java;
  host::ChannelActivity Activity{*Java};
  host::DeviceServices Services{*Java};
  quillmoor::Engine Engine;
  // Its answer stays with the phone's files.
  host::ConsentScreen Consent;
};

}  // namespace quillmoor::launcher
