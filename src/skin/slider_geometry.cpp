#include "skin/slider_geometry.h"

#include <cmath>
#include <cstdlib>

#include "platform/numeric.h"

namespace pelmo {

int SliderValueToPixel(const SliderAxis& a, int position) {
  int base = a.thumb / 2 + a.marginStart;
  double range = static_cast<double>(a.maximum) - a.minimum;
  // An empty range has no travel to spread over.
  if (range == 0) return base;
  double offset = (static_cast<double>(position) - a.minimum) / range * a.Travel();
  return TruncToInt(base + std::trunc(offset));
}

int SliderPixelToValue(const SliderAxis& a, int pixel, SliderPixelMapping mapping) {
  int travel = a.Travel();
  if (travel <= 0) return a.minimum;
  // Measured from the margin the lowest centre would still be half a thumb
  // into the range, and dragging could never reach the minimum.
  if (mapping == SliderPixelMapping::kFromMargin && pixel <= a.LowestCentre()) return a.minimum;
  double start = mapping == SliderPixelMapping::kCentred ? a.thumb / 2 + a.marginStart : a.marginStart;
  double range = static_cast<double>(a.maximum) - a.minimum;
  double value = std::trunc((pixel - start) / travel * range) + a.minimum;
  return TruncToInt(value);
}

int ClampSliderCentre(const SliderAxis& a, int centre) {
  int lo = a.LowestCentre();
  int hi = a.HighestCentre();
  if (centre > hi) centre = hi;
  if (centre < lo) centre = lo;  // a thumb wider than the channel sits at the start
  return centre;
}

int ClampSliderPosition(const SliderAxis& a, int position) {
  if (position > a.maximum) position = a.maximum;
  if (position < a.minimum) position = a.minimum;
  return position;
}

bool SliderKeyPosition(const SliderAxis& a, int position, int pageStep, unsigned key, int* result) {
  long long p = position;
  switch (key) {
    case 0x21: p -= pageStep; break;  // Page Up
    case 0x22: p += pageStep; break;  // Page Down
    case 0x23: p = a.maximum; break;  // End
    case 0x24: p = a.minimum; break;  // Home
    case 0x27:                        // Right
    case 0x28: p += 1; break;         // Down
    case 0x25:                        // Left
    case 0x26: p -= 1; break;         // Up
    default: return false;
  }
  if (p > a.maximum) p = a.maximum;
  if (p < a.minimum) p = a.minimum;
  *result = static_cast<int>(p);
  return true;
}

int SliderDragOffset(const SliderAxis& a, int position, int pressPixel) {
  int centre = SliderValueToPixel(a, position);
  long long distance = static_cast<long long>(pressPixel) - centre;
  return std::llabs(distance) <= a.thumb / 2 ? static_cast<int>(distance) : 0;
}

}  // namespace pelmo
