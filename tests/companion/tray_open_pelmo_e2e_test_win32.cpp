// The companion's "Open Pelmo" and "Exit Pelmo", chosen in its icon's menu
// with a real right click and keys: without Pelmo.exe beside it the
// companion says so; with Pelmo running, Exit Pelmo ends it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tray_harness_win32.h"

namespace {

using namespace pelmo_tray_test;

constexpr UINT kTrayIconMessage = WM_APP + 1;
constexpr const wchar_t* kNoticeClass = L"PelmoOsdNotice";
constexpr const wchar_t* kTrayClass = L"PelmoTrayHost";
constexpr int kCmdExit = 57665;

std::wstring TrayPath() { return WinPath(PELMO_TRAY_PATH); }
std::wstring HookPath() { return WinPath(PELMO_HOOK_PATH); }
std::wstring PelmoPath() { return WinPath(PELMO_EXE_PATH); }

void Tap(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &in[0], sizeof(INPUT));
  Sleep(60);
  SendInput(1, &in[1], sizeof(INPUT));
  Sleep(150);
}

void RightClick(POINT at) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3]{};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  in[0].mi.dx = static_cast<LONG>((at.x * 65536LL + w - 1) / w);
  in[0].mi.dy = static_cast<LONG>((at.y * 65536LL + h - 1) / h);
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(1, &in[0], sizeof(INPUT));
  Sleep(100);
  SendInput(1, &in[1], sizeof(INPUT));
  Sleep(50);
  SendInput(1, &in[2], sizeof(INPUT));
}

class TrayOpenPelmo : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    values_.Number(L"Process Handle", -1);
    values_.Number(L"OSD Handle", -1);
  }
  void TearDown() override {
    if (tray_ && tray_->Running()) PostMessageW(TrayWindow(), WM_CLOSE, 0, 0);
    if (tray_) tray_->WaitExit(5000);
  }
  void StartTray(const std::wstring& exe) {
    tray_.emplace(exe, L"/Logon", FolderOf(exe));
    ASSERT_TRUE(tray_->Started());
    ASSERT_TRUE(WaitUntil([&] { return TrayWindow() != nullptr; }, 10000)) << "no companion window";
    Sleep(500);
  }
  HWND TrayWindow() const { return FindProcessWindow(tray_->Id(), kTrayClass, false); }
  HWND Notice() const { return FindProcessWindow(tray_->Id(), kNoticeClass); }
  // The icon's menu: a real right click on the icon in Wine's notification
  // area; the shell's message for that click where the area is not shown.
  HWND OpenMenu() {
    HWND menu = nullptr;
    auto menuOpen = [&] { return (menu = FindProcessWindow(tray_->Id(), L"#32768")) != nullptr; };
    HWND area = FindWindowW(nullptr, L"Wine System Tray");
    if (area && IsWindowVisible(area)) {
      POINT icon{10, 10};
      ClientToScreen(area, &icon);
      RightClick(icon);
      if (WaitUntil(menuOpen, 2000)) return menu;
    }
    PostMessageW(TrayWindow(), kTrayIconMessage, 1, WM_RBUTTONUP);
    WaitUntil(menuOpen, 5000);
    return menu;
  }

  PelmoValues values_;
  std::optional<Process> tray_;
};

TEST_F(TrayOpenPelmo, OpenPelmoWithoutPelmoExeSaysSoAndNamesTheFile) {
  // The companion and its hook library in a folder of their own, without
  // Pelmo.exe.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path folder = std::filesystem::path(temp) / L"pelmo-tray-alone";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(TrayPath(), folder / L"PelmoTray.exe");
  std::filesystem::copy_file(HookPath(), folder / L"PelmoHook.dll");
  StartTray((folder / L"PelmoTray.exe").wstring());
  ASSERT_TRUE(OpenMenu()) << "no menu";
  Tap(VK_DOWN);  // the first item: Open Pelmo
  Tap(VK_RETURN);
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notice = Notice()) != nullptr; }, 5000)) << "Open Pelmo said nothing";
  const std::wstring text = WindowText(notice);
  EXPECT_EQ(text.rfind(L"Pelmo could not be started", 0), 0u) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"pelmo-tray-alone\\Pelmo.exe"), std::wstring::npos);
  PostMessageW(TrayWindow(), WM_CLOSE, 0, 0);
  tray_->WaitExit(5000);
  std::filesystem::remove_all(folder);
}

TEST_F(TrayOpenPelmo, ExitPelmoInTheMenuEndsTheRunningPelmo) {
  Process pelmo(PelmoPath(), L"", FolderOf(PelmoPath()));
  ASSERT_TRUE(pelmo.Started());
  ASSERT_TRUE(WaitUntil([&] { return IsWindow(PelmoValues::Window(L"Process Handle")) != FALSE; }, 30000))
      << "Pelmo published no window";
  StartTray(TrayPath());
  ASSERT_TRUE(OpenMenu()) << "no menu";
  // Open Pelmo, Switch profiles by game, a line, Exit Pelmo, Quit.
  Tap(VK_UP);
  Tap(VK_UP);
  Tap(VK_RETURN);
  const auto code = pelmo.WaitExit(15000);
  if (!code) PostMessageW(PelmoValues::Window(L"Process Handle"), WM_COMMAND, kCmdExit, 0);
  ASSERT_TRUE(code.has_value()) << "Pelmo still runs";
  EXPECT_TRUE(tray_->Running()) << "the companion itself stays";
}

}  // namespace
