// PelmoHook.dll under Wine: this test program is the library's host. It loads
// the library (linked against it), owns the target window and the window
// published as the macro editor, and is itself the foreground program whose
// path the tests link to profiles. Values of Software\Pelmo that a test
// touches are put back afterwards.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hook/hook_win32.h"
#include "platform/ui_driver_win32.h"
#include "settings/registry_backend_win32.h"
#include "settings/registry_store.h"

namespace {

using pelmo::test::BringToFront;
using pelmo::test::Observe;
using pelmo::test::WaitFor;

constexpr UINT kUiNotify = 0x9101;

// ---------------------------------------------------------------------------
// Values of the per-user key, written in the application's own format and
// restored (or deleted again) when the test ends.
class PelmoValues {
 public:
  PelmoValues() = default;
  ~PelmoValues() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    for (const auto& [name, old] : saved_) {
      if (old) {
        RegSetValueExW(key, name.c_str(), 0, old->type, old->data.data(), static_cast<DWORD>(old->data.size()));
      } else {
        RegDeleteValueW(key, name.c_str());
      }
    }
    RegCloseKey(key);
  }
  void Number(const std::string& name, int32_t value) {
    Save(name);
    ASSERT_TRUE(store_.WriteNumber(U16(name), value)) << name;
  }
  void Text(const std::string& name, const std::string& text) {
    Save(name);
    ASSERT_TRUE(store_.WriteText(U16(name), U16(text))) << name;
  }
  void Window(const std::string& name, HWND window) {
    Number(name, static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
  }
  // Every link switched off.
  void NoLinks() {
    for (int n = 1; n <= 5; ++n) Number("Enable PF" + std::to_string(n) + " Link", 0);
  }

 private:
  struct Raw {
    DWORD type;
    std::vector<BYTE> data;
  };
  static std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
  void Save(const std::string& name) {
    const std::wstring w(name.begin(), name.end());
    if (saved_.count(w)) return;
    std::optional<Raw> old;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      DWORD type = 0, size = 0;
      if (RegQueryValueExW(key, w.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        Raw r{type, std::vector<BYTE>(size)};
        if (RegQueryValueExW(key, w.c_str(), nullptr, &type, r.data.data(), &size) == ERROR_SUCCESS) {
          r.data.resize(size);
          old = r;
        }
      }
      RegCloseKey(key);
    }
    saved_[w] = old;
  }

  pelmo::Win32RegistryBackend backend_{L"Software\\Pelmo"};
  pelmo::CRegistryStore store_{backend_};
  std::map<std::wstring, std::optional<Raw>> saved_;
};

// ---------------------------------------------------------------------------
// A plain top-level window that records the notifications and the key
// messages it receives. It takes every key message itself, so a passed-on
// Alt+Tab or Windows key does nothing beyond being recorded.
struct Note {
  WPARAM code;
  LPARAM param;
  DWORD tick;
};

struct Recorder {
  HWND hwnd = nullptr;
  std::vector<Note> notes;     // WM_UI_NOTIFY
  std::vector<UINT> keys;      // virtual keys of WM_(SYS)KEYDOWN
  std::vector<UINT> keysUp;    // virtual keys of WM_(SYS)KEYUP
  void Clear() {
    notes.clear();
    keys.clear();
    keysUp.clear();
  }
  bool GotKey(UINT vk) const {
    return std::count(keys.begin(), keys.end(), vk) + std::count(keysUp.begin(), keysUp.end(), vk) > 0;
  }
};

Recorder g_recorder;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kUiNotify:
      g_recorder.notes.push_back({wParam, lParam, GetTickCount()});
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      g_recorder.keys.push_back(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      g_recorder.keysUp.push_back(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Made once and left to the end of the process (closing an active window
// under Wine without a window manager waits for the X server).
Recorder& SharedRecorder() {
  if (g_recorder.hwnd == nullptr) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PelmoHookTestHost";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    RegisterClassW(&wc);
    g_recorder.hwnd = CreateWindowExW(0, wc.lpszClassName, L"Pelmo hook host", WS_POPUP | WS_VISIBLE, 80, 80,
                                      300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  }
  EXPECT_TRUE(BringToFront(g_recorder.hwnd));
  SetFocus(g_recorder.hwnd);
  Observe(50);  // let earlier input and posts settle before clearing
  g_recorder.Clear();
  return g_recorder;
}

// Our programs mark the windows they publish; a window without the mark is
// another program's (or one that took over a stale handle's number).
void MarkOurs(HWND window, bool ours) {
  if (ours) {
    SetPropW(window, L"Pelmo.PublishedWindow", reinterpret_cast<HANDLE>(1));
  } else {
    RemovePropW(window, L"Pelmo.PublishedWindow");
  }
}

std::string OwnPath() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

std::string Folder() {
  const std::string p = OwnPath();
  return p.substr(0, p.find_last_of('\\') + 1);
}

std::vector<LPARAM> ProfileNotes(const Recorder& r) {
  std::vector<LPARAM> out;
  for (const Note& n : r.notes)
    if (n.code == 0) out.push_back(n.param);
  return out;
}

// Runs the probe (another process loading and unloading the library) and
// returns its exit code.
DWORD RunProbe() {
  std::string exe = Folder() + "hook_probe.exe";
  std::string line = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1000;
  DWORD code = 1001;
  // Pump while waiting: this thread runs the keyboard hook.
  WaitFor([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 20000);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Reaches CHook's protected members the way a host's subclass would.
class HostHook : public CHook {
 public:
  using CHook::GetOsVersion;
  using CHook::GetReport4Filter;
  using CHook::GetStatus4Filter;
  using CHook::IsWow64;
};

// ---------------------------------------------------------------------------

TEST(HookDll, ExportTableHasEveryName) {
  HMODULE dll = GetModuleHandleW(L"PelmoHook.dll");
  ASSERT_NE(dll, nullptr);
  const char* plain[] = {"Install", "Uninstall", "SetProfileID", "LinkNextHook", "UnLinkHook",
                         "_MouseProc@12", "_LLMouseProc@12"};
  for (const char* name : plain) EXPECT_NE(GetProcAddress(dll, name), nullptr) << name;
  // CHook's members, as the compiler names them for importers.
  const char* members[] = {
      "_ZN5CHookC1Ev", "_ZN5CHookC1EP11HINSTANCE__", "_ZN5CHookD1Ev", "_ZN5CHookaSERKS_",
      "_ZN5CHook12GetOsVersionEv", "_ZN5CHook7IsWow64Ev", "_ZN5CHook16GetReport4FilterERh",
      "_ZN5CHook16GetStatus4FilterEPh", "_ZN5CHook11LLMouseProcEiyx", "_ZN5CHook9MouseProcEiyx",
      "_ZN5CHook12LinkNextHookEP7HHOOK__S1_", "_ZN5CHook10UnLinkHookEv", "_ZN5CHook7OnTimerEym",
      "_ZN5CHook9m_InstallEP6HWND__", "_ZN5CHook11m_UninstallEv", "_ZN5CHook18m_Dispatch2ProfileEv",
      "_ZN5CHook23m_GetApplicationProfileEP6HWND__", "_ZN5CHook28m_GetModulePath4WindowhandleEP6HWND__Pcm",
      "_ZN5CHook17m_InformMainFrameEil", "_ZN5CHook15m_InformMonitorEil", "_ZN5CHook11m_InformOSDEil",
      "_ZN5CHook14m_InformUIEditEjl", "_ZN5CHook17m_LLKbdFilterProcEiyx", "_ZN5CHook16m_ProcessXButtonEm",
      "_ZN5CHook14m_ProcessWheelEm", "_ZN5CHook10m_LaunchAPEi", "_ZN5CHook17m_ExecApplicationEPKc",
      "_ZN5CHook9m_HookCntE"};
  for (const char* name : members) EXPECT_NE(GetProcAddress(dll, name), nullptr) << name;

  // The pass-through mouse procedures hand an event to the next hook.
  using HookProc = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);
  auto mouseProc = reinterpret_cast<HookProc>(reinterpret_cast<void*>(GetProcAddress(dll, "_MouseProc@12")));
  ASSERT_NE(mouseProc, nullptr);
  EXPECT_EQ(mouseProc(-1, 0, 0), 0);

  // Members through the import library, protected ones through a subclass.
  HostHook hook;
  EXPECT_GE(hook.GetOsVersion(), 4);
  EXPECT_EQ(hook.IsWow64(), 0);
  BYTE report = 0x42;
  EXPECT_EQ(hook.GetReport4Filter(report), 0);  // no filter device here
  EXPECT_EQ(report, 0x42);
  BYTE status[6] = {};
  EXPECT_EQ(hook.GetStatus4Filter(status), 0);
  EXPECT_EQ(CHook::m_HookCnt, 1u);
}

TEST(HookDll, SharedFieldsAreOneForEveryProcess) {
  EXPECT_EQ(SetProfileID(3), 3);
  // The probe sees 3, then stores 1, which this process sees.
  EXPECT_EQ(RunProbe(), 3u * 16 + 1);
  EXPECT_EQ(SetProfileID(99), 1);
}

TEST(HookDll, SetProfileIdRules) {
  EXPECT_EQ(SetProfileID(0), 0);
  EXPECT_EQ(SetProfileID(5), 5);
  EXPECT_EQ(SetProfileID(6), 5);
  EXPECT_EQ(SetProfileID(0xFFFFFFFFu), 5);
  EXPECT_EQ(SetProfileID(4), 4);
}

TEST(HookDll, ForegroundProgramPath) {
  Recorder& r = SharedRecorder();
  CHook hook;
  char path[260];
  ASSERT_EQ(hook.m_GetModulePath4Windowhandle(r.hwnd, path, sizeof path), 1);
  EXPECT_EQ(std::string(path), OwnPath());
  EXPECT_EQ(hook.m_GetModulePath4Windowhandle(nullptr, path, sizeof path), 0);
  // Too small a buffer gives no path rather than a cut one.
  EXPECT_EQ(hook.m_GetModulePath4Windowhandle(r.hwnd, path, 8), 0);
}

// Each Install looks afresh at the window in front; between two, the same
// window staying in front is looked at once.
TEST(HookDll, DispatchStepsMatchExactPathOncePerVisit) {
  Recorder& r = SharedRecorder();
  PelmoValues values;
  values.NoLinks();
  CHook hook;
  ASSERT_EQ(Install(r.hwnd), 1);

  // Other letter case: never a match.
  std::string lower = OwnPath();
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(tolower(c)); });
  ASSERT_NE(lower, OwnPath());
  values.Text("UI PF3 Link", lower);
  values.Number("Enable PF3 Link", 1);
  SetProfileID(5);
  EXPECT_EQ(hook.m_GetApplicationProfile(r.hwnd), 5);
  EXPECT_EQ(hook.m_Dispatch2Profile(), 0);

  // The exact path: profile 2, once.
  values.Text("UI PF3 Link", OwnPath());
  EXPECT_EQ(hook.m_Dispatch2Profile(), 0);  // the same window in front: not looked at again
  ASSERT_EQ(Install(r.hwnd), 1);
  EXPECT_EQ(hook.m_Dispatch2Profile(), 1);
  EXPECT_EQ(hook.m_Dispatch2Profile(), 0);
  Observe(100);
  EXPECT_EQ(ProfileNotes(r), (std::vector<LPARAM>{2}));

  // Linked to 2 and 4: one switch per visit, taking turns.
  values.Text("UI PF5 Link", OwnPath());
  values.Number("Enable PF5 Link", 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Install(r.hwnd), 1);
    EXPECT_EQ(hook.m_Dispatch2Profile(), 1);
    EXPECT_EQ(hook.m_Dispatch2Profile(), 0);
  }
  Observe(100);
  EXPECT_EQ(ProfileNotes(r), (std::vector<LPARAM>{2, 4, 2, 4}));
  for (const Note& n : r.notes) EXPECT_EQ(n.code, 0u);
  Uninstall();
}

// The window in front is watched every 100 ms (the system's foreground
// event, where it comes, is quicker still); the 1 s dispatch timer stays as
// the net.
TEST(HookDll, TheWindowInFrontIsLookedAtWithinATenthOfASecond) {
  Recorder& r = SharedRecorder();
  PelmoValues values;
  values.NoLinks();
  values.Text("UI PF3 Link", OwnPath());
  values.Number("Enable PF3 Link", 1);
  SetProfileID(5);
  const DWORD start = GetTickCount();
  ASSERT_EQ(Install(r.hwnd), 1);
  ASSERT_TRUE(WaitFor([&] { return !r.notes.empty(); }, 5000));
  EXPECT_LE(r.notes[0].tick - start, 600u);
  EXPECT_EQ(ProfileNotes(r), (std::vector<LPARAM>{2}));

  // Now linked to 2 and 4 with 2 current. The ticks go on every second, but
  // while the same window stays in front nothing more is switched: the
  // profile in force is left to the user until another program comes up.
  values.Text("UI PF5 Link", OwnPath());
  values.Number("Enable PF5 Link", 1);
  Observe(2500);
  EXPECT_EQ(ProfileNotes(r), (std::vector<LPARAM>{2}));
  Uninstall();

  // After Uninstall both timers are gone from the window.
  EXPECT_FALSE(KillTimer(r.hwnd, 0x4102));
  EXPECT_FALSE(KillTimer(r.hwnd, 0x4103));
}

// Sends the forwarded combinations and, last, F9 as a sentinel: input is
// delivered in order, so once F9 has arrived everything before it has too.
void SendCombinations() {
  const WORD sequence[][2] = {
      {VK_MENU, 0}, {VK_TAB, 0}, {VK_TAB, KEYEVENTF_KEYUP}, {VK_MENU, KEYEVENTF_KEYUP},
      {VK_LWIN, 0}, {VK_LWIN, KEYEVENTF_KEYUP}, {VK_RWIN, 0}, {VK_RWIN, KEYEVENTF_KEYUP},
      {VK_SNAPSHOT, 0}, {VK_SNAPSHOT, KEYEVENTF_KEYUP},
      {VK_CONTROL, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP},
      {VK_F9, 0}, {VK_F9, KEYEVENTF_KEYUP},
  };
  for (const auto& k : sequence) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k[0];
    in.ki.dwFlags = k[1];
    SendInput(1, &in, sizeof in);
  }
}

TEST(HookDll, RecordingEditorGetsSystemKeysAndSwallowsThem) {
  Recorder& r = SharedRecorder();
  PelmoValues values;
  // Another process loading and unloading the library leaves this process's
  // keyboard hook in place.
  ASSERT_LT(RunProbe(), 1000u);
  values.Window("Macro Edit Handle", r.hwnd);
  values.Number("Macro Record start", 1);
  MarkOurs(r.hwnd, true);
  SendCombinations();
  ASSERT_TRUE(WaitFor([&] { return r.GotKey(VK_F9) && !r.keysUp.empty() && r.keysUp.back() == VK_F9; }, 10000));
  MarkOurs(r.hwnd, false);
  Observe(100);  // the posts of the last forwarded key
  std::vector<LPARAM> recorded;
  for (const Note& n : r.notes) {
    EXPECT_EQ(n.code, 17u);
    recorded.push_back(n.param);
  }
  const LPARAM up = 0x80000000;
  EXPECT_EQ(recorded, (std::vector<LPARAM>{VK_TAB, VK_TAB | up, VK_LWIN, VK_LWIN | up, VK_RWIN, VK_RWIN | up,
                                           VK_SNAPSHOT, VK_SNAPSHOT | up, VK_ESCAPE, VK_ESCAPE | up}));
  for (UINT vk : {VK_TAB, VK_LWIN, VK_RWIN, VK_SNAPSHOT, VK_ESCAPE}) EXPECT_FALSE(r.GotKey(vk)) << vk;
  // The modifiers themselves are not forwarded.
  EXPECT_TRUE(r.GotKey(VK_MENU));
  EXPECT_TRUE(r.GotKey(VK_CONTROL));
}

TEST(HookDll, KeysPassThroughWhenNotRecording) {
  struct Case {
    const char* what;
    int32_t recording;
    bool editorOpen;
    bool ours;
  };
  // The last: the application ended while recording and the editor's handle
  // now names another program's window; the flag still reads 1.
  const Case cases[] = {{"recording off", 0, true, true},
                        {"editor closed", 1, false, true},
                        {"stale editor handle", 1, true, false}};
  for (const Case& c : cases) {
    Recorder& r = SharedRecorder();
    PelmoValues values;
    MarkOurs(r.hwnd, c.ours);
    if (c.editorOpen) {
      values.Window("Macro Edit Handle", r.hwnd);
    } else {
      values.Number("Macro Edit Handle", -1);
    }
    values.Number("Macro Record start", c.recording);
    SendCombinations();
    ASSERT_TRUE(WaitFor([&] { return !r.keysUp.empty() && r.keysUp.back() == VK_F9; }, 10000)) << c.what;
    EXPECT_TRUE(r.notes.empty()) << c.what;
    for (UINT vk : {VK_TAB, VK_LWIN, VK_RWIN, VK_SNAPSHOT, VK_ESCAPE}) EXPECT_TRUE(r.GotKey(vk)) << c.what << " " << vk;
    MarkOurs(r.hwnd, false);
  }
}

TEST(HookDll, LaunchStartsTheSlotProgramByItsWholePath) {
  // A program in a folder whose name has a space, and a trap where a path
  // split at the space would lead: "<dir>\launch.exe".
  const std::string dir = Folder() + "launch-" + std::to_string(GetCurrentProcessId()) + "\\";
  const std::string spaced = dir + "launch dir\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA(spaced.c_str(), nullptr);
  const std::string marker = Folder() + "hook_launch_marker.exe";
  const std::string program = spaced + "marker.exe";
  const std::string trap = dir + "launch.exe";
  ASSERT_TRUE(CopyFileA(marker.c_str(), program.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(marker.c_str(), trap.c_str(), FALSE));

  PelmoValues values;
  values.Text("PF4T12 AP", program);
  CHook hook;
  hook.m_LaunchAP(59);
  const std::string ran = program + ".ran";
  ASSERT_TRUE(WaitFor([&] { return GetFileAttributesA(ran.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000));
  std::ifstream in(ran, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "\"" + program + "\"");  // its own path, nothing more
  EXPECT_EQ(GetFileAttributesA((trap + ".ran").c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(hook.m_ExecApplication((spaced + "missing.exe").c_str()), 0);
  EXPECT_EQ(hook.m_ExecApplication(""), 0);
  EXPECT_EQ(hook.m_ExecApplication(nullptr), 0);

  in.close();
  for (const std::string& f : {program, ran, trap}) DeleteFileA(f.c_str());
  RemoveDirectoryA(spaced.c_str());
  RemoveDirectoryA(dir.c_str());
}

}  // namespace
