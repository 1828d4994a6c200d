// Runs inside the Wine prefix the setup was installed into, and reports what
// a user would see of the installed Pelmo:
//
//   installer_probe page3 <Pelmo.exe>      starts it from another folder and
//                                          waits for the configuration page
//   installer_probe page0-text <Pelmo.exe> starts it, waits for the page shown
//                                          without a mouse, prints its text
//   installer_probe start <Pelmo.exe>      starts it and leaves it running
//   installer_probe running                prints 1 while a Pelmo window exists
//   installer_probe click <Pelmo.exe> <id> starts it, waits for the
//                                          configuration page and clicks the
//                                          control with a real mouse click
//   installer_probe record <file> <arg>    writes arg to file (stands in for
//                                          the program that opens documents)
//   installer_probe foreign-window <file>  another program's window (an editor
//                                          with unsaved work) whose handle a
//                                          crashed companion left as `OSD
//                                          Handle`; writes each WM_CLOSE and
//                                          notice it gets to file, refuses to
//                                          close, ends after 30 s
//   installer_probe setup-declined <setup> runs the setup with its pages,
//                                          clicks through to Install, prints
//                                          the question it asks about the
//                                          running Pelmo and answers Cancel
//   installer_probe setup-pages <setup> [picture folder]
//                                          runs the setup with its pages and
//                                          goes through them with real clicks,
//                                          answering OK to a question; prints
//                                          each page's texts as one line
//                                          ("page: text | text ...", the
//                                          buttons of the wizard, a check box
//                                          with [x] or [ ] before its text),
//                                          leaves "Run Pelmo" as it is and
//                                          clicks Finish; saves a picture of
//                                          each page (page-<n>.bmp) when asked
//   installer_probe companion-running      prints 1 while the companion's
//                                          window exists
//   installer_probe pelmo-pid              prints the process id of the
//                                          running Pelmo (0 when none)
//
// Texts are printed as UTF-8. Exit code 0 when the expected state was seen.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui_driver_win32.h"

