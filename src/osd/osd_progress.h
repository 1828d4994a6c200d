#pragma once
// The frames of the busy animation and how it steps through them.

#include <array>

namespace pelmo {

// 146 x 81 pictures of a loading caption on the cut-out colour (pure green).
// Frame 416 is shown twice.
inline constexpr std::array<int, 17> kOsdProgressFrames = {405, 406, 407, 408, 409, 410, 411, 412, 413,
                                                           414, 415, 416, 416, 417, 418, 419, 420};
inline constexpr unsigned kOsdTimerId = 0x3000;
inline constexpr unsigned kOsdFramePeriodMs = 100;
inline constexpr unsigned char kOsdOpacity = 220;

// The frame after `index` in a list of `count`, wrapping after the last;
// -1 for an empty list.
constexpr int NextOsdFrame(int index, int count) {
  if (count <= 0) return -1;
  if (index < 0 || index >= count - 1) return 0;
  return index + 1;
}

}  // namespace pelmo
