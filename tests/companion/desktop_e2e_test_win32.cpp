// The three programs together under Wine, driven as a user drives them: real
// clicks on Pelmo's window, real keys, programs brought to the front, the
// virtual mouse checked through its control channel.
//  - per-game switching works every time a linked game comes to the front,
//    and a profile picked by hand stands while the program in front stays;
//  - a Pelmo that ends while the macro editor records leaves no desktop-wide
//    key swallowing behind, neither at once nor after Pelmo starts again;
//  - a stale `OSD Handle` that names another program's window gets nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "companion/tray_harness_win32.h"
#include "platform/ui_driver_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using namespace pelmo_tray_test;

constexpr int kProfileButton0 = 1130;
constexpr int kMacroEditorButton = 1011;
constexpr int kRecordButton = 1113;
constexpr int kNewMacroButton = 1081;
constexpr int kCmdExit = 57665;

std::wstring PelmoPath() { return WinPath(PELMO_EXE_PATH); }
std::wstring TrayPath() { return WinPath(PELMO_TRAY_PATH); }
std::wstring HelperPath() { return WinPath(PELMO_TEST_WINDOW_PATH); }

// A window of the test's own process that notes the keys and notices it gets.
struct Receiver {
  HWND hwnd = nullptr;
  std::set<UINT> keys;
  int notices = 0;
  int closes = 0;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
      if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYUP) {
        self->keys.insert(static_cast<UINT>(wParam));
      }
      if (msg == 0x9100 || msg == 0x9101) ++self->notices;
      if (msg == WM_CLOSE) {
        ++self->closes;
        return 0;  // unsaved work: it stays
      }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  Receiver() {
    WNDCLASSW cls{};
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"PelmoDesktopTestReceiver";
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&cls);
    hwnd = CreateWindowExW(0, cls.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 600, 320,
                           200, nullptr, nullptr, cls.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Receiver() { DestroyWindow(hwnd); }
};

void SendKey(WORD vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}

// The Windows key, Print Screen and Alt+Tab, then F9 as a sentinel: input
// is delivered in order, so once F9 is there the others have come or never will.
void SendSystemKeys() {
  for (WORD vk : {WORD{VK_LWIN}, WORD{VK_SNAPSHOT}}) {
    SendKey(vk, true);
    SendKey(vk, false);
  }
  SendKey(VK_MENU, true);
  SendKey(VK_TAB, true);
  SendKey(VK_TAB, false);
  SendKey(VK_MENU, false);
  SendKey(VK_F9, true);
  SendKey(VK_F9, false);
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    values_.NoLinks();
    values_.Number(L"Process Handle", -1);
    values_.Number(L"OSD Handle", -1);
  }
  void TearDown() override {
    if (tray_ && tray_->Running()) PostMessageW(PelmoValues::Window(L"OSD Handle"), WM_CLOSE, 0, 0);
    if (tray_) tray_->WaitExit(5000);
    EndPelmo();
  }

  // Starts Pelmo.exe from its folder, shown, and waits for its configuration
  // page on the virtual mouse.
  HWND StartPelmo() {
    control_.reset();
    pelmo_.emplace(PelmoPath(), L"", FolderOf(PelmoPath()));
    HWND main = nullptr;
    const bool up = WaitUntil([&] {
      main = PelmoValues::Window(L"Process Handle");
      DWORD pid = 0;
      if (main && IsWindow(main)) GetWindowThreadProcessId(main, &pid);
      HWND button = pid == pelmo_->Id() ? GetDlgItem(main, kProfileButton0) : nullptr;
      return button && IsWindowVisible(main) && IsWindowVisible(button);
    }, 20000);
    EXPECT_TRUE(up) << "Pelmo's configuration page did not come";
    return up ? main : nullptr;
  }
  void EndPelmo() {
    control_.reset();
    if (!pelmo_) return;
    if (pelmo_->Running()) {
      PostMessageW(PelmoValues::Window(L"Process Handle"), WM_COMMAND, kCmdExit, 0);
      pelmo_->WaitExit(10000);
    }
    pelmo_.reset();
  }
  void StartTray() {
    tray_.emplace(TrayPath(), L"/Logon", FolderOf(TrayPath()));
    ASSERT_TRUE(WaitUntil([&] {
      HWND osd = PelmoValues::Window(L"OSD Handle");
      DWORD pid = 0;
      if (osd && IsWindow(osd)) GetWindowThreadProcessId(osd, &pid);
      return pid == tray_->Id();
    }, 10000)) << "no companion";
  }
  // The profile the virtual mouse runs on, -1 when it cannot be asked.
  int Running() {
    if (!control_) {
      const DWORD pid = PelmoProcessId();
      if (!pid) return -1;
      control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pid), 10000));
    }
    return control_->RunningProfile(0).value_or(-1);
  }
  // A real click in the middle of one of Pelmo's controls.
  static void ClickControl(HWND main, int id) {
    HWND item = GetDlgItem(main, id);
    ASSERT_NE(item, nullptr) << id;
    pelmo::test::BringToFront(main);
    RECT r{};
    GetWindowRect(item, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(main, &centre);
    pelmo::test::Click(main, centre.x, centre.y);
  }
  // A helper program's window; a copy under `name` is another program.
  HWND OpenHelper(std::optional<Process>& process, const std::wstring& name = L"") {
    std::wstring exe = HelperPath();
    if (!name.empty()) {
      const std::filesystem::path copy = std::filesystem::current_path() / "desktop" / name;
      std::filesystem::create_directories(copy.parent_path());
      std::filesystem::remove(copy);
      std::filesystem::copy_file(std::filesystem::path(exe), copy);
      exe = copy.wstring();
    }
    process.emplace(exe, L"");
    HWND window = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (window = FindProcessWindow(process->Id(), L"PelmoTrayTestWindow")); },
                          10000));
    return window;
  }

  PelmoValues values_;
  std::optional<Process> tray_;
  std::optional<Process> pelmo_;
  std::optional<pelmo::CVirtualMouseControl> control_;
};

