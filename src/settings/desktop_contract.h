#pragma once
// What the programs on the desktop agree on: Pelmo.exe, PelmoTray.exe,
// PelmoHook.dll, pelmo-cli and the setup. Each number, name and layout that
// crosses a process boundary is written here once; a copy that must live
// elsewhere (a resource script, the setup script) is tied to this header by a
// static_assert or a test. The value names of the per-user key are in
// settings/registry_names.h, included here.

#include <cstdint>
#include <string_view>

#include "settings/registry_names.h"

namespace pelmo {

// ---------------------------------------------------------------- messages

constexpr uint32_t WM_OSD_NOTIFY = 0x9100;  // to the window published as `OSD Handle`
constexpr uint32_t WM_UI_NOTIFY = 0x9101;   // to the application's published windows

// wParam codes of WM_UI_NOTIFY.
enum UiNotifyCode : uint32_t {
  kUiProfileSwitch = 0,    // lParam: profile index
  kUiLevelChanged = 1,     // lParam: profile << 4 | level; sent only by programs outside Pelmo
  kUiLaunchProgram = 3,    // lParam: launch row (profile * 12 + slot - 1), bits 0-6
  kUiNoEffect8 = 8,
  kUiReportInterval = 9,   // lParam: bits 0-1
  kUiNoEffect10 = 10,
  kUiRescanProfiles = 11,
  kUiReadMacroArea = 12,   // request: lParam = window to answer; answer: 0 failed, 1 done
  kUiRecordedKey = 17,     // lParam: virtual key, bit 31 set on release
  kUiWirelessStatus = 18,  // lParam: bits 0-7 flag, bits 16-23 battery measure
};

// wParam codes of WM_OSD_NOTIFY.
enum OsdNotifyCode : uint32_t {
  kOsdSensitivity = 1,  // lParam: second << 16 | first << 8 | profile << 4 | level
  kOsdExtraButton = 2,  // lParam: 3 first extra button, 4 second
  kOsdProfile = 6,      // lParam: profile index
  kOsdDeviceKind = 7,   // lParam: device kind of the mouse found
  kOsdLightingMode = 10,  // lParam: 1 battle, 0 normal
};

// lParam packing and unpacking.
constexpr uint32_t OsdSensitivityParam(uint8_t first, uint8_t second, int profile, int level) {
  return uint32_t{second} << 16 | uint32_t{first} << 8 | (uint32_t(profile) & 0x0F) << 4 |
         (uint32_t(level) & 0x0F);
}
// What an outside sender of kUiLevelChanged puts into lParam.
constexpr uint32_t LevelChangedParam(int profile, int level) {
  return (uint32_t(profile) & 0x0F) << 4 | (uint32_t(level) & 0x0F);
}
constexpr uint32_t RecordedKeyParam(uint32_t virtualKey, bool released) {
  return (virtualKey & 0x7FFFFFFFu) | (released ? 0x80000000u : 0u);
}
constexpr uint32_t RecordedKeyOf(uint32_t lParam) { return lParam & 0x7FFFFFFFu; }
constexpr bool RecordedKeyReleased(uint32_t lParam) { return (lParam & 0x80000000u) != 0; }
constexpr uint32_t WirelessFlagOf(uint32_t lParam) { return lParam & 0xFF; }
constexpr uint32_t BatteryMeasureOf(uint32_t lParam) { return (lParam >> 16) & 0xFF; }
constexpr int LaunchRowOf(uint32_t lParam) { return static_cast<int>(lParam & 0x7F); }

// True when a stored handle names a window: neither 0 nor -1.
constexpr bool IsPublishedHandle(int32_t value) { return value != 0 && value != -1; }

// ---------------------------------------------------------------- commands

// Command ids the main window answers besides its controls. Other programs
// post them as WM_COMMAND with lParam 0 to the window published as
// `Process Handle`.
//
// "Show": a second start of the program, the companion's "Open Pelmo".
inline constexpr int kCmdShow = 32774;
inline constexpr int kCmdExit = 57665;
// Connect without showing: a window started with the "Automation" switch
// waits for "Show" before it looks for the mouse. The companion program,
// which starts it that way to hand it profile switches, posts this instead:
// the window connects and loads as "Show" would, and stays hidden until
// "Show" comes. Does nothing once the window has connected.
inline constexpr int kCmdConnectHidden = 32775;

// ---------------------------------------------------------------- programs and windows

inline constexpr std::u16string_view kProductName = u"Pelmo";
inline constexpr std::u16string_view kApplicationFile = u"Pelmo.exe";
inline constexpr std::u16string_view kCompanionFile = u"PelmoTray.exe";
inline constexpr std::u16string_view kHookFile = u"PelmoHook.dll";

// The main window and the settings dialogs are dialog-template windows; the
// main window's caption is the product name.
inline constexpr std::u16string_view kDialogWindowClass = u"#32770";
inline constexpr std::u16string_view kMainWindowTitle = kProductName;
// The companion's hidden window, published as `OSD Handle`.
inline constexpr std::u16string_view kCompanionWindowClass = u"PelmoTrayHost";
inline constexpr std::u16string_view kNoticeWindowClass = u"PelmoOsdNotice";

// Every window a program of ours publishes in the per-user key carries this
// window property. A handle read back from the key is a claim: the program
// that wrote it may have ended, and the number may name another program's
// window since. Only a live window with the property is posted to.
inline constexpr std::u16string_view kPublishedWindowProperty = u"Pelmo.PublishedWindow";

// One Pelmo per desktop session and one companion: their named mutexes.
inline constexpr std::u16string_view kApplicationMutex = u"Zentra Wireless Korvo";
inline constexpr std::u16string_view kCompanionMutex = u"Local\\Zentra Wireless Korvo Companion";

// The data folder of the profile and macro files, in the documents folder.
inline constexpr std::u16string_view kDataFolderName = u"Wireless Korvo";

}  // namespace pelmo
