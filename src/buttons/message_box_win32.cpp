#include "buttons/message_box_win32.h"

#include <string>

#include "settings/ui_texts.h"

namespace pelmo {

bool ShowSkinnedMessage(HWND owner, MessageForm form, std::u16string_view text) {
  const std::u16string_view caption16 = UiTexts().MessageCaption();
  const std::wstring caption(caption16.begin(), caption16.end());
  const std::wstring body(text.begin(), text.end());
  const UINT style = form == MessageForm::kQuestion ? MB_OKCANCEL | MB_ICONQUESTION : MB_OK | MB_ICONINFORMATION;
  return MessageBoxW(owner, body.c_str(), caption.c_str(), style | MB_TOPMOST) == IDOK;
}

}  // namespace pelmo
