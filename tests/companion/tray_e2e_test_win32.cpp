// PelmoTray.exe under Wine, end to end: the hook library's dispatch reaches
// the virtual mouse through the main window it starts hidden; every display
// notification becomes a notice that leaves the focus alone; a second start,
// the menu and quitting; and a planted PelmoHook.dll is never loaded.
// Screenshots of the notices and the menu go to shots/ in the test folder.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "companion/tray_harness_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using namespace pelmo_tray_test;

constexpr UINT kOsdNotify = 0x9100;
constexpr int kCmdExit = 57665;
constexpr const wchar_t* kNoticeClass = L"PelmoOsdNotice";
constexpr const wchar_t* kTrayClass = L"PelmoTrayHost";

std::wstring TrayPath() { return WinPath(PELMO_TRAY_PATH); }
std::wstring HelperPath() { return WinPath(PELMO_TEST_WINDOW_PATH); }
std::wstring PlantedPath() { return WinPath(PELMO_PLANTED_DLL_PATH); }
std::filesystem::path TestFolder() { return std::filesystem::current_path(); }

// Saves the screen rectangle of a window as a 24-bit BMP; returns the share
// of pixels that are the notice's accent red or light text (something drawn).
double SaveScreenshot(HWND window, const std::filesystem::path& file) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return 0;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> pixels(static_cast<size_t>(stride) * h);
  GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  std::filesystem::create_directories(file.parent_path());
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  int drawn = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const BYTE* p = &pixels[static_cast<size_t>(y) * stride + x * 3];  // B, G, R
      const bool red = p[2] > 150 && p[1] < 60 && p[0] < 80;
      const bool light = p[0] > 120 && p[1] > 120 && p[2] > 120;
      if (red || light) ++drawn;
    }
  }
  return static_cast<double>(drawn) / (w * h);
}

void Tap(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(100);
}

// Ends the Pelmo.exe a test left running (started by the companion).
void EndPelmo() {
  const DWORD pid = PelmoProcessId();
  if (!pid) return;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  PostMessageW(PelmoValues::Window(L"Process Handle"), WM_COMMAND, kCmdExit, 0);
  if (process && WaitForSingleObject(process, 10000) == WAIT_TIMEOUT) TerminateProcess(process, 9);
  if (process) CloseHandle(process);
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    EndPelmo();
    values_.NoLinks();
    values_.Number(L"Process Handle", -1);
    values_.Number(L"OSD Handle", -1);
  }
  void TearDown() override {
    if (tray_ && tray_->Running()) PostMessageW(TrayWindow(), WM_CLOSE, 0, 0);
    if (tray_) tray_->WaitExit(5000);
    EndPelmo();
  }

  // Starts the companion (quietly, as at logon) and waits for its window.
  void StartTray(const std::wstring& arguments = L"/Logon") {
    tray_.emplace(TrayPath(), arguments, FolderOf(TrayPath()));
    ASSERT_TRUE(tray_->Started());
    ASSERT_TRUE(WaitUntil([&] { return IsWindow(PelmoValues::Window(L"OSD Handle")) != FALSE; }, 10000))
        << "no OSD Handle published";
  }
  HWND TrayWindow() const { return FindProcessWindow(tray_->Id(), kTrayClass, false); }
  HWND Notice() const { return FindProcessWindow(tray_->Id(), kNoticeClass); }

  // Opens the icon's menu with a real right click on the icon in Wine's own
  // notification area (icons from the left, in the order added). Null, and
  // the test fails, when there is no area to click or the click opens no
  // menu: a user would have no menu either.
  HWND OpenMenu() {
    HWND menu = nullptr;
    auto menuOpen = [&] { return (menu = FindProcessWindow(tray_->Id(), L"#32768")) != nullptr; };
    HWND area = nullptr;
    if (!WaitUntil([&] { return (area = FindWindowW(nullptr, L"Wine System Tray")) && IsWindowVisible(area); },
                   5000)) {
      ADD_FAILURE() << "no notification area shows the icon";
      return nullptr;
    }
    POINT icon{10, 10};  // the first icon, in the client area
    ClientToScreen(area, &icon);
    RightClick(icon);
    if (!WaitUntil(menuOpen, 5000)) ADD_FAILURE() << "a right click on the icon opened no menu";
    return menu;
  }
  static void RightClick(POINT at) {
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

  PelmoValues values_;
  std::optional<Process> tray_;
};

// ---------------------------------------------------------------- dispatch

