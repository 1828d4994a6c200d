/*
 * Shows a composed numbered message in a Windows message box, from given tables or from the
 * process-wide ones.
 */
#include "settings/messages_win32.h"

#include <string>

namespace pelmo {

int ShowMessage(const CUiTexts& texts, int number, std::u16string_view extra, HWND owner) {
  const auto box = ComposeMessage(texts, number, extra);
  if (!box) return 0;
  // The UTF-16 units are copied one by one into wide strings.
  const std::wstring caption(box->caption.begin(), box->caption.end());
  const std::wstring text(box->text.begin(), box->text.end());
  MessageBoxW(owner, text.c_str(), caption.c_str(), kMessageBoxStyle);
  return 1;
}

int ShowMessage(int number, std::u16string_view extra, HWND owner) {
  return ShowMessage(UiTexts(), number, extra, owner);
}

}  // namespace pelmo
