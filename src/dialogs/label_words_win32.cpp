#include "dialogs/label_words_win32.h"

namespace pelmo {
namespace {

// The title bands show their titles in capitals.
bool IsWindowTitle(UiLabel label) {
  return label == UiLabel::kSensTitle || label == UiLabel::kLightTitle || label == UiLabel::kPowerTitle;
}

// Greek capitals carry no tonos: a title in capitals reads "ΕΝΕΡΓΕΙΑ", not
// "ΕΝΈΡΓΕΙΑ" as the upper-casing of "Ενέργεια" gives it.
void DropGreekTonos(std::u16string& text) {
  for (char16_t& c : text) {
    switch (c) {
      case u'\u0386': c = u'\u0391'; break;
      case u'\u0388': c = u'\u0395'; break;
      case u'\u0389': c = u'\u0397'; break;
      case u'\u038A': c = u'\u0399'; break;
      case u'\u038C': c = u'\u039F'; break;
      case u'\u038E': c = u'\u03A5'; break;
      case u'\u038F': c = u'\u03A9'; break;
      default: break;
    }
  }
}

COLORREF Colour(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

std::vector<PlacedText> WordsFor(LabelSurface surface, const CUiTexts& texts) {
  std::vector<PlacedText> words;
  for (const LabelPlace& p : kLabelPlaces) {
    if (p.surface != surface) continue;
    PlacedText t;
    t.text = std::u16string(texts.Label(p.label));
    if (IsWindowTitle(p.label) && !t.text.empty()) {
      CharUpperBuffW(reinterpret_cast<wchar_t*>(t.text.data()), static_cast<DWORD>(t.text.size()));
      DropGreekTonos(t.text);
    }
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
