#pragma once
// Where each piece of the mouse's configuration lives in its controller's
// memory, how wide it is, and what a profile holds after a reset.
//
// Areas: global cells 0x0000..0x00FF; five profile blocks of 0x80 cells from
// 0x0100; 0x0380..0x03FF unused; sixty macro blocks of 0x100 cells from 0x0400.

#include <array>
#include <cstdint>
#include <string>

namespace pelmo {

class CIcTrevi;

constexpr int kMemorySize = 0x4000;

// ---- Global cells ----
constexpr int kCellOptions = 0x0001;        // bit 2: order of each sensitivity pair
constexpr int kCellActiveProfile = 0x0019;  // low nibble active profile, high nibble profile count
constexpr int kCellChipIdLow = 0x00EE;      // reads 0x6D
constexpr int kCellChipIdHigh = 0x00EF;     // reads 0x26
constexpr uint8_t kChipIdLow = 0x6D;
constexpr uint8_t kChipIdHigh = 0x26;
constexpr uint8_t kOptionVerticalFirst = 0x04;  // in kCellOptions: vertical byte first

// ---- Profile blocks ----
constexpr int kProfileCount = 5;
constexpr int kProfileAreaBase = 0x0100;
constexpr int kProfileBlockSize = 0x80;
constexpr int kProfileSettingsSize = 81;  // offsets 0x00..0x50
constexpr int kProfileNameSize = 47;      // offsets 0x51..0x7F
constexpr int kButtonSlots = 9;
constexpr int kButtonRecordSize = 5;
constexpr int kMaxSensitivityLevels = 4;

// Offsets inside a profile block.
constexpr int kOffReportInterval = 0x00;
constexpr int kOffSensorTuning = 0x01;
constexpr int kOffLevels = 0x02;
constexpr int kOffSensitivity = 0x03;  // level L at 0x03 + 2L and 0x04 + 2L
constexpr int kOffLightModeA = 0x0B;
constexpr int kOffColour0 = 0x0C;      // red, green, blue
constexpr int kOffLightModeB = 0x0F;
constexpr int kOffColour1 = 0x10;
constexpr int kOffButtons = 0x13;      // slot s at 0x13 + 5s
constexpr int kOffReserved = 0x40;     // 15 bytes no dialog edits
constexpr int kOffPowerDelay = 0x4F;
constexpr int kOffPowerLevel = 0x50;
constexpr int kOffNameLength = 0x51;   // bytes, 2 x characters
constexpr int kOffName = 0x52;         // 23 UTF-16LE code units
constexpr int kNameUnits = 23;                 // room in the name part
constexpr int kMaxProfileNameChars = 22;       // the longest name the system writes
constexpr int kMaxNameBytesWritten = 2 * kMaxProfileNameChars;  // 44
constexpr int kMaxNameBytesRead = 2 * kNameUnits;               // 46: readers accept 1..46
static_assert(1 + 2 * kNameUnits == kProfileNameSize);

// One field of the profile block, as a row of the offset table.
struct ProfileField {
  const char* name;
  int offset;
  int width;
};

// The whole profile block, in address order, without gaps.
inline constexpr std::array<ProfileField, 14> kProfileFields{{
    {"report interval", kOffReportInterval, 1},
    {"sensor tuning", kOffSensorTuning, 1},
    {"sensitivity levels", kOffLevels, 1},
    {"sensitivity values", kOffSensitivity, 2 * kMaxSensitivityLevels},
    {"lighting mode A", kOffLightModeA, 1},
    {"zone 0 colour", kOffColour0, 3},
    {"lighting mode B", kOffLightModeB, 1},
    {"zone 1 colour", kOffColour1, 3},
    {"button records", kOffButtons, kButtonSlots * kButtonRecordSize},
    {"reserved", kOffReserved, 15},
    {"power-saving delay", kOffPowerDelay, 1},
    {"power level", kOffPowerLevel, 1},
    {"name length", kOffNameLength, 1},
    {"name", kOffName, 2 * kNameUnits},
}};

constexpr bool ProfileFieldsTile() {
  int next = 0;
  for (const ProfileField& f : kProfileFields) {
    if (f.offset != next) return false;
    next = f.offset + f.width;
  }
  return next == kProfileBlockSize;
}
static_assert(ProfileFieldsTile(), "profile fields must cover the block without gaps");
static_assert(kOffNameLength == kProfileSettingsSize);
static_assert(kProfileSettingsSize + kProfileNameSize == kProfileBlockSize);

// ---- Macro blocks ----
constexpr int kMacroAreaBase = 0x0400;
constexpr int kMacroBlockSize = 0x100;
constexpr int kMacroBlockCount = 60;
constexpr int kMaxMacroBlock = kMacroBlockCount - 1;
static_assert(kMacroAreaBase + kMacroBlockSize * kMacroBlockCount == kMemorySize);
constexpr int kMacroSlotsPerProfile = 12;
// A macro block's run mode (its first byte), as the mouse plays it.
constexpr uint8_t kMacroRunRepeat = 4;
constexpr uint8_t kMacroRunOnce = 5;
constexpr uint8_t kMacroRunWhileHeld = 7;
// The repeat count that makes a repeating macro run until its button is
// pressed again.
constexpr uint8_t kMacroRepeatUntilPressedAgain = 255;

// B(p) = (p + 2) x 0x80 for p = 0..9 (callers accept that range; the mouse
// holds 0..4), 0 for any other p.
constexpr int ProfileBase(int profile) {
  return (profile < 0 || profile > 9) ? 0 : (profile + 2) * kProfileBlockSize;
}
// B(p) + 0x13 + 5s; -1 for a slot outside 0..8.
constexpr int ButtonRecordAddress(int profile, int slot) {
  if (slot < 0 || slot >= kButtonSlots) return -1;
  return ProfileBase(profile) + kOffButtons + kButtonRecordSize * slot;
}
// 12p + s; -1 outside profile 0..4, slot 0..11.
int MacroBlockNumber(int profile, int slot);
// First cell of macro block n; -1 outside 0..59.
int MacroBlockAddress(int block);
// 0x400 + 0x100 (12p + s) + i; -1 outside profile 0..4, slot 0..11, i 0..255.
int MacroCellAddress(int profile, int slot, int index);

// ---- Defaults ----
struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};
inline constexpr std::array<Rgb, kProfileCount> kDefaultColours{{
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
}};

