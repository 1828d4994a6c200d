/*
 * Connects the numbered messages to the platform: ShowAppMessage forwards to ShowMessage with the
 * owner passed last, and the text getters widen UiTexts' UTF-16 views into std::wstring, one code
 * unit at a time.
 */
#include "app/app_messages_win32.h"

#include "settings/messages_win32.h"
#include "settings/ui_texts.h"

namespace pelmo {

void ShowAppMessage(HWND owner, int number, std::u16string_view extra) { ShowMessage(number, extra, owner); }

std::wstring AppMessageText(int number) {
  const std::u16string_view text = UiTexts().Message(number);
  return std::wstring(text.begin(), text.end());
}

std::wstring AppMessageCaption() {
  const std::u16string_view text = UiTexts().MessageCaption();
  return std::wstring(text.begin(), text.end());
}

}  // namespace pelmo
