// The main window's side of the button assignment dialog: the dialog reaches
// the button's macro block through the main window's macro slots, and after
// OK the main window stores the returned record into the image.
#pragma once

#include <filesystem>

#include "app/macro_slots.h"
#include "buttons/skin_dlg.h"
#include "macros/file_access.h"

namespace pelmo {

class CIcTrevi;

// ButtonMacroAccess over the main window's macro slots; macro files are
// listed in and loaded from `folder`.
class MacroSlotsAccess : public ButtonMacroAccess {
 public:
  MacroSlotsAccess(CMacroSlots& slots, FileAccess& files, std::filesystem::path folder);

  bool LoadBlock(int slot) override;
  bool LoadFile(int slot, std::u16string_view name) override;
  bool Name(int slot, std::u16string& name) override;
  bool Header(int slot, uint8_t& runMode, uint8_t& count, uint8_t& flags) override;
  bool SetName(int slot, std::u16string_view name) override;
  bool SetHeader(int slot, uint8_t runMode, uint8_t count, uint8_t flags) override;
  bool Write(int slot) override;
  std::vector<std::u16string> FileNames() override;

 private:
  CMacroSlots& slots_;
  FileAccess& files_;
  std::filesystem::path folder_;
};

// The eight request bytes the dialog is opened with: the five cells of the
// record of `slot` in `profile`, the slot twice and the profile.
AssignmentRequest MakeAssignmentRequest(const CIcTrevi& trevi, int profile, int slot);

// Stores request bytes 0..4 into the cells of the button's record with
// SetCell semantics. True when the profile counts as changed: a cell is dirty
// afterwards, a macro slot waits to be written, or the dialog reports a change
// of its own.
bool StoreAssignment(CIcTrevi& trevi, const CMacroSlots& slots, const AssignmentRequest& request,
                     bool dialogChanges);

}  // namespace pelmo
