#pragma once
// The words a surface's picture leaves out, in the loaded language, ready to
// be drawn into the picture (skin/text_fit_win32.h).

#include <vector>

#include "resources/label_places.h"
#include "settings/ui_texts.h"
#include "skin/text_fit_win32.h"

namespace pelmo {

// Every placed label of surface, with its text from texts. A window title is
// shown in capitals.
std::vector<PlacedText> WordsFor(LabelSurface surface, const CUiTexts& texts);

}  // namespace pelmo
