#pragma once
// CSkinCfgDlg: the sensitivity dialog (701). The values and what is sent to
// the mouse are SensitivityDialogCore's; this window shows them on the
// skinned controls, turns the controls' notifications into core calls and
// redraws the level picture, the edits, the sliders and the value texts.

#include <windows.h>

#include <array>

#include "dialogs/sensitivity_dialog.h"
#include "dialogs/settings_dialog_win32.h"
#include "skin/bitmap_slider_win32.h"
#include "skin/color_combo_win32.h"
#include "skin/skin_button_win32.h"

namespace pelmo {

class CSkinCfgDlg : public CSettingsDialogWin32 {
 public:
  CSkinCfgDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store);
  const SensitivityDialogCore& Core() const { return core_; }

 protected:
  bool Edited() const override { return core_.Edited(); }
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override;
  void OnCancel() override;
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PaintOver(HDC dc) override;
  std::vector<PlacedText> BackgroundWords() const override;

 private:
  // Which edit a control id is: its kind and level; false for another id.
  static bool EditOf(int id, SensitivityDialogCore::EditKind* kind, int* level);
  void RedrawAll();
  void ShowEdits();
  void ShowSliders();
  void ShowValueTexts();
  void ShowRateButtons();
  void ShowCount();
  void SetEditText(int id, const std::u16string& text);
  void OnSlider(int id, int position);

  SensitivityDialogCore core_;
  CRegistryStore& store_;
  CHoverButtonEx ok_, cancel_, apply_, xySwitch_;
  CHoverButtonEx2 countButton_;
  CColorCombox count_;
  std::array<CUiKeyIndex, 4> rates_;
  CBitmapSliderEx2 sliderX_, sliderY_, sliderXY_, tuning_;
  int focusedEdit_ = 0;  // the value edit with the keyboard focus, 0 for none
  bool settingText_ = false;
  int shownPicture_ = 0;
};

}  // namespace pelmo
