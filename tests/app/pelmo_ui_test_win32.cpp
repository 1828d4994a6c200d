// Pelmo.exe as a user meets it, under Wine with the virtual mouse: it starts
// on the configuration page with the mouse's active profile, a second start
// brings the first window forward and ends, and "-AUTOMATION" starts hidden
// until the "Show" command arrives.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kCmdShow = 32774;
constexpr int kCmdExit = 57665;
constexpr int kHideButton = 1005;

std::wstring PelmoPath() {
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

template <typename Condition>
bool WaitFor(Condition condition, int ms = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

SIZE WindowSize(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

std::wstring ItemText(HWND w, int id) {
  wchar_t text[128] = {};
  GetDlgItemTextW(w, id, text, 128);
  return text;
}

// Page 3 is the 960 x 660 configuration page with its profile buttons shown.
bool OnConfigurationPage(HWND w) {
  const SIZE size = WindowSize(w);
  return w && IsWindowVisible(w) && size.cx == 960 && size.cy == 660 && IsWindowVisible(GetDlgItem(w, 1130));
}

class PelmoUiTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1"); }
};

TEST_F(PelmoUiTest, StartsOnTheConfigurationPageWithProfileOne) {
  Pelmo pelmo;
  ASSERT_TRUE(pelmo.Started());
  HWND w = nullptr;
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(w = pelmo.Window()); })) << "no configuration page";
  EXPECT_TRUE(WaitFor([&] { return ItemText(w, 1098) == L"Profile#1"; }, 5000)) << ItemText(w, 1098).c_str();
  // Page 0's controls are hidden; nothing is pending, so Apply is off.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, 1020)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 1013)));
  DWORD code = 99;
  PostMessageW(w, WM_COMMAND, kCmdExit, 0);
  ASSERT_TRUE(pelmo.WaitExit(20000, &code));
  EXPECT_EQ(code, 0u);
}

TEST_F(PelmoUiTest, WithoutAMouseShowsThePlugInPageAndExitsByItsButton) {
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"");  // Wine's own HID stack: no mouse
  Pelmo pelmo;
  ASSERT_TRUE(pelmo.Started());
  HWND w = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    w = pelmo.Window();
    const SIZE size = WindowSize(w);
    return w && IsWindowVisible(w) && size.cx == 440 && size.cy == 200;
  })) << "no plug-in page";
  EXPECT_EQ(ItemText(w, 999), L"Please plug-in Gaming Device to start the AP configuration!");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, 1005)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, 1020)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, 1130)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, 1013)));
  // No message box: the main window is the process's only visible window.
  int visible = 0;
  struct Count {
    DWORD pid;
    int* visible;
  } count{pelmo.Id(), &visible};
  EnumWindows(
      [](HWND x, LPARAM p) -> BOOL {
        auto* c = reinterpret_cast<Count*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(x, &pid);
        if (pid == c->pid && IsWindowVisible(x)) ++*c->visible;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(visible, 1);
  PostMessageW(w, WM_COMMAND, 1020, 0);
  DWORD code = 99;
  ASSERT_TRUE(pelmo.WaitExit(20000, &code)) << "1020 did not end the program";
  EXPECT_EQ(code, 0u);
}

TEST_F(PelmoUiTest, SecondStartBringsTheFirstWindowForwardAndEnds) {
  Pelmo first;
  ASSERT_TRUE(first.Started());
  HWND w = nullptr;
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(w = first.Window()); }));
  PostMessageW(w, WM_COMMAND, kHideButton, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(w); }, 5000)) << "1005 did not hide the window";

  Pelmo second;
  ASSERT_TRUE(second.Started());
  DWORD code = 99;
  ASSERT_TRUE(second.WaitExit(30000, &code)) << "the second start kept running";
  EXPECT_EQ(second.Window(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(w); }, 10000)) << "the first window stayed hidden";
}

TEST_F(PelmoUiTest, AutomationSwitchStartsHiddenUntilShow) {
  Pelmo pelmo(L"-AUTOMATION");
  ASSERT_TRUE(pelmo.Started());
  HWND w = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (w = pelmo.Window()) != nullptr; }));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_FALSE(IsWindowVisible(w)) << "visible although started with -AUTOMATION";
  EXPECT_NE(WindowSize(w).cx, 960) << "connected before Show";
  PostMessageW(w, WM_COMMAND, kCmdShow, 0);
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(w); })) << "Show did not connect and show page 3";
}

}  // namespace
