#pragma once
// Numeric helpers shared by the layout, slider and list code. Portable.

namespace pelmo {

// A double to int the way a C cast truncates it, without undefined behaviour
// for values out of range: NaN gives 0, values beyond int are clamped.
constexpr int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace pelmo