TEST_F(TrayTest, ForegroundGameSwitchesTheMouseThroughTheHiddenMainWindow) {
  // The "game": a copy of the test window under another name, linked to
  // profile 3 (`UI PF3 Link`); the helper itself is another program.
  const std::filesystem::path gameFolder = TestFolder() / "game";
  std::filesystem::create_directories(gameFolder);
  const std::filesystem::path gameExe = gameFolder / "game.exe";
  std::filesystem::remove(gameExe);
  std::filesystem::copy_file(std::filesystem::path(HelperPath()), gameExe);
  Process other(HelperPath(), L"");
  Process game(gameExe.wstring(), L"");
  HWND otherWindow = nullptr, gameWindow = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    otherWindow = FindProcessWindow(other.Id(), L"PelmoTrayTestWindow");
    gameWindow = FindProcessWindow(game.Id(), L"PelmoTrayTestWindow");
    return otherWindow && gameWindow;
  }, 10000));
  values_.Text(L"UI PF3 Link", game.ImagePath());
  values_.Number(L"Enable PF3 Link", 1);
  ASSERT_TRUE(Foreground(otherWindow));
  StartTray();

  // The main window, once it runs, is never shown.
  bool mainShown = false;
  auto watchMain = [&] {
    HWND main = PelmoValues::Window(L"Process Handle");
    if (main && IsWindow(main) && IsWindowVisible(main)) mainShown = true;
  };
  std::optional<pelmo::CVirtualMouseControl> control;
  auto runningProfile = [&]() -> int {
    watchMain();
    if (!control) {
      const DWORD pid = PelmoProcessId();
      if (!pid) return -1;
      control.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pid), 10000));
    }
    return control->RunningProfile(0).value_or(-1);
  };

  // Cold: the first check comes 5 s after Install, then the companion starts
  // Pelmo.exe hidden, has it connect and hands it the switch.
  ASSERT_TRUE(Foreground(gameWindow));
  ASSERT_TRUE(WaitUntil([&] { return runningProfile() == 2; }, 30000)) << "profile 3 never reached the mouse";
  EXPECT_EQ(control->Peek(0, 0x0019, 1).value_or(std::vector<uint8_t>{0xFF}).at(0) & 0x0F, 2);
  EXPECT_FALSE(mainShown) << "the main window was shown";
  // Started for the game, the hidden main window leaves the keyboard with it.
  EXPECT_EQ(GetForegroundWindow(), gameWindow) << "the hidden main window took the focus from the game";
  // The main window tells the companion, which says so on screen.
  EXPECT_TRUE(WaitUntil([&] {
    HWND notice = Notice();
    return notice && WindowText(notice).rfind(L"Profile 3", 0) == 0;
  }, 5000));

  // Warm: the other program linked to profile 2, then back to the game;
  // each switch within 2 s of the foreground change.
  values_.Text(L"UI PF2 Link", other.ImagePath());
  values_.Number(L"Enable PF2 Link", 1);
  for (auto [window, profile] : {std::pair{otherWindow, 1}, std::pair{gameWindow, 2}}) {
    ASSERT_TRUE(Foreground(window));
    const DWORD start = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return runningProfile() == profile; }, 5000)) << profile;
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_LE(elapsed, 2000u) << "profile " << profile + 1;
    std::printf("foreground change to profile %d on the mouse: %lu ms\n", profile + 1,
                static_cast<unsigned long>(elapsed));
  }
  EXPECT_EQ(control->Peek(0, 0x0019, 1).value_or(std::vector<uint8_t>{0xFF}).at(0) & 0x0F, 2);

  // Links switched off: nothing changes.
  values_.Number(L"Enable PF2 Link", 0);
  values_.Number(L"Enable PF3 Link", 0);
  ASSERT_TRUE(Foreground(otherWindow));
  WaitUntil([&] { return runningProfile() != 2; }, 2500);
  ASSERT_TRUE(Foreground(gameWindow));
  WaitUntil([&] { return runningProfile() != 2; }, 2500);
  EXPECT_EQ(runningProfile(), 2);

  // Quit from the menu: -1 as `OSD Handle`, and the hook is gone: the link
  // switched on again changes nothing any more.
  ASSERT_TRUE(Foreground(otherWindow));
  ASSERT_NE(OpenMenu(), nullptr) << "no menu";
  Tap(VK_UP);  // the last item: Quit
  Tap(VK_RETURN);
  EXPECT_EQ(tray_->WaitExit(5000).value_or(99), 0u) << "the companion did not quit";
  EXPECT_EQ(PelmoValues::Read(L"OSD Handle").value_or(0), -1);
  values_.Number(L"Enable PF2 Link", 1);
  WaitUntil([&] { return runningProfile() != 2; }, 3000);
  EXPECT_EQ(runningProfile(), 2) << "a switch after quitting";
  EXPECT_FALSE(mainShown) << "the main window was shown";
}

