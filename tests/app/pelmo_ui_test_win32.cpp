// Pelmo.exe as a user meets it, under Wine with the virtual mouse: it starts
// on the configuration page with the mouse's active profile, a second start
// brings the first window forward and ends, and "-AUTOMATION" starts hidden
// until the "Show" command arrives. Buttons are pressed with real clicks; the
// "Show" and "Exit" commands come as other programs send them.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/pelmo_process_win32.h"
#include "platform/ui_driver_win32.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowSize;
using pelmo_test::ItemText;
using pelmo_test::OnConfigurationPage;
constexpr int kCmdShow = pelmo_test::kCmdShow;
constexpr int kCmdExit = pelmo_test::kCmdExit;
constexpr int kCloseButton = 1001;  // page 3's close: hides the window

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
  EXPECT_EQ(ItemText(w, 999), L"Please plug in the mouse to start configuring it.");
  // The picture buttons say only OK and Cancel: a line says what each does.
  EXPECT_EQ(ItemText(w, 998), L"OK: Pelmo waits for the mouse in the notification area. Cancel: quit Pelmo.");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, 998)));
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
  ASSERT_TRUE(pelmo::test::BringToFront(w));
  ASSERT_TRUE(pelmo::test::ClickItem(w, 1020)) << "1020 cannot be clicked";
  DWORD code = 99;
  ASSERT_TRUE(pelmo.WaitExit(20000, &code)) << "1020 did not end the program";
  EXPECT_EQ(code, 0u);
}

TEST_F(PelmoUiTest, SecondStartBringsTheFirstWindowForwardAndEnds) {
  Pelmo first;
  ASSERT_TRUE(first.Started());
  HWND w = nullptr;
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(w = first.Window()); }));
  ASSERT_TRUE(pelmo::test::BringToFront(w));
  ASSERT_TRUE(pelmo::test::ClickItem(w, kCloseButton)) << "1001 cannot be clicked";
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(w); }, 5000)) << "1001 did not hide the window";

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
