#pragma once
// CSkinPwrDlg: the power dialog (709). The codes and what is sent to the
// mouse are PowerDialogCore's; this window shows them on two sliders and
// shows the battery, animated while the mouse charges.

#include <windows.h>

#include "dialogs/power_dialog.h"
#include "dialogs/settings_dialog_win32.h"
#include "skin/animate_button_win32.h"
#include "skin/bitmap_slider_win32.h"

namespace pelmo {

class CSkinPwrDlg : public CSettingsDialogWin32 {
 public:
  CSkinPwrDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store, bool charging, int batteryMeasure);
  const PowerDialogCore& Core() const { return core_; }

 protected:
  bool Edited() const override { return core_.Edited(); }
  bool OnInit() override;
  std::vector<PlacedText> BackgroundWords() const override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override;
  void OnCancel() override;
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowBattery();
  // The step the slider shows, as text over the picture.
  void ShowValue(int sliderId, int position);
  void ResetBattery();

  PowerDialogCore core_;
  CRegistryStore& store_;
  CHoverButtonEx ok_, cancel_, apply_;
  CBitmapSliderEx2 delay_, level_;
  CAnimateHoverButton battery_;
  int batteryPicture_ = 0;
};

}  // namespace pelmo