// ---------------------------------------------------------------- notices

struct NoticeCase {
  UINT code;
  LPARAM lParam;
  const wchar_t* caption;
  const char* shot;
};

TEST_F(TrayTest, EveryNotificationCodeShowsItsNoticeWithoutTakingTheFocus) {
  // Pelmo publishes the name of each profile it shows; profile 2 is
  // "Sniper", profile 5 has none. The mouse keeps X first in each pair.
  values_.Text(L"PF1 Name", "Sniper");
  values_.Delete(L"PF4 Name");
  values_.Number(L"DPI Y First", 0);

  Process other(HelperPath(), L"");
  HWND otherWindow = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (otherWindow = FindProcessWindow(other.Id(), L"PelmoTrayTestWindow")); },
                        10000));
  StartTray();
  HWND display = PelmoValues::Window(L"OSD Handle");
  ASSERT_EQ(display, TrayWindow());

  const NoticeCase cases[] = {
      {1, (32 << 16) | (32 << 8) | (1 << 4) | 2, L"Profile 2 \u00B7 Level 3 \u2014 1600 DPI", "notice-sensitivity"},
      {1, (16 << 16) | (32 << 8) | (0 << 4) | 0, L"Profile 1 \u00B7 Level 1 \u2014 X 1600 / Y 800 DPI",
       "notice-sensitivity-xy"},
      {2, 3, L"Extra button 1", "notice-extra-button"},
      {2, 4, L"Extra button 2", nullptr},
      {6, 1, L"Profile 2 \u2014 Sniper", "notice-profile"},
      {6, 4, L"Profile 5", nullptr},
      {7, 0x2601, L"Mouse connected \u2014 Wireless Korvo Gaming Mouse", "notice-mouse"},
      {10, 1, L"Lighting: battle mode", "notice-lighting-battle"},
      {10, 0, L"Lighting: normal mode", nullptr},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " lParam " << c.lParam);
    // Let the last notice fade out first.
    ASSERT_TRUE(WaitUntil([&] { return Notice() == nullptr; }, 4000));
    ASSERT_TRUE(Foreground(otherWindow));
    const HWND before = GetForegroundWindow();
    ASSERT_TRUE(PostMessageW(display, kOsdNotify, c.code, c.lParam));
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = Notice()) != nullptr; }, 3000)) << "no notice";
    const DWORD shownAt = GetTickCount();
    EXPECT_EQ(WindowText(notice), c.caption);
    Sleep(150);  // drawn
    const std::string shot = std::string(c.shot ? c.shot : "notice") + ".bmp";
    const double drawn = SaveScreenshot(notice, TestFolder() / "shots" / shot);
    EXPECT_GT(drawn, 0.02) << "nothing drawn";
    EXPECT_EQ(GetForegroundWindow(), before) << "the notice took the focus";
    // Above everything, no activation, clicks pass through to the window below.
    const LONG_PTR ex = GetWindowLongPtrW(notice, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
    EXPECT_TRUE(ex & WS_EX_TRANSPARENT);
    RECT r{};
    GetWindowRect(notice, &r);
    EXPECT_NE(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), notice);
    // It fades after about 1.5 s.
    EXPECT_TRUE(WaitUntil([&] { return Notice() == nullptr; }, 4000)) << "the notice stays";
    const DWORD shownFor = GetTickCount() - shownAt;
    EXPECT_GE(shownFor, 1300u);
    EXPECT_LE(shownFor, 3000u);
    EXPECT_EQ(GetForegroundWindow(), before);
  }
  // Codes and arguments no sender posts show nothing.
  for (auto [code, lParam] : {std::pair<UINT, LPARAM>{3, 0}, {6, 5}, {7, 0x1234}, {10, 7}, {2, 9}}) {
    PostMessageW(display, kOsdNotify, code, lParam);
  }
  WaitUntil([&] { return Notice() != nullptr; }, 1500);
  EXPECT_EQ(Notice(), nullptr);

  // A mouse that keeps Y first in each pair: the first value is Y.
  values_.Number(L"DPI Y First", 1);
  PostMessageW(display, kOsdNotify, 1, (16 << 16) | (32 << 8));
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notice = Notice()) != nullptr; }, 3000));
  EXPECT_EQ(WindowText(notice), L"Profile 1 \u00B7 Level 1 \u2014 X 800 / Y 1600 DPI");
}

