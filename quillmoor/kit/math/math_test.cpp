/*
 * Checks the bit fields, the shape tests and the cached fixed-point value, mostly at their limits,
 * where a wrong comparison or shift would show.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "quillmoor/kit/math/fix_double.h"
#include "quillmoor/kit/math/math_util.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::kit {
namespace {

TEST(MathUtilTest, BitFieldsCountFromEitherEndAndShiftsWrap) {
  EXPECT_EQ(MathUtil::getIntegerSomeBit(0xABCD1234, 4, 12), 0xBC);
  EXPECT_EQ(MathUtil::getIntegerSomeBit_FromLow(0xABCD1234, 4, 12), 0x23);
  // Both shifts are by 32 and wrap to 0, which leaves the whole value.
  EXPECT_EQ(MathUtil::getIntegerSomeBit(0xABCD1234, 32, 0), 0xABCD1234);
  EXPECT_EQ(MathUtil::getUint64SomeBit(0xABCD1234'56789EF0, 28, 40), 0x456);
  EXPECT_EQ(MathUtil::getIntegerSomeBit64_FromLow(0xABCD1234'56789EF0, 28, 40), 0x345);

  std::int32_t mask = 0;
  // 63 modulo 32 is 31, the sign bit, and -1 wraps to the same bit.
  MathUtil::SetBit(mask, 63);
  EXPECT_EQ(mask, MathUtil::cSignMask);
  EXPECT_EQ(MathUtil::GetBit(mask, -1), 1);
}

TEST(MathUtilTest, ShapesMeetWhereTheyTouch) {
  const auto inTriangle = [](float x, float y) { return MathUtil::IsPointInTriangle(x, y, 0, 0, 4, 0, 0, 4); };
  EXPECT_TRUE(inTriangle(1, 1) && inTriangle(4, 0) && inTriangle(2, 2));
  // (8, -4) and (-1, 0) lie on the sides' lines but past their ends.
  EXPECT_FALSE(inTriangle(8, -4) || inTriangle(-1, 0) || inTriangle(3, 3));

  EXPECT_TRUE(MathUtil::IsCircleIntersectLineSeg(7, 4, 5, 0, 0, 4, 0));
  EXPECT_FALSE(MathUtil::IsCircleIntersectLineSeg(10, 0, 5, 0, 0, 4, 0));
  // A segment of no length counts as a point, here at distance 1.
  EXPECT_TRUE(MathUtil::IsCircleIntersectLineSeg(1, 0, 1, 0, 0, 0, 0));

  const auto meetsBox = [](float x, float y) {
    return MathUtil::IsCircleIntersectRectangle(x, y, 5, 0, 0, 4, 0, 0, 2);
  };
  EXPECT_TRUE(meetsBox(9, 0) && meetsBox(0, 7) && meetsBox(7, 6));
  EXPECT_FALSE(meetsBox(0, 8) || meetsBox(8, 6));

  const auto meetsFan = [](float x, float y) { return MathUtil::IsCircleIntersectFan(x, y, 1, 0, 0, 10, 0, 1.57f); };
  // (3, 4) lies at about 53 degrees, outside the half opening of 45, but only 0.71 from the edge.
  EXPECT_TRUE(meetsFan(10.5f, 0) && meetsFan(3, 4) && meetsFan(3, -4));
  EXPECT_FALSE(meetsFan(11.5f, 0) || meetsFan(-2, 0) || meetsFan(3, 6));
}

TEST(FixDoubleTest, TheFirstReadAsksTheGetterAndLaterOnesDoNot) {
  int reads = 0;
  FixDouble number([&] { return 0.5 + ++reads; });
  // The first read overwrites this with 1.5 * 2^32, which is 6442450944.
  number.SetValue({1});
  EXPECT_EQ(number.Value().Raw, 6442450944);
  number.SetValue({2});
  EXPECT_EQ(number.Value().Raw, 2);
  // 2^31 is the first power of two too large, as its raw value would be 2^63.
  for (const double tooMuch : {0x1p31, std::nan("")}) EXPECT_THROW(Fixed::FromDouble(tooMuch), Error);
}

}  // namespace
}  // namespace quillmoor::kit
