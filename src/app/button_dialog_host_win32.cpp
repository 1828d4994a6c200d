// The main window's side of the button assignment dialog: opening it from a
// button plate (or from the spot over the mouse drawing that stands for it),
// running it as the dialog in front, storing the returned record and
// redrawing the plate's name.
#include "app/button_assignment.h"
#include "app/main_frame_dlg_win32.h"
#include "buttons/skin_dlg_win32.h"
#include "resources/art/art_layout.h"
#include "settings/registry_names.h"

namespace pelmo {

namespace {
constexpr int kFirstPlate = 1047;
constexpr int kFirstSpot = 1740;
constexpr int kSmallButtonsSpot = 1745;  // covers the four small buttons 5..8
}  // namespace

int CMainFrameDlg::SlotOfControl(int id) const {
  if (id >= kFirstPlate && id < kFirstPlate + kButtonCount) return id - kFirstPlate;
  if (id >= kFirstSpot && id < kSmallButtonsSpot) return id - kFirstSpot;
  if (id != kSmallButtonsSpot) return -1;
  // One spot stands for slots 5..8: the one under the pointer is meant.
  const DWORD pos = GetMessagePos();
  POINT pt{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  ScreenToClient(Handle(), &pt);
  namespace mw = art::main_window;
  const art::PixelRect items[4] = {mw::kItem5, mw::kItem6, mw::kItem7, mw::kItem8};
  for (int i = 0; i < 4; ++i) {
    const art::PixelRect& r = items[i];
    if (pt.x >= r.x && pt.x < r.x + r.w && pt.y >= r.y && pt.y < r.y + r.h) return 5 + i;
  }
  return -1;
}

void CMainFrameDlg::OnButtonPlate(int slot) {
  // The spots over the mouse drawing stay enabled while a transfer runs;
  // the dialog waits for it as the plates do.
  if (slot < 0 || slot >= kButtonCount || CSkinDlg::AnyOpen() || !controlsEnabled_ || frame_.busy()) return;
  const int profile = frame_.currentProfile();
  // Without a mouse the dialog still opens; it sends and writes nothing.
  CIcTrevi* device = frame_.connected() && profile < kProfileCount ? &frame_.Trevi() : nullptr;
  AssignmentRequest request = MakeAssignmentRequest(frame_.Trevi(), profile, slot);
  MacroSlotsAccess macros(frame_.MacroSlots(), DefaultFileAccess(), frame_.ProfileFiles().DataFolder());

  // Running it as every dialog of the window runs: code 4 published and the
  // configuration page's controls off.
  const bool onPage3 = page_ == kViewConfig;
  const bool wereEnabled = controlsEnabled_;
  const DialogScope scope(frame_);
  if (onPage3) {
    EnableControls(false);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogButtonAssign);
  }
  CSkinDlg dialog;
  dialog.mode = kModeAssign;
  dialog.request = &request;
  dialog.context.store = &frame_.Store();
  dialog.context.macros = &macros;
  dialog.Prepare(device, fonts_.Font(0), fonts_.Font(1));
  const int result = dialog.DoModal(Handle());
  if (onPage3) {
    EnableControls(wereEnabled);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMain);
  }
  // A connection lost meanwhile closed the dialog with Cancel; an edit made
  // there is gone, and the user hears of it.
  if (result != 1 && device && !frame_.connected() && dialog.HasChanges()) ShowMessage(kMsgSaveFailed);
  // A Cancel that could not restore leaves the tried assignment running.
  if (result != 1 && device && frame_.connected() && dialog.RestoreFailed()) ShowMessage(kMsgWriteFailed);
  if (result != 1 || !device || !frame_.connected()) {
    // The dialog may have read the button's macro block: its name can show.
    if (frame_.connected()) RedrawButtonNames(profile);
    return;
  }
  if (StoreAssignment(frame_.Trevi(), frame_.MacroSlots(), request, dialog.HasChanges())) frame_.MarkChanged();
  RedrawButtonNames(profile);
  UpdateEnables();
}

void CMainFrameDlg::CancelButtonDialogs(bool keepNotices) { CSkinDlg::CancelAll(keepNotices); }

}  // namespace pelmo
