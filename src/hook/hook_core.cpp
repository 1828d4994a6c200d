/*
 * Holds the hook's decisions: settings are read through HookStore and windows are reached through
 * HookPlatform. It maps the foreground program's path to a linked profile, stores the switch in
 * SharedState and tells the monitor window. It routes notifications to the macro editor, the
 * current dialog or the OSD only when the published handle is a window of ours. The rest decides
 * which system keys are forwarded, launches a profile's programs, reads report and status bytes
 * from the filter, and turns an OS version into a code.
 */
#include "hook/hook_core.h"

#include <array>
#include <cstring>
#include <iterator>

#include "hook/hook_names.h"
#include "settings/notify.h"

namespace pelmo::hook {

namespace {
// The application's routing table, narrowed at compile time.
constexpr auto kRoutedNamesA = [] {
  // Narrowed at compile time so HandleNameForDialogA returns pointers into static storage, indexed
  // like kDialogRoutes.
  std::array<NarrowName, std::size(kDialogRoutes)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = Narrow(kDialogRoutes[i].handleName);
  return names;
}();
}  // namespace

// The first route with a matching code wins; nullptr when none matches.
const char* HandleNameForDialogA(int32_t currentDialog) {
  for (size_t i = 0; i < std::size(kDialogRoutes); ++i) {
    if (kDialogRoutes[i].code == currentDialog) return kRoutedNamesA[i].data();
  }
  return nullptr;
}

int ApplicationProfile(HookStore& store, HookPlatform& platform, WindowId window, int32_t current) {
  // -1 for no window or no path; otherwise ProfileForProgram's answer, which may be kNoProfile.
  if (window == 0) return -1;
  char path[kModulePathBytes] = {};
  if (!platform.ModulePath(window, path, sizeof path) || path[0] == '\0') return -1;
  // Forces a terminator even when the platform filled the whole buffer.
  path[sizeof path - 1] = '\0';
  return ProfileForProgram(store, path, current);
}

int ProfileForProgram(HookStore& store, const char* path, int32_t current) {
  char link[kModulePathBytes];
  // Skips the current profile, profiles whose link switch is off, and profiles without a readable
  // path. The first exact, case-sensitive match wins.
  for (int i = 0; i < kProfileCount; ++i) {
    if (i == current) continue;
    if (!IsFlagOn(store.ReadNumber(kLinkSwitchNamesA[i].data()))) continue;
    if (!store.ReadText(kLinkPathNamesA[i].data(), link, sizeof link)) continue;
    if (std::strcmp(path, link) == 0) return i;
  }
  return kNoProfile;
}

int Dispatch2Profile(HookStore& store, HookPlatform& platform, SharedState& shared, ForegroundMemory& seen) {
  const WindowId foreground = platform.ForegroundWindow();
  // Only a newly focused window is examined; the same window again returns at once.
  if (foreground == 0 || foreground == seen.window) return 0;
  seen.window = foreground;
  char path[kModulePathBytes] = {};
  if (!platform.ModulePath(foreground, path, sizeof path) || path[0] == '\0') {
    // Clearing the remembered path lets the next window of any program count as a change.
    seen.path[0] = '\0';
    return 0;
  }
  path[sizeof path - 1] = '\0';
  // Another window of the program already in front: no change of program.
  if (std::strcmp(path, seen.path) == 0) return 0;
  // Remembered before the lookup, so an unlinked program is not searched again while its windows
  // stay in front.
  std::memcpy(seen.path, path, sizeof path);
  const int32_t current = shared.currentProfile.load();
  const int p = ProfileForProgram(store, path, current);
  // Negative results, kNoProfile or above, and the current profile cause no switch.
  if (p < 0 || p == current || p >= kNoProfile) return 0;
  shared.currentProfile.store(p);
  // The new profile is stored before the monitor is told, so the monitor reads the new value.
  InformMonitor(platform, shared, static_cast<int>(kUiProfileSwitch), p);
  return 1;
}

int32_t SetProfileId(SharedState& shared, uint32_t profile) {
  // Values above 5 leave the profile unchanged; either way the profile now in force is returned.
  if (profile <= 5) shared.currentProfile.store(static_cast<int32_t>(profile));
  return shared.currentProfile.load();
}

namespace {

enum class Needs { kNothing, kCtrl, kAltFlag };
struct ForwardedKey {
  uint32_t virtualKey;
  Needs needs;
};
// The system combinations the editor's own thread hook cannot see.
constexpr ForwardedKey kForwardedKeys[] = {
    {0x1B, Needs::kCtrl},     // Ctrl+Esc
    {0x09, Needs::kAltFlag},  // Alt+Tab
    {0x1B, Needs::kAltFlag},  // Alt+Esc
    {0x5B, Needs::kNothing},  // left Windows key
    {0x5C, Needs::kNothing},  // right Windows key
    {0x2C, Needs::kNothing},  // Print Screen
};

}  // namespace

bool IsForwardedKey(uint32_t virtualKey, uint32_t flags, bool ctrlDown) {
  // One key can have several entries, such as 0x1B with Ctrl and with the Alt flag, so a failed
  // condition moves on to the next entry.
  for (const ForwardedKey& k : kForwardedKeys) {
    if (k.virtualKey != virtualKey) continue;
    switch (k.needs) {
      case Needs::kNothing:
        return true;
      case Needs::kCtrl:
        if (ctrlDown) return true;
        break;
      case Needs::kAltFlag:
        if (flags & kKeyFlagAlt) return true;
        break;
    }
  }
  return false;
}

int InformUIEdit(HookStore& store, HookPlatform& platform, uint32_t key, long released) {
  const int32_t editor = store.ReadNumber(kMacroEditHandleA.data());
  // Posts only while a published editor handle exists, recording is switched on and the handle is
  // a window of ours.
  if (!IsPublishedHandle(editor)) return 0;
  if (!IsFlagOn(store.ReadNumber(kMacroRecordStartA.data()))) return 0;
  if (!platform.IsOurWindow(WindowFromValue(editor))) return 0;
  const uint32_t param = RecordedKeyParam(key, released != 0);
  platform.Post(WindowFromValue(editor), WM_UI_NOTIFY, kUiRecordedKey, static_cast<intptr_t>(param));
  return 1;
}

int InformMainFrame(HookStore& store, HookPlatform& platform, int code, long lParam) {
  // The current dialog's code picks which published handle to read.
  const char* name = HandleNameForDialogA(store.ReadNumber(kCurrentDialogA.data()));
  if (name == nullptr) return 0;
  const int32_t window = store.ReadNumber(name);
  if (!IsPublishedHandle(window) || !platform.IsOurWindow(WindowFromValue(window))) return 0;
  platform.Post(WindowFromValue(window), WM_UI_NOTIFY, static_cast<uintptr_t>(code), lParam);
  return 1;
}

int InformMonitor(HookPlatform& platform, const SharedState& shared, int code, long lParam) {
  const WindowId target = static_cast<WindowId>(shared.targetWindow.load());
  // 0 when no monitor window is recorded.
  if (target == 0) return 0;
  platform.Post(target, WM_UI_NOTIFY, static_cast<uintptr_t>(code), lParam);
  return 1;
}

int InformOSD(HookStore& store, HookPlatform& platform, int code, long lParam) {
  const int32_t osd = store.ReadNumber(kOsdHandleA.data());
  if (!IsPublishedHandle(osd) || !platform.IsOurWindow(WindowFromValue(osd))) return 0;
  platform.Post(WindowFromValue(osd), WM_OSD_NOTIFY, static_cast<uintptr_t>(code), lParam);
  return 1;
}

int ProcessXButton(HookStore& store, HookPlatform& platform, uint32_t mouseData) {
  long button;
  // Bit 16 gives button 3 and bit 17 gives button 4, with bit 16 winning when both are set;
  // otherwise nothing is posted.
  if (mouseData & (1u << 16)) {
    button = 3;
  } else if (mouseData & (1u << 17)) {
    button = 4;
  } else {
    return 0;
  }
  InformOSD(store, platform, static_cast<int>(kOsdExtraButton), button);
  return 1;
}

int LaunchRowOfIndex(int index) {
  // Only the low 7 bits count, so 0x85 becomes 5. An index whose profile is past the last gives
  // -1.
  index &= 0x7F;
  const int profile = index / kLaunchSlotsPerProfile;
  if (profile >= kProfileCount) return -1;
  return index;  // profile * 12 + slot - 1
}

void LaunchAP(HookStore& store, HookPlatform& platform, int index) {
  const int row = LaunchRowOfIndex(index);
  if (row < 0) return;
  char path[kLaunchPathBytes];
  // Nothing runs when no path is stored for that row.
  if (!store.ReadText(kLaunchPathNamesA[row].data(), path, sizeof path)) return;
  ExecApplication(platform, path);
}

int ExecApplication(HookPlatform& platform, const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  // Only a file that opens for reading is started; 1 means the start was requested.
  if (!platform.FileOpensForReading(path)) return 0;
  platform.StartProgram(path);
  return 1;
}

int GetReport4Filter(HookPlatform& platform, uint8_t& report) {
  // One byte serves as both request and answer. A negative result leaves report untouched, and any
  // result other than 1 sets it to 0xFF.
  uint8_t answer = 0xE1;  // request code: report
  const int r = platform.ReadFilter(&answer, 1);
  if (r < 0) return 0;
  report = r == 1 ? answer : 0xFF;
  return r == 1 ? 1 : 0;
}

int GetStatus4Filter(HookPlatform& platform, uint8_t* status) {
  if (status == nullptr) return 0;
  status[0] = 0xE3;  // request code: status
  if (platform.ReadFilter(status, 6) != 1) return 0;
  // The status counts when its first byte is not 0xFF, or when the sixth byte has either 0x88 bit
  // set.
  return (status[0] != 0xFF || (status[5] & 0x88) != 0) ? 1 : 0;
}

uint16_t OsCode(const OsVersion* v) {
  // No version gives 7, as does an older build that is not in kOlder.
  if (v == nullptr) return 7;
  if (v->ntFamily) {
    switch (v->major) {
      case 3: return 4;
      case 4: return 5;
      // NT major 5 gives 5 for minor 0 and 7 for any later minor, so 5.1 gives 7.
      case 5: return v->minor == 0 ? 5 : 7;
      case 6: return 8;
      default: return 9;
    }
  }
  struct BuildCode {
    uint32_t high;
    uint16_t code;
  };
  static constexpr BuildCode kOlder[] = {{0x0400, 0}, {0x040A, 2}, {0x045A, 3}};
  // Outside the NT family, the high 16 bits of the build pick the code from kOlder.
  const uint32_t high = (v->build >> 16) & 0xFFFF;
  for (const BuildCode& b : kOlder) {
    if (b.high == high) return b.code;
  }
  return 7;
}

}  // namespace pelmo::hook
