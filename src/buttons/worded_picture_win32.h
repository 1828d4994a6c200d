#pragma once
// Pictures whose words are drawn by the program: the picture of a window or
// of a page inside it, loaded with the labels of its surface drawn in the
// loaded language. Used by the button assignment dialog and the macro
// editor.

#include <windows.h>

#include <optional>
#include <vector>

#include "resources/label_places.h"
#include "settings/ui_texts.h"
#include "skin/text_fit_win32.h"

namespace pelmo {

// Every placed label of surface, with its text from texts, its box, size,
// weight, alignment and colour, ready for DrawTextsOnPicture. The texts are
// drawn as the language file writes them (titles are capitals there).
std::vector<PlacedText> PictureWords(LabelSurface surface, const CUiTexts& texts);

// Picture pictureId with the labels of surface drawn on it in the language
// loaded now (UiTexts()). The words are fitted and drawn once per picture
// and language; every later call copies that drawing, so a window opened
// again, or a page shown again, costs a copy. The caller owns the bitmap;
// null when the picture cannot be loaded.
HBITMAP LoadWordedPicture(int pictureId, LabelSurface surface);

// The surface whose labels a picture of the button assignment dialog
// carries: its editors' and count box's backgrounds and its function pages.
// None for any other picture (the message boxes' backgrounds, the plain
// page, the levels pictures).
std::optional<LabelSurface> AssignmentPictureSurface(int pictureId);

}  // namespace pelmo
