#pragma once
// Value names of the per-user key and the codes stored under them. The
// per-profile names live in fixed tables of 40-unit rows, as the hook library
// keeps its narrow copies; launch slots are addressed by row
// profile * 12 + slot - 1, the per-profile names by row profile.

#include <array>
#include <cstdint>
#include <string_view>

#include "device/memory_map.h"

// The per-user key of the application, under HKEY_CURRENT_USER. A macro so
// that its wide (registry backend) and narrow (hook library) forms are one
// text.
#define PELMO_SETTINGS_KEY "Software\\Pelmo"

namespace pelmo {

class CRegistryStore;

// kProfileCount (5) comes from the memory map.
constexpr int kLaunchSlotsPerProfile = 12;
constexpr int kLaunchRowCount = kProfileCount * kLaunchSlotsPerProfile;  // 60
constexpr int kValueNameWidth = 40;  // UTF-16 units per row, terminator included

// Blackboard values: window handles (0 and -1 mean no window), flags, codes.
constexpr std::u16string_view kProcessHandle = u"Process Handle";
constexpr std::u16string_view kCurrentDialog = u"Current Dialog";
constexpr std::u16string_view kConfigureHandle = u"Configure Handle";
constexpr std::u16string_view kLedEditHandle = u"LED Edit Handle";
constexpr std::u16string_view kMacroEditHandle = u"Macro Edit Handle";
constexpr std::u16string_view kMacroRecordStart = u"Macro Record start";
constexpr std::u16string_view kPowerControlHandle = u"Power Control Handle";
constexpr std::u16string_view kOsdHandle = u"OSD Handle";
// The installation folder; written by the installer only.
constexpr std::u16string_view kInstallPath = u"Path";
// Bit 2 of the mouse's cell 0x0001 as the application read it at its last
// connection (1: the vertical value comes first in each sensitivity pair), so
// that the companion labels the two values of a sensitivity notice.
constexpr std::u16string_view kAxisOrder = u"DPI Y First";
// The companion's per-game switching: 0 off; anything else, a missing value
// included, on. Written by the companion's menu.
constexpr std::u16string_view kPerGameSwitching = u"Per-Game Switching";

// Codes of `Current Dialog`: the window of the application in front.
enum CurrentDialogCode : int32_t {
  kDialogMain = 0,
  kDialogSensitivity = 1,
  kDialogMacroEditor = 2,
  kDialogLighting = 3,
  kDialogButtonAssign = 4,  // also while it serves as the message dialog
  // 5 is not used.
  kDialogPower = 6,
};

// Routing a notification by `Current Dialog`: the value under which the
// window in front publishes its handle. Codes not listed are not routed.
struct DialogRoute {
  int32_t code;
  std::u16string_view handleName;
};
inline constexpr DialogRoute kDialogRoutes[] = {
    {kDialogMain, kProcessHandle},
    {kDialogSensitivity, kConfigureHandle},
    {kDialogMacroEditor, kMacroEditHandle},
    {kDialogLighting, kLedEditHandle},
};
// Empty for codes that are not routed.
std::u16string_view HandleNameForDialog(int32_t currentDialog);

// Row of a launch slot (profile 0..4, slot 1..12), or -1 out of range.
int LaunchRow(int profile, int slot);

// Names by row; an empty view for a row out of range.
std::u16string_view LaunchPathName(int row);       // "PF<p>T<t> AP"
std::u16string_view LaunchDisplayName(int row);    // "PF<p>T<t> AP Name"
std::u16string_view LinkPathName(int profile);     // "UI PF<p+1> Link"
std::u16string_view LinkSwitchName(int profile);   // "Enable PF<p+1> Link"
std::u16string_view XYSwitchName(int profile);     // "PF<p> X-Y DPI Enabled"
// The name of profile p as the application last showed it, for the
// companion's notice: "PF<p> Name".
std::u16string_view ShownProfileName(int profile);

// Convenience forms by profile and slot.
inline std::u16string_view LaunchPathName(int profile, int slot) {
  return LaunchPathName(LaunchRow(profile, slot));
}
inline std::u16string_view LaunchDisplayName(int profile, int slot) {
  return LaunchDisplayName(LaunchRow(profile, slot));
}

// Deletes what the computer keeps for one profile: its twelve launch slots
// (path and name), its program link and link switch and its X-Y switch. True
// when none of these values remains; values that were already missing count
// as deleted.
bool DeleteProfileLinks(CRegistryStore& store, int profile);

// Only the value 1 switches a flag on; any other value, -1 for a missing one
// included, means off.
inline bool IsFlagOn(int32_t value) { return value == 1; }

}  // namespace pelmo
