/*
 * Builds the drawable texts for one surface from the shared label table, in table order. Each text
 * takes its box, font, alignment, colours and rule from its place and its words from the loaded
 * texts.
 */
#include "dialogs/label_words_win32.h"

namespace pelmo {
namespace {

// The title bands show their titles in capitals.
bool IsWindowTitle(UiLabel label) {
  return label == UiLabel::kSensTitle || label == UiLabel::kLightTitle || label == UiLabel::kPowerTitle;
}

// Unpacks a 0xRRGGBB value: 0x336699 becomes RGB(0x33, 0x66, 0x99).
COLORREF Colour(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

std::vector<PlacedText> WordsFor(LabelSurface surface, const CUiTexts& texts) {
  std::vector<PlacedText> words;
  for (const LabelPlace& p : kLabelPlaces) {
    // A surface with no places gives an empty list.
    if (p.surface != surface) continue;
    PlacedText t;
    t.text = std::u16string(texts.Label(p.label));
    if (IsWindowTitle(p.label)) t.text = InCapitals(t.text);
    t.box = RECT{p.box.x, p.box.y, p.box.x + p.box.w, p.box.y + p.box.h};
    t.size = p.size;
    t.bold = p.bold;
    t.align = p.align == LabelAlign::kCentre ? TextAlign::kCentre
              : p.align == LabelAlign::kRight ? TextAlign::kRight
                                              : TextAlign::kLeft;
    t.colour = Colour(p.colour);
    t.rule = p.rule;
    t.ruleColour = Colour(kRuleColour);
    words.push_back(std::move(t));
  }
  return words;
}

}  // namespace pelmo