// The companion speaks the language of the application's language file; the
// test runs once per system language (CTest sets the locale and names the
// language in PELMO_EXPECT_LANGUAGE: a system that came up in another one
// fails, it does not pass in English).
TEST_F(TrayTest, NoticesSpeakTheApplicationsLanguage) {
  const LANGID id = GetSystemDefaultLangID();
  const wchar_t* expected = L"Lighting: battle mode";
  if ((id & 0x3FF) == LANG_GERMAN) expected = L"Beleuchtung: Kampfmodus";
  if ((id & 0x3FF) == LANG_FRENCH) expected = L"\u00C9clairage : mode combat";
  if ((id & 0x3FF) == LANG_JAPANESE) {
    expected = L"\u30e9\u30a4\u30c6\u30a3\u30f3\u30b0: \u30d0\u30c8\u30eb\u30e2\u30fc\u30c9";
  }
  if ((id & 0x3FF) == LANG_RUSSIAN) {
    expected = L"\u041f\u043e\u0434\u0441\u0432\u0435\u0442\u043a\u0430: \u0431\u043e\u0435\u0432\u043e\u0439 "
               L"\u0440\u0435\u0436\u0438\u043c";
  }
  char wanted[8] = {};
  if (GetEnvironmentVariableA("PELMO_EXPECT_LANGUAGE", wanted, sizeof wanted) > 0) {
    const std::string code = wanted;
    const WORD language = code == "de"   ? LANG_GERMAN
                          : code == "fr" ? LANG_FRENCH
                          : code == "ja" ? LANG_JAPANESE
                          : code == "ru" ? LANG_RUSSIAN
                                         : LANG_ENGLISH;
    ASSERT_EQ(id & 0x3FF, language) << "the system language is not the one this entry is for (" << code << ")";
  }
  StartTray();
  PostMessageW(PelmoValues::Window(L"OSD Handle"), kOsdNotify, 10, 1);
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notice = Notice()) != nullptr; }, 3000));
  EXPECT_EQ(WindowText(notice), expected) << "language id 0x" << std::hex << id;
  SaveScreenshot(notice, TestFolder() / "shots" / ("notice-lang-" + std::to_string(id & 0x3FF) + ".bmp"));
}

// ---------------------------------------------------------------- start, menu, quit

TEST_F(TrayTest, SecondStartEndsAtOnceAndQuitWritesMinusOne) {
  StartTray();
  HWND first = PelmoValues::Window(L"OSD Handle");
  Process second(TrayPath(), L"");
  EXPECT_EQ(second.WaitExit(3000).value_or(99), 0u) << "the second start did not end";
  EXPECT_EQ(PelmoValues::Window(L"OSD Handle"), first);
  EXPECT_TRUE(tray_->Running());
  // The documented switch for the installer: /Quit ends the one that runs.
  Process quit(TrayPath(), L"/Quit");
  EXPECT_EQ(quit.WaitExit(3000).value_or(99), 0u);
  EXPECT_EQ(tray_->WaitExit(5000).value_or(99), 0u);
  EXPECT_EQ(PelmoValues::Read(L"OSD Handle").value_or(0), -1);
  // Nothing runs now: /Quit says so.
  Process nothing(TrayPath(), L"/Quit");
  EXPECT_EQ(nothing.WaitExit(3000).value_or(99), 1u);
}

