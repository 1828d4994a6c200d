/*
 * Converts between five-byte button records and what the button editor lists, and holds the
 * editor's state in CSkinDlgCore for two modes: assigning one button (kModeAssign) and editing
 * sensitivity levels (kModeLevels). LoadAssignment comes first: it snapshots the request, the
 * device's level pairs and the stored settings. Choose and Move calls change the working record or
 * the level pairs and enable Apply. SetRecord keeps the working record in step with the request.
 * Apply sends live values to the device, Ok commits store and macro data, and Cancel restores the
 * snapshots that were changed. The host answers warnings and asks for counts, levels and programs.
 */
#include "buttons/skin_dlg.h"

#include <algorithm>

#include "buttons/skin_dlg_ids.h"

#include "device/clock.h"
#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {
namespace {

using T = ButtonRecord;

// Standard functions of page Single Key: entry -> kFunctionTable row.
constexpr int kStandardRows[10] = {
    kFunctionClick,      kFunctionRightButton, kFunctionScrollButton, kFunctionDoubleClick, kFunctionBackward,
    kFunctionForward,    kFunctionScrollUp,    kFunctionScrollDown,   kFunctionVolumeUp,    kFunctionVolumeDown,
};

// Sensitivity kinds: entry -> record type.
constexpr uint8_t kKindTypes[5] = {T::kTypeTemporary, T::kTypeLevelUp, T::kTypeLevelDown, T::kTypeOnTheFly,
                                   T::kTypeLevelRotate};

// kOffLevels: low nibble the selected level, high nibble the number of levels;
// kOffSensitivity: the four pairs.
constexpr int kOffPairs = kOffSensitivity;
// The pause after each profile byte that SendProfileByte sends. It applies whether or not the send
// succeeded.
constexpr uint32_t kLiveBytePauseMs = 10;
// The longest launch path kept from the program chooser; longer choices are cut to this many
// units.
constexpr size_t kLaunchPathMax = 259;
// The longest display name, in units, that LaunchDisplayNameOf returns.
constexpr size_t kLaunchNameMax = 63;

std::vector<std::u16string> Names(std::span<const DisplayName> names) {
  std::vector<std::u16string> out;
  for (const DisplayName& n : names) out.push_back(n.String());
  return out;
}

// The first five request bytes are the record. The request also carries the slot at [5], the
// button at [6] and the profile at [7], which LoadAssignment, OnlyClickHolds and Cancel read.
ButtonRecord RecordOf(const AssignmentRequest& r) { return ButtonRecord{r[0], r[1], r[2], r[3], r[4]}; }

}  // namespace

// ---- Rules on values ----

int CategoryOfType(uint8_t type) {
  // A type outside every listed case gives -1, and for that value ShowCategoryOfRecord shows no
  // page.
  switch (type) {
    case 0: case 1: case 2: case 3: case 4: return kCategorySingleKey;
    case T::kTypeMacro: return kCategoryMacro;
    case 9: case 10: case 11: case 12: case 16: case 21: return kCategorySensitivity;
    case T::kTypeLaunch: return kCategoryLaunch;
    case T::kTypeOff: return kCategoryDisable;
    default: return -1;
  }
}

int StandardFunctionRow(int entry) { return entry >= 0 && entry < 10 ? kStandardRows[entry] : -1; }

int StandardFunctionIndex(const ButtonRecord& r) {
  struct Match {
    uint8_t type, b1;
    int entry;
  };
  // Each row matches type and b1 only, ignoring b2 to b4. For example, type 1 with b1 8 is entry
  // 4, the kFunctionBackward row of kStandardRows.
  static constexpr Match kMatches[] = {
      {0, 0, 6}, {0, 1, 7}, {1, 1, 0}, {1, 2, 1}, {1, 4, 2}, {1, 8, 4}, {1, 16, 5}, {4, 1, 3},
  };
  for (const Match& m : kMatches)
    if (r.type == m.type && r.b1 == m.b1) return m.entry;
  // The two volume entries are consumer records and also need b2 to be 0: b1 0xE9 gives entry 8
  // and 0xEA gives entry 9.
  if (r.type == T::kTypeConsumer && r.b2 == 0) {
    if (r.b1 == 0xE9) return 8;
    if (r.b1 == 0xEA) return 9;
  }
  return -1;
}

// 0 means no kind, and ChooseSensitivityKind rejects an entry that gives it.
uint8_t SensitivityKindType(int entry) { return entry >= 0 && entry < 5 ? kKindTypes[entry] : 0; }

