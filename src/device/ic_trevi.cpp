#include "device/ic_trevi.h"

#include <algorithm>

namespace pelmo {

namespace {

bool ProfileInRange(int profile) { return profile >= 0 && profile < kProfileCount; }

// First cell of profile p's settings and name parts (p already checked).
int SettingsCells(int profile) { return ProfileBase(profile); }
int NameCells(int profile) { return ProfileBase(profile) + kOffNameLength; }

}  // namespace

// ---- Setup and state --------------------------------------------------------

CIcTrevi::CIcTrevi(HidBackend& backend, Clock& clock)
    : clock_(clock), hid_(backend, clock), commands_(hid_, clock), blocks_(hid_, commands_) {
  commands_.NoteError(backend.LibrariesLoaded() ? kErrLibrariesLoaded : kErrNone);
}

CIcTrevi::~CIcTrevi() = default;

void CIcTrevi::Reset() {
  commands_.Reset();
  image_.Clear();
}

bool CIcTrevi::SetDeviceKind(int32_t kind) { return commands_.SetDeviceKind(kind); }

bool CIcTrevi::SetDevicePath(const std::u16string& path) { return commands_.SetDevicePath(path); }

bool CIcTrevi::OpenDevice(const std::u16string& path) { return commands_.OpenPath(path) && CheckChipId(); }

bool CIcTrevi::CheckChipId() {
  uint8_t value = 0;
  if (!ReadByteVerified(kCellChipIdLow, value) || value != kChipIdLow) return false;
  if (!IsKnownKind(deviceKind())) return false;
  if (!ReadByteVerified(kCellChipIdHigh, value) || value != kChipIdHigh) return false;
  return true;
}

bool CIcTrevi::FindBlockInterface(uint16_t vid, uint16_t pid) { return blocks_.FindBlockInterface(vid, pid); }

// ---- Shadow image -------------------------------------------------------------

bool CIcTrevi::FlushCellByte(int address, int value) {
  if (!ShadowImage::InImage(address)) return false;
  value &= 0xFF;
  const MemoryCell cell = image_.Cell(address);
  const bool needsWrite = cell.dirty || !cell.valid || cell.value != value;
  if (!needsWrite) return true;
  const uint8_t byte = static_cast<uint8_t>(value);
  if (!WriteByte(address, byte)) {
    // The write may have reached the device before the exchange broke off
    // (an unplug between request and answer), so a clean cell holding another
    // value no longer says what the device holds.
    image_.ForgetUnlike(address, &byte, 1);
    return false;
  }
  image_.StoreWritten(address, byte);
  return true;
}

bool CIcTrevi::FlushCellDword(int address) {
  if (address < 0 || address + 4 >= kMemorySize) return false;
  if (!image_.AnyDirty(address, 4)) return true;
  // A group mixing an edited cell with one never read would send a guess
  // for the latter. The macro area is the exception: a block is always
  // staged from its first byte, and the cells past its script, which share
  // the script's last group, are never read by the mouse.
  if (address < kMacroAreaBase && !image_.AllKnown(address, 4)) return false;
  std::array<uint8_t, 4> values{};
  for (int i = 0; i < 4; ++i) values[static_cast<size_t>(i)] = static_cast<uint8_t>(image_.Cell(address + i).value);
  if (!WriteDword(address, values)) return false;
  for (int i = 0; i < 4; ++i) image_.StoreWritten(address + i, values[static_cast<size_t>(i)]);
  return true;
}

// ---- Control commands -----------------------------------------------------------

bool CIcTrevi::SendCommit() {
  if (commands_.SendCommit()) {
    image_.CommitSucceeded();
    return true;
  }
  image_.CommitFailed();
  return false;
}

bool CIcTrevi::ReadStatus(DeviceStatus& status) {
  if (!SendControl(kCtlStatus, 0x00, 0x00)) return false;
  clock_.SleepMs(kStatusAnswerDelayMs);
  CommandReport answer{};
  if (!ReceiveRaw(answer)) return false;
  if (answer[StatusAnswer::kReportId] != 0x00 || answer[StatusAnswer::kStatus] != kStatusDone ||
      answer[StatusAnswer::kEcho] != kCmdControl)
    return false;
  status.charging = answer[StatusAnswer::kChargingA] == 1 && answer[StatusAnswer::kChargingB] == 1;
  status.batteryValue = answer[StatusAnswer::kBattery];
  return true;
}

bool CIcTrevi::SetProfileByte(uint8_t offset, uint8_t value) {
  return SendRaw({kCmdControl, kCtlLiveByte, kLiveByteProfileByte, offset, value, 0, 0, 0});
}

bool CIcTrevi::SelectLevel(uint8_t level) {
  return SendRaw({kCmdControl, kCtlLiveByte, kLiveByteSelectLevel, level, 0, 0, 0, 0});
}

bool CIcTrevi::SendLiveButton(uint8_t slot, std::span<const uint8_t, 5> record) {
  return SendRaw({kCmdControl, kLiveButton, slot, record[0], record[1], record[2], record[3], record[4]});
}

bool CIcTrevi::SetTuningRegister(uint8_t value) {
  return SendRaw({kCmdSensorRegister, 0x00, kTuningRegister, value, 0, 0, 0, 0});
}

// ---- Block operations -------------------------------------------------------------

bool CIcTrevi::ReadProfileBlock(int profile) {
  if (!ProfileInRange(profile)) return false;
  const uint8_t p = static_cast<uint8_t>(profile);
  // A profile with a settings part that did not come back is not read, even
  // when its name did: its settings cells keep what they had, and a failed
  // read is never shown or saved as if it were the mouse's.
  std::array<uint8_t, kProfileSettingsSize> settings{};
  if (!blocks_.Read(kSettingsReport, {kCtlProfileBlock, p, kProfilePartReadSettings}, settings)) return false;
  for (int i = 0; i < kProfileSettingsSize; ++i) image_.StoreRead(SettingsCells(profile) + i, settings[static_cast<size_t>(i)]);

  commands_.PauseAfterTransfer();
  std::array<uint8_t, kProfileNameSize> name{};
  if (!blocks_.Read(kNameReport, {kCtlProfileBlock, p, kProfilePartReadName}, name)) return false;
  for (int i = 0; i < kProfileNameSize; ++i) image_.StoreRead(NameCells(profile) + i, name[static_cast<size_t>(i)]);
  return true;
}

bool CIcTrevi::WriteProfileBlock(int profile, const std::optional<std::u16string>& name) {
  if (!ProfileInRange(profile)) return false;
  const int first = SettingsCells(profile);
  if (image_.AnyDirty(first, kProfileSettingsSize)) {
    // The report carries all 81 bytes: one that was never read would be a
    // guess written over the mouse's own value.
    if (!image_.AllKnown(first, kProfileSettingsSize)) return false;
    std::array<uint8_t, kProfileSettingsSize> settings{};
    for (int i = 0; i < kProfileSettingsSize; ++i)
      settings[static_cast<size_t>(i)] = static_cast<uint8_t>(image_.Cell(first + i).value);
    const uint8_t p = static_cast<uint8_t>(profile);
    if (!blocks_.Write(kSettingsReport, {kCtlProfileBlock, p, kProfilePartWriteSettings}, 0, settings)) return false;
    for (int i = 0; i < kProfileSettingsSize; ++i) image_.StoreWritten(first + i, settings[static_cast<size_t>(i)]);
  }
  if (name) return WriteProfileName(profile, *name);
  return true;
}

bool CIcTrevi::WriteProfileName(int profile, const std::u16string& name) {
  if (!ProfileInRange(profile) || name.size() > kMaxProfileNameUnits) return false;
  // Report 6's data is the name part itself: the length byte, then the name
  // as UTF-16LE padded with zeros.
  std::array<uint8_t, kProfileNameSize> part{};
  part[0] = static_cast<uint8_t>(2 * name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    part[1 + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
    part[2 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
  }
  const uint8_t p = static_cast<uint8_t>(profile);
  const int first = NameCells(profile);
  if (!blocks_.Write(kNameReport, {kCtlProfileBlock, p, kProfilePartWriteName}, 0, part)) {
    // A hung or broken-off report may still land; see FlushCellByte.
    image_.ForgetUnlike(first, part.data(), part.size());
    return false;
  }
  for (int i = 0; i < kProfileNameSize; ++i) image_.StoreWritten(first + i, part[static_cast<size_t>(i)]);
  return true;
}

bool CIcTrevi::IsProfileLoaded(int profile) const {
  return ProfileInRange(profile) && image_.AllKnown(SettingsCells(profile), kProfileSettingsSize);
}

bool CIcTrevi::IsProfileKnown(int profile) const {
  return ProfileInRange(profile) && image_.AllKnown(ProfileBase(profile), kProfileBlockSize);
}

bool CIcTrevi::ReadMacroBlock(int block, std::span<uint8_t> destination) {
  if (block < 0 || block > kMaxMacroBlock || destination.size() < kMacroReport.dataLength) return false;
  return blocks_.Read(kMacroReport, {kCtlMacroBlock, static_cast<uint8_t>(block), kBlockRead}, destination);
}

bool CIcTrevi::WriteMacroBlock(int block, std::span<const uint8_t> source) {
  if (block < 0 || block > kMaxMacroBlock || source.size() < kMacroReport.dataLength) return false;
  // Report 4 carries 1 in its second header byte.
  constexpr uint8_t kMacroSubId = 1;
  const bool ok = blocks_.Write(kMacroReport, {kCtlMacroBlock, static_cast<uint8_t>(block), kBlockWrite}, kMacroSubId,
                                source);
  // Macro block transfers do not fill the image, but cells of this block
  // read earlier (single-cell reads on the fallback connection) would now
  // contradict the device, whether or not the report was confirmed.
  image_.ForgetUnlike(MacroBlockAddress(block), source.data(), kMacroReport.dataLength);
  return ok;
}

}  // namespace pelmo
