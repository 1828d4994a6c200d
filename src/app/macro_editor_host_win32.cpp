// The main window's side of the macro editor: opening it from 1011 as the
// dialog in front, and closing it when the connection drops or the program
// ends.
#include <memory>

#include "app/main_frame_dlg_win32.h"
#include "macros/macro_editor_win32.h"
#include "settings/registry_names.h"

namespace pelmo {

void CMainFrameDlg::RunMacroEditor() {
  // The editor object lives as long as the window; its list is cleared at
  // every opening.
  if (!macroEditor_) macroEditor_ = std::make_shared<CSkinMacroDlg>();
  macroEditor_->SetDataFolder(frame_.ProfileFiles().DataFolder());
  const bool onPage3 = page_ == kViewConfig;
  const bool wereEnabled = controlsEnabled_;
  const DialogScope scope(frame_);
  if (onPage3) {
    EnableControls(false);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMacroEditor);
  }
  macroEditor_->RunModal(Handle());
  // A mouse that went away closed the editor; what it had not saved is gone.
  if (macroEditor_->EditLostToOwner()) ShowMessage(kMsgMacroSaveFailed);
  if (page_ == kViewConfig) {
    EnableControls(onPage3 ? wereEnabled : true);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMain);
  }
  // A per-game switch that arrived while the editor was in front.
  const int profile = macroEditor_->RememberedProfile();
  if (profile >= 0 && profile != frame_.currentProfile() && frame_.connected()) frame_.OnUiNotify(0, profile);
  UpdateEnables();
}

void CMainFrameDlg::CancelMacroEditor(bool postClose) {
  if (!macroEditor_ || !macroEditor_->Handle()) return;
  if (postClose) {
    PostMessageW(macroEditor_->Handle(), WM_CLOSE, 0, 0);
  } else {
    macroEditor_->CancelFromOwner();
  }
}

}  // namespace pelmo
