#pragma once
// Shows a numbered message in a message box: caption from the caption table,
// on top of all windows, with the error icon.

#include <windows.h>

#include <string_view>

#include "settings/messages.h"

namespace pelmo {

// Shows message number (0..21) with extra appended; numbers outside that range
// show nothing. Returns 1 when a box was shown, 0 otherwise.
int ShowMessage(int number, std::u16string_view extra = {}, HWND owner = nullptr);
int ShowMessage(const CUiTexts& texts, int number, std::u16string_view extra, HWND owner);

// MB_SYSTEMMODAL is the application-modal box with the topmost style; some
// window managers honour only it, not MB_TOPMOST alone.
constexpr UINT kMessageBoxStyle = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SYSTEMMODAL;

}  // namespace pelmo
