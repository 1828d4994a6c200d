#pragma once
// Fitting a text into the box it is drawn in. The words on buttons and
// headings come from the language file, and a translation is often longer
// than the English the box was drawn for. The rule: the preferred size when
// the text fits; else the largest of the smaller sizes, step by step down to
// the smallest readable one, at which it fits; else, at that smallest size,
// the text's start and an ellipsis, with the whole text for the tooltip.
// What is drawn never leaves its box, so nothing is clipped and no two texts
// overlap.

#include <string>
#include <string_view>

namespace pelmo {

// What the fitting needs to know of a font: a line's width and height in
// pixels at a size (the character height in pixels, as a font record gives
// it). Widths must not shrink as a text grows by a character.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int Width(std::u16string_view text, int size) const = 0;
  virtual int LineHeight(int size) const = 0;
};

struct TextBox {
  int width = 0;
  int height = 0;
};

struct FitSizes {
  int preferred = 0;
  int smallest = 0;  // at most preferred; a larger value is taken as preferred
  int step = 1;
};

// The sizes for a text designed at preferred: down to three quarters of it,
// but never below 10 pixels (or the preferred size itself when smaller):
// below that, hinted screen fonts drop the accents above capitals and Han
// characters lose strokes.
FitSizes SizesFor(int preferred);

inline constexpr char16_t kEllipsis = u'\u2026';

struct TextFit {
  int size = 0;            // the size chosen; 0 when the box cannot show even an ellipsis
  std::u16string shown;    // what is drawn: the whole text, or its start and an ellipsis
  bool cut = false;        // shown ends in the ellipsis
  std::u16string tooltip;  // the whole text when cut, otherwise empty
  int width = 0;           // of shown at size
  int height = 0;          // of a line at size
};

TextFit FitText(std::u16string_view text, TextBox box, FitSizes sizes, const TextMeasure& measure);

// True when fit stays inside box: what the check of every language's texts
// asks of each result.
bool InsideBox(const TextFit& fit, TextBox box);

// Where a text may be cut: not inside a surrogate pair and not before a
// combining mark, which belongs to the character before it.
bool IsCutPoint(std::u16string_view text, size_t at);

}  // namespace pelmo