TEST_F(TrayTest, MenuOpensPelmoAndTurnsPerGameSwitchingOff) {
  Process other(HelperPath(), L"");
  HWND otherWindow = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (otherWindow = FindProcessWindow(other.Id(), L"PelmoTrayTestWindow")); },
                        10000));
  StartTray();
  ASSERT_TRUE(Foreground(otherWindow));
  HWND menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  Sleep(300);
  RECT r{};
  GetWindowRect(menu, &r);
  SaveScreenshot(menu, TestFolder() / "shots" / "tray-menu.bmp");
  // Second item: per-game switching off, which says so.
  Tap(VK_DOWN);
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  HWND notice = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notice = Notice()) != nullptr; }, 3000));
  EXPECT_EQ(WindowText(notice), L"Per-game profiles off");
  // Remembered: a companion started anew (as at the next logon) starts with
  // switching off, so the same item turns it on again.
  EXPECT_EQ(PelmoValues::Read(L"Per-Game Switching").value_or(-1), 0);
  PostMessageW(TrayWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(tray_->WaitExit(5000).has_value());
  StartTray();
  ASSERT_TRUE(Foreground(otherWindow));
  ASSERT_NE(OpenMenu(), nullptr);
  Tap(VK_DOWN);
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] {
    notice = Notice();
    return notice && WindowText(notice) == L"Per-game profiles on";
  }, 3000)) << "switching was not remembered as off";
  EXPECT_EQ(PelmoValues::Read(L"Per-Game Switching").value_or(-1), 1);
  // First item: with no Pelmo running, it is started and shows its window.
  ASSERT_NE(OpenMenu(), nullptr);
  Tap(VK_DOWN);
  Tap(VK_RETURN);
  HWND main = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    main = PelmoValues::Window(L"Process Handle");
    return main && IsWindow(main) && IsWindowVisible(main);
  }, 20000)) << "Pelmo did not open";
}

// ---------------------------------------------------------------- library planting

// The module path of PelmoHook.dll in a process, empty when not loaded.
std::wstring LoadedHookPath(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return L"?";
  HMODULE modules[512];
  DWORD bytes = 0;
  std::wstring found;
  if (EnumProcessModules(process, modules, sizeof(modules), &bytes)) {
    for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
      wchar_t path[MAX_PATH] = {};
      GetModuleFileNameExW(process, modules[i], path, MAX_PATH);
      std::wstring p = path;
      const std::wstring name = p.substr(p.find_last_of(L'\\') + 1);
      if (_wcsicmp(name.c_str(), L"PelmoHook.dll") == 0) found = p;
    }
  }
  CloseHandle(process);
  return found;
}

TEST_F(TrayTest, APlantedHookLibraryIsNeverLoaded) {
  const std::filesystem::path root = TestFolder() / "planting";
  std::filesystem::remove_all(root);
  const std::filesystem::path app = root / "app", current = root / "current", onPath = root / "onpath";
  for (const auto& d : {app, current, onPath}) std::filesystem::create_directories(d);
  const auto copy = [](const std::wstring& from, const std::filesystem::path& to) {
    std::filesystem::copy_file(std::filesystem::path(from), to);
  };
  copy(TrayPath(), app / "PelmoTray.exe");
  copy(PlantedPath(), current / "PelmoHook.dll");
  copy(PlantedPath(), onPath / "PelmoHook.dll");
  wchar_t oldPath[8192] = {};
  GetEnvironmentVariableW(L"PATH", oldPath, 8192);
  SetEnvironmentVariableW(L"PATH", (onPath.wstring() + L";" + oldPath).c_str());

  // No library beside the program: it runs without per-game switching and
  // takes none of the planted ones.
  {
    Process tray((app / "PelmoTray.exe").wstring(), L"/Logon", current.wstring());
    ASSERT_TRUE(WaitUntil([&] { return IsWindow(PelmoValues::Window(L"OSD Handle")) != FALSE; }, 10000));
    Sleep(500);
    EXPECT_EQ(LoadedHookPath(tray.Id()), L"");
    PostMessageW(PelmoValues::Window(L"OSD Handle"), WM_CLOSE, 0, 0);
    EXPECT_TRUE(tray.WaitExit(5000).has_value());
  }
  // The real library beside it is the one loaded.
  copy(WinPath(PELMO_HOOK_PATH), app / "PelmoHook.dll");
  {
    Process tray((app / "PelmoTray.exe").wstring(), L"/Logon", current.wstring());
    ASSERT_TRUE(WaitUntil([&] { return IsWindow(PelmoValues::Window(L"OSD Handle")) != FALSE; }, 10000));
    Sleep(500);
    const std::wstring loaded = LoadedHookPath(tray.Id());
    EXPECT_EQ(_wcsicmp(loaded.c_str(), (app / "PelmoHook.dll").wstring().c_str()), 0)
        << std::string(loaded.begin(), loaded.end());
    PostMessageW(PelmoValues::Window(L"OSD Handle"), WM_CLOSE, 0, 0);
    EXPECT_TRUE(tray.WaitExit(5000).has_value());
  }
  SetEnvironmentVariableW(L"PATH", oldPath);
  EXPECT_FALSE(std::filesystem::exists(current / "planted-loaded.txt")) << "the library of the current folder loaded";
  EXPECT_FALSE(std::filesystem::exists(onPath / "planted-loaded.txt")) << "the library on the PATH loaded";
}

}  // namespace
