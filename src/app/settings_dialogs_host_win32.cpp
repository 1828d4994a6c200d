// The main window's side of the sensitivity, lighting and power dialogs:
// opening each with the current profile and the device object, the
// `Current Dialog` protocol around the modal run, each dialog's completion
// after OK, a Cancel that could not restore the mouse, and closing the open
// one with its cancel action when the connection goes. A profile switch that
// reaches a dialog goes on to the main window, which holds it until the
// dialog's result is stored.
#include <algorithm>

#include "app/main_frame_dlg_win32.h"
#include "device/memory_map.h"
#include "dialogs/lighting_dialog_win32.h"
#include "dialogs/power_dialog_win32.h"
#include "dialogs/sensitivity_dialog_win32.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"

namespace pelmo {
namespace {

// A dialog given to the settings dialogs while the mouse is connected.
SettingsDialogDeps DepsOf(MainFrame& frame) {
  SettingsDialogDeps deps;
  deps.trevi = frame.connected() ? &frame.Trevi() : nullptr;
  deps.store = &frame.Store();
  deps.clock = &DefaultClock();
  deps.poster = &PlatformPoster();
  return deps;
}

}  // namespace

int CMainFrameDlg::RunSettingsDialog(CSettingsDialogWin32& dialog, int dialogCode) {
  if (page_ == kViewConfig) {
    EnableControls(false);
    frame_.Store().WriteNumber(kCurrentDialog, dialogCode);
  }
  openSettingsDialog_ = &dialog;
  const INT_PTR result = dialog.RunModal(Handle());
  openSettingsDialog_ = nullptr;
  if (page_ == kViewConfig) {
    EnableControls(true);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMain);
  }
  return static_cast<int>(result);
}

// Called through CancelDialogs: by DropConnection (the dialog's Cancel runs
// at once, inside the dialog's own modal loop) and by Exit (WM_CLOSE posted,
// which the dialog turns into its Cancel).
void CMainFrameDlg::CancelSettingsDialogs(bool postClose) {
  CSettingsDialogWin32* dialog = openSettingsDialog_;
  if (!dialog || !dialog->Handle()) return;
  if (postClose) {
    PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  } else {
    dialog->CancelByOwner();
  }
}

namespace {

// A Cancel whose restoring commands failed leaves the mouse running what was
// tried: the user is told, so that the mouse is not taken for restored.
// (A mouse that went away takes back its stored values when it powers up.)
//
// A mouse that went away while the dialog was open closed it with its
// Cancel: an edit the user made there is gone, and the user is told rather
// than left to find the old values after plugging it in again. The same
// holds for an OK whose mouse went away before its result could be stored.
template <typename Dialog>
void TellWhatCancelLeft(CMainFrameDlg& window, MainFrame& frame, const Dialog& dialog, int result) {
  if (result == IDOK) {
    if (!frame.connected() && dialog.Core().Edited()) window.ShowMessage(kMsgSaveFailed);
    return;
  }
  if (frame.connected() && dialog.Core().RestoreFailed()) window.ShowMessage(kMsgWriteFailed);
  else if (dialog.EditLostToOwner()) window.ShowMessage(kMsgSaveFailed);
}

}  // namespace

void CMainFrameDlg::OpenSensitivityDialog() {
  if (!frame_.connected() || page_ != kViewConfig) return;
  // Device work that arrives while it runs waits until its result is stored.
  const DialogScope scope(frame_);
  CSkinCfgDlg dialog(frame_.currentProfile(), DepsOf(frame_), frame_.Store());
  const int result = RunSettingsDialog(dialog, kDialogSensitivity);
  TellWhatCancelLeft(*this, frame_, dialog, result);
  if (result != IDOK || !frame_.connected()) return;
  const SensitivityDialogCore& core = dialog.Core();
  if (core.Result()) frame_.StoreDialogResult(core.profile(), *core.Result(), core.kEditedFields);
}

void CMainFrameDlg::OpenLightingDialog() {
  if (!frame_.connected() || page_ != kViewConfig) return;
  // Device work that arrives while it runs waits until its result is stored.
  const DialogScope scope(frame_);
  CSkinLedDlg dialog(frame_.currentProfile(), DepsOf(frame_), frame_.Store());
  const int result = RunSettingsDialog(dialog, kDialogLighting);
  TellWhatCancelLeft(*this, frame_, dialog, result);
  if (result != IDOK || !frame_.connected()) return;
  const LightingDialogCore& core = dialog.Core();
  if (core.Result()) frame_.StoreDialogResult(core.profile(), *core.Result(), core.kEditedFields);
  RedrawLightingButtons();
}

void CMainFrameDlg::OpenPowerDialog() {
  // Not while the configuration controls are off (a transfer or another
  // dialog runs).
  if (!frame_.connected() || page_ != kViewConfig || !controlsEnabled_ || frame_.busy()) return;
  // Device work that arrives while it runs waits until its result is stored.
  const DialogScope scope(frame_);
  CSkinPwrDlg dialog(frame_.currentProfile(), DepsOf(frame_), frame_.Store(), frame_.charging(), frame_.batteryValue());
  const int result = RunSettingsDialog(dialog, kDialogPower);
  TellWhatCancelLeft(*this, frame_, dialog, result);
  if (result != IDOK || !frame_.connected()) return;
  const PowerDialogCore& core = dialog.Core();
  if (core.Result()) frame_.StoreDialogResult(core.profile(), *core.Result(), core.kEditedFields);
  // OK sends the codes to the mouse whatever they are: Apply stays
  // available for them even when they equal what the image held.
  if (core.changed()) frame_.MarkChanged();
  frame_.UpdateBatteryIndicator(IsWindowVisible());
}

}  // namespace pelmo
