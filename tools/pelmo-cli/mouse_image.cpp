/*
 * Reads and writes the mouse's backup cells as one MemoryImage, choosing block reports or
 * four-byte transfers by connection. ReadMouseImage fills both the caller's image and the CIcTrevi
 * shadow cells. WriteMouseImage then marks with SetCell the cells that differ from that shadow,
 * sends only the dirty blocks or groups, flushes the options and active-profile cells last, and
 * commits only when every write went through. ImageScope limits which profiles and macro blocks
 * take part, and FirstDifference compares two images over the writable cells of a scope. A write
 * therefore needs a read of the same scope on the same CIcTrevi first.
 */
#include "mouse_image.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/stepwise_transfer.h"
#include "device/trevi_reports.h"

namespace pelmo::cli {

namespace {

// DirtyGroups masks with ~(kGroupBytes - 1), which needs a power of two: address 0x107 falls in
// group 0x104.
constexpr int kGroupBytes = 4;

// What Prepare does before the window's bulk transfers: control 0x02, then
// the pause the controller needs after it.
void Prepare(CIcTrevi& trevi, Clock& clock) {
  // The result of the control is not checked; the pause runs either way.
  trevi.SendControl(kCtlPrepare, 0x00, 0x00);
  clock.SleepMs(MainFrame::kPrepareMs);
}

// Four bytes per ReadDword, each stored in the shadow image as read; false at the first transfer
// that fails, leaving the earlier groups stored.
bool ReadProfileByDwords(CIcTrevi& trevi, int profile) {
  const int base = ProfileBase(profile);
  for (int a = base; a < base + kProfileBlockSize; a += kGroupBytes) {
    std::array<uint8_t, kGroupBytes> four{};
    if (!trevi.ReadDword(a, four)) return false;
    for (int i = 0; i < kGroupBytes; ++i) trevi.StoreRead(a + i, four[static_cast<size_t>(i)]);
  }
  return true;
}

bool AnyDirty(const CIcTrevi& trevi, int first, int count) {
  for (int a = first; a < first + count; ++a) {
    if (trevi.Cell(a).dirty) return true;
  }
  return false;
}

// The name part as WriteProfileName sends it: a length byte of 2 x 0..22
// characters, the characters, zeros after them. Another name part (a longer
// name or bytes after the name) only travels cell by cell.
std::optional<std::u16string> CanonicalName(const MemoryImage& image, int profile) {
  const int base = ProfileBase(profile);
  const int length = image[static_cast<size_t>(base + kOffNameLength)];
  if (length % 2 != 0 || length > kMaxNameBytesWritten) return std::nullopt;
  std::u16string name;
  for (int i = 0; i < length; i += 2) {
    const size_t at = static_cast<size_t>(base + kOffName + i);
    name.push_back(static_cast<char16_t>(image[at] | (image[at + 1] << 8)));
  }
  for (int i = length; i < 2 * kNameUnits; ++i) {
    if (image[static_cast<size_t>(base + kOffName + i)] != 0) return std::nullopt;
  }
  return name;
}

// Each group is followed by the inline-write pause, even a failed one; the loop stops at the first
// failure, so later groups stay unwritten.
bool FlushGroups(CIcTrevi& trevi, Clock& clock, const std::set<int>& groups) {
  for (int group : groups) {
    const bool written = trevi.FlushCellDword(group);
    clock.SleepMs(MainFrame::kInlineWriteMs);
    if (!written) return false;
  }
  return true;
}

std::set<int> DirtyGroups(const CIcTrevi& trevi, int first, int count) {
  std::set<int> groups;
  for (int a = first; a < first + count; ++a) {
    if (trevi.Cell(a).dirty) groups.insert(a & ~(kGroupBytes - 1));
  }
  return groups;
}

// A profile block is written when its settings are dirty or its dirty name has the canonical form.
// A non-canonical dirty name goes out as its dirty four-byte groups, so one profile can add 2 to
// profileBlocks.
bool WritePrimary(CIcTrevi& trevi, Clock& clock, const MemoryImage& target, WriteReport& report) {
  for (int p = 0; p < kProfileCount; ++p) {
    const int base = ProfileBase(p);
    const bool settings = AnyDirty(trevi, base, kProfileSettingsSize);
    const bool nameDirty = AnyDirty(trevi, base + kProfileSettingsSize, kProfileNameSize);
    const std::optional<std::u16string> name = nameDirty ? CanonicalName(target, p) : std::nullopt;
    if (settings || name) {
      if (!trevi.WriteProfileBlock(p, name)) return false;
      ++report.profileBlocks;
    }
    if (nameDirty && !name) {
      if (!FlushGroups(trevi, clock, DirtyGroups(trevi, base + kProfileSettingsSize, kProfileNameSize))) return false;
      ++report.profileBlocks;
    }
  }
  for (int n = 0; n < kMacroBlockCount; ++n) {
    const int address = MacroBlockAddress(n);
    // One dirty cell sends the whole macro block, taken from target rather than from the shadow.
    if (!AnyDirty(trevi, address, kMacroBlockSize)) continue;
    const std::span<const uint8_t> block(target.data() + address, kMacroBlockSize);
    if (!trevi.WriteMacroBlock(n, block)) return false;
    // Block reports leave the shadow image alone; these cells are what the
    // mouse holds now.
    for (int i = 0; i < kMacroBlockSize; ++i) trevi.StoreRead(address + i, block[static_cast<size_t>(i)]);
    ++report.macroBlocks;
  }
  return true;
}

// Blocks count once each if any cell is dirty; the set keeps all dirty groups once, in ascending
// address order. No groups means no prepare and no progress calls; otherwise one prepare, then
// groups one by one so `step` follows each.
bool WriteFallback(CIcTrevi& trevi, Clock& clock, WriteReport& report, const WriteProgress& progress) {
  std::set<int> groups;
  for (int p = 0; p < kProfileCount; ++p) {
    if (AnyDirty(trevi, ProfileBase(p), kProfileBlockSize)) ++report.profileBlocks;
    groups.merge(DirtyGroups(trevi, ProfileBase(p), kProfileBlockSize));
  }
  for (int n = 0; n < kMacroBlockCount; ++n) {
    if (AnyDirty(trevi, MacroBlockAddress(n), kMacroBlockSize)) ++report.macroBlocks;
    groups.merge(DirtyGroups(trevi, MacroBlockAddress(n), kMacroBlockSize));
  }
  if (groups.empty()) return true;
  const int total = static_cast<int>(groups.size());
  if (progress.start) progress.start(total);
  Prepare(trevi, clock);
  int done = 0;
  for (int group : groups) {
    if (!FlushGroups(trevi, clock, {group})) return false;
    if (progress.step) progress.step(++done, total);
  }
  return true;
}

}  // namespace

// globals keeps its default true, so every backup cell is held.
ImageScope ImageScope::Everything() {
  ImageScope scope;
  scope.profiles.fill(true);
  scope.macroBlocks.fill(true);
  return scope;
}

// globals is false here; an out-of-range profile returns a scope that holds nothing.
ImageScope ImageScope::Profile(int profile) {
  ImageScope scope;
  scope.globals = false;
  if (profile < 0 || profile >= kProfileCount) return scope;
  scope.profiles[static_cast<size_t>(profile)] = true;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    scope.macroBlocks[static_cast<size_t>(kMacroSlotsPerProfile * profile + slot)] = true;
  }
  return scope;
}