int SensitivityKindIndex(uint8_t type) {
  for (int i = 0; i < 5; ++i)
    if (kKindTypes[i] == type) return i;
  return -1;
}

// Temporary and on-the-fly records have their own pages. Every other type, including types that
// are not a sensitivity kind, falls on the level page.
int SensitivityPage(uint8_t type) {
  if (type == T::kTypeTemporary) return kPageTemporary;
  if (type == T::kTypeOnTheFly) return kPagePlain;
  return kPageLevel;
}

// Repeat appears as two entries: with the toggle count it is entry 3, with any other count it is
// entry 1. An unknown mode gives -1 and no caption.
int RunModeIndex(uint8_t mode, uint8_t count) {
  switch (mode) {
    case kRunRepeat: return count == kRunCountToggle ? 3 : 1;
    case kRunOnce: return 0;
    case kRunWhileHeld: return 2;
    default: return -1;
  }
}

// True only when this slot holds a left click (type kTypeMouseButton, next cell 1) and no other
// slot of the profile does. A missing reader, an out-of-range slot or a cell read as any other
// value gives no click.
bool OnlyLeftClick(const std::function<int(uint16_t)>& readCell, int profile, int slot) {
  if (!readCell || slot < 0 || slot >= kButtonCount) return false;
  auto isClick = [&](int s) {
    const int at = ButtonRecordAddress(profile, s);
    return at >= 0 && readCell(static_cast<uint16_t>(at)) == T::kTypeMouseButton &&
           readCell(static_cast<uint16_t>(at + 1)) == 1;
  };
  if (!isClick(slot)) return false;
  for (int s = 0; s < kButtonCount; ++s)
    if (s != slot && isClick(s)) return false;
  return true;
}

int LeadingNumber(std::u16string_view text) {
  // Only the first eight units are read, so the value stays below 100,000,000 and fits an int.
  // Reading stops at the first non-digit: "12a3" gives 12, and "" gives 0.
  text = text.substr(0, std::min<size_t>(text.size(), 8));
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');  // eight digits fit
  }
  return value;
}

