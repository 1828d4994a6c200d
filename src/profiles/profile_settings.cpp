/*
 * Converts a profile's 128-byte block between raw bytes and ProfileSettings values, and writes
 * edits back into the shadow image held by CIcTrevi. Reading copies the profile's cells from
 * ProfileBase(profile) into an array and decodes it through ProfileBlockImage. Storing reads the
 * held settings, merges the chosen groups from the edited copy, compares the two, encodes both and
 * calls SetCell only on bytes that differ. The pair-order bit of the options cell is read on each
 * read and store, so decoding and encoding agree on which sensitivity byte is x.
 */
#include "profiles/profile_settings.h"

#include <algorithm>
#include <cstring>

#include "device/ic_trevi.h"
#include "platform/text.h"

namespace pelmo {
namespace {

Rgb RgbOf(const uint8_t (&c)[3]) { return Rgb{c[0], c[1], c[2]}; }
void PutRgb(uint8_t (&c)[3], const Rgb& rgb) {
  c[0] = rgb.red;
  c[1] = rgb.green;
  c[2] = rgb.blue;
}

// Profiles are numbered from 0; kProfileCount itself is already out of range.
bool ValidProfile(int profile) { return profile >= 0 && profile < kProfileCount; }

std::array<uint8_t, kProfileBlockSize> BlockOfImage(const CIcTrevi& trevi, int profile) {
  std::array<uint8_t, kProfileBlockSize> block{};
  const int base = ProfileBase(profile);
  // Each cell value is narrowed to its low byte.
  for (int i = 0; i < kProfileBlockSize; ++i) block[static_cast<size_t>(i)] = static_cast<uint8_t>(trevi.CellValue(base + i));
  return block;
}

}  // namespace

ProfileSettings DecodeProfileBlock(std::span<const uint8_t, kProfileBlockSize> block, bool verticalFirst) {
  ProfileBlockImage image;
  // The static_asserts tie sizeof(ProfileBlockImage) to kProfileBlockSize, so this copy fills
  // every field from the whole block.
  std::memcpy(&image, block.data(), sizeof image);
  ProfileSettings s;
  s.reportInterval = image.reportInterval;
  s.sensorTuning = image.sensorTuning;
  // The high nibble is the count and the low nibble the active level: 0x42 gives 4 levels, level 2
  // active.
  s.levelCount = image.levels >> 4;
  s.activeLevel = image.levels & 0x0F;
  // With verticalFirst, level 1 takes x from sensitivity[3] and y from sensitivity[2]; without it,
  // x from [2] and y from [3].
  const int xFirst = verticalFirst ? 1 : 0;
  for (size_t l = 0; l < s.levels.size(); ++l) {
    s.levels[l].x = image.sensitivity[2 * l + xFirst];
    s.levels[l].y = image.sensitivity[2 * l + 1 - xFirst];
  }
  s.lightModeA = image.lightModeA;
  s.lightModeB = image.lightModeB;
  s.colours = {RgbOf(image.colour0), RgbOf(image.colour1)};
  for (size_t b = 0; b < s.buttons.size(); ++b) std::copy_n(image.buttons[b], kButtonRecordSize, s.buttons[b].begin());
  std::copy_n(image.reserved, s.reserved.size(), s.reserved.begin());
  s.powerDelay = image.powerDelay;
  s.powerLevel = image.powerLevel;
  // The readers' rule: a length of 1..46 bytes; anything else is no name.
  if (image.nameLength >= 1 && image.nameLength <= kMaxNameBytesRead)
    s.name = FromUtf16Le(image.name, static_cast<size_t>(image.nameLength / 2));
  // An in-range odd length such as 5 passes 2 as the unit count, because the halving rounds down;
  // a length of 0 or above the limit leaves the name empty.
  return s;
}

void EncodeProfileBlock(const ProfileSettings& s, std::span<uint8_t, kProfileBlockSize> block, bool verticalFirst) {
  // Value-initialisation zeroes every byte first, so bytes no field writes, such as the name's
  // tail, come out the same for equal settings.
  ProfileBlockImage image{};
  image.reportInterval = s.reportInterval;
  image.sensorTuning = s.sensorTuning;
  // Both values are masked to four bits, so an active level of 17 is stored as 1.
  image.levels = static_cast<uint8_t>((s.levelCount & 0x0F) << 4 | (s.activeLevel & 0x0F));
  const int xFirst = verticalFirst ? 1 : 0;
  for (size_t l = 0; l < s.levels.size(); ++l) {
    image.sensitivity[2 * l + xFirst] = s.levels[l].x;
    image.sensitivity[2 * l + 1 - xFirst] = s.levels[l].y;
  }
  image.lightModeA = s.lightModeA;
  image.lightModeB = s.lightModeB;
  PutRgb(image.colour0, s.colours[0]);
  PutRgb(image.colour1, s.colours[1]);
  for (size_t b = 0; b < s.buttons.size(); ++b) std::copy(s.buttons[b].begin(), s.buttons[b].end(), image.buttons[b]);
  std::copy(s.reserved.begin(), s.reserved.end(), image.reserved);
  image.powerDelay = s.powerDelay;
  image.powerLevel = s.powerLevel;
  // The name is cut by UTF-16 units, not characters; 5 units give a length byte of 10.
  const size_t units = std::min(s.name.size(), static_cast<size_t>(kNameUnits));
  image.nameLength = static_cast<uint8_t>(2 * units);
  for (size_t i = 0; i < units; ++i) {
    image.name[2 * i] = static_cast<uint8_t>(s.name[i] & 0xFF);
    image.name[2 * i + 1] = static_cast<uint8_t>(s.name[i] >> 8);
  }
  std::memcpy(block.data(), &image, sizeof image);
}

// A group's bit is set when any of its members differ, so kChangeNone means the settings are equal
// in every group.
ProfileChanges CompareProfileSettings(const ProfileSettings& a, const ProfileSettings& b) {
  ProfileChanges c = kChangeNone;
  if (a.reportInterval != b.reportInterval) c |= kChangeReportInterval;
  if (a.sensorTuning != b.sensorTuning) c |= kChangeSensorTuning;
  if (a.levelCount != b.levelCount || a.activeLevel != b.activeLevel) c |= kChangeLevels;
  if (a.levels != b.levels) c |= kChangeSensitivity;
  if (a.lightModeA != b.lightModeA || a.lightModeB != b.lightModeB) c |= kChangeLightModes;
  if (a.colours != b.colours) c |= kChangeColours;
  if (a.buttons != b.buttons) c |= kChangeButtons;
  if (a.powerDelay != b.powerDelay || a.powerLevel != b.powerLevel) c |= kChangePower;
  if (a.name != b.name) c |= kChangeName;
  if (a.reserved != b.reserved) c |= kChangeReserved;
  return c;
}

bool VerticalFirst(const CIcTrevi& trevi) { return (trevi.CellValue(kCellOptions) & kOptionVerticalFirst) != 0; }

ProfileSettings ReadProfileSettings(const CIcTrevi& trevi, int profile) {
  // An invalid profile yields default settings and leaves the image unread.
  if (!ValidProfile(profile)) return {};
  const auto block = BlockOfImage(trevi, profile);
  return DecodeProfileBlock(block, VerticalFirst(trevi));
}

// `s` is taken by value; groups not named in `fields` keep its values, and bits outside the ten
// groups are ignored.
ProfileSettings WithFields(ProfileSettings s, const ProfileSettings& e, ProfileChanges fields) {
  if (fields & kChangeReportInterval) s.reportInterval = e.reportInterval;
  if (fields & kChangeSensorTuning) s.sensorTuning = e.sensorTuning;
  if (fields & kChangeLevels) {
    s.levelCount = e.levelCount;
    s.activeLevel = e.activeLevel;
  }
  if (fields & kChangeSensitivity) s.levels = e.levels;
  if (fields & kChangeLightModes) {
    s.lightModeA = e.lightModeA;
    s.lightModeB = e.lightModeB;
  }
  if (fields & kChangeColours) s.colours = e.colours;
  if (fields & kChangeButtons) s.buttons = e.buttons;
  if (fields & kChangePower) {
    s.powerDelay = e.powerDelay;
    s.powerLevel = e.powerLevel;
  }
  if (fields & kChangeName) s.name = e.name;
  if (fields & kChangeReserved) s.reserved = e.reserved;
  return s;
}

ProfileChanges StoreProfileSettings(CIcTrevi& trevi, int profile, const ProfileSettings& edited,
                                    ProfileChanges fields) {
  if (!ValidProfile(profile)) return kChangeNone;
  const bool verticalFirst = VerticalFirst(trevi);
  const ProfileSettings held = ReadProfileSettings(trevi, profile);
  const ProfileSettings settings = WithFields(held, edited, fields);
  // The changes are measured against what the image holds, so a named group that already matches
  // counts as unchanged.
  const ProfileChanges changes = CompareProfileSettings(held, settings);
  // When nothing differs, no cell is written.
  if (changes == kChangeNone) return changes;
  // Both sides through the same encoder, so that a field that did not change
  // (a name's padding, say) never touches its cells.
  std::array<uint8_t, kProfileBlockSize> before{}, after{};
  EncodeProfileBlock(held, before, verticalFirst);
  EncodeProfileBlock(settings, after, verticalFirst);
  const int base = ProfileBase(profile);
  for (int i = 0; i < kProfileBlockSize; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Changing only zone 0's red touches the single cell at base + kOffColour0.
    if (before[k] != after[k]) trevi.SetCell(base + i, after[k]);
  }
  return changes;
}

}  // namespace pelmo
