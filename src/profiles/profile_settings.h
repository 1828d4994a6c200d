#pragma once
// One profile of the mouse as values: what its 128-byte block in the
// controller's memory holds, decoded once, so that the dialogs and the main
// window speak of levels, colours and codes instead of addresses.
//
// The block's layout is written down once, as ProfileBlockImage below; the
// shadow image, the profile file's profile area and the tools all go through
// it. A dialog starts from a ProfileSettings, hands back an edited copy, and
// the main window stores it into the shadow image (StoreProfileSettings),
// which changes exactly the cells whose fields differ.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "device/memory_map.h"

namespace pelmo {

class CIcTrevi;

#pragma pack(push, 1)
struct ProfileBlockImage {
  uint8_t reportInterval;                          // low nibble: the interval code
  uint8_t sensorTuning;                            // bits 0..4 the value, bit 5 "set"
  uint8_t levels;                                  // level count << 4 | active level
  uint8_t sensitivity[2 * kMaxSensitivityLevels];  // one pair per level, in the mouse's order
  uint8_t lightModeA;
  uint8_t colour0[3];  // red, green, blue
  uint8_t lightModeB;
  uint8_t colour1[3];
  uint8_t buttons[kButtonSlots][kButtonRecordSize];
  uint8_t reserved[15];
  uint8_t powerDelay;
  uint8_t powerLevel;
  uint8_t nameLength;           // bytes: 2 x characters
  uint8_t name[2 * kNameUnits]; // UTF-16LE
};
#pragma pack(pop)

static_assert(sizeof(ProfileBlockImage) == kProfileBlockSize);
static_assert(offsetof(ProfileBlockImage, reportInterval) == kOffReportInterval);
static_assert(offsetof(ProfileBlockImage, sensorTuning) == kOffSensorTuning);
static_assert(offsetof(ProfileBlockImage, levels) == kOffLevels);
static_assert(offsetof(ProfileBlockImage, sensitivity) == kOffSensitivity);
static_assert(offsetof(ProfileBlockImage, lightModeA) == kOffLightModeA);
static_assert(offsetof(ProfileBlockImage, colour0) == kOffColour0);
static_assert(offsetof(ProfileBlockImage, lightModeB) == kOffLightModeB);
static_assert(offsetof(ProfileBlockImage, colour1) == kOffColour1);
static_assert(offsetof(ProfileBlockImage, buttons) == kOffButtons);
static_assert(offsetof(ProfileBlockImage, reserved) == kOffReserved);
static_assert(offsetof(ProfileBlockImage, powerDelay) == kOffPowerDelay);
static_assert(offsetof(ProfileBlockImage, powerLevel) == kOffPowerLevel);
static_assert(offsetof(ProfileBlockImage, nameLength) == kOffNameLength);
static_assert(offsetof(ProfileBlockImage, name) == kOffName);

// A sensitivity level: horizontal and vertical value in units of 50 DPI.
struct SensitivityPair {
  uint8_t x = 1;
  uint8_t y = 1;
  bool operator==(const SensitivityPair&) const = default;
};

struct ProfileSettings {
  uint8_t reportInterval = 0;
  uint8_t sensorTuning = 0;
  int levelCount = 0;   // as stored: 0..15 (the mouse uses 1..4)
  int activeLevel = 0;  // as stored: 0..15
  std::array<SensitivityPair, kMaxSensitivityLevels> levels{};
  uint8_t lightModeA = 0;
  uint8_t lightModeB = 0;
  std::array<Rgb, 2> colours{};  // zone 0, zone 1
  std::array<ButtonRecordBytes, kButtonSlots> buttons{};
  std::array<uint8_t, 15> reserved{};
  uint8_t powerDelay = 0;
  uint8_t powerLevel = 0;
  std::u16string name;  // at most 23 characters; empty when the length byte is 0 or beyond 46

  bool operator==(const ProfileSettings&) const = default;
};

// What differs between two ProfileSettings, by the groups the windows edit.
enum ProfileChange : uint32_t {
  kChangeNone = 0,
  kChangeReportInterval = 1u << 0,
  kChangeSensorTuning = 1u << 1,
  kChangeLevels = 1u << 2,       // count or active level
  kChangeSensitivity = 1u << 3,  // a level's values
  kChangeColours = 1u << 4,      // either zone's colour
  kChangeButtons = 1u << 5,
  kChangePower = 1u << 6,
  kChangeName = 1u << 7,
  kChangeReserved = 1u << 8,
  kChangeLightModes = 1u << 9,
};
using ProfileChanges = uint32_t;

// The block's values; `verticalFirst` is the mouse's pair order (bit 2 of
// cell 0x0001): true when each level's vertical byte comes first.
ProfileSettings DecodeProfileBlock(std::span<const uint8_t, kProfileBlockSize> block, bool verticalFirst);
// Writes every field into `block`. The name part past the name is zeroed; a
// name longer than 23 characters is cut.
void EncodeProfileBlock(const ProfileSettings& settings, std::span<uint8_t, kProfileBlockSize> block,
                        bool verticalFirst);

ProfileChanges CompareProfileSettings(const ProfileSettings& before, const ProfileSettings& after);

// The mouse's pair order as the shadow image holds it.
bool VerticalFirst(const CIcTrevi& trevi);
// Profile p (0..4) as the shadow image holds it; defaults for another p.
ProfileSettings ReadProfileSettings(const CIcTrevi& trevi, int profile);
constexpr ProfileChanges kAllProfileFields = 0x3FF;
// `settings` with the groups named in `fields` taken from `edited`.
ProfileSettings WithFields(ProfileSettings settings, const ProfileSettings& edited, ProfileChanges fields);
// Stores the groups `fields` of `settings` into profile p's cells with
// SetCell semantics, touching only the cells of the fields that differ from
// what the image holds; every other group keeps what the image holds (a
// dialog hands back only what it edits). Returns the groups that changed;
// kChangeNone (and nothing touched) outside 0..4.
ProfileChanges StoreProfileSettings(CIcTrevi& trevi, int profile, const ProfileSettings& settings,
                                    ProfileChanges fields = kAllProfileFields);

}  // namespace pelmo
