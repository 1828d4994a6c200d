#pragma once
// The two window messages between the processes on the desktop, their codes,
// and the helpers that post them to a handle published in the settings store.
// Handles are looked up immediately before each post; 0 and -1 both mean that
// there is no window, and then nothing is posted. Posts are never sent
// synchronously and their result is not acted upon.

#include <cstdint>
#include <string_view>

namespace pelmo {

class CRegistryStore;

constexpr uint32_t WM_OSD_NOTIFY = 0x9100;  // to the window published as `OSD Handle`
constexpr uint32_t WM_UI_NOTIFY = 0x9101;   // to the application's published windows

// wParam codes of WM_UI_NOTIFY.
enum UiNotifyCode : uint32_t {
  kUiProfileSwitch = 0,    // lParam: profile index
  kUiLevelChanged = 1,     // lParam: profile << 4 | level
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

// Handles travel through the store as 32-bit numbers; the platform's window
// handles fit in 32 bits and are sign-extended back.
using WindowValue = int32_t;

// Delivers a posted message to a window named by its stored number.
class WindowPoster {
 public:
  virtual ~WindowPoster() = default;
  virtual bool Post(WindowValue window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// The platform's poster (PostMessage on Windows; elsewhere one that posts
// nothing and reports failure).
WindowPoster& PlatformPoster();

// Publishing: a window writes its handle under its value name when it
// initialises and -1 when it closes. Never deleted.
bool PublishWindow(CRegistryStore& store, std::u16string_view handleName, WindowValue window);
bool UnpublishWindow(CRegistryStore& store, std::u16string_view handleName);

// Reads handleName and, when it names a window, posts (message, code, lParam)
// to it. Returns true when a post was made (whatever its result), false when
// no window is published.
bool PostToPublished(CRegistryStore& store, std::u16string_view handleName, uint32_t message,
                     uintptr_t code, intptr_t lParam, WindowPoster& poster = PlatformPoster());

// WM_OSD_NOTIFY to the window published as `OSD Handle`.
bool PostOsdNotify(CRegistryStore& store, uint32_t code, intptr_t lParam,
                   WindowPoster& poster = PlatformPoster());

// WM_UI_NOTIFY to the application window published under handleName.
bool PostUiNotify(CRegistryStore& store, std::u16string_view handleName, uint32_t code,
                  intptr_t lParam, WindowPoster& poster = PlatformPoster());

// WM_UI_NOTIFY to the window of the application that is in front, chosen by
// `Current Dialog` (main window, sensitivity dialog, macro editor or lighting
// dialog). False when the code names no routed window or none is published.
bool PostUiNotifyToFront(CRegistryStore& store, uint32_t code, intptr_t lParam,
                         WindowPoster& poster = PlatformPoster());

}  // namespace pelmo
