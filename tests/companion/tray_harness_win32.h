#pragma once
// Driving PelmoTray.exe (and the Pelmo.exe it starts) from a test or the
// benchmark: processes, the values of Software\Pelmo they share (put back
// afterwards), and the windows of another process.
#include <windows.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelmo_tray_test {

// A build path (/x/y) as Wine sees it (Z:\x\y).
inline std::wstring WinPath(const std::string& path) {
  std::wstring out;
  if (!path.empty() && path[0] == '/') out = L"Z:";
  for (char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return out;
}

inline std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

template <typename Condition>
bool WaitUntil(Condition condition, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class Process {
 public:
  Process() = default;
  Process(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder = L"") {
    std::wstring command = L"\"" + exe + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &info_) != FALSE;
    if (started_) CloseHandle(info_.hThread);
  }
  ~Process() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 9);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hProcess);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Started() const { return started_; }
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  bool Running() const { return started_ && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code once ended within ms, else nothing.
  std::optional<DWORD> WaitExit(DWORD ms) const {
    if (!started_ || WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // The full image path as the hook library reads it for a foreground window.
  std::string ImagePath() const {
    char path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!started_ || !QueryFullProcessImageNameA(info_.hProcess, 0, path, &length)) return {};
    return std::string(path, length);
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION info_{};
};

// A visible top-level window of the process with this class (any, when cls
// is null); hidden ones too when `visibleOnly` is false.
inline HWND FindProcessWindow(DWORD pid, const wchar_t* cls, bool visibleOnly = true) {
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    bool visibleOnly;
    HWND found;
  } search{pid, cls, visibleOnly, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        if (owner == s->pid && (!s->cls || std::wstring(name) == s->cls) && (!s->visibleOnly || IsWindowVisible(w))) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline std::wstring WindowText(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

// Values of HKCU\Software\Pelmo written for a test and put back (or deleted
// again) at the end.
class PelmoValues {
 public:
  ~PelmoValues() {
    HKEY key = Key();
    if (!key) return;
    for (const auto& [name, old] : saved_) {
      if (old) {
        RegSetValueExW(key, name.c_str(), 0, old->type, old->data.data(), static_cast<DWORD>(old->data.size()));
      } else {
        RegDeleteValueW(key, name.c_str());
      }
    }
    RegCloseKey(key);
  }
  void Number(const std::wstring& name, int32_t value) {
    Save(name);
    HKEY key = Key();
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }
  void Delete(const std::wstring& name) {
    Save(name);
    HKEY key = Key();
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
  }
  // As the application writes texts: the characters alone, no terminator.
  void Text(const std::wstring& name, const std::string& text) {
    Save(name);
    const std::wstring wide(text.begin(), text.end());
    HKEY key = Key();
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.data()),
                   static_cast<DWORD>(wide.size() * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  static std::optional<int32_t> Read(const std::wstring& name) {
    HKEY key = Key();
    if (!key) return std::nullopt;
    int32_t value = 0;
    DWORD size = sizeof(value), type = 0;
    const bool ok = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
  }
  static HWND Window(const std::wstring& name) {
    const auto value = Read(name);
    return value ? reinterpret_cast<HWND>(static_cast<intptr_t>(*value)) : nullptr;
  }
  // No program linked, and per-game switching as on a new machine (the
  // companion remembers the menu's choice under "Per-Game Switching").
  void NoLinks() {
    for (int n = 1; n <= 5; ++n) Number(L"Enable PF" + std::to_wstring(n) + L" Link", 0);
    Number(L"Per-Game Switching", 1);
  }

 private:
  struct Raw {
    DWORD type;
    std::vector<BYTE> data;
  };
  static HKEY Key() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return nullptr;
    }
    return key;
  }
  void Save(const std::wstring& name) {
    if (saved_.count(name)) return;
    std::optional<Raw> old;
    if (HKEY key = Key()) {
      DWORD type = 0, size = 0;
      if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        Raw r{type, std::vector<BYTE>(size)};
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, r.data.data(), &size) == ERROR_SUCCESS) {
          r.data.resize(size);
          old = r;
        }
      }
      RegCloseKey(key);
    }
    saved_[name] = old;
  }
  std::map<std::wstring, std::optional<Raw>> saved_;
};

// The process id of the window published as `Process Handle`, 0 for none.
inline DWORD PelmoProcessId() {
  HWND w = PelmoValues::Window(L"Process Handle");
  DWORD pid = 0;
  if (w && IsWindow(w)) GetWindowThreadProcessId(w, &pid);
  return pid;
}

// Brings a window of another process to the front and waits until it is.
inline bool Foreground(HWND window) {
  return WaitUntil(
      [&] {
        if (GetForegroundWindow() != window) {
          SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
          SetForegroundWindow(window);
        }
        return GetForegroundWindow() == window;
      },
      5000);
}

}  // namespace pelmo_tray_test
