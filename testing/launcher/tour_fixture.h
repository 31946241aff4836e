#pragma once

#include <gmock/gmock.h>

#include "launcher/tour.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/temp_folder.h"

namespace quillmoor::test {

// The launcher's tour in a folder of its own, before its first step.
class TourFixture : public testing::Test {
 protected:
  host::StudioServer& Server() { return _tour.Studio().Server; }

  LogCapture _log;
  TempFolder _folder;
  launcher::Installation _installation{_folder.Path()};
  launcher::Tour _tour{_installation};
};

}  // namespace quillmoor::test
