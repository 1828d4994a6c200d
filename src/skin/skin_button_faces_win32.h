#pragma once
// Button pictures whose captions are drawn at run time. The pictures carry
// no words: the caption of each face (normal, pressed, hovered, disabled, in
// that face's text colour) is drawn onto it in the loaded language, fitted
// to its box by the fitting rule (skin/text_fit.h). A picture is drawn once
// per language and kept; every later load is a copy of the kept one.
//
// The controls know pictures, not languages: the program hands them where
// the captions come from (dialogs/button_faces_win32.h).

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "skin/text_fit_win32.h"

namespace pelmo {

struct FaceCaptionSource {
  // Whether picture bitmapId of the program's resources has captions drawn
  // at run time.
  bool (*captioned)(int bitmapId) = nullptr;
  // Its captions in the picture's own pixels (a strip's faces one below the
  // other, height being the whole strip's).
  std::vector<PlacedText> (*captions)(int bitmapId, int width, int height) = nullptr;
  // The face they are drawn in.
  std::u16string (*face)() = nullptr;
  // Changes whenever the captions may have changed (a language loaded):
  // the kept pictures are drawn afresh.
  uint32_t (*generation)() = nullptr;
};

// Where the captions come from from now on; a source without all four
// functions turns captions off. From the user-interface thread.
void SetFaceCaptionSource(const FaceCaptionSource& source);

// Picture bitmapId of module (null: the program's resources) with its
// captions drawn; null for a picture with no captions (or none set up) or one
// that cannot be loaded. The caller owns the bitmap.
HBITMAP LoadCaptionedFace(int bitmapId, HINSTANCE module);

// The whole text of a caption of picture bitmapId (the program's
// resources) that the fitting rule had to cut with an ellipsis, for the
// button's tooltip; empty when every caption was drawn whole (or the picture
// has none). Draws the picture if it is not drawn yet.
std::wstring CutCaptionTip(int bitmapId);

// What a button's tooltip says: its own tip, after the whole caption when
// its caption is cut.
std::wstring TipWithCaption(const std::wstring& captionTip, const std::wstring& tip);

}  // namespace pelmo
