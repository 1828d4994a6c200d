#include "buttons/message_box_win32.h"

#include "buttons/skin_dlg_win32.h"

namespace pelmo {

bool ShowSkinnedMessage(HWND owner, MessageForm form, std::u16string_view text) {
  CSkinDlg box;
  box.mode = form == MessageForm::kQuestion ? kModeConfirm : kModeMessage;
  box.text = std::u16string(text);
  return box.DoModal(owner) == 1;
}

}  // namespace pelmo