// The tests run from the highest area down, so the macro area must lie above the profile area and
// both above the global cells.
bool ImageScope::Holds(int address) const {
  if (!IsBackupCell(address)) return false;
  if (address >= kMacroAreaBase) return macroBlocks[static_cast<size_t>((address - kMacroAreaBase) / kMacroBlockSize)];
  if (address >= kProfileAreaBase) return profiles[static_cast<size_t>((address - kProfileAreaBase) / kProfileBlockSize)];
  return globals;
}

bool IsWritableCell(int address) {
  return IsBackupCell(address) && address != kCellChipIdLow && address != kCellChipIdHigh;
}

// Ascending scan, so the lowest differing address is returned.
int FirstDifference(const MemoryImage& a, const MemoryImage& b, const ImageScope& scope) {
  for (int address = 0; address < kMemorySize; ++address) {
    if (!IsWritableCell(address) || !scope.Holds(address)) continue;
    if (a[static_cast<size_t>(address)] != b[static_cast<size_t>(address)]) return address;
  }
  return -1;
}

bool ReadMouseImage(CIcTrevi& trevi, bool fallback, Clock& clock, MemoryImage& image, const ImageScope& scope) {
  // Cells outside the scope stay zero in `image`; the four fixed cells are read even for a
  // one-profile scope.
  image.fill(0);
  for (int address : {kCellOptions, kCellActiveProfile, kCellChipIdLow, kCellChipIdHigh}) {
    uint8_t value = 0;
    if (!trevi.ReadByte(address, value)) return false;
    trevi.StoreRead(address, value);
  }
  // The fallback connection's bulk transfers run inside the bracket, after
  // the prepare command, as the window's stepwise load does.
  std::unique_ptr<TransferBracket> bracket;
  // The bracket lives until the function returns, so every profile and macro transfer below runs
  // inside it.
  if (fallback) {
    bracket = std::make_unique<TransferBracket>(trevi);
    Prepare(trevi, clock);
  }
  for (int p = 0; p < kProfileCount; ++p) {
    if (!scope.profiles[static_cast<size_t>(p)]) continue;
    if (!(fallback ? ReadProfileByDwords(trevi, p) : trevi.ReadProfileBlock(p))) return false;
  }
  for (int n = 0; n < kMacroBlockCount; ++n) {
    if (!scope.macroBlocks[static_cast<size_t>(n)]) continue;
    std::array<uint8_t, kMacroBlockSize> block{};
    if (!trevi.ReadMacroBlock(n, block)) return false;
    const int address = MacroBlockAddress(n);
    for (int i = 0; i < kMacroBlockSize; ++i) trevi.StoreRead(address + i, block[static_cast<size_t>(i)]);
  }
  // The global cells and the controller id were read whatever the scope.
  for (int address = 0; address < kMemorySize; ++address) {
    // Besides the scope's cells, every backup cell below the profile area is copied, because those
    // were read above whatever the scope.
    if (IsBackupCell(address) && (scope.Holds(address) || address < kProfileAreaBase)) {
      image[static_cast<size_t>(address)] = static_cast<uint8_t>(trevi.CellValue(address));
    }
  }
  return true;
}

