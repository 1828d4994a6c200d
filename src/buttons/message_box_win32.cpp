/*
 * Draws the current language's message caption onto skinned pictures and runs the skinned box for
 * questions and notices. MessagePicture keeps one drawn bitmap per picture id and hands out
 * copies, and ShowSkinnedMessage maps the form to a CSkinDlg mode.
 */
#include "buttons/message_box_win32.h"

#include <map>

#include "buttons/skin_dlg_win32.h"
#include "resources/label_places.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/text_fit_win32.h"

namespace pelmo {
namespace {

struct CaptionedPicture {
  uint32_t generation = 0;
  Bitmap picture;
};

HBITMAP CopyPicture(HBITMAP picture) {
  return static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

HBITMAP MessagePicture(int pictureId) {
  static std::map<int, CaptionedPicture> pictures;
  CaptionedPicture& cached = pictures[pictureId];
  const CUiTexts& texts = UiTexts();
  // Redraws when nothing is cached yet or when the UiTexts generation has moved on since the last
  // draw.
  if (!cached.picture || cached.generation != texts.Generation()) {
    cached.picture.Reset(LoadSkinBitmap(pictureId));
    if (!cached.picture) return nullptr;
    const art::PixelRect& b = kMessageCaptionBox;
    PlacedText caption;
    caption.text = InCapitals(texts.MessageCaption());
    caption.box = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
    caption.size = kMessageCaptionSize;
    caption.bold = true;
    caption.colour = RGB((kBrightText >> 16) & 0xFF, (kBrightText >> 8) & 0xFF, kBrightText & 0xFF);
    DrawTextsOnPicture(cached.picture.Get(), {&caption, 1}, texts.FontFace(0));
    cached.generation = texts.Generation();
  }
  // The cache keeps its own bitmap; each caller gets a fresh copy to own.
  return CopyPicture(cached.picture.Get());
}

bool ShowSkinnedMessage(HWND owner, MessageForm form, std::u16string_view text) {
  CSkinDlg box;
  box.mode = form == MessageForm::kQuestion ? kModeConfirm : kModeMessage;
  box.text = std::u16string(text);
  // Only a DoModal result of 1 counts as true.
  return box.DoModal(owner) == 1;
}

}  // namespace pelmo
