#include "skin/slider_geometry.h"

#include <gtest/gtest.h>

namespace pelmo {
namespace {

// A 200-pixel channel, 10-pixel thumb, margins 5 and 5, range 0..100:
// travel U = 200 - 5 - 10 - 5 = 180, centre from 10 to 190.
SliderAxis Axis200() {
  SliderAxis a;
  a.length = 200;
  a.thumb = 10;
  a.marginStart = 5;
  a.marginEnd = 5;
  a.minimum = 0;
  a.maximum = 100;
  return a;
}

TEST(SliderGeometry, ValueToPixelSpreadsTheRangeOverTheTravel) {
  SliderAxis a = Axis200();
  struct Case {
    int position, pixel;
  } cases[] = {{0, 10}, {100, 190}, {50, 100}, {1, 11}, {33, 69}, {99, 188}};
  for (auto c : cases) EXPECT_EQ(SliderValueToPixel(a, c.position), c.pixel) << c.position;
}

TEST(SliderGeometry, ValueToPixelWithOffsetRangeAndOddThumb) {
  // The sensitivity dialog's slider range 1..164 over 345 pixels.
  SliderAxis a;
  a.length = 345;
  a.thumb = 11;  // T/2 = 5 by integer division
  a.minimum = 1;
  a.maximum = 164;
  EXPECT_EQ(SliderValueToPixel(a, 1), 5);
  EXPECT_EQ(SliderValueToPixel(a, 164), 5 + 334);
  // (82 - 1) / 163 * 334 = 165.98 -> 165
  EXPECT_EQ(SliderValueToPixel(a, 82), 5 + 165);
}

TEST(SliderGeometry, PixelToValueCentredAndFromMargin) {
  SliderAxis a = Axis200();
  // Centred: (c - 5 - 5) / 180 * 100.
  EXPECT_EQ(SliderPixelToValue(a, 10, SliderPixelMapping::kCentred), 0);
  EXPECT_EQ(SliderPixelToValue(a, 190, SliderPixelMapping::kCentred), 100);
  EXPECT_EQ(SliderPixelToValue(a, 100, SliderPixelMapping::kCentred), 50);
  // From the margin: (c - 5) / 180 * 100, half a thumb ahead.
  EXPECT_EQ(SliderPixelToValue(a, 11, SliderPixelMapping::kFromMargin), 3);
  // The lowest centre (and anything left of it) is the minimum: measured from
  // the margin it would be 2, and a drag could never reach 0.
  EXPECT_EQ(SliderPixelToValue(a, 10, SliderPixelMapping::kFromMargin), 0);
  EXPECT_EQ(SliderPixelToValue(a, 3, SliderPixelMapping::kFromMargin), 0);
  EXPECT_EQ(SliderPixelToValue(a, 185, SliderPixelMapping::kFromMargin), 100);
  EXPECT_EQ(SliderPixelToValue(a, 190, SliderPixelMapping::kFromMargin), 102);  // clamped by the caller
  // Truncation toward zero below the start.
  EXPECT_EQ(SliderPixelToValue(a, 8, SliderPixelMapping::kCentred), -1);
}

TEST(SliderGeometry, RoundTripStaysWithinOneStepAndPixelsNeverGoBack) {
  // One pixel per step. The mapping divides before it multiplies, in double
  // precision, so 29 / 100 * 100 truncates to 28: a position may share the
  // pixel of the one below it, and the way back truncates once more.
  SliderAxis a;
  a.length = 120;
  a.thumb = 20;
  a.minimum = 0;
  a.maximum = 100;
  int last = -1;
  for (int p = a.minimum; p <= a.maximum; ++p) {
    int pixel = SliderValueToPixel(a, p);
    EXPECT_GE(pixel, last);
    last = pixel;
    int back = SliderPixelToValue(a, pixel, SliderPixelMapping::kCentred);
    EXPECT_LE(p - back, 2) << p;
    EXPECT_GE(p - back, 0) << p;
  }
  EXPECT_EQ(SliderValueToPixel(a, 29), 10 + 28);
}

TEST(SliderGeometry, CentreIsClampedToTheTravel) {
  SliderAxis a = Axis200();
  EXPECT_EQ(ClampSliderCentre(a, -50), 10);
  EXPECT_EQ(ClampSliderCentre(a, 500), 190);
  EXPECT_EQ(ClampSliderCentre(a, 77), 77);
  // A thumb wider than the channel sits at the start instead of flipping.
  SliderAxis tight = a;
  tight.thumb = 250;
  EXPECT_EQ(ClampSliderCentre(tight, 100), tight.LowestCentre());
}

TEST(SliderGeometry, DegenerateAxesDoNotDivideByZero) {
  SliderAxis a = Axis200();
  a.maximum = a.minimum;  // empty range
  EXPECT_EQ(SliderValueToPixel(a, 0), 10);
  SliderAxis b = Axis200();
  b.thumb = 190;  // no travel left
  EXPECT_EQ(SliderPixelToValue(b, 100, SliderPixelMapping::kCentred), b.minimum);
  SliderAxis c = Axis200();
  c.minimum = -2147483647 - 1;
  c.maximum = 2147483647;
  EXPECT_EQ(SliderValueToPixel(c, c.maximum), 190);
  EXPECT_EQ(SliderPixelToValue(c, 190, SliderPixelMapping::kCentred), 2147483647);
}

TEST(SliderGeometry, KeysStepAndClamp) {
  SliderAxis a = Axis200();
  struct Case {
    int position;
    unsigned key;
    int expected;
  } cases[] = {
      {50, 0x21, 30},  {10, 0x21, 0},   {50, 0x22, 70},  {90, 0x22, 100}, {50, 0x23, 100},
      {50, 0x24, 0},   {0, 0x24, 0},    {50, 0x27, 51},  {50, 0x28, 51},  {100, 0x27, 100},
      {50, 0x25, 49},  {50, 0x26, 49},  {0, 0x25, 0},
  };
  for (auto c : cases) {
    int out = -99;
    ASSERT_TRUE(SliderKeyPosition(a, c.position, 20, c.key, &out)) << c.key;
    EXPECT_EQ(out, c.expected) << "key " << c.key << " from " << c.position;
  }
  int out = 7;
  EXPECT_FALSE(SliderKeyPosition(a, 50, 20, 0x09, &out));  // Tab
  EXPECT_FALSE(SliderKeyPosition(a, 50, 20, 0x41, &out));  // 'A'
  EXPECT_EQ(out, 7);
}

TEST(SliderGeometry, DragOffsetOnlyWithinHalfAThumb) {
  SliderAxis a = Axis200();  // position 50 -> centre 100, half thumb 5
  EXPECT_EQ(SliderDragOffset(a, 50, 100), 0);
  EXPECT_EQ(SliderDragOffset(a, 50, 105), 5);
  EXPECT_EQ(SliderDragOffset(a, 50, 95), -5);
  EXPECT_EQ(SliderDragOffset(a, 50, 106), 0);  // beyond: the thumb jumps
  EXPECT_EQ(SliderDragOffset(a, 50, 94), 0);
}

}  // namespace
}  // namespace pelmo
