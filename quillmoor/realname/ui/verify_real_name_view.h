#pragma once

#include "quillmoor/platform/async/stream.h"
#include "quillmoor/platform/engine/component.h"
#include "quillmoor/realname/real_name_records.h"

namespace quillmoor::realname {

// The mainland real-name form, of which there is at most one. Main thread only.
class VerifyRealNameView final : public Component {
 public:
  // Opens the form, and yields each submission, or the error of the way out that the player takes.
  static Stream<FormAnswer> LaunchSetRealNameViewObservable();

  static void DoDestroy();
};

}  // namespace quillmoor::realname