std::u16string FilterNumberEdit(std::u16string_view text, int maximum) {
  const std::u16string_view read = text.substr(0, std::min<size_t>(text.size(), 8));
  // A number above the maximum is replaced by the maximum itself: with maximum 255, "300" becomes
  // "255".
  if (LeadingNumber(read) > maximum) {
    const std::string digits = std::to_string(maximum);
    return std::u16string(digits.begin(), digits.end());
  }
  const bool digitsOnly =
      std::all_of(read.begin(), read.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  const bool leadingZero = read.size() > 1 && read[0] == u'0';
  // Empty text, or all digits without a leading zero, stays as typed. Anything else loses its last
  // unit: "1a" becomes "1" and "012" becomes "01". A lone "0" is kept.
  if (read.empty() || (digitsOnly && !leadingZero)) return std::u16string(text);
  return std::u16string(text.substr(0, text.size() - 1));
}

MessageLines SplitMessageText(std::u16string_view text) {
  MessageLines lines;
  // Text beyond kMessageUnits is dropped before splitting.
  text = text.substr(0, std::min(text.size(), kMessageUnits));
  if (text.empty()) return lines;
  lines.firstShown = true;
  if (text.size() < kMessageSplit) {
    lines.first = text;
    return lines;
  }
  // The break is the first space at or after kMessageSplit, and that space appears on neither
  // line. With no such space the whole text stays on the first line, while the second line is
  // still marked shown but empty.
  const size_t space = text.find(u' ', kMessageSplit);
  if (space == std::u16string_view::npos) {
    lines.first = text;
  } else {
    lines.first = text.substr(0, space);
    lines.second = text.substr(space + 1);
  }
  lines.secondShown = true;
  return lines;
}

std::optional<CapturedKey> CaptureKey(KeyMessage message, VirtualKey virtualKey) {
  if (message == KeyMessage::kDown || message == KeyMessage::kSysDown) {
    CapturedKey key;
    if (!VirtualKeyName(virtualKey, key.name)) return std::nullopt;
    const uint8_t code = VirtualKeyToKeyCode(virtualKey);
    // Codes 0xE0 to 0xE7 become one bit of b1 with b2 zero; for example, 0xE2 gives b1 4. Any
    // other code goes to b2 with b1 zero. KeyRecordName reverses this.
    if (code >= 0xE0 && code <= 0xE7) {
      key.b1 = static_cast<uint8_t>(1u << (code - 0xE0));
      key.b2 = 0;
    } else {
      key.b1 = 0;
      key.b2 = code;
    }
    return key;
  }
  // The system keeps the print-screen key's key-down to itself.
  if (message == KeyMessage::kUp && virtualKey == kVkPrintScreen) {
    return CapturedKey{u"Prt SC", 0, VirtualKeyToKeyCode(kVkPrintScreen)};
  }
  return std::nullopt;
}

std::u16string KeyRecordName(const ButtonRecord& r) {
  uint8_t code = r.b2;
  // A b1 with exactly one bit set names code 0xE0 plus that bit and overrides b2. Any other b1
  // leaves b2 as the code.
  for (int bit = 0; bit < 8; ++bit)
    if (r.b1 == (1u << bit)) code = static_cast<uint8_t>(0xE0 + bit);
  if (code < kKeyFirstMapped || code > kKeyLastMapped) return {};
  std::u16string name;
  const uint8_t vk = KeyCodeToVirtualKey(code);
  // A code outside the mapped range, without a virtual key, or without a key name gives an empty
  // name.
  if (vk == 0 || vk == kVkMissing || !VirtualKeyName(vk, name)) return {};
  return name;
}

// An out-of-range position reads as 2, the same fallback ShowPage uses for temporary bytes.
int SliderValue(int position) { return position >= 1 && position <= kSensitivityMax ? position : 2; }

// A cpi at or below one unit gives 1. Values below kLevelEditMax are divided down with truncation,
// and anything from kLevelEditMax up gives kSensitivityMax.
int LevelValueFromCpi(int cpi) {
  if (cpi <= kCountsPerUnit) return 1;
  if (cpi < kLevelEditMax) return cpi / kCountsPerUnit;
  return kSensitivityMax;
}

// Spreads positions 0 to kSensitivityMax linearly over 335 pixels starting at x 76, so the top
// position lands at 411.
int SliderTextX(int position) { return position * 335 / kSensitivityMax + 76; }

art::PixelRect SliderValueTextRect(int sliderId, int value) {
  namespace as = art::assignment;
  constexpr int kWidth = 40, kHeight = 14, kGap = 2;
  const int x = SliderTextX(value);
  // The Y slider's value text sits below its channel; the other sliders' value text sits above
  // theirs, each with a 2 pixel gap.
  if (sliderId == IDC_SKIN_SLIDER_Y) return {x, as::kSliderY.y + as::kSliderY.h + kGap, kWidth, kHeight};
  const art::PixelRect& channel = sliderId == IDC_SKIN_SLIDER_X ? as::kSliderX : as::kSliderXY;
  return {x, channel.y - kHeight - kGap, kWidth, kHeight};
}

// Three and two levels have their own bases, and any other count uses 196. The selected level and
// separate X/Y are then added: three levels with level 1 selected and separate X/Y give 200 + 1 +
// 10 = 211.
int LevelsPicture(int levels, int selected, bool separateXY) {
  int base = 196;
  if (levels == 3) base = 200;
  if (levels == 2) base = 203;
  return base + selected + (separateXY ? 10 : 0);
}

std::u16string RepeatCountText(uint32_t count) {
  // The stored count is one less than the count shown: 0 shows "1", and any count over 255 shows
  // "256".
  const std::string digits = std::to_string(std::min<uint32_t>(count, 255) + 1);
  return std::u16string(digits.begin(), digits.end());
}

uint8_t RepeatCountFromText(std::u16string_view text) {
  // The inverse of RepeatCountText after capping at kRepeatMax: "5" stores 4, and "0" or text
  // without leading digits stores 0.
  const int value = std::min(LeadingNumber(text), kRepeatMax);
  return static_cast<uint8_t>(value > 0 ? value - 1 : 0);
}

std::u16string LaunchDisplayNameOf(std::u16string_view path) {
  // Keeps the part after the last backslash, up to its first dot, at most kLaunchNameMax units:
  // "C:\Tools\run.me.exe" gives "run".
  const size_t slash = path.rfind(u'\\');
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find(u'.'));
  return std::u16string(name.substr(0, std::min(name.size(), kLaunchNameMax)));
}

// ---- The editor ----

CSkinDlgCore::CSkinDlgCore(int mode, const SkinDlgContext& context, SkinDlgHost& host)
    : mode_(mode), context_(context), host_(host) {
  // A context without a clock falls back to DefaultClock, so SendProfileByte can always pause.
  if (!context_.clock) context_.clock = &DefaultClock();
}

