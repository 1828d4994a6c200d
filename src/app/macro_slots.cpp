/*
 * Keeps the per-slot macro block copies of the current profile in a MacroSlotBank and moves them
 * between the mouse, macro files and the editing dialogs. Each operation that calls Usable also
 * rebinds the bank to the current profile, which it reads through the SlotConnection the main
 * window keeps current. A block read from the mouse becomes loaded, and a file load or an edit
 * makes it changed. On the fallback connection, StageFallbackSave sets image cells, the caller
 * transfers the listed groups, and then MarkWritten runs.
 */
#include "app/macro_slots.h"

#include <algorithm>
#include <array>

#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "buttons/vocabulary.h"
#include "macros/macro_file.h"
#include "settings/messages.h"

namespace pelmo {

namespace {

// These are offsets inside a macro block's cells: the name length byte, then the name at two bytes
// per character, low byte first.
constexpr int kNameLengthOffset = 5;
constexpr int kNameOffset = 6;
// The name length byte and the 40 name bytes are 41 cells (block + 5 ..
// block + 45); ten four-byte reads would leave the high byte of a 20th
// character unread, so an eleventh read takes it.
constexpr int kNameReadSteps = 11;

}  // namespace

// connection_ is held by reference, so each call sees the state the main window last synced.
CMacroSlots::CMacroSlots(CIcTrevi& trevi, const SlotConnection& connection, MessageSink& messages,
                         FileAccess& files)
    : trevi_(trevi), connection_(connection), messages_(messages), files_(files) {}

// The macro operations go through this check; StageFallbackSave, MarkWritten, MacroNameReadList
// and ReadNameStep do not, and the first three check only the profile.
bool CMacroSlots::Usable(int slot) {
  if (!connection_.connected) {
    messages_.ShowMessage(kMsgNoDevice);
    return false;
  }
  // The cached blocks belong to one profile; another one starts empty.
  bank_.BindProfile(connection_.currentProfile);
  return slot >= 0 && slot < MacroSlotBank::kSlots && connection_.currentProfile >= 0 &&
         connection_.currentProfile < kProfileCount;
}

// A slot with no record address gives -1, which never matches the macro type, so that button
// counts as not a macro.
int CMacroSlots::ButtonType(int slot) const {
  const int address = ButtonRecordAddress(connection_.currentProfile, slot);
  return address < 0 ? -1 : trevi_.CellValue(address);
}

MacroBlock* CMacroSlots::GetMacroBlock(int slot, bool onlyIfMacro) {
  if (!Usable(slot)) return nullptr;
  if (onlyIfMacro && ButtonType(slot) != ButtonRecord::kTypeMacro) return nullptr;
  MacroBlock* block = bank_.Allocate(slot);
  const int state = bank_.State(slot);
  // Only a slot that is neither loaded nor changed is read, so edits not yet written are never
  // replaced by the mouse's bytes. A failed read returns null without setting the state, so the
  // next call reads again.
  if (state != kSlotLoaded && state != kSlotChanged) {
    if (!trevi_.ReadMacroBlock(MacroBlockNumber(connection_.currentProfile, slot), block->Bytes())) {
      return nullptr;
    }
    bank_.SetState(slot, kSlotLoaded);
  }
  return block;
}

MacroBlock* CMacroSlots::LoadMacroFile(int slot, std::u16string_view name) {
  if (!Usable(slot)) return nullptr;
  const std::optional<std::filesystem::path> path =
      macroPath_ ? macroPath_(name) : std::optional<std::filesystem::path>();
  if (!path) {
    messages_.ShowMessage(kMsgFilePathNotFound, name);
    return nullptr;
  }
  // The file is read into a separate block: a bad or short file must not
  // leave half a macro in a slot that claims to match the mouse.
  MacroFileContents contents;
  // Each failing status shows its message and returns before the bank is touched; only kOk
  // continues.
  switch (LoadMacroFileImage(files_, *path, name, contents)) {
    case MacroFileStatus::kOk:
      break;
    case MacroFileStatus::kCannotOpen:
      messages_.ShowMessage(kMsgFilePathNotFound, name);
      return nullptr;
    case MacroFileStatus::kBadFormat:
      messages_.ShowMessage(kMsgBadFileFormat);
      return nullptr;
    case MacroFileStatus::kShortBlock:
      messages_.ShowMessage(kMsgLoadFailed);
      return nullptr;
  }
  MacroBlock* block = bank_.Allocate(slot);
  *block = contents.block;
  bank_.SetState(slot, kSlotChanged);
  return block;
}

bool CMacroSlots::WriteMacroSlot(int slot) {
  if (!Usable(slot)) return false;
  const MacroBlock* block = bank_.Block(slot);
  const int state = bank_.State(slot);
  if (!block || (state != kSlotLoaded && state != kSlotChanged)) return false;
  // A loaded slot already matches the mouse, so nothing is sent. A changed slot keeps its state
  // after the write and is sent again on every save.
  if (state == kSlotLoaded) return true;
  return trevi_.WriteMacroBlock(MacroBlockNumber(connection_.currentProfile, slot), block->Bytes());
}

bool CMacroSlots::GetMacroName(int slot, std::u16string& name) {
  if (!Usable(slot)) return false;
  if (bank_.IsLoaded(slot)) {
    const MacroBlock& block = *bank_.Block(slot);
    const int length = block.nameLength;
    if (length < 1 || length > static_cast<int>(MacroBlock::kNameBytes)) return false;
    name.clear();
    // Characters come from byte pairs, low byte first; an odd length drops the last byte, so a
    // length of 5 gives two characters and 6 gives three.
    for (int i = 0; i + 1 < length; i += 2) {
      name.push_back(static_cast<char16_t>(block.name[i] | (block.name[i + 1] << 8)));
    }
    return true;
  }
  // Only the fallback connection fills these name cells, through MacroNameReadList and
  // ReadNameStep; on the primary connection a slot that is not loaded has no name to give.
  if (!connection_.fallbackConnection) return false;
  // The name read of the fallback connection fills only these cells.
  const int first = MacroCellAddress(connection_.currentProfile, slot, 0);
  const int length = trevi_.CellValue(first + kNameLengthOffset);
  // With a length of 41 the loop still stops at i = 38, which takes 20 characters from cells block
  // + 6 .. block + 45.
  if (length < 1 || length > static_cast<int>(MacroBlock::kNameBytes) + 1) return false;
  name.clear();
  for (int i = 0; i + 1 < length; i += 2) {
    const int cell = first + kNameOffset + i;
    name.push_back(static_cast<char16_t>((trevi_.CellValue(cell) & 0xFF) |
                                         ((trevi_.CellValue(cell + 1) & 0xFF) << 8)));
  }
  return true;
}

bool CMacroSlots::SetMacroName(int slot, std::u16string_view name) {
  // Without a cached copy there is nothing to rename, so the call fails rather than reading the
  // mouse.
  if (!Usable(slot) || !bank_.IsLoaded(slot)) return false;
  bank_.Block(slot)->SetName(name);
  bank_.SetState(slot, kSlotChanged);
  return true;
}

bool CMacroSlots::GetMacroHeader(int slot, uint8_t& runMode, uint8_t& repeatCount, uint8_t& flags) {
  if (!Usable(slot) || !bank_.IsLoaded(slot)) return false;
  const MacroBlock& block = *bank_.Block(slot);
  runMode = block.runMode;
  repeatCount = block.repeatCount;
  flags = block.flags;
  return true;
}

bool CMacroSlots::SetMacroHeader(int slot, uint8_t runMode, uint8_t repeatCount, uint8_t flags) {
  if (!Usable(slot) || !bank_.IsLoaded(slot)) return false;
  MacroBlock& block = *bank_.Block(slot);
  block.runMode = runMode;
  block.repeatCount = repeatCount;
  block.flags = flags;
  bank_.SetState(slot, kSlotChanged);
  return true;
}

std::vector<int> CMacroSlots::StageFallbackSave(std::vector<int>& workList) {
  std::vector<int> staged;
  const int profile = connection_.currentProfile;
  if (profile < 0 || profile >= kProfileCount) return staged;
  // The bank is rebound here because this path does not go through Usable.
  bank_.BindProfile(profile);
  for (int slot = 0; slot < MacroSlotBank::kSlots; ++slot) {
    const MacroBlock* block = bank_.Block(slot);
    if (bank_.State(slot) != kSlotChanged || !block) continue;
    // A script of 100 bytes gives 146 bytes, which go into cells block + 0 .. block + 145.
    const size_t length = block->ScriptLength() + MacroBlock::kScriptOffset;
    if (length > MacroBlock::kSize) continue;  // not a block this system writes
    // A slot is staged even when none of its cells changed in the image, so MarkWritten still
    // returns it to loaded.
    staged.push_back(slot);
    const int first = MacroCellAddress(profile, slot, 0);
    int lastGroup = -1;
    for (size_t i = 0; i < length; ++i) {
      const int cell = first + static_cast<int>(i);
      if (!trevi_.SetCell(cell, block->Bytes()[i])) continue;
      // A group is the cell address with its two low bits cleared, so cells 0x1000..0x1003 share
      // group 0x1000. Cells rise in order, so comparing with the last appended group lists each
      // group of a slot once; only cells for which SetCell returns true add their group.
      const int group = cell & ~3;
      if (group == lastGroup || workList.size() >= kWorkListLimit) continue;
      workList.push_back(group);
      lastGroup = group;
    }
  }
  return staged;
}

void CMacroSlots::MarkWritten(const std::vector<int>& slots) {
  for (int slot : slots) {
    // A slot that is no longer changed is left as it is.
    if (bank_.State(slot) == kSlotChanged) bank_.SetState(slot, kSlotLoaded);
  }
}

std::vector<int> CMacroSlots::MacroNameReadList() const {
  std::vector<int> list;
  const int profile = connection_.currentProfile;
  if (profile < 0 || profile >= kProfileCount) return list;
  for (int slot = 0; slot < MacroSlotBank::kSlots; ++slot) {
    if (ButtonType(slot) != ButtonRecord::kTypeMacro) continue;
    const int first = MacroCellAddress(profile, slot, 0);
    // For a block at B, each macro button adds B + 5, B + 9, ..., B + 45; slots that are not
    // macros add nothing.
    for (int k = 0; k < kNameReadSteps; ++k) list.push_back(first + kNameLengthOffset + 4 * k);
  }
  return list;
}

bool CMacroSlots::ReadNameStep(int address) {
  std::array<uint8_t, 4> values{};
  if (!trevi_.ReadDword(address, values)) return false;
  // Storing the bytes marks the four cells valid and clean, which lets GetMacroName answer from
  // them later.
  for (int i = 0; i < 4; ++i) trevi_.StoreRead(address + i, values[static_cast<size_t>(i)]);
  return true;
}

}  // namespace pelmo
