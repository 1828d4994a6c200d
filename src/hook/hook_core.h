#pragma once
// What the hook library decides, apart from the platform: the profile
// dispatch, the keys it forwards to the macro editor, the routing of
// notifications to the published windows, the launch slots, the filter-device
// answers and the operating-system code. The Windows shell (hook_win32.cpp)
// supplies a HookPlatform and the shared fields.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "hook/hook_store.h"

namespace pelmo::hook {

using WindowId = uintptr_t;  // a window handle; 0 is none

// Fields shared by every process that loads the library. Each is one value
// written and read without locks.
struct SharedState {
  std::atomic<intptr_t> keyboardHook{0};
  std::atomic<intptr_t> targetWindow{0};
  std::atomic<int32_t> currentProfile{-1};
};

class HookPlatform {
 public:
  virtual ~HookPlatform() = default;
  virtual WindowId ForegroundWindow() = 0;
  // Full path of the main module of the window's process, terminated, at most
  // size - 1 characters; false when it cannot be had or is empty.
  virtual bool ModulePath(WindowId window, char* buffer, size_t size) = 0;
  virtual bool Post(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // A live window that one of our programs published. A handle read from
  // the settings store is a claim: its program may have ended and the number
  // may name another program's window since.
  virtual bool IsOurWindow(WindowId window) = 0;
  // The file exists and opens for reading with read sharing.
  virtual bool FileOpensForReading(const char* path) = 0;
  virtual bool StartProgram(const char* path) = 0;
  // Writes the request code in buffer[0] first, then reads n bytes from the
  // filter device into buffer. -1: the device cannot be opened (buffer left
  // alone); 0: the read failed; 1: n bytes read.
  virtual int ReadFilter(uint8_t* buffer, size_t n) = 0;
};

// Stored handles are 32-bit numbers; 0 and -1 mean no window.
inline WindowId WindowFromValue(int32_t value) {
  return static_cast<WindowId>(static_cast<intptr_t>(value));
}

constexpr int kNoProfile = 5;  // "no link matched": the dispatcher ignores it
constexpr size_t kModulePathBytes = 260;
constexpr size_t kLaunchPathBytes = 1024;
constexpr unsigned kDispatchTimerId = 0x4102;
constexpr unsigned kFirstDispatchMs = 5000;
constexpr unsigned kDispatchPeriodMs = 1000;
// Until the system's first foreground event shows that it sends them (Wine
// does not), a light watch compares the window in front this often; a look
// at an unchanged window reads nothing.
constexpr unsigned kForegroundWatchTimerId = 0x4103;
constexpr unsigned kForegroundWatchMs = 100;

// Low-level keyboard event flags.
constexpr uint32_t kKeyFlagAlt = 0x20;
constexpr uint32_t kKeyFlagUp = 0x80;

// Profile for the program that owns window: the first profile 0..4, other
// than current, whose link is switched on and names exactly (case-sensitive)
// the program's path; kNoProfile when none does; -1 when there is no window
// or its program's path cannot be had.
int ApplicationProfile(HookStore& store, HookPlatform& platform, WindowId window, int32_t current);
// The same for a program's path.
int ProfileForProgram(HookStore& store, const char* path, int32_t current);

// What the dispatcher saw in front at its last look, in the process that
// hosts it. A switch follows a change of the program in front, not every
// tick: a profile the user picks by hand while a linked program stays in
// front is the user's until another program comes to the front. While the
// same window stays in front nothing is read, neither the process nor the
// settings store.
struct ForegroundMemory {
  WindowId window = 0;
  char path[kModulePathBytes] = {};
};

// One dispatch step, on a foreground change and on each tick of the dispatch
// timer: when the program in front has changed since the last look and is
// linked to a profile other than the current one, posts WM_UI_NOTIFY code 0
// with the profile to the target window; the profile becomes current. 1 when
// posted.
int Dispatch2Profile(HookStore& store, HookPlatform& platform, SharedState& shared, ForegroundMemory& seen);

// profile <= 5 becomes current; the result is the current profile after it.
int32_t SetProfileId(SharedState& shared, uint32_t profile);

// Whether the low-level hook hands this key to the macro editor. Only Esc
// looks at Ctrl, so the caller needs the Ctrl state only for it.
bool IsForwardedKey(uint32_t virtualKey, uint32_t flags, bool ctrlDown);
constexpr bool KeyNeedsCtrlState(uint32_t virtualKey) { return virtualKey == 0x1B; }
constexpr bool KeyNeedsAltState(uint32_t virtualKey) { return virtualKey == 0x09 || virtualKey == 0x1B; }

// WM_UI_NOTIFY code 17 to the macro editor while it records: the recording
// flag counts only while the published editor is a live window of ours (a
// crashed application leaves the flag behind). 1 when posted.
int InformUIEdit(HookStore& store, HookPlatform& platform, uint32_t key, long released);
// WM_UI_NOTIFY to the application window in front, chosen by `Current Dialog`.
int InformMainFrame(HookStore& store, HookPlatform& platform, int code, long lParam);
// WM_UI_NOTIFY to the target window.
int InformMonitor(HookPlatform& platform, const SharedState& shared, int code, long lParam);
// WM_OSD_NOTIFY to the window published as `OSD Handle`.
int InformOSD(HookStore& store, HookPlatform& platform, int code, long lParam);
// The extra buttons of a mouse event's data: WM_OSD_NOTIFY code 2.
int ProcessXButton(HookStore& store, HookPlatform& platform, uint32_t mouseData);

// Launch slot row of an index (bit 7 ignored), or -1 for profiles above 4.
int LaunchRowOfIndex(int index);
void LaunchAP(HookStore& store, HookPlatform& platform, int index);
// 0 without a path or when the file does not open; 1 once the start was
// tried, whatever its outcome.
int ExecApplication(HookPlatform& platform, const char* path);

// The filter device's two queries.
int GetReport4Filter(HookPlatform& platform, uint8_t& report);
int GetStatus4Filter(HookPlatform& platform, uint8_t* status);

// The operating-system code from the platform's version answer.
struct OsVersion {
  bool ntFamily;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
};
uint16_t OsCode(const OsVersion* version);  // nullptr: the question failed

}  // namespace pelmo::hook
