#include "dialogs/power_dialog_win32.h"

#include "bitmap_ids.h"
#include "dialogs/power_ids.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

namespace pa = art::power;
using Core = PowerDialogCore;

}  // namespace

CSkinPwrDlg::CSkinPwrDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store, bool charging,
                         int batteryMeasure)
    : CSettingsDialogWin32(IDD_POWER, IDB_POWER_BG), core_(profile, deps, charging, batteryMeasure), store_(store) {}

bool CSkinPwrDlg::OnInit() {
  core_.Init();
  HWND hwnd = Handle();
  SetUpWindow(L"Power");
  SetUpButton(apply_, IDC_POWER_APPLY, IDB_BTN_APPLY, pa::kApply);
  SetUpButton(cancel_, IDCANCEL, IDB_BTN_CANCEL, pa::kCancel);
  SetUpButton(ok_, IDOK, IDB_BTN_OK, pa::kOK);
  EnableWindow(Item(IDC_POWER_APPLY), FALSE);
  struct SliderSetUp {
    CBitmapSliderEx2* slider;
    int id, maximum, position;
    art::PixelRect rect;
  };
  const SliderSetUp sliders[] = {
      {&delay_, IDC_POWER_DELAY, Core::kDelayMaxPosition, Core::DelayPosition(core_.delayCode()), pa::kDelay},
      {&level_, IDC_POWER_LEVEL, Core::kLevelMaxPosition, Core::LevelPosition(core_.levelCode()), pa::kLevel},
  };
  for (const SliderSetUp& s : sliders) {
    Place(s.id, s.rect);
    if (!s.slider->AttachItem(hwnd, s.id)) continue;
    s.slider->SetChannelBitmaps(IDB_SLIDER_POWER, IDB_SLIDER_POWER);
    s.slider->SetThumbBitmaps(IDB_THUMB_POWER, IDB_THUMB_POWER, kThumbKeyFromCorner);
    s.slider->minimum = 0;
    s.slider->maximum = s.maximum;
    s.slider->pageStep = 1;
    s.slider->focusOnClick = false;
    s.slider->drawFocusRect = false;
    s.slider->SetPosition(s.position);
  }
  Place(IDC_POWER_BATTERY, pa::kBattery);
  battery_.AttachItem(hwnd, IDC_POWER_BATTERY);
  PublishWindow(store_, kPowerControlHandle, hwnd);
  ShowBattery();
  return false;
}

void CSkinPwrDlg::ShowBattery() {
  if (!battery_.Handle()) return;
  const Core::Indicator indicator = core_.BatteryIndicator();
  if (indicator.firstPicture != batteryPicture_) {
    batteryPicture_ = indicator.firstPicture;
    battery_.LoadFrames(indicator.firstPicture, Core::kBatteryFrames, false, SW_SHOW);
  }
  if (indicator.animate) {
    battery_.SetStartFrame(indicator.frame);
    battery_.StartAnimation(Core::kChargingFrameMs, true);
  } else {
    battery_.ShowStill(indicator.frame, true);
  }
}

void CSkinPwrDlg::ResetBattery() {
  if (battery_.Handle()) battery_.ShowStill(core_.BatteryIndicator().frame, true);
}

bool CSkinPwrDlg::OnCommand(int id, int code, HWND) {
  if (id != IDC_POWER_APPLY) return false;
  if (code == BN_CLICKED) {
    EnableWindow(Item(IDC_POWER_APPLY), FALSE);
    apply_.Redraw();
    core_.Apply();
  }
  return true;
}

void CSkinPwrDlg::OnOK() {
  ResetBattery();
  core_.OK();
  End(IDOK);
}

void CSkinPwrDlg::OnCancel() {
  ResetBattery();
  core_.Cancel();
  End(IDCANCEL);
}

INT_PTR CSkinPwrDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kWmSliderChanged: {
      const int position = static_cast<int>(lParam);
      bool changed = false;
      if (static_cast<int>(wParam) == IDC_POWER_DELAY) changed = core_.OnDelaySlider(position);
      if (static_cast<int>(wParam) == IDC_POWER_LEVEL) changed = core_.OnLevelSlider(position);
      if (changed) EnableWindow(Item(IDC_POWER_APPLY), TRUE);
      return TRUE;
    }
    case WM_UI_NOTIFY:
      if (core_.OnUiNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam)) && IsWindowVisible(Handle()))
        ShowBattery();
      return TRUE;
    default:
      return CSettingsDialogWin32::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
