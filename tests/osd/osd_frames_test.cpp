/*
 * Checks the busy-animation frame list and its stepping rule without a window: seventeen ids with
 * one repeated, and NextOsdFrame wrapping past the last frame back to 0.
 */
#include <gtest/gtest.h>

#include "osd/osd_progress.h"

namespace pelmo {
namespace {

TEST(OsdFrames, SeventeenFramesWithTheRepeatedOne) {
  ASSERT_EQ(kOsdProgressFrames.size(), 17u);
  EXPECT_EQ(kOsdProgressFrames.front(), 405);
  EXPECT_EQ(kOsdProgressFrames.back(), 420);
  EXPECT_EQ(kOsdProgressFrames[11], kOsdProgressFrames[12]);
  EXPECT_EQ(kOsdProgressFrames[11], 416);
}

TEST(OsdFrames, SeventeenthTickAfterTheStartShowsFrameZero) {
  int frame = 0;
  for (int tick = 1; tick <= 17; ++tick) {
    frame = NextOsdFrame(frame, 17);
    if (tick < 17) {
      EXPECT_EQ(frame, tick);
    }
  }
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(NextOsdFrame(0, 0), -1);
  EXPECT_EQ(NextOsdFrame(-1, 17), 0);  // before the first frame
  // Any index outside 0..count-1, above as well as below, restarts at frame 0.
  EXPECT_EQ(NextOsdFrame(40, 17), 0);
}

}  // namespace
}  // namespace pelmo
