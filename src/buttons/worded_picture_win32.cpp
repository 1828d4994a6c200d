/*
 * Loads a skin picture and draws on it the labels of one surface in the current language. Each
 * drawing is cached under its picture id and surface together with the generation of the texts it
 * was drawn from. Later calls hand out a copy of the cached drawing for as long as that generation
 * is unchanged. PictureWords turns the label places into drawable texts, and
 * AssignmentPictureSurface picks the surface for the assignment dialog's pictures.
 */
#include "buttons/worded_picture_win32.h"

#include <map>
#include <utility>
#include <vector>

#include "bitmap_ids.h"
#include "platform/gdi_win32.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/text_fit_win32.h"

namespace pelmo {
namespace {

// One drawn copy per picture, for the language it was drawn in.
struct Drawn {
  // The UiTexts generation the picture was drawn at; when it differs from the current one, the
  // language changed and the picture is drawn again.
  uint32_t generation = 0;
  Bitmap picture;
};

// The map is a function-local static created on first use. operator[] in LoadWordedPicture adds an
// empty entry even when the picture later fails to load.
std::map<std::pair<int, LabelSurface>, Drawn>& DrawnPictures() {
  static std::map<std::pair<int, LabelSurface>, Drawn> pictures;
  return pictures;
}

// LR_CREATEDIBSECTION gives a separate DIB section, so the caller and the cache each hold their
// own handle.
HBITMAP CopyPicture(HBITMAP picture) {
  return static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// Unpacks 0xRRGGBB; for example 0xE60020 gives RGB(230, 0, 32).
COLORREF Colour(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Any alignment other than centre or right becomes left.
TextAlign AlignOf(LabelAlign a) {
  return a == LabelAlign::kCentre ? TextAlign::kCentre : a == LabelAlign::kRight ? TextAlign::kRight : TextAlign::kLeft;
}

}  // namespace

std::vector<PlacedText> PictureWords(LabelSurface surface, const CUiTexts& texts) {
  std::vector<PlacedText> words;
  for (const LabelPlace& p : kLabelPlaces) {
    // Places of other surfaces are skipped, and so are places with size 0.
    if (p.surface != surface || p.size == 0) continue;
    PlacedText t;
    t.text = std::u16string(texts.Label(p.label));
    // The place stores x, y, width and height; x 10 with w 40 gives left 10 and right 50.
    t.box = RECT{p.box.x, p.box.y, p.box.x + p.box.w, p.box.y + p.box.h};
    t.size = p.size;
    t.bold = p.bold;
    t.align = AlignOf(p.align);
    t.colour = Colour(p.colour);
    t.rule = p.rule;
    t.ruleColour = Colour(kRuleColour);
    words.push_back(std::move(t));
  }
  return words;
}

HBITMAP LoadWordedPicture(int pictureId, LabelSurface surface) {
  const CUiTexts& texts = UiTexts();
  Drawn& drawn = DrawnPictures()[{pictureId, surface}];
  // This is a cache hit, and the caller gets a copy it owns.
  if (drawn.picture && drawn.generation == texts.Generation()) return CopyPicture(drawn.picture.Get());
  HBITMAP picture = LoadSkinBitmap(pictureId);
  if (!picture) return nullptr;
  const std::vector<PlacedText> words = PictureWords(surface, texts);
  // Without any words the loaded picture is cached and returned unchanged.
  if (!words.empty()) DrawTextsOnPicture(picture, words, texts.FontFace(0));
  // The cache keeps a copy, and the original goes to the caller; Reset frees any older drawing for
  // this key.
  drawn.picture.Reset(CopyPicture(picture));
  drawn.generation = texts.Generation();
  return picture;
}

std::optional<LabelSurface> AssignmentPictureSurface(int pictureId) {
  switch (pictureId) {
    case IDB_ASSIGN_BG: return LabelSurface::kAssign;
    case IDB_LEVELS_BG: return LabelSurface::kAssignLevels;
    case IDB_MSG_COUNT: return LabelSurface::kRepeatCount;
    case IDB_PAGE_MACRO: return LabelSurface::kAssignMacroPage;
    case IDB_PAGE_SINGLE: return LabelSurface::kAssignKeyPage;
    case IDB_PAGE_TEMPORARY: return LabelSurface::kAssignTemporaryPage;
    case IDB_PAGE_LEVEL: return LabelSurface::kAssignLevelPage;
    case IDB_PAGE_LAUNCH: return LabelSurface::kAssignLaunchPage;
    default: return std::nullopt;
  }
}

}  // namespace pelmo
