#pragma once
// The main window's numbered messages (numbers in settings/messages.h) in
// the system's message box.
#include <windows.h>

#include <string>
#include <string_view>

namespace pelmo {

// Message `number` with `extra` appended, in the system's message box.
void ShowAppMessage(HWND owner, int number, std::u16string_view extra = {});
// The text of message `number` and the message caption.
std::wstring AppMessageText(int number);
std::wstring AppMessageCaption();

}  // namespace pelmo