namespace {

constexpr int kCmdExit = 57665;

HWND FindPelmo(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
  } search{pid, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t title[64] = {}, cls[64] = {};
        GetWindowTextW(w, title, 64);
        GetClassNameW(w, cls, 64);
        if ((s->pid == 0 || owner == s->pid) && std::wstring(title) == L"Pelmo" &&
            std::wstring(cls) == L"#32770") {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

template <typename Condition>
bool WaitUntil(Condition condition, int ms = 40000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

SIZE WindowSize(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

bool OnPage(HWND w, int width, int visibleItem) {
  return w && IsWindowVisible(w) && WindowSize(w).cx == width && IsWindowVisible(GetDlgItem(w, visibleItem));
}

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Pelmo started from the root of drive C, so that neither the current folder
// nor anything but `Path` or its own folder can supply its files.
class Process {
 public:
  explicit Process(const std::wstring& exe) {
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &startup,
                              &info_) != FALSE;
  }
  ~Process() {
    if (!started_) return;
    if (keep_) {
      CloseHandle(info_.hThread);
      CloseHandle(info_.hProcess);
      return;
    }
    if (HWND w = FindPelmo(info_.dwProcessId)) PostMessageW(w, WM_COMMAND, kCmdExit, 0);
    if (WaitForSingleObject(info_.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool Started() const { return started_; }
  HWND Window() const { return FindPelmo(info_.dwProcessId); }
  void Keep() { keep_ = true; }

 private:
  bool started_ = false;
  bool keep_ = false;
  PROCESS_INFORMATION info_{};
};

// The top-level windows of a process.
std::vector<HWND> WindowsOf(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == s->pid && IsWindowVisible(w)) s->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Clicks a button of a dialog with the real mouse, as a user would.
bool ClickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button)) return false;
  pelmo::test::BringToFront(dialog);
  RECT r{};
  GetWindowRect(button, &r);
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &centre);
  pelmo::test::Click(dialog, centre.x, centre.y);
  return true;
}

// Runs the setup with its pages and stops at the question about running
// programs: Next on the welcome page, Install on the folder page, then the
// question's Cancel. Prints the question.
int SetupDeclined(const std::wstring& setup) {
  std::wstring command = L"\"" + setup + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "installer_probe: cannot start the setup\n");
    return 1;
  }
  std::wstring question;
  int pagesPassed = 0;
  const bool asked = WaitUntil(
      [&] {
        for (HWND w : WindowsOf(info.dwProcessId)) {
          // A message box holds its text in the static control 0xFFFF.
          wchar_t text[1024] = {};
          if (GetDlgItemTextW(w, 0xFFFF, text, 1024) > 0) {
            question = text;
            return ClickButton(w, IDCANCEL);
          }
          // The wizard's Next/Install button is 1; its page changes each click.
          if (pagesPassed < 2 && ClickButton(w, 1)) {
            ++pagesPassed;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
          }
        }
        return false;
      },
      60000);
  const bool ended = WaitForSingleObject(info.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  if (!asked) {
    std::fprintf(stderr, "installer_probe: the setup asked nothing (%d pages passed)\n", pagesPassed);
    return 1;
  }
  std::printf("%s\n", Utf8(question).c_str());
  return ended ? 0 : 1;
}

int Fail(const char* what);

// The texts a user reads on a wizard page: its static texts and check boxes
// (the page is a child dialog) and the wizard's own buttons.
std::wstring PageTexts(HWND wizard) {
  std::wstring out;
  struct Collect {
    std::wstring* out;
  } collect{&out};
  EnumChildWindows(
      wizard,
      [](HWND w, LPARAM p) -> BOOL {
        auto* c = reinterpret_cast<Collect*>(p);
        if (!IsWindowVisible(w)) return TRUE;
        wchar_t cls[32] = {}, text[1024] = {};
        GetClassNameW(w, cls, 32);
        GetWindowTextW(w, text, 1024);
        if (!text[0]) return TRUE;
        std::wstring item;
        if (_wcsicmp(cls, L"Static") == 0) {
          item = text;
        } else if (_wcsicmp(cls, L"Button") == 0) {
          const LONG style = GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK;
          if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX) {
            item = (SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"[x] " : L"[ ] ") + std::wstring(text);
          } else {
            item = L"<" + std::wstring(text) + L">";
          }
        }
        if (item.empty()) return TRUE;
        for (auto& ch : item)
          if (ch == L'\r' || ch == L'\n') ch = L' ';
        if (!c->out->empty()) *c->out += L" | ";
        *c->out += item;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&collect));
  return out;
}

// The screen under a window, as a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::wstring& file) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD rowBytes = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;
  head.bfOffBits = sizeof head + sizeof info.bmiHeader;
  head.bfSize = head.bfOffBits + rowBytes * static_cast<DWORD>(h);
  bool saved = false;
  if (FILE* f = _wfopen(file.c_str(), L"wb")) {
    saved = std::fwrite(&head, sizeof head, 1, f) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
            std::fwrite(bits, rowBytes * static_cast<DWORD>(h), 1, f) == 1;
    std::fclose(f);
  }
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

// Goes through the setup's pages as a user does: Next/Install/Upgrade/Finish
// (button 1) on each page, OK to a question. A page is read once its text
// stops changing.
int SetupPages(const std::wstring& setup, const std::wstring& pictures) {
  std::wstring command = L"\"" + setup + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return Fail("cannot start the setup");
  }
  int pages = 0;
  std::wstring last;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (WaitForSingleObject(info.hProcess, 300) == WAIT_TIMEOUT && std::chrono::steady_clock::now() < end) {
    for (HWND w : WindowsOf(info.dwProcessId)) {
      wchar_t question[1024] = {};
      if (GetDlgItemTextW(w, 0xFFFF, question, 1024) > 0) {
        std::printf("question: %s\n", Utf8(question).c_str());
        ClickButton(w, IDOK);
        break;
      }
      HWND next = GetDlgItem(w, 1);
      // The files page: its button waits until the files are in place.
      if (!next || !IsWindowEnabled(next)) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      const std::wstring texts = PageTexts(w);
      if (texts == last) continue;
      last = texts;
      ++pages;
      std::printf("page: %s\n", Utf8(texts).c_str());
      std::fflush(stdout);
      if (!pictures.empty()) {
        pelmo::test::BringToFront(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SaveWindowPicture(w, pictures + L"\\page-" + std::to_wstring(pages) + L".bmp");
      }
      ClickButton(w, 1);
      break;
    }
  }
  DWORD code = 1;
  const bool ended = WaitForSingleObject(info.hProcess, 5000) == WAIT_OBJECT_0;
  if (ended) GetExitCodeProcess(info.hProcess, &code);
  else TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ended && code == 0 ? 0 : Fail("the setup did not end well");
}

int Fail(const char* what) {
  std::fprintf(stderr, "installer_probe: %s\n", what);
  return 1;
}

}  // namespace

