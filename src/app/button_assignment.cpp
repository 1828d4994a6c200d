/*
 * Links the assignment dialog to the main window's macro slots and image cells. MacroSlotsAccess
 * forwards each ButtonMacroAccess call to CMacroSlots. MakeAssignmentRequest copies a button
 * record into request bytes 0..4 and tags bytes 5..7 with slot and profile; StoreAssignment later
 * writes bytes 0..4 back and says whether anything needs saving.
 */
#include "app/button_assignment.h"

#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "macros/macro_file.h"

namespace pelmo {

MacroSlotsAccess::MacroSlotsAccess(CMacroSlots& slots, FileAccess& files, std::filesystem::path folder)
    : slots_(slots), files_(files), folder_(std::move(folder)) {
  // The lambda captures its own copy of the folder, so the lookup does not read this object's
  // member.
  slots_.SetMacroPathLookup([folder = folder_](std::u16string_view name) { return MacroFilePath(folder, name); });
}

bool MacroSlotsAccess::LoadBlock(int slot) { return slots_.GetMacroBlock(slot, false) != nullptr; }

bool MacroSlotsAccess::LoadFile(int slot, std::u16string_view name) {
  return slots_.LoadMacroFile(slot, name) != nullptr;
}

bool MacroSlotsAccess::Name(int slot, std::u16string& name) { return slots_.GetMacroName(slot, name); }

bool MacroSlotsAccess::Header(int slot, uint8_t& runMode, uint8_t& count, uint8_t& flags) {
  return slots_.GetMacroHeader(slot, runMode, count, flags);
}

bool MacroSlotsAccess::SetName(int slot, std::u16string_view name) { return slots_.SetMacroName(slot, name); }

bool MacroSlotsAccess::SetHeader(int slot, uint8_t runMode, uint8_t count, uint8_t flags) {
  return slots_.SetMacroHeader(slot, runMode, count, flags);
}

bool MacroSlotsAccess::Write(int slot) { return slots_.WriteMacroSlot(slot); }

std::vector<std::u16string> MacroSlotsAccess::FileNames() {
  // An empty folder lists nothing without touching the file access.
  return folder_.empty() ? std::vector<std::u16string>{} : ListMacroNames(files_, folder_);
}

AssignmentRequest MakeAssignmentRequest(const CIcTrevi& trevi, int profile, int slot) {
  AssignmentRequest request{};
  const int at = ButtonRecordAddress(profile, slot);
  // A negative address leaves bytes 0..4 at zero; each cell value is cut to its low byte.
  for (int i = 0; i < kButtonRecordSize && at >= 0; ++i) request[i] = static_cast<uint8_t>(trevi.CellValue(at + i));
  request[5] = request[6] = static_cast<uint8_t>(slot);
  request[7] = static_cast<uint8_t>(profile);
  return request;
}

bool StoreAssignment(CIcTrevi& trevi, const CMacroSlots& slots, const AssignmentRequest& request,
                     bool dialogChanges) {
  const int profile = request[7];
  // Slot and profile come from request bytes 5 and 7 as the dialog returned them, not from the
  // values it was opened with.
  const int at = ButtonRecordAddress(profile, request[5]);
  if (profile >= kProfileCount || at < 0) return false;
  bool changed = false;
  // The call comes before `|| changed` so SetCell runs for every cell; written the other way
  // round, the writes would stop after the first changed cell.
  for (int i = 0; i < kButtonRecordSize; ++i) changed = trevi.SetCell(at + i, request[i]) || changed;
  // Here short-circuiting is wanted: the slot scan stops once anything counts as changed.
  for (int s = 0; s < MacroSlotBank::kSlots; ++s) changed = changed || slots.Bank().State(s) == kSlotChanged;
  return changed || dialogChanges;
}

}  // namespace pelmo
