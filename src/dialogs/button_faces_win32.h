#pragma once
// The captions of the button pictures, in the loaded language: Apply,
// Cancel and OK, the lighting modes, the main page's command buttons, the
// profiles, the button plates' line, the sensitivity level cards, the
// assignment dialog's Levels and Browse and the macro editor's buttons with
// words. The
// pictures leave them out; the controls draw them (skin/skin_button_faces_win32.h).

#include <vector>

#include "settings/ui_texts.h"
#include "skin/text_fit_win32.h"

namespace pelmo {

// The captions of picture bitmapId of Pelmo's resources, in the picture's
// own pixels (a strip's faces one below the other, height being the whole
// strip's), with their texts from texts; empty for a picture without any.
std::vector<PlacedText> FaceCaptions(int bitmapId, int width, int height, const CUiTexts& texts);

// From now on the buttons' pictures are loaded with their captions in the
// language of UiTexts(), drawn afresh whenever another language is loaded.
void UseButtonFaceCaptions();

}  // namespace pelmo
