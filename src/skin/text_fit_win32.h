#pragma once
// The fitting rule with GDI: a font's measures at each size, and drawing a
// fitted text into its box.

#include <windows.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi_win32.h"
#include "skin/text_fit.h"

namespace pelmo {

// One face and weight at any size. A size is the character height in pixels
// (the LOGFONT height made negative). Fonts are made when first asked for
// and kept: a window fits its texts once and draws them many times.
class CGdiTextMeasure : public TextMeasure {
 public:
  CGdiTextMeasure(std::u16string_view face, int weight);
  CGdiTextMeasure(const CGdiTextMeasure&) = delete;
  CGdiTextMeasure& operator=(const CGdiTextMeasure&) = delete;
  ~CGdiTextMeasure() override = default;

  int Width(std::u16string_view text, int size) const override;
  int LineHeight(int size) const override;
  HFONT FontFor(int size) const;

 private:
  LOGFONTW base_{};
  MemoryDC dc_;  // compatible with the screen, for measuring only
  mutable std::map<int, pelmo::Font> fonts_;
};

enum class TextAlign { kLeft, kCentre, kRight };

// Fits text into box with measure and draws it there, vertically centred,
// transparent, in colour. Returns the fit (its tooltip says what a cut text
// leaves out).
TextFit DrawFittedText(HDC dc, const RECT& box, std::u16string_view text, FitSizes sizes,
                       const CGdiTextMeasure& measure, TextAlign align, COLORREF colour);

// A text for a place on a picture.
struct PlacedText {
  std::u16string text;
  RECT box{};
  int size = 0;
  bool bold = false;
  TextAlign align = TextAlign::kLeft;
  COLORREF colour = 0;
  // A 1-pixel rule in ruleColour through the middle of the box, from a
  // small gap after the words to the box's right edge (left-aligned words).
  bool rule = false;
  COLORREF ruleColour = 0;
};

// Draws every text into the picture, in the face given (bold or regular as
// each asks), each fitted to its box; the picture keeps them, so a window
// that shows it draws its words once per run. Returns the fits in order
// (all empty when the picture cannot be drawn into).
std::vector<TextFit> DrawTextsOnPicture(HBITMAP picture, std::span<const PlacedText> texts,
                                        std::u16string_view face);

// A title as its band shows it: in capitals, and Greek capitals without
// tonos ("ΕΝΕΡΓΕΙΑ", not the "ΕΝΈΡΓΕΙΑ" plain upper-casing gives), with
// the final sigma and the Turkish dotless i as capitals.
std::u16string InCapitals(std::u16string_view text);

}  // namespace pelmo