// Must run before any edit. It takes the snapshots that HasChanges compares against and Cancel
// restores. A null request leaves earlier state in place, and most later calls then do nothing.
void CSkinDlgCore::LoadAssignment(AssignmentRequest* request) {
  request_ = request;
  live_ = false;
  if (!request_) return;
  saved_ = *request_;
  record_ = RecordOf(*request_);
  profile_ = (*request_)[7];
  button_ = (*request_)[6];
  CIcTrevi* device = context_.device;
  if (device) {
    // With kOptionVerticalFirst set, each level pair stores Y before X. xIndex_ and yIndex_ carry
    // that order into every later pair access.
    const bool verticalFirst = (device->CellValue(kCellOptions) & kOptionVerticalFirst) != 0;
    xIndex_ = verticalFirst ? 1 : 0;
    yIndex_ = verticalFirst ? 0 : 1;
  }
  if (device && profile_ < kProfileCount) {
    const int base = ProfileBase(profile_);
    const int levels = device->CellValue(base + kOffLevels);
    // The levels cell packs the selected level in its low nibble and the count in its high nibble:
    // 0x32 gives level 2 of 3. Both are clamped, the count to 1 through 4.
    selected_ = std::clamp(levels & 0x0F, 0, 3);
    levels_ = std::clamp(levels >> 4, 1, 4);
    // Eight bytes, two per level, in the order the device stores them.
    for (int i = 0; i < 8; ++i) pairs_[i] = static_cast<uint8_t>(device->CellValue(base + kOffPairs + i));
    savedSelected_ = selected_;
    savedPairs_ = pairs_;
  }
  if (context_.store && profile_ < kProfileCount) {
    separateXY_ = context_.store->ReadNumber(XYSwitchName(profile_)) == 1;
    savedSeparateXY_ = separateXY_;
    const std::u16string_view name = LaunchPathName(profile_, button_ + 1);
    launchPath_ = name.empty() ? std::u16string()
                               : context_.store->ReadText(name, (kLaunchPathMax + 1) * 2).value_or(std::u16string());
    savedLaunchPath_ = launchPath_;
  }
  pathWritten_ = false;
  macroLoaded_ = false;
}

bool CSkinDlgCore::OnlyClickHolds() const {
  if (!context_.device || !request_) return false;
  CIcTrevi* device = context_.device;
  auto read = [device](uint16_t address) {
    const MemoryCell cell = device->Cell(address);
    // A cell that is neither valid nor dirty reads as -1, which never matches a click.
    return cell.valid || cell.dirty ? static_cast<int>(cell.value) : -1;
  };
  return OnlyLeftClick(read, profile_, (*request_)[5]);
}

// Keeps the request's first five bytes equal to record_, so the caller sees every edit in the
// request and HasChanges sees it against saved_.
void CSkinDlgCore::SetRecord(const ButtonRecord& r) {
  record_ = r;
  if (!request_) return;
  (*request_)[0] = r.type;
  (*request_)[1] = r.b1;
  (*request_)[2] = r.b2;
  (*request_)[3] = r.b3;
  (*request_)[4] = r.b4;
}

void CSkinDlgCore::ShowCategoryOfRecord() {
  const int category = CategoryOfType(record_.type);
  category_ = category;
  if (category >= 0) ShowPage(category);
  // Showing the page of the loaded record is not a change, so Apply stays off.
  applyEnabled_ = false;
}

void CSkinDlgCore::ChooseCategory(int category) {
  if (category < 0 || category >= static_cast<int>(kCategoryNames.size())) return;
  // Leaving Single Key while this record is the profile's only left click asks the host. A yes
  // turns the choice into Single Key, and a no leaves everything unchanged.
  if (category != kCategorySingleKey && IsClick(record_) && OnlyClickHolds()) {
    if (host_.ShowWarning()) category = kCategorySingleKey;
    else return;
  }
  category_ = category;
  ShowPage(category);
  applyEnabled_ = true;
}

SwitchLook CSkinDlgCore::MouseSideSwitch() const {
  if (mode_ != kModeAssign) return {};
  // Only Single Key shows both sides, and keySide_ decides which one is marked.
  if (page_ == kPageSingleKey) return {true, true, keySide_ ? kSwitchOther : kSwitchChosen};
  if (category_ == kCategorySensitivity) return {true, false, kSwitchOther};
  return {};
}

