#include "testing/launcher/tour_fixture.h"

namespace quillmoor::launcher {
namespace {

struct Interruption {};

// The parameter is the number of the step that is cut short. A hang shows as a timeout, and a leak or a race as a
// sanitizer's report.
class ShutdownTest : public test::TourFixture, public testing::WithParamInterface<std::size_t> {
 protected:
  // A step that asks the studio for nothing is played to its end.
  void PlayUntilHeld(const TourStep& step, const host::ReplyHold& hold) {
    _tour.BeforeFrame = [&] {
      if (hold.Arrived() > 0) throw Interruption();
    };
    try {
      step.Play(_tour);
    } catch (const Interruption&) {
    }
    _tour.BeforeFrame = [] {};
  }
};

TEST_P(ShutdownTest, WithRepliesOnTheirWayAndTheNextRunStarts) {
  PlayWithoutDrawing(TourSteps().first(GetParam()));
  auto hold = Server().Hold("*", host::HoldPoint::BeforeReply);
  PlayUntilHeld(TourSteps()[GetParam()], hold);

  hold.Release();
  _tour.Launch();
  _tour.Expect("Started; the season is Winter siege");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ShutdownTest, testing::Range<std::size_t>(0, TourSteps().size()));

}  // namespace
}  // namespace quillmoor::launcher
