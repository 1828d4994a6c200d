// PelmoHook.dll: the Windows shell around the portable hook core.

#include "hook/hook_win32.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "hook/hook_core.h"
#include "hook/hook_names.h"
#include "platform/handle_win32.h"
#include "settings/desktop_contract.h"

using namespace pelmo::hook;

namespace {

// One instance for every process that loads the library: the section is
// marked shared (also in PelmoHook.def), so all mappings of this file see the
// same keyboard hook handle, target window and current profile.
SharedState g_shared __attribute__((section(".shr"), shared));

// This process's object and whether this process installed the keyboard hook.
CHook* g_hook = nullptr;
bool g_installedHere = false;
// The dispatcher runs in the process that called Install, on its thread:
// what it saw in front last, and its foreground-event hook.
ForegroundMemory g_seen;
HWINEVENTHOOK g_foregroundHook = nullptr;
// While a foreground event is handled: the window it names. Events queue up;
// by the time one is handled another window may be in front, and each window
// that came to the front is looked at in turn.
HWND g_eventForeground = nullptr;

// The per-user key through the narrow-character registry interface, which
// converts the stored UTF-16 texts to the system code page.
class Win32NarrowRegistry final : public NarrowRegistry {
 public:
  long OpenKey(KeyHandle& key) override {
    HKEY k = nullptr;
    const LONG e = RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &k);
    key = e == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(k) : 0;
    return e;
  }
  long CreateKey(KeyHandle& key) override {
    HKEY k = nullptr;
    const LONG e = RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &k, nullptr);
    key = e == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(k) : 0;
    return e;
  }
  long QueryValue(KeyHandle key, const char* name, void* data, uint32_t& size) override {
    DWORD s = size;
    const LONG e = RegQueryValueExA(reinterpret_cast<HKEY>(key), name, nullptr, nullptr,
                                    static_cast<BYTE*>(data), &s);
    size = s;
    return e;
  }
  long SetNumber(KeyHandle key, const char* name, int32_t value) override {
    const DWORD v = static_cast<DWORD>(value);
    return RegSetValueExA(reinterpret_cast<HKEY>(key), name, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  void CloseKey(KeyHandle key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }

 private:
  static constexpr char kKeyPath[] = PELMO_SETTINGS_KEY;
};

Win32NarrowRegistry& Registry() {
  static Win32NarrowRegistry registry;
  return registry;
}

class Win32HookPlatform final : public HookPlatform {
 public:
  WindowId ForegroundWindow() override {
    return reinterpret_cast<WindowId>(g_eventForeground != nullptr ? g_eventForeground : GetForegroundWindow());
  }

  bool ModulePath(WindowId window, char* buffer, size_t size) override {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    DWORD pid = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &pid);
    if (pid == 0) return false;
    // The limited query right is granted on every process, elevated and
    // protected ones included, and is all the image name needs.
    const pelmo::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    DWORD length = static_cast<DWORD>(size);
    const BOOL ok = QueryFullProcessImageNameA(process.Get(), 0, buffer, &length);
    if (!ok || length == 0 || length >= size) {
      buffer[0] = '\0';
      return false;
    }
    buffer[length] = '\0';
    return true;
  }

  bool Post(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    return PostMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam) != 0;
  }

  bool IsOurWindow(WindowId window) override {
    // The mark every program of ours sets on the windows it publishes; the
    // window manager keeps it with the window, so any process can read it.
    static const std::wstring property(pelmo::kPublishedWindowProperty.begin(),
                                       pelmo::kPublishedWindowProperty.end());
    HWND hwnd = reinterpret_cast<HWND>(window);
    return hwnd != nullptr && IsWindow(hwnd) && GetPropW(hwnd, property.c_str()) != nullptr;
  }

  bool FileOpensForReading(const char* path) override {
    const pelmo::KernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
  }

  bool StartProgram(const char* path) override {
    // The program is named by the application name alone, so a path with
    // spaces cannot be split into another program and arguments; the command
    // line it sees is its own quoted path and nothing else.
    if (std::strchr(path, '"') != nullptr) return false;
    std::string commandLine = std::string("\"") + path + "\"";
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      return false;
    }
    // Nothing waits for the program: both handles go at once.
    const pelmo::KernelHandle thread(info.hThread), started(info.hProcess);
    return true;
  }

  int ReadFilter(uint8_t* buffer, size_t n) override {
    const pelmo::KernelHandle device(CreateFileA("\\\\.\\VantorPelmoDevice", GENERIC_READ, 0, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device) return -1;
    DWORD got = 0;
    const BOOL ok = ReadFile(device.Get(), buffer, static_cast<DWORD>(n), &got, nullptr);
    // A short answer would leave the request code standing as its first byte.
    return ok && got == n ? 1 : 0;
  }
};

Win32HookPlatform& Platform() {
  static Win32HookPlatform platform;
  return platform;
}