void CSkinDlgCore::ShowPage(int category) {
  // Clears the list selections so ListCaption shows nothing until the new page sets them.
  sensitivityKind_ = -1;
  runModeEntry_ = -1;
  switch (category) {
    case kCategoryDefault: {
      // The slot is clamped into the table range, so a default record always exists.
      const ButtonRecordBytes& d = kDefaultButtons[std::clamp(slot(), 0, kButtonCount - 1)];
      SetRecord({d[0], d[1], d[2], d[3], d[4]});
      page_ = kPagePlain;
      break;
    }
    case kCategoryMacro:
      SetRecord({T::kTypeMacro, 0, 0, 0, 0});
      page_ = kPageMacro;
      if (!macroLoaded_) LoadMacroState();
      // Without a loaded macro the run-mode list has no selection.
      runModeEntry_ = macroLoaded_ ? RunModeIndex(runMode_, count_) : -1;
      break;
    case kCategorySingleKey: {
      page_ = kPageSingleKey;
      keySide_ = record_.type == T::kTypeKey;
      // A record that already matches a standard function loses its b2 here. The volume entries,
      // which require b2 to be 0, still match afterwards.
      if (!keySide_ && StandardFunctionIndex(record_) >= 0) {
        ButtonRecord r = record_;
        r.b2 = 0;
        SetRecord(r);
      }
      break;
    }
    case kCategorySensitivity: {
      page_ = SensitivityPage(record_.type);
      sensitivityKind_ = SensitivityKindIndex(record_.type);
      if (page_ == kPageTemporary) {
        ButtonRecord r = record_;
        // A slider byte outside 1 to kSensitivityMax becomes 2; b2 is checked only when X and Y
        // are separate.
        if (r.b1 < 1 || r.b1 > kSensitivityMax) r.b1 = 2;
        if (separateXY_ && (r.b2 < 1 || r.b2 > kSensitivityMax)) r.b2 = 2;
        SetRecord(r);
      }
      break;
    }
    case kCategoryLaunch:
      SetRecord({T::kTypeLaunch, 0, 0, 0, 0});
      page_ = kPageLaunch;
      break;
    case kCategoryDisable:
      SetRecord({T::kTypeOff, 0, 0, 0, 0});
      page_ = kPagePlain;
      break;
    default:
      break;
  }
}

// A failed block or header read leaves macroLoaded_ false and the macro state untouched. A failed
// name read only empties the name.
void CSkinDlgCore::LoadMacroState() {
  ButtonMacroAccess* macros = context_.macros;
  if (!macros || !request_) return;
  const int s = slot();
  if (!macros->LoadBlock(s)) return;
  std::u16string name;
  if (!macros->Name(s, name)) name.clear();
  uint8_t mode = 0, count = 0, flags = 0;
  if (!macros->Header(s, mode, count, flags)) return;
  macroName_ = name;
  runMode_ = savedRunMode_ = mode;
  count_ = savedCount_ = count;
  flags_ = flags;
  macroLoaded_ = true;
}

std::vector<std::u16string> CSkinDlgCore::MacroFiles() const {
  return context_.macros ? context_.macros->FileNames() : std::vector<std::u16string>{};
}

bool CSkinDlgCore::ChooseMacroFile(std::u16string_view name) {
  ButtonMacroAccess* macros = context_.macros;
  // Both the working and the saved mode and count take the file's values, so the file's own
  // settings do not count as a change in HasChanges.
  if (!macros || !request_ || !macros->LoadFile(slot(), name)) return false;
  const int s = slot();
  std::u16string blockName;
  uint8_t mode = 0, count = 0, flags = 0;
  if (!macros->Header(s, mode, count, flags)) return false;
  if (!macros->Name(s, blockName)) blockName.clear();
  macroName_ = blockName;
  runMode_ = savedRunMode_ = mode;
  count_ = savedCount_ = count;
  flags_ = flags;
  macroLoaded_ = true;
  runModeEntry_ = RunModeIndex(runMode_, count_);
  applyEnabled_ = true;
  return true;
}

void CSkinDlgCore::ChooseStandardFunction(int entry) {
  if (StandardFunctionRow(entry) < 0) return;
  // Entry 0 is the click row. Choosing another row for the profile's only left click asks the
  // host, and a yes stores the click instead.
  if (entry != 0 && IsClick(record_) && OnlyClickHolds()) {
    if (!host_.ShowWarning()) return;
    entry = 0;
  }
  SetRecord(FunctionRecord(StandardFunctionRow(entry)));
  applyEnabled_ = true;
}

void CSkinDlgCore::ChooseMouseSide() {
  const uint8_t type = record_.type;
  // Types 0, 1 and 4, the mouse records StandardFunctionIndex matches, already sit on this side
  // and are left alone. Other records keep their bytes under kTypeMouseButton.
  if (type == 0 || type == 1 || type == 4) return;
  ButtonRecord r = record_;
  r.type = T::kTypeMouseButton;
  SetRecord(r);
  keySide_ = false;
  applyEnabled_ = true;
}