using ButtonRecordBytes = std::array<uint8_t, kButtonRecordSize>;
inline constexpr std::array<ButtonRecordBytes, kButtonSlots> kDefaultButtons{{
    {1, 0x01, 0, 0, 0},  // left button
    {1, 0x02, 0, 0, 0},  // right button
    {1, 0x04, 0, 0, 0},  // middle button
    {1, 0x08, 0, 0, 0},  // back
    {1, 0x10, 0, 0, 0},  // forward
    {9, 0x00, 0, 0, 0},  // sensitivity level up
    {10, 0x00, 0, 0, 0}, // sensitivity level down
    {6, 0x00, 0, 0, 0},  // macro
    {6, 0x00, 0, 0, 0},  // macro
}};

// "Profile#" followed by the digit p + 1; empty outside 0..4.
std::u16string DefaultProfileName(int profile);
// The default of one byte of profile p's block (offset 0x00..0x7F); -1 when
// the profile or the offset is out of range.
int DefaultProfileByte(int profile, int offset);
// Gives the 81 settings cells and 47 name cells of profile p their defaults
// with SetCell semantics; touches no other cell. 0 for p outside 0..4.
bool ResetProfileToDefaults(CIcTrevi& trevi, int profile);

// Active profile held in cell 0x0019: the low nibble when it is lower than
// the high nibble (the profile count), else -1.
int DecodeActiveProfile(uint8_t cellValue);
// The profile's name as the name cells of the image hold it: length byte
// 1..46, then length/2 UTF-16LE code units. Empty when there is none.
std::u16string ProfileNameFromCells(const CIcTrevi& trevi, int profile);

}  // namespace pelmo
