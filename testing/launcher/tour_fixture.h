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

  // The town takes longer than all other steps together. It sends no request, and none of them needs it.
  void PlayWithoutDrawing(std::span<const launcher::TourStep> steps) {
    for (const auto& step : steps) {
      if (!step.Name.starts_with("watch the town")) step.Play(_tour);
    }
  }

  LogCapture _log;
  TempFolder _folder;
  launcher::Installation _installation{_folder.Path()};
  launcher::Tour _tour{_installation};
};

}  // namespace quillmoor::test
