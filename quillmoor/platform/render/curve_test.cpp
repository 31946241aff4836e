/*
 * Checks curve values at the keys, between them and beyond both ends, on curves simple enough to
 * work out by hand.
 */
#include "quillmoor/platform/render/curve.h"

#include <gtest/gtest.h>

namespace quillmoor::render {
namespace {

TEST(Curve, PassesThroughItsKeysAlongTheirTangents) {
  // y = t^3 up to 2, then a step down.
  const Curve curve{.Keys = {{0, 0, 0, 0}, {2, 8, 12, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}}};
  for (const float time : {0.f, 0.5f, 1.f, 1.75f}) EXPECT_FLOAT_EQ(curve.Evaluate(time), time * time * time);
  EXPECT_EQ(curve.Evaluate(2), 1);
  EXPECT_EQ(Curve{}.Evaluate(1), 0);
}

TEST(Curve, WrapsEachEndInItsOwnWay) {
  auto curve = Curve::Linear(1, 0, 3, 4);
  curve.PostWrap = CurveWrap::Loop;
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(3), 4);
  // The keys span 1 to 3, so 3.5 is offset 2.5, which loops to 0.5; the slope of 2 makes that 1.
  EXPECT_FLOAT_EQ(curve.Evaluate(3.5f), 1);
  curve.PreWrap = curve.PostWrap = CurveWrap::PingPong;
  // Offset -0.5 mirrors to 0.5.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(3.5f), 3);
}

}  // namespace
}  // namespace quillmoor::render
