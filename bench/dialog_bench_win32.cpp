// How long Pelmo's dialogs take to open and to close, against a plain dialog
// of the same size under the same Wine. Pelmo.exe runs on the virtual mouse
// with its configuration page shown; each dialog is opened with a real click
// (SendInput) on the control that opens it, and closed with a real click on
// its OK. Timed: from the click until the dialog is on screen and drawn (it
// and every visible control have nothing left to paint), and from the click
// on OK until the dialog is gone. The plain dialogs (pelmo_plain_dialogs.exe)
// are opened and closed the same way from a window of the page's size.
// Pelmo and plain runs alternate; prints each run, the medians and ratios.
//
// Usage: pelmo_dialog_bench [runs [program]]   (default 9 runs of Pelmo.exe;
// the program and pelmo_plain_dialogs.exe are looked for beside this one)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring Beside(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto start = Clock::now();
  while (Since(start) < timeoutMs) {
    if (condition()) return true;
    Sleep(1);
  }
  return condition();
}

struct Process {
  PROCESS_INFORMATION info{};
  bool Start(const std::wstring& command) {
    std::wstring line = command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info) != FALSE;
  }
  void Stop(HWND window, UINT msg, WPARAM wParam) {
    if (!info.hProcess) return;
    if (window) PostMessageW(window, msg, wParam, 0);
    if (WaitForSingleObject(info.hProcess, 15000) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    info = {};
  }
};

