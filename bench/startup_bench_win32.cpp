// Start-up time of Pelmo.exe against a blank Win32 window of the same size,
// under the same Wine, in one run: the time from CreateProcess until the
// configuration page (960 x 660, profile buttons shown, the mouse's profile
// loaded from the virtual mouse) is visible, and until the blank window is;
// then until each is drawn (no window or control left with anything to
// paint). Runs alternate; prints each run, the medians and their ratios.
//
// Usage: pelmo_startup_bench [runs [program...]]   (default 9 runs of
// Pelmo.exe; the programs and pelmo_blank_window.exe are looked for beside
// this one). Several programs (two builds, say) alternate within each run and
// are each compared with the same blank window starts.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring Beside(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

struct Found {
  DWORD pid;
  const wchar_t* title;
  HWND window;
};

HWND FindVisible(DWORD pid, const wchar_t* title) {
  Found found{pid, title, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Found*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != f->pid || !IsWindowVisible(w)) return TRUE;
        wchar_t text[32] = {};
        GetWindowTextW(w, text, 32);
        if (std::wcscmp(text, f->title) != 0) return TRUE;
        RECT r{};
        GetWindowRect(w, &r);
        if (r.right - r.left != 960 || r.bottom - r.top != 660) return TRUE;
        f->window = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.window;
}

struct Times {
  double visible = -1;  // the window is on screen
  double drawn = -1;    // ... and neither it nor any control has anything left to paint
};

// True when the window and all its child windows have been painted since
// they were last invalidated (the system keeps no update region for them).
bool FullyPainted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool painted = true;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM p) -> BOOL {
        if (!IsWindowVisible(child) || !GetUpdateRect(child, nullptr, FALSE)) return TRUE;
        *reinterpret_cast<bool*>(p) = false;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&painted));
  return painted;
}

// Milliseconds from start to the window's appearance and until it is drawn;
// -1 on a time-out.
Times TimeToWindow(const std::wstring& exe, const wchar_t* title, bool configurationPage) {
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  Times times;
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return times;
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  HWND window = nullptr;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    window = FindVisible(info.dwProcessId, title);
    // Pelmo's page 3: its profile buttons are shown once the profile is loaded.
    if (window && (!configurationPage || IsWindowVisible(GetDlgItem(window, 1130)))) {
      times.visible = since();
      break;
    }
    Sleep(1);
  }
  while (times.visible >= 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    if (FullyPainted(window)) {
      times.drawn = since();
      break;
    }
    Sleep(1);
  }
  // Pelmo ends on its "Exit" command; the blank window on WM_CLOSE.
  if (window) PostMessageW(window, configurationPage ? WM_COMMAND : WM_CLOSE, configurationPage ? 57665 : 0, 0);
  if (WaitForSingleObject(info.hProcess, 15000) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
  // Each program named (default Pelmo.exe) takes its turn in every run, so
  // that two builds compared meet the same moments of a busy machine.
  std::vector<std::wstring> programs;
  for (int i = 2; i < argc; ++i) programs.push_back(Beside(std::wstring(argv[i], argv[i] + std::strlen(argv[i])).c_str()));
  if (programs.empty()) programs.push_back(Beside(L"Pelmo.exe"));
  const std::wstring blank = Beside(L"pelmo_blank_window.exe");
  const size_t count = programs.size();
  std::vector<std::vector<double>> page(count), pageDrawn(count);
  std::vector<double> empty, emptyDrawn;
  // One start of each first, unmeasured: the first start of a program reads
  // its image from disk.
  for (const auto& program : programs) TimeToWindow(program, L"Pelmo", true);
  TimeToWindow(blank, L"Blank", false);
  for (int i = 0; i < runs; ++i) {
    const Times b = TimeToWindow(blank, L"Blank", false);
    std::printf("run %d: blank window %.0f ms (drawn at %.0f ms)", i + 1, b.visible, b.drawn);
    bool failed = b.visible < 0 || b.drawn < 0;
    empty.push_back(b.visible);
    emptyDrawn.push_back(b.drawn);
    for (size_t k = 0; k < count; ++k) {
      // The order of the programs turns with the run.
      const size_t which = (k + static_cast<size_t>(i)) % count;
      const Times p = TimeToWindow(programs[which], L"Pelmo", true);
      std::printf(", %s%zu: page %.0f ms (drawn at %.0f ms)", count > 1 ? "program " : "", count > 1 ? which + 1 : 0,
                  p.visible, p.drawn);
      failed = failed || p.visible < 0 || p.drawn < 0;
      page[which].push_back(p.visible);
      pageDrawn[which].push_back(p.drawn);
    }
    std::printf("\n");
    if (failed) {
      std::printf("a window did not appear or was not drawn within 30 s\n");
      return 1;
    }
  }
  const double mb = Median(empty), db = Median(emptyDrawn);
  for (size_t k = 0; k < count; ++k) {
    if (count > 1) std::printf("program %zu: %ls\n", k + 1, programs[k].c_str());
    const double mp = Median(page[k]), dp = Median(pageDrawn[k]);
    std::printf("median of %d: configuration page %.0f ms, blank window %.0f ms, ratio %.2f\n", runs, mp, mb,
                mb > 0 ? mp / mb : 0.0);
    std::printf("median of %d, until drawn: configuration page %.0f ms, blank window %.0f ms, ratio %.2f\n", runs, dp,
                db, db > 0 ? dp / db : 0.0);
  }
  return 0;
}