void CALLBACK DispatchTimerProc(HWND, UINT, UINT_PTR id, DWORD time) {
  if (g_hook != nullptr) g_hook->OnTimer(id, time);
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (g_hook != nullptr) return g_hook->m_LLKbdFilterProc(code, wParam, lParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

HWND Target() { return reinterpret_cast<HWND>(g_shared.targetWindow.load()); }

// A window came to the front: the dispatch runs at once instead of at the
// next tick, which stays as the net for a change the event missed.
void CALLBACK ForegroundEventProc(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  if (g_hook == nullptr || Target() == nullptr || window == nullptr) return;
  // The system sends foreground events: the watch is not needed.
  KillTimer(Target(), kForegroundWatchTimerId);
  g_eventForeground = window;
  g_hook->m_Dispatch2Profile();
  g_eventForeground = nullptr;
}

void CALLBACK ForegroundWatchProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_hook != nullptr && Target() != nullptr) g_hook->m_Dispatch2Profile();
}

}  // namespace

UINT CHook::m_HookCnt = 0;

CHook::CHook() : m_Store(&Registry()) {}

CHook::CHook(HMODULE module) : m_Module(module), m_Store(&Registry()) {
  m_OsCode = GetOsVersion();
  if (m_OsCode >= 7) {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel != nullptr) {
      m_IsWow64Process =
          reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    }
  }
}

CHook::~CHook() { m_Store.Close(); }

CHook& CHook::operator=(const CHook& other) {
  if (this != &other) {
    m_Store.Close();
    m_Module = other.m_Module;
    m_Store = HookStore(other.m_Store.Registry());
    m_NextLLMouseHook = other.m_NextLLMouseHook;
    m_NextMouseHook = other.m_NextMouseHook;
    m_OsCode = other.m_OsCode;
    m_IsWow64Process = other.m_IsWow64Process;
  }
  return *this;
}

LRESULT CALLBACK CHook::LLMouseProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(m_NextLLMouseHook, code, wParam, lParam);
}

LRESULT CALLBACK CHook::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(m_NextMouseHook, code, wParam, lParam);
}

void CHook::LinkNextHook(HHOOK llMouseHook, HHOOK mouseHook) {
  m_NextLLMouseHook = llMouseHook;
  m_NextMouseHook = mouseHook;
}

void CHook::UnLinkHook() {
  m_NextLLMouseHook = nullptr;
  m_NextMouseHook = nullptr;
}

void CHook::OnTimer(UINT_PTR id, DWORD) {
  const HWND target = Target();
  if (target == nullptr) return;
  KillTimer(target, id);
  if (id != kDispatchTimerId) return;
  m_Dispatch2Profile();
  // Uninstall may have run meanwhile; a timer on no window would be a new
  // thread timer that nothing stops.
  const HWND still = Target();
  if (still != nullptr) SetTimer(still, kDispatchTimerId, kDispatchPeriodMs, DispatchTimerProc);
}

int CHook::m_Install(HWND target) {
  g_shared.targetWindow.store(reinterpret_cast<intptr_t>(target));
  g_seen = ForegroundMemory{};
  if (target != nullptr) {
    SetTimer(target, kDispatchTimerId, kFirstDispatchMs, DispatchTimerProc);
    SetTimer(target, kForegroundWatchTimerId, kForegroundWatchMs, ForegroundWatchProc);
    // Out of context: the events come to this thread's message loop, the
    // target window's, where the timer ticks too.
    if (g_foregroundHook == nullptr) {
      g_foregroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         ForegroundEventProc, 0, 0, WINEVENT_OUTOFCONTEXT);
    }
  }
  return 1;
}

void CHook::m_Uninstall() {
  const HWND target = Target();
  if (target != nullptr) {
    KillTimer(target, kDispatchTimerId);
    KillTimer(target, kForegroundWatchTimerId);
  }
  if (g_foregroundHook != nullptr) UnhookWinEvent(std::exchange(g_foregroundHook, nullptr));
  g_shared.targetWindow.store(0);
}

int CHook::m_Dispatch2Profile() { return Dispatch2Profile(m_Store, Platform(), g_shared, g_seen); }

int CHook::m_GetApplicationProfile(HWND window) {
  return ApplicationProfile(m_Store, Platform(), reinterpret_cast<WindowId>(window),
                            g_shared.currentProfile.load());
}

int CHook::m_GetModulePath4Windowhandle(HWND window, char* buffer, DWORD size) {
  return Platform().ModulePath(reinterpret_cast<WindowId>(window), buffer, size) ? 1 : 0;
}

int CHook::m_InformMainFrame(int code, long lParam) {
  return InformMainFrame(m_Store, Platform(), code, lParam);
}

int CHook::m_InformMonitor(int code, long lParam) { return InformMonitor(Platform(), g_shared, code, lParam); }

int CHook::m_InformOSD(int code, long lParam) { return InformOSD(m_Store, Platform(), code, lParam); }