void CSkinDlgCore::ChooseKeySide() {
  if (record_.type == T::kTypeKey) return;
  // The warning's answer is not used here, and the record stays a click either way.
  if (IsClick(record_) && OnlyClickHolds()) {
    host_.ShowWarning();
    return;
  }
  // The argument bytes of a mouse function are no key: read as one, BACKWARD
  // (8) would name the left Windows key before any key was pressed, and OK
  // would store it. The record holds no key until one is pressed.
  ButtonRecord r{};
  r.type = T::kTypeKey;
  SetRecord(r);
  keySide_ = true;
  applyEnabled_ = true;
}

bool CSkinDlgCore::OnKey(KeyMessage message, VirtualKey virtualKey) {
  // Keys are taken only in assign mode, on the Single Key page, after the key side is chosen;
  // otherwise false leaves the message to the window.
  if (mode_ != kModeAssign || page_ != kPageSingleKey || record_.type != T::kTypeKey) return false;
  const std::optional<CapturedKey> key = CaptureKey(message, virtualKey);
  if (!key) return false;
  pressedName_ = key->name;
  ButtonRecord r = record_;
  r.b1 = key->b1;
  r.b2 = key->b2;
  SetRecord(r);
  applyEnabled_ = true;
  return true;
}

void CSkinDlgCore::ChooseSensitivityKind(int entry) {
  const uint8_t type = SensitivityKindType(entry);
  if (type == 0) return;
  ButtonRecord r = record_;
  r.type = type;
  // page_ still names the page being left, so leaving the temporary page resets both slider bytes
  // to 2 and clears b3.
  if (page_ == kPageTemporary) {
    r.b1 = 2;
    r.b2 = 2;
    r.b3 = 0;
  }
  SetRecord(r);
  page_ = SensitivityPage(type);
  sensitivityKind_ = entry;
  applyEnabled_ = true;
}

void CSkinDlgCore::ChooseRunMode(int entry) {
  // Entries 1 and 3 both store repeat. Entry 3 is told apart by the toggle count, which entries 0,
  // 2 and 3 set. Entry 1 keeps the old count when the host returns none.
  static constexpr uint8_t kModes[4] = {kRunOnce, kRunRepeat, kRunWhileHeld, kRunRepeat};
  if (entry < 0 || entry > 3) return;
  if (entry == 1) {
    if (const std::optional<uint8_t> count = host_.AskRepeatCount(count_)) count_ = *count;
  } else {
    count_ = kRunCountToggle;
  }
  runMode_ = kModes[entry];
  runModeEntry_ = entry;
  applyEnabled_ = true;
}

void CSkinDlgCore::OnPageButton() {
  if (page_ == kPageLevel) {
    // A cancelled editor, returned as nullopt, leaves changedByEditor_ as it was but still enables
    // Apply.
    if (const std::optional<bool> changed = host_.RunLevelsEditor()) changedByEditor_ = *changed;
  } else if (page_ == kPageLaunch) {
    if (const std::optional<std::u16string> path = host_.ChooseProgram(launchPath_)) {
      launchPath_ = path->substr(0, std::min(path->size(), kLaunchPathMax));
      changedByEditor_ = true;
    }
  } else {
    return;
  }
  applyEnabled_ = true;
}

void CSkinDlgCore::MoveTemporarySlider(int sliderId, int position) {
  const uint8_t value = static_cast<uint8_t>(SliderValue(position));
  ButtonRecord r = record_;
  uint8_t* bytes[2] = {&r.b1, &r.b2};
  // Slider 1815 sets the X byte and slider 1816 the Y byte, through xIndex_ and yIndex_. Slider
  // 1806 sets b1 and b2 alike, and any other id changes nothing.
  if (sliderId == 1815) *bytes[xIndex_] = value;
  else if (sliderId == 1816) *bytes[yIndex_] = value;
  else if (sliderId == 1806) r.b1 = r.b2 = value;
  else return;
  SetRecord(r);
  applyEnabled_ = true;
}

void CSkinDlgCore::ToggleSeparateXY() {
  separateXY_ = !separateXY_;
  // Only the levels editor treats this switch as something to apply. LevelsApply, LevelsOk and
  // LevelsCancel store it.
  if (mode_ == kModeLevels) applyEnabled_ = true;
}

