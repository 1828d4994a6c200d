/*
 * Computes where macro blocks and their cells sit, the default of each byte of a profile block,
 * and reads a profile's active index and name back out of image cells. Defaults start from one
 * compile-time table of settings shared by every profile; each profile's colour and its
 * "Profile#n" name are laid over that table byte by byte. ResetProfileToDefaults writes those
 * bytes into a CIcTrevi's shadow image through SetCell. Out-of-range input gives -1, an empty
 * string or false.
 */
#include "device/memory_map.h"

#include "device/ic_trevi.h"
#include "platform/text.h"

namespace pelmo {

namespace {

bool ValidProfile(int profile) { return profile >= 0 && profile < kProfileCount; }

// Defaults of the settings part shared by every profile; colours and the name
// depend on the profile and are filled in by DefaultProfileByte.
constexpr std::array<uint8_t, kProfileSettingsSize> CommonSettingsDefaults() {
  std::array<uint8_t, kProfileSettingsSize> d{};
  d[kOffReportInterval] = 0x01;
  d[kOffSensorTuning] = 0x26;
  d[kOffLevels] = 0x42;  // four levels, level 2 active
  constexpr uint8_t kLevels[kMaxSensitivityLevels] = {0x10, 0x20, 0x40, 0x64};
  for (int level = 0; level < kMaxSensitivityLevels; ++level) {
    // Both bytes of a level's pair get the same value, e.g. level 2 sets 0x07 and 0x08 to 0x40.
    d[kOffSensitivity + 2 * level] = kLevels[level];
    d[kOffSensitivity + 2 * level + 1] = kLevels[level];
  }
  d[kOffLightModeA] = 0x01;
  d[kOffLightModeB] = 0x02;
  for (int slot = 0; slot < kButtonSlots; ++slot)
    for (int i = 0; i < kButtonRecordSize; ++i)
      d[kOffButtons + kButtonRecordSize * slot + i] = kDefaultButtons[slot][i];
  d[kOffReserved] = 0x0D;
  d[kOffReserved + 0x0B] = 0x01;  // offset 0x4B
  d[kOffPowerDelay] = 0x10;
  d[kOffPowerLevel] = 0x34;
  return d;
}

constexpr std::array<uint8_t, kProfileSettingsSize> kCommonDefaults = CommonSettingsDefaults();

}  // namespace

int MacroBlockNumber(int profile, int slot) {
  if (!ValidProfile(profile) || slot < 0 || slot >= kMacroSlotsPerProfile) return -1;
  // Profile 2, slot 5 gives block 29.
  return kMacroSlotsPerProfile * profile + slot;
}

int MacroBlockAddress(int block) {
  if (block < 0 || block >= kMacroBlockCount) return -1;
  // Block 29 starts at 0x400 + 0x1D00 = 0x2100.
  return kMacroAreaBase + kMacroBlockSize * block;
}

int MacroCellAddress(int profile, int slot, int index) {
  const int block = MacroBlockNumber(profile, slot);
  if (block < 0 || index < 0 || index >= kMacroBlockSize) return -1;
  return MacroBlockAddress(block) + index;
}

std::u16string DefaultProfileName(int profile) {
  if (!ValidProfile(profile)) return {};
  std::u16string name = u"Profile#";
  // The profile is 0..4 here, so the digit is '1'..'5' and stays one character.
  name.push_back(static_cast<char16_t>(u'1' + profile));
  return name;
}

int DefaultProfileByte(int profile, int offset) {
  if (!ValidProfile(profile) || offset < 0 || offset >= kProfileBlockSize) return -1;
  const Rgb& colour = kDefaultColours[static_cast<size_t>(profile)];
  const uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
  // The colour ranges are tested before the common table, which leaves them zero; both zones take
  // the same profile colour.
  if (offset >= kOffColour0 && offset < kOffColour0 + 3) return rgb[offset - kOffColour0];
  if (offset >= kOffColour1 && offset < kOffColour1 + 3) return rgb[offset - kOffColour1];
  if (offset < kProfileSettingsSize) return kCommonDefaults[static_cast<size_t>(offset)];

  const std::u16string name = DefaultProfileName(profile);
  // "Profile#n" is 8 code units, so this is 16.
  if (offset == kOffNameLength) return static_cast<int>(2 * name.size());
  const size_t byteIndex = static_cast<size_t>(offset - kOffName);
  // Offset 0x52 is the low byte of 'P'; from offset 0x62 on (unit 8), the part is zero padding.
  const size_t unit = byteIndex / 2;
  if (unit >= name.size()) return 0;
  return (byteIndex % 2 == 0) ? (name[unit] & 0xFF) : (name[unit] >> 8);
}

bool ResetProfileToDefaults(CIcTrevi& trevi, int profile) {
  if (!ValidProfile(profile)) return false;
  const int base = ProfileBase(profile);
  for (int offset = 0; offset < kProfileBlockSize; ++offset)
    trevi.SetCell(base + offset, DefaultProfileByte(profile, offset));
  return true;
}

int DecodeActiveProfile(uint8_t cellValue) {
  const int active = cellValue & 0x0F;
  const int count = cellValue >> 4;
  // 0x52 gives profile 2 of 5; 0x35 gives -1, because 5 is not below the count of 3.
  return active < count ? active : -1;
}

std::u16string ProfileNameFromCells(const CIcTrevi& trevi, int profile) {
  if (!ValidProfile(profile)) return {};
  const int base = ProfileBase(profile);
  const int length = trevi.CellValue(base + kOffNameLength);
  if (length < 1 || length > kMaxNameBytesRead) return {};
  std::array<uint8_t, kMaxNameBytesRead> bytes{};
  for (int i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(trevi.CellValue(base + kOffName + i));
  // An odd length drops its last byte, e.g. 5 bytes give 2 code units.
  return FromUtf16Le(bytes.data(), static_cast<size_t>(length / 2));
}

}  // namespace pelmo