int CHook::m_InformUIEdit(UINT key, long released) {
  return InformUIEdit(m_Store, Platform(), key, released);
}

LRESULT CALLBACK CHook::m_LLKbdFilterProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam != 0) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const UINT vk = event->vkCode;
    const bool ctrl = KeyNeedsCtrlState(vk) && (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    DWORD flags = event->flags;
    // Wine leaves the event's Alt flag clear for injected keys; the flag means
    // "Alt is down", which the key state tells as well.
    if (KeyNeedsAltState(vk) && !(flags & kKeyFlagAlt) && (GetAsyncKeyState(VK_MENU) & 0x8000) != 0) {
      flags |= kKeyFlagAlt;
    }
    if (IsForwardedKey(vk, flags, ctrl) &&
        m_InformUIEdit(vk, static_cast<long>(flags & kKeyFlagUp)) == 1) {
      return 1;  // the editor has it; nothing else sees the combination
    }
  }
  return CallNextHookEx(reinterpret_cast<HHOOK>(g_shared.keyboardHook.load()), code, wParam, lParam);
}

int CHook::m_ProcessXButton(DWORD mouseData) { return ProcessXButton(m_Store, Platform(), mouseData); }

int CHook::m_ProcessWheel(DWORD) { return 1; }

void CHook::m_LaunchAP(int index) { LaunchAP(m_Store, Platform(), index); }

int CHook::m_ExecApplication(const char* path) { return ExecApplication(Platform(), path); }

unsigned short CHook::GetOsVersion() {
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return OsCode(nullptr);
#pragma GCC diagnostic pop
  const OsVersion v{info.dwPlatformId == VER_PLATFORM_WIN32_NT, info.dwMajorVersion,
                    info.dwMinorVersion, info.dwBuildNumber};
  return OsCode(&v);
}

int CHook::IsWow64() {
  if (m_IsWow64Process == nullptr) return 0;
  BOOL wow = FALSE;
  if (!m_IsWow64Process(GetCurrentProcess(), &wow)) return 0;
  return wow ? 1 : 0;
}

int CHook::GetReport4Filter(BYTE& report) { return pelmo::hook::GetReport4Filter(Platform(), report); }

int CHook::GetStatus4Filter(BYTE* status) { return pelmo::hook::GetStatus4Filter(Platform(), status); }

// Plain exports.

extern "C" {

PELMO_HOOK_API int WINAPI Install(HWND target) {
  if (g_hook == nullptr) return 0;
  return g_hook->m_Install(target);
}

PELMO_HOOK_API void WINAPI Uninstall() {
  if (g_hook != nullptr) g_hook->m_Uninstall();
}

PELMO_HOOK_API int WINAPI SetProfileID(unsigned profile) { return SetProfileId(g_shared, profile); }

PELMO_HOOK_API void WINAPI LinkNextHook(HHOOK llMouseHook, HHOOK mouseHook) {
  if (g_hook != nullptr) g_hook->LinkNextHook(llMouseHook, mouseHook);
}

PELMO_HOOK_API void WINAPI UnLinkHook() {
  if (g_hook != nullptr) g_hook->UnLinkHook();
}

// Exported as "_MouseProc@12" and "_LLMouseProc@12" by PelmoHook.def.
LRESULT CALLBACK PelmoMouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (g_hook != nullptr) return g_hook->MouseProc(code, wParam, lParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK PelmoLLMouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (g_hook != nullptr) return g_hook->LLMouseProc(code, wParam, lParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      if (g_hook == nullptr) {
        g_hook = new (std::nothrow) CHook(instance);
        if (g_hook == nullptr) return FALSE;
      }
      if (g_shared.keyboardHook.load() == 0) {
        // The first process to load the library installs the desktop-wide
        // low-level keyboard hook; its procedure runs in this process, on the
        // thread that loaded the library, whose message loop drives it.
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, instance, 0);
        intptr_t empty = 0;
        if (hook != nullptr) {
          if (g_shared.keyboardHook.compare_exchange_strong(empty, reinterpret_cast<intptr_t>(hook))) {
            g_installedHere = true;
          } else {
            UnhookWindowsHookEx(hook);  // another process was quicker
          }
        }
      }
      ++CHook::m_HookCnt;
      break;
    case DLL_PROCESS_DETACH:
      if (g_hook != nullptr) {
        if (CHook::m_HookCnt-- == 1) {
          // Only the process whose thread the hook runs in removes it: another
          // process unloading the library must not take the hook away.
          if (g_installedHere) {
            const intptr_t hook = g_shared.keyboardHook.exchange(0);
            // At process exit the system removes the hook itself.
            if (hook != 0 && reserved == nullptr) UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook));
            g_installedHere = false;
          }
          delete g_hook;
          g_hook = nullptr;
        }
      }
      break;
    default:
      break;
  }
  return TRUE;
}
