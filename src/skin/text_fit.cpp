#include "skin/text_fit.h"

#include <algorithm>
#include <vector>

namespace pelmo {
namespace {

constexpr int kSmallestReadable = 10;

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsCombining(char16_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         c == 0x3099 || c == 0x309A;  // kana voicing marks
}

bool Fits(int width, int height, TextBox box) { return width <= box.width && height <= box.height; }

// The start of text up to at, without the blanks before the cut, and the
// ellipsis.
std::u16string Shortened(std::u16string_view text, size_t at) {
  while (at > 0 && (text[at - 1] == u' ' || text[at - 1] == u'\u3000')) --at;
  std::u16string s(text.substr(0, at));
  s.push_back(kEllipsis);
  return s;
}

}  // namespace

FitSizes SizesFor(int preferred) {
  FitSizes sizes;
  sizes.preferred = preferred;
  sizes.smallest = std::min(preferred, std::max(kSmallestReadable, preferred - preferred / 4));
  return sizes;
}

bool IsCutPoint(std::u16string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return at <= text.size();
  return !IsLowSurrogate(text[at]) && !IsCombining(text[at]);
}

TextFit FitText(std::u16string_view text, TextBox box, FitSizes sizes, const TextMeasure& measure) {
  TextFit fit;
  if (sizes.preferred <= 0) return fit;
  const int step = std::max(1, sizes.step);
  const int smallest = std::clamp(sizes.smallest, 1, sizes.preferred);
  if (text.empty()) {
    fit.size = sizes.preferred;
    fit.height = measure.LineHeight(sizes.preferred);
    return fit;
  }

  // The preferred size, then the smaller ones; the smallest is always tried.
  for (int size = sizes.preferred;; size -= step) {
    if (size < smallest) size = smallest;
    const int width = measure.Width(text, size);
    const int height = measure.LineHeight(size);
    if (Fits(width, height, box)) {
      fit.size = size;
      fit.shown = std::u16string(text);
      fit.width = width;
      fit.height = height;
      return fit;
    }
    if (size == smallest) break;
  }

  // Too long at every size: the longest start that fits with the ellipsis.
  const int height = measure.LineHeight(smallest);
  if (height > box.height) return fit;
  std::vector<size_t> cuts;  // every place a cut may go, shortest first
  for (size_t at = 1; at < text.size(); ++at) {
    if (IsCutPoint(text, at)) cuts.push_back(at);
  }
  std::u16string best(1, kEllipsis);
  int bestWidth = measure.Width(best, smallest);
  if (bestWidth > box.width) return fit;
  // Widths grow with the cut: the last cut that fits is found by halving.
  size_t lo = 0, hi = cuts.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    std::u16string candidate = Shortened(text, cuts[mid]);
    const int width = measure.Width(candidate, smallest);
    if (width <= box.width) {
      best = std::move(candidate);
      bestWidth = width;
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  fit.size = smallest;
  fit.shown = std::move(best);
  fit.cut = true;
  fit.tooltip = std::u16string(text);
  fit.width = bestWidth;
  fit.height = height;
  return fit;
}

bool InsideBox(const TextFit& fit, TextBox box) {
  return fit.width <= box.width && fit.height <= box.height && (fit.size > 0 || fit.shown.empty());
}

}  // namespace pelmo