// ---------------------------------------------------------------- per-game switching

TEST_F(DesktopTest, AGameComingBackToTheFrontSwitchesAgainAfterAChoiceByHand) {
  std::optional<Process> gameProcess;
  HWND game = OpenHelper(gameProcess, L"game.exe");
  ASSERT_NE(game, nullptr);
  values_.Text(L"UI PF3 Link", gameProcess->ImagePath());
  values_.Number(L"Enable PF3 Link", 1);
  HWND main = StartPelmo();
  ASSERT_NE(main, nullptr);
  StartTray();

  ASSERT_TRUE(Foreground(game));
  ASSERT_TRUE(WaitUntil([&] { return Running() == 2; }, 3000)) << "the game did not switch the mouse to profile 3";
  // The companion says so with the profile's name, held as long as any notice.
  HWND notice = nullptr;
  auto profileNotice = [&] {
    notice = FindProcessWindow(tray_->Id(), L"PelmoOsdNotice");
    return notice != nullptr && WindowText(notice) == L"Profile 3 \u2014 Profile#3";
  };
  ASSERT_TRUE(WaitUntil(profileNotice, 3000)) << "no profile notice";
  const DWORD shownAt = GetTickCount();
  WaitUntil([&] { return !profileNotice(); }, 4000);
  const DWORD shownFor = GetTickCount() - shownAt;
  std::printf("profile notice shown for %lu ms\n", static_cast<unsigned long>(shownFor));
  EXPECT_GE(shownFor, 1300u);
  // The user picks Profile 1 in Pelmo.
  ClickControl(main, kProfileButton0);
  ASSERT_TRUE(WaitUntil([&] { return Running() == 0; }, 3000)) << "the click on Profile 1 did not switch";
  WaitUntil([&] { return Running() != 0; }, 1500);
  EXPECT_EQ(Running(), 0) << "the choice by hand was overridden";
  // The game comes to the front again: profile 3 within a second.
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(Foreground(game));
    const DWORD start = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return Running() == 2; }, 1000)) << "visit " << visit;
    std::printf("game to the front, mouse on its profile after %lu ms\n",
                static_cast<unsigned long>(GetTickCount() - start));
    ClickControl(main, kProfileButton0 + 1);
    ASSERT_TRUE(WaitUntil([&] { return Running() == 1; }, 3000));
    WaitUntil([] { return false; }, 500);  // a user's moment before going back to the game
  }
}

