/*
 * Puts PowerDialogCore on screen as a skinned window. OnInit reads the profile through the core,
 * then sets up two sliders from the core's delay and level codes, a step text above each slider,
 * and the battery indicator. Slider notifications update the step text and pass the position to
 * the core. Apply, OK and Cancel are passed on to the core, and WM_UI_NOTIFY redraws the battery
 * when the core asks for it.
 */
#include "dialogs/power_dialog_win32.h"

#include <string>

#include "bitmap_ids.h"
#include "dialogs/power_ids.h"
#include "dialogs/label_words_win32.h"
#include "platform/text.h"
#include "settings/ui_texts.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

namespace pa = art::power;
using Core = PowerDialogCore;

// The value of each slider, at the right end of its title line: step n of
// the slider's steps (what the codes mean in minutes or range is the
// mouse's own).
constexpr int kDelayValueId = 1023;
constexpr int kLevelValueId = 1024;
constexpr int kValueWidth = 80;
constexpr int kValueHeight = 14;
constexpr int kValueTitleOffset = 21;  // the title line above the slider

// Shows the slider position counted from 1. For example, position 3 on the delay slider (maximum
// 9) reads "4 / 10".
std::wstring StepText(int position, int maximum) {
  return std::to_wstring(position + 1) + L" / " + std::to_wstring(maximum + 1);
}

}  // namespace

CSkinPwrDlg::CSkinPwrDlg(int profile, const SettingsDialogDeps& deps, CRegistryStore& store, bool charging,
                         int batteryMeasure)
    : CSettingsDialogWin32(IDD_POWER, IDB_POWER_BG), core_(profile, deps, charging, batteryMeasure), store_(store) {}

std::vector<PlacedText> CSkinPwrDlg::BackgroundWords() const { return WordsFor(LabelSurface::kPower, UiTexts()); }

bool CSkinPwrDlg::OnInit() {
  // This must run first: the slider positions below are taken from the codes it reads.
  core_.Init();
  HWND hwnd = Handle();
  SetUpWindow(ToWide(UiTexts().Label(UiLabel::kPowerTitle)).c_str());
  SetUpButton(apply_, IDC_POWER_APPLY, IDB_BTN_APPLY, pa::kApply);
  SetUpButton(cancel_, IDCANCEL, IDB_BTN_CANCEL, pa::kCancel);
  SetUpButton(ok_, IDOK, IDB_BTN_OK, pa::kOK);
  // Apply starts disabled. Only a kWmSliderChanged that the core reports as a changed code enables
  // it.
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
    // A slider that fails to attach keeps its place but gets no pictures, range or position.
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
  // Each step text is right-aligned at the slider's right edge, 21 pixels above it: x = rect.x +
  // rect.w - 80.
  for (const SliderSetUp& s : sliders) {
    const int id = s.id == IDC_POWER_DELAY ? kDelayValueId : kLevelValueId;
    HWND value = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX,
                                 s.rect.x + s.rect.w - kValueWidth, s.rect.y - kValueTitleOffset, kValueWidth,
                                 kValueHeight, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    if (value && layout_.LayoutFont())
      SendMessageW(value, WM_SETFONT, reinterpret_cast<WPARAM>(layout_.LayoutFont()), FALSE);
    ShowValue(s.id, s.position);
  }
  Place(IDC_POWER_BATTERY, pa::kBattery);
  battery_.AttachItem(hwnd, IDC_POWER_BATTERY);
  // Stores the window handle under kPowerControlHandle in the registry store.
  PublishWindow(store_, kPowerControlHandle, hwnd);
  ShowBattery();
  return false;
}

void CSkinPwrDlg::ShowValue(int sliderId, int position) {
  const bool delay = sliderId == IDC_POWER_DELAY;
  const art::PixelRect& r = delay ? pa::kDelay : pa::kLevel;
  const int maximum = delay ? Core::kDelayMaxPosition : Core::kLevelMaxPosition;
  // Clamps an out-of-range position, so a position of -2 on the level slider reads "1 / 5".
  position = position < 0 ? 0 : position > maximum ? maximum : position;
  SetFloatingText(delay ? kDelayValueId : kLevelValueId, StepText(position, maximum).c_str(),
                  r.x + r.w - kValueWidth, r.y - kValueTitleOffset);
}

void CSkinPwrDlg::ShowBattery() {
  if (!battery_.Handle()) return;
  const Core::Indicator indicator = core_.BatteryIndicator();
  // The six frames are loaded again only when the series changes between still and charging.
  // Otherwise the frames already loaded are reused.
  if (indicator.firstPicture != batteryPicture_) {
    batteryPicture_ = indicator.firstPicture;
    battery_.LoadFrames(indicator.firstPicture, Core::kBatteryFrames, false, SW_SHOW);
  }
  if (indicator.animate) {
    // While charging, the animation starts on the battery level's frame and advances every 500 ms.
    battery_.SetStartFrame(indicator.frame);
    battery_.StartAnimation(Core::kChargingFrameMs, true);
  } else {
    battery_.ShowStill(indicator.frame, true);
  }
}

void CSkinPwrDlg::ResetBattery() {
  // Shows the level's frame as a still picture. OK and Cancel call this before the dialog ends.
  if (battery_.Handle()) battery_.ShowStill(core_.BatteryIndicator().frame, true);
}

bool CSkinPwrDlg::OnCommand(int id, int code, HWND) {
  // Only the Apply button is handled here. Every other id returns false.
  if (id != IDC_POWER_APPLY) return false;
  if (code == BN_CLICKED) {
    // Apply is disabled before the send. It comes back only when a later slider change alters a
    // code.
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
    // While dragging, only the text follows the thumb. The core hears the position only at
    // kWmSliderChanged.
    case kWmSliderMoving:
      ShowValue(static_cast<int>(wParam), static_cast<int>(lParam));
      return TRUE;
    case kWmSliderChanged: {
      const int position = static_cast<int>(lParam);
      ShowValue(static_cast<int>(wParam), position);
      bool changed = false;
      if (static_cast<int>(wParam) == IDC_POWER_DELAY) changed = core_.OnDelaySlider(position);
      if (static_cast<int>(wParam) == IDC_POWER_LEVEL) changed = core_.OnLevelSlider(position);
      if (changed) EnableWindow(Item(IDC_POWER_APPLY), TRUE);
      return TRUE;
    }
    case WM_UI_NOTIFY:
      // The battery is redrawn only when the core asks for it and the dialog is visible.
      if (core_.OnUiNotify(static_cast<uint32_t>(wParam), static_cast<intptr_t>(lParam)) && IsWindowVisible(Handle()))
        ShowBattery();
      return TRUE;
    default:
      return CSettingsDialogWin32::OnMessage(msg, wParam, lParam);
  }
}

}  // namespace pelmo
