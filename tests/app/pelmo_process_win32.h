#pragma once
// Starting Pelmo.exe from a test and finding its main window (dialog 741,
// title "Pelmo"), shown or hidden.
#include <windows.h>
#include <shlobj.h>

#include <filesystem>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace pelmo_test {

inline constexpr int kCmdShow = 32774;
inline constexpr int kCmdExit = 57665;

inline std::wstring PelmoPath() {
  std::string path = PELMO_EXE_PATH;
  std::wstring out;
  if (!path.empty() && path[0] == '/') out = L"Z:";
  for (char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return out;
}

class Pelmo {
 public:
  explicit Pelmo(const std::wstring& arguments = L"") {
    std::wstring command = L"\"" + PelmoPath() + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info_) != FALSE;
  }
  ~Pelmo() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      if (HWND w = Window()) PostMessageW(w, WM_COMMAND, kCmdExit, 0);
      if (WaitForSingleObject(info_.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool Started() const { return started_; }
  DWORD Id() const { return info_.dwProcessId; }
  bool WaitExit(DWORD ms, DWORD* code) {
    if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(info_.hProcess, code);
    return true;
  }

  // The main window of this process (dialog 741, caption "Pelmo"), shown or not.
  HWND Window() const {
    struct Search {
      DWORD pid;
      HWND found;
    } search{info_.dwProcessId, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          wchar_t title[64] = {}, cls[64] = {};
          GetWindowTextW(w, title, 64);
          GetClassNameW(w, cls, 64);
          if (pid == s->pid && std::wstring(title) == L"Pelmo" && std::wstring(cls) == L"#32770") {
            s->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION info_{};
};

// The first top-level window of process `pid` that `accept` takes, of the
// visible ones unless told otherwise.
inline HWND FindProcessWindowWhere(DWORD pid, const std::function<bool(HWND)>& accept, bool visibleOnly = true) {
  struct Search {
    DWORD pid;
    const std::function<bool(HWND)>* accept;
    bool visibleOnly;
    HWND found;
  } search{pid, &accept, visibleOnly, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == s->pid && (!s->visibleOnly || IsWindowVisible(w)) && (*s->accept)(w)) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline std::wstring WindowTitle(HWND w) {
  wchar_t text[64] = {};
  GetWindowTextW(w, text, 64);
  return text;
}

inline std::wstring WindowClass(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return cls;
}

// A visible top-level window of a process with the given title (the
// selection dialog, the settings dialogs).
inline HWND FindProcessWindow(DWORD pid, const wchar_t* title) {
  return FindProcessWindowWhere(pid, [&](HWND w) { return WindowTitle(w) == title; });
}

// A top-level window of a process by its window class, shown or hidden.
inline HWND FindProcessWindowOfClass(DWORD pid, const wchar_t* className) {
  return FindProcessWindowWhere(
      pid, [&](HWND w) { return _wcsicmp(WindowClass(w).c_str(), className) == 0; }, false);
}

template <typename Condition>
bool WaitFor(Condition condition, int ms = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

inline SIZE WindowSize(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

inline std::wstring ItemText(HWND w, int id) {
  wchar_t text[128] = {};
  GetDlgItemTextW(w, id, text, 128);
  return text;
}

// True once the thread of window `w` (of any process) has answered a message
// sent now: what a command that thread was running when its effect showed
// has finished by then.
inline bool Answers(HWND w, UINT ms = 10000) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result) != 0;
}

// Page 3 is the 960 x 660 configuration page with its profile buttons shown.
inline bool OnConfigurationPage(HWND w) {
  const SIZE size = WindowSize(w);
  return w && IsWindowVisible(w) && size.cx == 960 && size.cy == 660 && IsWindowVisible(GetDlgItem(w, 1130));
}

// The profile files' folder of the build's Wine prefix.
inline std::filesystem::path DataFolder() {
  wchar_t documents[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
  return std::filesystem::path(documents) / L"Wireless Korvo";
}

// A visible message box of the process: a dialog other than the main window.
inline HWND FindMessageBox(DWORD pid, HWND mainWindow) {
  return FindProcessWindowWhere(pid, [&](HWND w) { return w != mainWindow && WindowClass(w) == L"#32770"; });
}

}  // namespace pelmo_test