void CSkinDlgCore::WriteLaunchPath(std::u16string_view path) {
  if (!context_.store || profile_ >= kProfileCount) return;
  // Button numbers in store names count from 1.
  const std::u16string_view name = LaunchPathName(profile_, button_ + 1);
  if (!name.empty()) context_.store->WriteText(name, path);
}

void CSkinDlgCore::WriteSeparateXY(bool value) {
  if (context_.store && profile_ < kProfileCount) context_.store->WriteNumber(XYSwitchName(profile_), value ? 1 : 0);
}

bool CSkinDlgCore::SendProfileByte(int offset, uint8_t value) {
  // context_.device is used unchecked here, so every caller checks it first.
  const bool sent = context_.device->SetProfileByte(static_cast<uint8_t>(offset), value);
  context_.clock->SleepMs(kLiveBytePauseMs);
  return sent;
}

void CSkinDlgCore::Apply() {
  if (mode_ == kModeLevels) {
    LevelsApply();
    return;
  }
  if (mode_ != kModeAssign) return;
  if (context_.device && request_) {
    const std::array<uint8_t, 5> bytes{record_.type, record_.b1, record_.b2, record_.b3, record_.b4};
    context_.device->SendLiveButton(static_cast<uint8_t>(slot()), bytes);
    // live_ tells Cancel to send the saved bytes back. The launch path and macro writes below are
    // flagged the same way for undo.
    live_ = true;
    if (page_ == kPageLaunch) {
      WriteLaunchPath(launchPath_);
      pathWritten_ = true;
    }
    if (page_ == kPageMacro && macroLoaded_ && context_.macros) {
      context_.macros->SetHeader(slot(), runMode_, count_, flags_);
      context_.macros->Write(slot());
      macroWritten_ = true;
    }
  }
  applyEnabled_ = false;
}

void CSkinDlgCore::Ok() {
  if (mode_ == kModeLevels) {
    LevelsOk();
    return;
  }
  if (mode_ != kModeAssign || !context_.device || !request_) return;
  // The record is already in *request_ through SetRecord, so Ok writes only store and macro data.
  // A display name is stored only for a path containing a backslash.
  if (launchPath_ != savedLaunchPath_) {
    WriteLaunchPath(launchPath_);
    if (launchPath_.find(u'\\') != std::u16string::npos && context_.store && profile_ < kProfileCount) {
      const std::u16string_view name = LaunchDisplayName(profile_, button_ + 1);
      if (!name.empty()) context_.store->WriteText(name, LaunchDisplayNameOf(launchPath_));
    }
  }
  if (page_ == kPageMacro && macroLoaded_ && context_.macros) {
    if (!macroName_.empty()) context_.macros->SetName(slot(), macroName_);
    // The header is written only when the mode or count differs from the loaded one.
    if (runMode_ != savedRunMode_ || count_ != savedCount_) context_.macros->SetHeader(slot(), runMode_, count_, flags_);
  }
}

void CSkinDlgCore::Cancel() {
  if (mode_ == kModeLevels) {
    LevelsCancel();
    return;
  }
  if (mode_ != kModeAssign || !context_.device || !request_) return;
  if (live_) {
    // The saved bytes go back to the slot held in saved_[5], and restoreFailed_ records whether
    // that send failed.
    const std::array<uint8_t, 5> bytes{saved_[0], saved_[1], saved_[2], saved_[3], saved_[4]};
    restoreFailed_ = !context_.device->SendLiveButton(saved_[5], bytes);
    live_ = false;
  }
  if (pathWritten_ && page_ == kPageLaunch) {
    WriteLaunchPath(savedLaunchPath_);
    pathWritten_ = false;
  }
  if (page_ == kPageMacro && macroWritten_ && context_.macros) {
    context_.macros->SetHeader(slot(), savedRunMode_, savedCount_, flags_);
    context_.macros->Write(slot());
    macroWritten_ = false;
  }
}

// ---- Levels editor ----

uint8_t CSkinDlgCore::LevelByte(int level, int which) const {
  // A level's pair is pairs_[2 * level] and the byte after it. which 0 picks X and any other value
  // picks Y: level 2, X, with vertical-first gives pairs_[5].
  level = std::clamp(level, 0, 3);
  return pairs_[2 * level + (which == 0 ? xIndex_ : yIndex_)];
}

void CSkinDlgCore::SelectLevel(int level) {
  // Only levels below the current count can be selected.
  if (level < 0 || level >= levels_) return;
  selected_ = level;
  applyEnabled_ = true;
}

