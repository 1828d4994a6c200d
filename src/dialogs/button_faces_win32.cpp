#include "dialogs/button_faces_win32.h"

#include <string>

#include "resources/bitmap_ids.h"
#include "resources/label_places.h"
#include "skin/skin_button_faces_win32.h"

namespace pelmo {
namespace {

// The text colours of a face's four states, as the pictures' drawings have
// them: plain, the chosen or primary kind, and the button plates' line.
struct StateColours {
  COLORREF normal, pressed, over, disabled;
  COLORREF Of(int state) const {
    return state == 0 ? normal : state == 1 ? pressed : state == 2 ? over : disabled;
  }
};
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr StateColours kPlain{RGB(232, 234, 237), kWhite, kWhite, RGB(96, 101, 110)};
constexpr StateColours kPrimary{RGB(255, 240, 242), kWhite, kWhite, RGB(96, 101, 110)};
constexpr StateColours kChosen{RGB(255, 240, 242), kWhite, kWhite, RGB(176, 128, 134)};
constexpr StateColours kPlateLine{RGB(96, 101, 110), RGB(96, 101, 110), RGB(200, 120, 130), RGB(96, 101, 110)};

// The level cards of a levels picture: their left edges, and the text
// colours of the active card, one in use and one not.
constexpr int kCardX[4] = {0, 116, 234, 352};
constexpr COLORREF kActiveCard = kWhite;
constexpr COLORREF kUsedCard = RGB(232, 234, 237);
constexpr COLORREF kUnusedCard = RGB(96, 101, 110);

const LabelPlace* PlaceOf(UiLabel label) {
  for (const LabelPlace& p : kLabelPlaces)
    if (p.label == label) return &p;
  return nullptr;
}

PlacedText Caption(const LabelPlace& place, std::u16string text, int dx, int dy, COLORREF colour) {
  PlacedText t;
  t.text = std::move(text);
  t.box = RECT{place.box.x + dx, place.box.y + dy, place.box.x + dx + place.box.w, place.box.y + dy + place.box.h};
  t.size = place.size;
  t.bold = place.bold;
  t.align = place.align == LabelAlign::kCentre ? TextAlign::kCentre
            : place.align == LabelAlign::kRight ? TextAlign::kRight
                                                : TextAlign::kLeft;
  t.colour = colour;
  return t;
}

// A strip of four faces stacked top to bottom (normal, pressed, hovered,
// disabled); a pressed face's caption sits a pixel lower, as its icon does.
void AddStrip(std::vector<PlacedText>& out, UiLabel label, std::u16string_view text, const StateColours& colours,
              int width, int height, bool pressedSinks, int dy = 0) {
  const LabelPlace* place = PlaceOf(label);
  if (!place || height % 4 != 0) return;
  const int face = height / 4;
  for (int state = 0; state < 4; ++state) {
    PlacedText t = Caption(*place, std::u16string(text), 0, dy + state * face + (pressedSinks && state == 1 ? 1 : 0),
                           colours.Of(state));
    // A wider push button (the one-button message box's OK) keeps the
    // caption's margins on both sides.
    if (place->surface == LabelSurface::kPushFace) t.box.right = width - place->box.x;
    out.push_back(std::move(t));
  }
}

struct CommandFace {
  int base;
  UiLabel label;
};
constexpr CommandFace kCommandFaces[] = {
    {IDB_SENSITIVITY_N, UiLabel::kButtonSensitivity},
    {IDB_LIGHTING_N, UiLabel::kButtonLighting},
    {IDB_MACROS_N, UiLabel::kButtonMacroEditor},
    {IDB_LINK_N, UiLabel::kButtonChooseProgram},
};

// The levels pictures: by the number of levels in use, the first picture
// (the first level active); the same again with X and Y apart.
bool LevelsPicture(int id, int& count, int& active) {
  if (id >= IDB_LEVELS_4 + IDB_LEVELS_XY_OFFSET) id -= IDB_LEVELS_XY_OFFSET;
  const struct {
    int first, count;
  } kinds[] = {{IDB_LEVELS_4, 4}, {IDB_LEVELS_3, 3}, {IDB_LEVELS_2, 2}, {IDB_LEVELS_1, 1}};
  for (const auto& k : kinds) {
    if (id >= k.first && id < k.first + k.count) {
      count = k.count;
      active = id - k.first;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<PlacedText> FaceCaptions(int id, int width, int height, const CUiTexts& texts) {
  std::vector<PlacedText> out;
  auto strip = [&](UiLabel label, const StateColours& colours, bool sinks = true, int dy = 0) {
    AddStrip(out, label, texts.Label(label), colours, width, height, sinks, dy);
  };
  switch (id) {
    case IDB_BTN_APPLY: strip(UiLabel::kButtonApply, kPlain); return out;
    case IDB_BTN_CANCEL: strip(UiLabel::kButtonCancel, kPlain); return out;
    case IDB_BTN_OK:
    case IDB_BTN_OK_WIDE: strip(UiLabel::kButtonOk, kPrimary); return out;
    case IDB_MODE_NORMAL: strip(UiLabel::kButtonNormal, kPlain); return out;
    case IDB_MODE_NORMAL_SEL: strip(UiLabel::kButtonNormal, kChosen); return out;
    case IDB_MODE_BATTLE: strip(UiLabel::kButtonBattle, kPlain); return out;
    case IDB_MODE_BATTLE_SEL: strip(UiLabel::kButtonBattle, kChosen); return out;
    case IDB_BTN_LEVELS: strip(UiLabel::kButtonLevels, kPlain); return out;
    case IDB_BTN_BROWSE: strip(UiLabel::kButtonBrowse, kPlain); return out;
    // The macro editor's: the record panel's are 30 high, the insert panel's
    // 28, with the same room right of the icon.
    case IDB_MAC_REC: strip(UiLabel::kButtonRecord, kPlain, true, 1); return out;
    case IDB_MAC_STOP: strip(UiLabel::kButtonStop, kPlain, true, 1); return out;
    case IDB_MAC_INSERT: strip(UiLabel::kButtonInsert, kPlain, true, 1); return out;
    case IDB_MAC_BACK: strip(UiLabel::kButtonBack, kPlain, true, 1); return out;
    case IDB_MAC_INS_REC: strip(UiLabel::kButtonRecord, kPlain); return out;
    case IDB_MAC_INS_STOP: strip(UiLabel::kButtonStop, kPlain); return out;
    case IDB_MAC_ADD_DELAY: strip(UiLabel::kButtonAdd, kPlain); return out;
    // The delay modes: the pressed face is the chosen one and stays put.
    case IDB_MAC_DELAY_AUTO: strip(UiLabel::kButtonDelayAuto, kPlain, false); return out;
    case IDB_MAC_DELAY_FIXED: strip(UiLabel::kButtonDelayFixed, kPlain, false); return out;
    case IDB_MAC_DELAY_NONE: strip(UiLabel::kButtonDelayNone, kPlain, false); return out;
    case IDB_SLOT_PLATE:
    case IDB_SLOT_PLATE_6:
    case IDB_SLOT_PLATE_7:
    case IDB_SLOT_PLATE_8:
    case IDB_SLOT_PLATE_9: strip(UiLabel::kMainAssignedFunction, kPlateLine, false); return out;
    default: break;
  }
  if (id >= IDB_PROFILE_BASE && id < IDB_PROFILE_BASE + 10) {
    strip(UiLabel::kButtonProfile, (id - IDB_PROFILE_BASE) % 2 ? kChosen : kPlain);
    return out;
  }
  for (const CommandFace& c : kCommandFaces) {
    // One picture per state: normal, pressed, over, disabled.
    if (id < c.base || id >= c.base + 4) continue;
    const LabelPlace* place = PlaceOf(c.label);
    const int state = id - c.base;
    if (place) {
      out.push_back(Caption(*place, std::u16string(texts.Label(c.label)), 0, state == 1 ? 1 : 0, kPlain.Of(state)));
    }
    return out;
  }
  int count = 0, active = 0;
  if (LevelsPicture(id, count, active)) {
    const LabelPlace* place = PlaceOf(UiLabel::kSensLevel);
    if (!place) return out;
    for (int card = 0; card < 4; ++card) {
      std::u16string text(texts.Label(UiLabel::kSensLevel));
      text += u' ';
      text += static_cast<char16_t>(u'1' + card);
      const COLORREF colour = card == active ? kActiveCard : card < count ? kUsedCard : kUnusedCard;
      out.push_back(Caption(*place, std::move(text), kCardX[card], 0, colour));
    }
  }
  return out;
}

namespace {

bool Captioned(int bitmapId) { return !FaceCaptions(bitmapId, 0, 0, UiTexts()).empty(); }

std::vector<PlacedText> LoadedCaptions(int bitmapId, int width, int height) {
  return FaceCaptions(bitmapId, width, height, UiTexts());
}

std::u16string LoadedFace() { return std::u16string(UiTexts().FontFace(0)); }

uint32_t LoadedGeneration() { return UiTexts().Generation(); }

}  // namespace

void UseButtonFaceCaptions() {
  FaceCaptionSource source;
  source.captioned = Captioned;
  source.captions = LoadedCaptions;
  source.face = LoadedFace;
  source.generation = LoadedGeneration;
  SetFaceCaptionSource(source);
}

}  // namespace pelmo
