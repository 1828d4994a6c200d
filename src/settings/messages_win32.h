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

constexpr UINT kMessageBoxStyle = MB_OK | MB_ICONERROR | MB_TOPMOST;

}  // namespace pelmo