void CSkinDlgCore::SetLevelFromEdit(int level, int which, int cpi) {
  // Edits to any level but the selected one are ignored. which 0 sets X, 1 sets Y and 2 sets both.
  if (level != selected_) return;
  const uint8_t value = static_cast<uint8_t>(LevelValueFromCpi(cpi));
  if (which == 0 || which == 2) pairs_[2 * level + xIndex_] = value;
  if (which == 1 || which == 2) pairs_[2 * level + yIndex_] = value;
  applyEnabled_ = true;
}

void CSkinDlgCore::MoveLevelSlider(int sliderId, int position) {
  const uint8_t value = static_cast<uint8_t>(SliderValue(position));
  const int L = selected_;
  // Uses the same slider ids as MoveTemporarySlider, applied to the selected level's pair.
  if (sliderId == 1815 || sliderId == 1806) pairs_[2 * L + xIndex_] = value;
  if (sliderId == 1816 || sliderId == 1806) pairs_[2 * L + yIndex_] = value;
  applyEnabled_ = true;
}

void CSkinDlgCore::LevelsApply() {
  if (context_.device) {
    // Each of the eight bytes is followed by the pause; send results are not checked here.
    for (int i = 0; i < 8; ++i) SendProfileByte(kOffPairs + i, pairs_[i]);
    context_.device->SelectLevel(static_cast<uint8_t>(selected_));
    WriteSeparateXY(separateXY_);
  }
  applyEnabled_ = false;
}

void CSkinDlgCore::LevelsOk() {
  CIcTrevi* device = context_.device;
  if (!device) return;
  // The low nibble of the active-profile cell names the profile. The pairs are written into that
  // profile's memory cells rather than sent live, and an out-of-range profile gets no pairs.
  const int active = device->CellValue(kCellActiveProfile) & 0x0F;
  if (active < kProfileCount) {
    for (int i = 0; i < 8; ++i) device->SetCell(ProfileBase(active) + kOffPairs + i, pairs_[i]);
  }
  WriteSeparateXY(separateXY_);
}

void CSkinDlgCore::LevelsCancel() {
  if (!context_.device) return;
  bool sent = true;
  // &= keeps sending every byte after a failure and still reports any failure through
  // restoreFailed_.
  for (int i = 0; i < 8; ++i) sent &= SendProfileByte(kOffPairs + i, savedPairs_[i]);
  sent &= context_.device->SelectLevel(static_cast<uint8_t>(savedSelected_));
  restoreFailed_ = !sent;
  WriteSeparateXY(savedSeparateXY_);
}

bool CSkinDlgCore::HasChanges() const {
  if (changedByEditor_ || selected_ != savedSelected_ || pairs_ != savedPairs_) return true;
  if (request_ && *request_ != saved_) return true;
  // Macro mode and count are compared only once a macro is loaded.
  return macroLoaded_ && (runMode_ != savedRunMode_ || count_ != savedCount_);
}

// ---- What the window shows ----

std::u16string CSkinDlgCore::ListCaption() const {
  switch (page_) {
    case kPageSingleKey: {
      const int entry = StandardFunctionIndex(record_);
      // A key-side record shows no caption even when its bytes match a standard function.
      return entry >= 0 && !keySide_ ? kFunctionTable[StandardFunctionRow(entry)].name.String() : std::u16string();
    }
    case kPageMacro:
      return runModeEntry_ >= 0 ? kRunModeNames[runModeEntry_].String() : std::u16string();
    case kPageTemporary:
    case kPageLevel:
      return sensitivityKind_ >= 0 ? kSensitivityKindNames[sensitivityKind_].String() : std::u16string();
    case kPagePlain:
      // On the plain page only the on-the-fly record shows a sensitivity kind; the default and
      // disabled records share the page and show nothing.
      return category_ == kCategorySensitivity && sensitivityKind_ >= 0
                 ? kSensitivityKindNames[sensitivityKind_].String()
                 : std::u16string();
    default:
      return {};
  }
}

std::vector<std::u16string> CSkinDlgCore::ListEntries() const {
  switch (page_) {
    case kPageSingleKey: {
      std::vector<std::u16string> out;
      // The list follows kStandardRows order, so a list index is the entry that
      // StandardFunctionRow and ChooseStandardFunction take.
      for (int row : kStandardRows) out.push_back(kFunctionTable[row].name.String());
      return out;
    }
    case kPageMacro: return Names(kRunModeNames);
    case kPageTemporary:
    case kPageLevel:
      return Names(kSensitivityKindNames);
    case kPagePlain:
      return category_ == kCategorySensitivity ? Names(kSensitivityKindNames) : std::vector<std::u16string>{};
    default:
      return {};
  }
}

}  // namespace pelmo