// The program in front is linked to profile 1 (Pelmo itself, so that the
// user's clicks do not change the program in front). The user presses
// Profile 2: the mouse stays on 2.
TEST_F(DesktopTest, AProfilePickedByHandStaysWhileTheLinkedProgramStaysInFront) {
  HWND main = StartPelmo();
  ASSERT_NE(main, nullptr);
  values_.Text(L"UI PF1 Link", pelmo_->ImagePath());
  values_.Number(L"Enable PF1 Link", 1);
  ASSERT_TRUE(pelmo::test::BringToFront(main));
  StartTray();
  WaitUntil([] { return false; }, 1500);  // the dispatcher has looked at Pelmo in front
  ASSERT_EQ(Running(), 0);
  ClickControl(main, kProfileButton0 + 1);
  ASSERT_TRUE(WaitUntil([&] { return Running() == 1; }, 3000));
  const DWORD start = GetTickCount();
  int seen = 1;
  while (GetTickCount() - start < 10000 && seen == 1) {
    WaitUntil([] { return false; }, 100);
    seen = Running();
  }
  EXPECT_EQ(seen, 1) << "the mouse went to profile " << seen + 1 << " after "
                     << GetTickCount() - start << " ms";
  EXPECT_EQ(GetForegroundWindow(), main);
}

// ---------------------------------------------------------------- a dead recorder

TEST_F(DesktopTest, APelmoEndedWhileRecordingLeavesTheSystemKeysAlone) {
  StartTray();  // the keyboard hook runs in the companion
  HWND main = StartPelmo();
  ASSERT_NE(main, nullptr);
  ClickControl(main, kMacroEditorButton);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    editor = PelmoValues::Window(L"Macro Edit Handle");
    return editor && IsWindow(editor) && IsWindowVisible(editor) && GetDlgItem(editor, kRecordButton);
  }, 10000)) << "no macro editor";
  ClickControl(editor, kNewMacroButton);  // a new macro to record into
  WaitUntil([&] { return IsWindowEnabled(GetDlgItem(editor, kRecordButton)) != FALSE; }, 5000);
  ClickControl(editor, kRecordButton);
  ASSERT_TRUE(WaitUntil([] { return PelmoValues::Read(L"Macro Record start").value_or(0) == 1; }, 5000))
      << "recording did not start";

  // Pelmo ends without cleaning up (a crash, the task manager).
  TerminateProcess(pelmo_->Handle(), 9);
  pelmo_->WaitExit(5000);
  control_.reset();
  EXPECT_EQ(PelmoValues::Read(L"Macro Record start").value_or(0), 1) << "the crashed run's flag";

  Receiver other;
  for (const char* when : {"after the crash", "after Pelmo started again"}) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(pelmo::test::BringToFront(other.hwnd));
    other.keys.clear();
    SendSystemKeys();
    ASSERT_TRUE(WaitUntil([&] { return other.keys.count(VK_F9) > 0; }, 5000)) << "the sentinel key never came";
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(other.keys.count(VK_LWIN)) << "the Windows key was swallowed";
    EXPECT_TRUE(other.keys.count(VK_SNAPSHOT)) << "Print Screen was swallowed";
    EXPECT_TRUE(other.keys.count(VK_TAB)) << "Alt+Tab was swallowed";
    if (std::string(when) == "after the crash") {
      ASSERT_NE(StartPelmo(), nullptr);
      EXPECT_EQ(PelmoValues::Read(L"Macro Record start").value_or(1), 0) << "the new run left the flag standing";
    }
  }
}

// ---------------------------------------------------------------- a stale OSD Handle

TEST_F(DesktopTest, PelmoPostsNothingToAForeignWindowUnderOsdHandle) {
  Receiver foreign;  // no companion runs; its old number names this window now
  HWND main = StartPelmo();
  ASSERT_NE(main, nullptr);
  values_.Number(L"OSD Handle", static_cast<int32_t>(reinterpret_cast<intptr_t>(foreign.hwnd)));
  ClickControl(main, kProfileButton0 + 2);
  ASSERT_TRUE(WaitUntil([&] { return Running() == 2; }, 3000));
  ClickControl(main, kProfileButton0);
  ASSERT_TRUE(WaitUntil([&] { return Running() == 0; }, 3000));
  WaitUntil([] { return false; }, 500);
  EXPECT_EQ(foreign.notices, 0) << "Pelmo posted to another program's window";
  EXPECT_EQ(foreign.closes, 0);
}

}  // namespace