// A visible top-level window of the process with this title (any title when
// null), other than `except` and other than a tooltip.
HWND FindWindowOf(DWORD pid, const wchar_t* title, HWND except = nullptr) {
  struct Search {
    DWORD pid;
    const wchar_t* title;
    HWND except, found;
  } search{pid, title, except, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != s->pid || w == s->except || !IsWindowVisible(w)) return TRUE;
        // A tooltip that pops up under a resting pointer is no dialog.
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (std::wcscmp(cls, TOOLTIPS_CLASSW) == 0) return TRUE;
        if (s->title) {
          wchar_t text[64] = {};
          GetWindowTextW(w, text, 64);
          if (std::wcscmp(text, s->title) != 0) return TRUE;
        }
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// True when the window and its visible child windows have been painted since
// they were last invalidated.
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

void MoveTo(POINT target) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>((target.x * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>((target.y * 65536LL + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
  WaitUntil([&] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == target.x && p.y == target.y;
  }, 3000);
}

// Points at the control's centre, lets the window see the pointer there, and
// returns the moment of a click at that place.
Clock::time_point ClickAt(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Sleep(30);  // hover effects start on the move, not on the click
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  const auto start = Clock::now();
  SendInput(2, in, sizeof in[0]);
  return start;
}

bool BringToFront(HWND window) {
  return WaitUntil([&] {
    if (GetForegroundWindow() != window) {
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetForegroundWindow(window);
    }
    return GetForegroundWindow() == window;
  }, 5000);
}

struct Timing {
  double open = -1;   // click until drawn
  double close = -1;  // click on OK until gone
  SIZE size{};
};

// Opens a dialog of process `pid` by clicking `opener` of `owner`, waits
// until it is drawn, clicks its OK and waits until it is gone.
Timing OpenAndClose(DWORD pid, HWND owner, HWND opener) {
  Timing t;
  // The owner turns its controls back on only after the last dialog's
  // result is stored: a click before that would be lost.
  WaitUntil([&] { return IsWindowEnabled(owner) && IsWindowEnabled(opener) && FullyPainted(owner); }, 10000);
  HWND dialog = nullptr;
  Clock::time_point start;
  // Now and then a click under Wine reaches no window (it is counted
  // neither way): after 3 s without a dialog, the click is made again.
  for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
    BringToFront(owner);
    Sleep(100);
    start = ClickAt(opener);
    WaitUntil([&] { return (dialog = FindWindowOf(pid, nullptr, owner)) != nullptr; }, 3000);
  }
  if (!dialog) return t;
  if (!WaitUntil([&] { return FullyPainted(dialog); }, 10000)) return t;
  t.open = Since(start);
  RECT r{};
  GetWindowRect(dialog, &r);
  t.size = SIZE{r.right - r.left, r.bottom - r.top};
  Sleep(150);
  HWND ok = GetDlgItem(dialog, IDOK);
  if (!ok) return t;
  const auto closing = ClickAt(ok);
  if (!WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000)) return t;
  t.close = Since(closing);
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Kind {
  const char* name;
  int opener;  // the control of Pelmo's main window that opens it
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const Kind kinds[] = {
      {"sensitivity", 1009}, {"lighting", 1012}, {"power", 1746}, {"button plate", 1047}, {"macro editor", 1011},
  };
  constexpr int kKinds = sizeof kinds / sizeof kinds[0];

  std::wstring program = L"Pelmo.exe";
  if (argc > 2) program.assign(argv[2], argv[2] + std::strlen(argv[2]));

  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
  Process pelmo;
  if (!pelmo.Start(L"\"" + Beside(program.c_str()) + L"\"")) {
    std::printf("%ls did not start\n", program.c_str());
    return 1;
  }
  const DWORD pelmoId = pelmo.info.dwProcessId;
  HWND page = nullptr;
  // The configuration page: its profile buttons show once the profile is loaded.
  if (!WaitUntil([&] {
        page = FindWindowOf(pelmoId, L"Pelmo");
        return page && IsWindowVisible(GetDlgItem(page, 1130)) && IsWindowEnabled(GetDlgItem(page, 1009));
      }, 30000)) {
    std::printf("no configuration page\n");
    pelmo.Stop(nullptr, 0, 0);
    return 1;
  }

  // One unmeasured opening of each first: the first reads its pictures from
  // disk; it also gives the size of the plain dialog to compare with.
  std::wstring command = L"\"" + Beside(L"pelmo_plain_dialogs.exe") + L"\"";
  for (const Kind& k : kinds) {
    const Timing t = OpenAndClose(pelmoId, page, GetDlgItem(page, k.opener));
    if (t.close < 0) {
      std::printf("the %s dialog did not open and close\n", k.name);
      pelmo.Stop(page, WM_COMMAND, 57665);
      return 1;
    }
    command += L" " + std::to_wstring(t.size.cx) + L"x" + std::to_wstring(t.size.cy);
    std::printf("%s dialog: %ld x %ld\n", k.name, t.size.cx, t.size.cy);
  }

  Process plain;
  HWND host = nullptr;
  if (!plain.Start(command) ||
      !WaitUntil([&] { return (host = FindWindowOf(plain.info.dwProcessId, L"Plain host")) != nullptr; }, 10000)) {
    std::printf("pelmo_plain_dialogs.exe did not start\n");
    pelmo.Stop(page, WM_COMMAND, 57665);
    return 1;
  }
  for (int i = 0; i < kKinds; ++i) OpenAndClose(plain.info.dwProcessId, host, GetDlgItem(host, 100 + i));

  std::vector<double> open[kKinds], close[kKinds], plainOpen[kKinds], plainClose[kKinds];
  bool failed = false;
  for (int run = 0; run < runs && !failed; ++run) {
    for (int i = 0; i < kKinds && !failed; ++i) {
      Timing p, b;
      // Which of the two goes first alternates from run to run.
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == (run % 2 == 0))
          p = OpenAndClose(pelmoId, page, GetDlgItem(page, kinds[i].opener));
        else
          b = OpenAndClose(plain.info.dwProcessId, host, GetDlgItem(host, 100 + i));
      }
      std::printf("run %d, %s: open %.0f ms (plain %.0f ms), OK %.0f ms (plain %.0f ms)\n", run + 1, kinds[i].name,
                  p.open, b.open, p.close, b.close);
      if (p.open < 0 || p.close < 0 || b.open < 0 || b.close < 0) {
        std::printf("a dialog did not open or close within 10 s\n");
        failed = true;
        break;
      }
      open[i].push_back(p.open);
      close[i].push_back(p.close);
      plainOpen[i].push_back(b.open);
      plainClose[i].push_back(b.close);
    }
  }
  plain.Stop(host, WM_CLOSE, 0);
  pelmo.Stop(page, WM_COMMAND, 57665);
  if (failed) return 1;

  std::printf("\nmedians of %d runs      click -> drawn (plain, ratio)   OK -> gone (plain, ratio)\n", runs);
  for (int i = 0; i < kKinds; ++i) {
    const double o = Median(open[i]), po = Median(plainOpen[i]);
    const double c = Median(close[i]), pc = Median(plainClose[i]);
    std::printf("%-14s %8.0f ms (%4.0f ms, %.2f)   %8.0f ms (%4.0f ms, %.2f)\n", kinds[i].name, o, po,
                po > 0 ? o / po : 0.0, c, pc, pc > 0 ? c / pc : 0.0);
  }
  return 0;
}
