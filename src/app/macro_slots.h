// The main window's copies of the macro blocks of the nine buttons of the
// profile being edited. The button assignment dialog reads and changes them
// through these operations, macro files are loaded into them, and the changed
// ones are written into the mouse when the profile is applied: as block
// reports on the primary connection (WriteMacroSlot), as memory cells on the
// fallback connection (StageFallbackSave).
//
// The buffers and their states are a MacroSlotBank owned here; the profile
// files (app/profile_files.h) work on the same bank through Bank().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_frame_ids.h"
#include "macros/file_access.h"
#include "macros/macro_block.h"
#include "app/profile_files.h"

namespace pelmo {

class CIcTrevi;

// The parts of the main window's connection state the slots depend on; the
// main window owns it and keeps it current.
struct SlotConnection {
  bool connected = false;
  int currentProfile = kNoProfile;
  bool fallbackConnection = false;
};

class CMacroSlots {
 public:
  // The path of the macro file of a macro name, as the macro editor builds it
  // (MacroFilePath); nothing when there is none.
  using MacroPathLookup = std::function<std::optional<std::filesystem::path>(std::u16string_view name)>;

  // Four-byte groups the fallback save writes; the main window's work list
  // holds at most this many addresses.
  static constexpr size_t kWorkListLimit = 16384;

  CMacroSlots(CIcTrevi& trevi, const SlotConnection& connection, MessageSink& messages,
              FileAccess& files = DefaultFileAccess());

  void SetMacroPathLookup(MacroPathLookup lookup) { macroPath_ = std::move(lookup); }

  MacroSlotBank& Bank() { return bank_; }
  const MacroSlotBank& Bank() const { return bank_; }

  // Every operation below needs `connected` (else message 0 and failure), a
  // slot 0..8 and a current profile 0..4.

  // The cached block of slot s, read from the mouse first when the slot is
  // not loaded (then state 1). With onlyIfMacro, a button whose record is not
  // a macro (type 6) fails without any transfer.
  MacroBlock* GetMacroBlock(int slot, bool onlyIfMacro);

  // Fills the slot from the macro file of `name`: message 5 + name when it
  // has no path or cannot be opened, 6 for a bad header, 7 for a short block.
  // The block keeps the name stored in the file unless its name length byte
  // equals the character count of `name` (then the name field is rewritten
  // from `name`). State 2. A failed load leaves the slot as it was.
  MacroBlock* LoadMacroFile(int slot, std::u16string_view name);

  // Writes a changed slot into the mouse (its state stays 2, so the next save
  // writes it again); a slot in state 1 succeeds without a transfer; state 0
  // or no block fails.
  bool WriteMacroSlot(int slot);

  // The block's name for a loaded slot (name length 1..40 bytes). On the
  // fallback connection a slot that is not loaded answers from the image's
  // cells of its block (length 1..41).
  bool GetMacroName(int slot, std::u16string& name);
  // Replaces the name of a loaded slot with the first 20 characters of
  // `name`; state 2.
  bool SetMacroName(int slot, std::u16string_view name);
  // Run mode, repeat count and flag byte of a loaded slot; the setter makes
  // it state 2.
  bool GetMacroHeader(int slot, uint8_t& runMode, uint8_t& repeatCount, uint8_t& flags);
  bool SetMacroHeader(int slot, uint8_t runMode, uint8_t repeatCount, uint8_t flags);

  // The fallback connection's save: for every changed slot whose script fits
  // (script length + 46 <= 256) its first script length + 46 bytes go into
  // the cells of its block with SetCell semantics, and the address of each
  // four-byte group holding a cell left dirty is appended to `workList` once.
  // A block whose script length is larger is skipped. The slots staged are
  // returned; they stay changed until MarkWritten, when their bytes are in
  // the mouse.
  std::vector<int> StageFallbackSave(std::vector<int>& workList);
  // The staged slots reached the mouse: state 1 (when still changed).
  void MarkWritten(const std::vector<int>& slots);

  // The fallback connection's name read after a profile load: for every
  // button whose record is a macro, the addresses of its block's name
  // length byte and name (block + 5 + 4k, k = 0..10: eleven reads, so the
  // 41st cell, block + 45, is read too). Empty: nothing to read.
  std::vector<int> MacroNameReadList() const;
  // One step of that read: ReadDword of `address`, its four bytes stored in
  // their cells as valid and clean. False when the read fails.
  bool ReadNameStep(int address);

 private:
  // Connected, slot and profile in range; shows message 0 when not connected.
  bool Usable(int slot);
  int ButtonType(int slot) const;

  CIcTrevi& trevi_;
  const SlotConnection& connection_;
  MessageSink& messages_;
  FileAccess& files_;
  MacroPathLookup macroPath_;
  MacroSlotBank bank_;
};

}  // namespace pelmo
