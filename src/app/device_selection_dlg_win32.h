#pragma once
// CDeviceSelectionDlg: dialog 742, the choice among several attached mice.
// One line per mouse of the device table; what the dialog sends to the mice
// while the user chooses (the blinking of the one pointed out) is MainFrame's.

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/layout_win32.h"
#include "platform/dialog_win32.h"

namespace pelmo {

class MainFrame;

class CDeviceSelectionDlg : public Dialog {
 public:
  CDeviceSelectionDlg(MainFrame& frame, std::vector<std::u16string> lines);

  // Runs modally; the chosen table index, or -1 for Cancel.
  int Choose(HWND owner);

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  int Selection() const;

  MainFrame& frame_;
  std::vector<std::u16string> lines_;
  CDialogLayout layout_;
};

}  // namespace pelmo