WriteReport WriteMouseImage(CIcTrevi& trevi, bool fallback, Clock& clock, const MemoryImage& target,
                            const ImageScope& scope, const WriteProgress& progress) {
  WriteReport report;
  for (int address = 0; address < kMemorySize; ++address) {
    if (!IsWritableCell(address) || !scope.Holds(address)) continue;
    // Counted only when SetCell reports a change against the shadow image.
    if (trevi.SetCell(address, target[static_cast<size_t>(address)])) ++report.cellsChanged;
  }
  // Outcome stays kNothingToWrite and nothing is sent to the mouse.
  if (report.cellsChanged == 0) return report;

  // Taken before anything is sent, from the marks SetCell just left.
  const bool activeChanged = trevi.Cell(kCellActiveProfile).dirty;
  bool written = true;
  {
    std::unique_ptr<TransferBracket> bracket;
    if (fallback) bracket = std::make_unique<TransferBracket>(trevi);
    written = fallback ? WriteFallback(trevi, clock, report, progress) : WritePrimary(trevi, clock, target, report);
    // The global cells go after the blocks, options first; once a write has failed, no further
    // cell is sent.
    for (int address : {kCellOptions, kCellActiveProfile}) {
      if (written && trevi.Cell(address).dirty) {
        written = trevi.FlushCellByte(address, target[static_cast<size_t>(address)]);
      }
    }
    // Never a commit after a failed write: the mouse keeps what it stored.
    if (!written) {
      report.outcome = WriteOutcome::kWriteFailed;
      return report;
    }
    if (!trevi.SendCommit()) {
      report.outcome = WriteOutcome::kCommitUnconfirmed;
      return report;
    }
  }
  // The bracket has closed before the profile select is sent.
  report.outcome = WriteOutcome::kCommitted;
  // The controller runs the profile the cell names once it is told to, as
  // after a profile button.
  const int active = DecodeActiveProfile(target[kCellActiveProfile]);
  // Sent only when the cell changed and names a valid profile; its result is not checked and
  // leaves the outcome kCommitted.
  if (activeChanged && active >= 0) trevi.SendControl(kCtlSelectProfile, static_cast<uint8_t>(active), 0x00);
  return report;
}

}  // namespace pelmo::cli
