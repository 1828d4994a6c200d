/*
 * Modal combo-box dialog for picking one of several mice while MainFrame blinks the selected one.
 * OnInit fills the list and starts pointing out entry 0, each selection change is forwarded, and
 * OK or Cancel ends the dialog with whatever SelectionEnd returns.
 */
#include "app/device_selection_dlg_win32.h"

#include "app/main_frame.h"
#include "device_selection_ids.h"

namespace pelmo {

CDeviceSelectionDlg::CDeviceSelectionDlg(MainFrame& frame, std::vector<std::u16string> lines)
    : Dialog(IDD_DEVICE_SELECTION), frame_(frame), lines_(std::move(lines)) {}

int CDeviceSelectionDlg::Choose(HWND owner) { return static_cast<int>(RunModal(owner)); }

bool CDeviceSelectionDlg::OnInit() {
  layout_.ApplyLayout(Module(), Handle(), IDD_DEVICE_SELECTION);
  HWND combo = Item(IDC_DEVICE_LIST);
  int i = 0;
  for (const std::u16string& line : lines_) {
    // Each UTF-16 unit is copied into a wchar_t, which is also 16 bits on Windows.
    const std::wstring text(line.begin(), line.end());
    SendMessageW(combo, CB_INSERTSTRING, i++, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  frame_.SelectionInit();
  return true;
}

int CDeviceSelectionDlg::Selection() const {
  return static_cast<int>(SendDlgItemMessageW(Handle(), IDC_DEVICE_LIST, CB_GETCURSEL, 0, 0));
}

bool CDeviceSelectionDlg::OnCommand(int id, int code, HWND) {
  if (id != IDC_DEVICE_LIST) return false;
  if (code == CBN_SELCHANGE) {
    const int selection = Selection();
    // CB_GETCURSEL gives -1 when nothing is selected, and that value is not forwarded.
    if (selection >= 0) frame_.SelectionChanged(selection);
  }
  return true;
}

void CDeviceSelectionDlg::OnOK() { End(frame_.SelectionEnd(true, Selection())); }

void CDeviceSelectionDlg::OnCancel() { End(frame_.SelectionEnd(false, Selection())); }

}  // namespace pelmo