FILE* g_foreignLog = nullptr;

LRESULT CALLBACK ForeignProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const char* note = msg == WM_CLOSE ? "close" : msg == 0x9100 ? "osd-notice" : msg == 0x9101 ? "ui-notice" : nullptr;
  if (note && g_foreignLog) {
    std::fprintf(g_foreignLog, "%s %llu\n", note, static_cast<unsigned long long>(wParam));
    std::fflush(g_foreignLog);
  }
  if (msg == WM_CLOSE) return 0;  // unsaved work: it stays
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int ForeignWindow(const wchar_t* logFile) {
  g_foreignLog = _wfopen(logFile, L"wb");
  if (!g_foreignLog) return Fail("cannot write the log");
  WNDCLASSW cls{};
  cls.lpfnWndProc = ForeignProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"ForeignEditor";
  RegisterClassW(&cls);
  HWND window = CreateWindowExW(0, cls.lpszClassName, L"Untitled - Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                300, 200, nullptr, nullptr, cls.hInstance, nullptr);
  if (!window) return Fail("no window");
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  const DWORD value = static_cast<DWORD>(reinterpret_cast<uintptr_t>(window));
  RegSetValueExW(key, L"OSD Handle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  std::fprintf(g_foreignLog, "ready\n");
  std::fflush(g_foreignLog);
  const DWORD end = GetTickCount() + 30000;
  MSG msg;
  while (GetTickCount() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  std::fclose(g_foreignLog);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Fail("no command");
  const std::wstring command = argv[1];
  if (command == L"running") {
    std::printf("%d\n", FindPelmo(0) != nullptr ? 1 : 0);
    return 0;
  }
  if (command == L"record" && argc == 4) {
    FILE* f = _wfopen(argv[2], L"wb");
    if (!f) return Fail("cannot write the record");
    const std::string text = Utf8(argv[3]);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return 0;
  }
  if (command == L"foreign-window" && argc == 3) return ForeignWindow(argv[2]);
  if (command == L"companion-running") {
    std::printf("%d\n", FindWindowW(L"PelmoTrayHost", nullptr) != nullptr ? 1 : 0);
    return 0;
  }
  if (command == L"pelmo-pid") {
    DWORD pid = 0;
    if (HWND w = FindPelmo(0)) GetWindowThreadProcessId(w, &pid);
    std::printf("%lu\n", static_cast<unsigned long>(pid));
    return 0;
  }
  if (command == L"setup-pages" && (argc == 3 || argc == 4)) return SetupPages(argv[2], argc == 4 ? argv[3] : L"");
  if (argc < 3) return Fail("no program");
  if (command == L"setup-declined") return SetupDeclined(argv[2]);
  Process pelmo(argv[2]);
  if (!pelmo.Started()) return Fail("cannot start the program");
  if (command == L"page3") {
    if (!WaitUntil([&] { return OnPage(pelmo.Window(), 960, 1130); })) return Fail("no configuration page");
    std::printf("page3\n");
    return 0;
  }
  if (command == L"page0-text") {
    // Page 0 (no mouse) is 440 pixels wide and shows its Exit button 1020.
    if (!WaitUntil([&] { return OnPage(pelmo.Window(), 440, 1020); })) return Fail("no page without a mouse");
    wchar_t text[512] = {};
    GetDlgItemTextW(pelmo.Window(), 999, text, 512);
    std::printf("%s\n", Utf8(text).c_str());
    return 0;
  }
  if (command == L"start") {
    if (!WaitUntil([&] { return pelmo.Window() != nullptr; })) return Fail("no window");
    pelmo.Keep();
    return 0;
  }
  if (command == L"click" && argc == 4) {
    const int id = _wtoi(argv[3]);
    if (!WaitUntil([&] { return OnPage(pelmo.Window(), 960, 1130); })) return Fail("no configuration page");
    HWND window = pelmo.Window();
    HWND item = GetDlgItem(window, id);
    if (!item || !IsWindowVisible(item)) return Fail("no such control");
    pelmo::test::BringToFront(window);
    RECT r{};
    GetWindowRect(item, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(window, &centre);
    pelmo::test::Click(window, centre.x, centre.y);
    // Give the shell time to start the program that opens the document.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return 0;
  }
  return Fail("unknown command");
}
