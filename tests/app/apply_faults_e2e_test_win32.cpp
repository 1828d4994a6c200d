// End to end under Wine: Pelmo.exe on the virtual mouse with commands lost
// on their way or hanging, driven with real clicks and keys. A profile whose
// read was cut short must never be written into the mouse or its file, a
// mouse whose connect failed must be found again soon after it answers, and a
// mouse that hangs in a call leaves a window that paints and says it waits.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "platform/ui_driver_win32.h"
#include "platform/window_shot_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;
using pelmo_test::DataFolder;
using pelmo_test::FindMessageBox;
using pelmo_test::ItemText;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowSize;

constexpr int kProfile1Base = 0x100 + 0x80;  // B(1): profile 2's settings and name
constexpr int kProfileBytes = 0x80;
constexpr int kProfileButton2 = 1131;
constexpr int kNameEdit = 1098;
constexpr int kApply = 1013;
constexpr int kMessageText = 999;
constexpr int kMessageDetail = 998;

std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A window of this test, solid magenta, over part of the screen.
class Cover {
 public:
  explicit Cover(const RECT& r) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    wc.lpszClassName = L"PelmoTestCover";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"PelmoTestCover", L"", WS_POPUP | WS_VISIBLE,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    pelmo::test::Observe(400);
  }
  ~Cover() { Remove(); }
  void Remove() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }
  static constexpr uint32_t kColour = 0xFF00FF;

 private:
  HWND window_ = nullptr;
};

size_t CountColour(const std::vector<uint32_t>& pixels, uint32_t colour) {
  return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), colour));
}

bool OnPlugInPage(HWND w) {
  return IsWindowVisible(w) && WindowSize(w).cx == 440 && IsWindowVisible(GetDlgItem(w, 1020));
}

// A real click in the middle of a control.
void ClickControl(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  pelmo::test::Click(control, r.right / 2, r.bottom / 2);
}

class ApplyFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  }
  void TearDown() override { Stop(); }

  // Starts Pelmo hidden (no HID traffic until Show) and connects to its mouse.
  void StartHidden() {
    pelmo_.emplace(L"-AUTOMATION");
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->MouseCount().has_value()) << control_->lastError();
  }
  void Show() { PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0); }
  void Stop() {
    control_.reset();
    pelmo_.reset();
    window_ = nullptr;
  }
  HWND WaitForMessageBox(int ms) {
    HWND box = nullptr;
    WaitFor([&] { return (box = FindMessageBox(pelmo_->Id(), window_)) != nullptr; }, ms);
    return box;
  }
  // Reads the message box's text, then closes it with a click on OK.
  std::wstring CloseMessageBox(HWND box) {
    const std::wstring text = ItemText(box, kMessageText) + L" / " + ItemText(box, kMessageDetail);
    pelmo::test::BringToFront(box);
    // Clicked once the window manager has placed the box and its OK can be
    // reached: a click at where a box just shown was a moment ago misses it.
    EXPECT_TRUE(WaitFor([&] { return pelmo::test::ClickItem(box, IDOK); }, 5000)) << "OK out of reach";
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box) || !IsWindow(box); }, 5000)) << "OK did not close it";
    return text;
  }

  // Starts Pelmo, makes an edit (the lighting mode, whichever it was; battle
  // comes with an information box), lets the command interface hang and
  // clicks Apply: its commit hangs. The moment of the click.
  std::chrono::steady_clock::time_point ApplyWithHangingCommands() {
    StartHidden();
    Show();
    EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    pelmo::test::BringToFront(window_);
    ClickControl(GetDlgItem(window_, 1119));
    if (HWND info = WaitForMessageBox(1500)) CloseMessageBox(info);
    ClickControl(GetDlgItem(window_, 1120));
    if (HWND info = WaitForMessageBox(1500)) CloseMessageBox(info);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, kApply)) != FALSE; }, 5000));
    commitsBefore_ = control_->Commits(0).value_or(-1);
    EXPECT_TRUE(control_->Hang(0, pelmo::VirtualInterface::Command)) << control_->lastError();
    pelmo::test::BringToFront(window_);
    const auto clicked = std::chrono::steady_clock::now();
    ClickControl(GetDlgItem(window_, kApply));
    return clicked;
  }
  HWND WaitForBusyAnimation(int ms) {
    HWND busy = nullptr;
    WaitFor([&] { return (busy = pelmo_test::FindProcessWindowOfClass(pelmo_->Id(), L"PelmoOsdProgress")) && IsWindowVisible(busy); }, ms);
    return busy && IsWindowVisible(busy) ? busy : nullptr;
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
  int commitsBefore_ = -1;
};

// Commands lost while the user switches to profile 2: the switch and the read
// of profile 2's settings never arrive. The window stays on the profile the
// mouse runs and says so; after the fault clears, an edit and Apply go to
// that profile, and nothing guessed reaches the mouse's profile 2 or its file.
TEST_F(ApplyFaults, ASwitchWhoseCommandsAreLostLeavesTheWindowOnTheProfileInForce) {
  // The switch sends the active-profile write (ten passes), one control
  // command and the selection of the settings part: all of them are lost.
  constexpr int kLost = 12;
  const std::filesystem::path file = DataFolder() / L"Profile#2.PF";
  // A first run shows profile 2 once, so its file exists.
  StartHidden();
  Show();
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
  pelmo::test::BringToFront(window_);
  ClickControl(GetDlgItem(window_, kProfileButton2));
  ASSERT_TRUE(WaitFor([&] { return ItemText(window_, kNameEdit) == L"Profile#2"; }, 10000));
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(file); }, 5000)) << "no Profile#2.PF";
  Stop();

  // A fresh start on profile 1 knows nothing of profile 2 yet.
  StartHidden();
  ASSERT_TRUE(control_->Poke(0, 0x0019, {0x50}));  // five profiles, profile 1 active
  Show();
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
  ASSERT_TRUE(WaitFor([&] { return ItemText(window_, kNameEdit) == L"Profile#1"; }, 5000));
  const auto before = control_->PeekCommitted(0, kProfile1Base, kProfileBytes);
  ASSERT_TRUE(before.has_value());
  const std::vector<char> fileBefore = FileBytes(file);
  ASSERT_FALSE(fileBefore.empty());
  const int commits = control_->Commits(0).value_or(-1);

  ASSERT_TRUE(control_->ClearTrace(0));
  ASSERT_TRUE(control_->InjectNoAnswer(0, kLost));
  pelmo::test::BringToFront(window_);
  ClickControl(GetDlgItem(window_, kProfileButton2));
  // Five seconds of polls and pauses, none long on its own: the window keeps
  // answering, shows its busy animation and, after two seconds, says it waits.
  EXPECT_NE(WaitForBusyAnimation(3000), nullptr) << "no busy animation while the answers are lost";
  DWORD_PTR answer = 0;
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_NE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0) << "no answer";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  HWND note = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (note = pelmo_test::FindProcessWindowOfClass(pelmo_->Id(), L"Static")) && IsWindowVisible(note); }, 3000))
      << "no waiting line";
  EXPECT_FALSE(IsHungAppWindow(window_));
  // The switch ends when the mouse has been quiet for a while (the lost
  // commands alone take five seconds of polling).
  size_t seen = 0;
  int quietFor = 0;
  for (int waited = 0; waited < 30000 && quietFor < 1500; waited += 250) {
    pelmo::test::Observe(250);
    const size_t now = control_->TraceCount(0).value_or(0);
    quietFor = now == seen && now > 0 ? quietFor + 250 : 0;
    seen = now;
  }
  // The fault hit what it was meant to: no settings report of the switch came back.
  const auto trace = control_->Trace(0).value_or(std::vector<pelmo::VirtualTransfer>{});
  ASSERT_FALSE(trace.empty());
  for (const auto& t : trace) {
    EXPECT_FALSE(t.direction == pelmo::VirtualTransfer::Direction::Get && t.iface == pelmo::VirtualInterface::Block &&
                 t.ok && !t.bytes.empty() && t.bytes[0] == 5)
        << "profile 2's settings were read after all";
  }
  HWND told = WaitForMessageBox(3000);
  ASSERT_NE(told, nullptr) << "the failed switch said nothing";
  std::printf("after the switch: %ls\n", CloseMessageBox(told).c_str());
  ASSERT_TRUE(control_->InjectNoAnswer(0, 0));
  EXPECT_EQ(ItemText(window_, kNameEdit), L"Profile#1") << "the window shows a profile the mouse does not run";
  EXPECT_EQ(control_->RunningProfile(0).value_or(-1), 0);

  // An edit on the page (the lighting mode), then a click on Apply.
  pelmo::test::BringToFront(window_);
  ClickControl(GetDlgItem(window_, 1119));
  if (HWND info = WaitForMessageBox(1500)) CloseMessageBox(info);
  ClickControl(GetDlgItem(window_, 1120));
  if (HWND info = WaitForMessageBox(1500)) CloseMessageBox(info);  // the battle-mode information
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, kApply)) != FALSE; }, 5000))
      << "the edit did not enable Apply";
  pelmo::test::BringToFront(window_);
  ClickControl(GetDlgItem(window_, kApply));
  // The edit belongs to profile 1, which the mouse runs: Apply saves it there.
  EXPECT_TRUE(WaitFor([&] { return control_->Commits(0).value_or(-1) > commits; }, 10000)) << "Apply did not commit";
  EXPECT_EQ(FindMessageBox(pelmo_->Id(), window_), nullptr);

  EXPECT_EQ(control_->PeekCommitted(0, kProfile1Base, kProfileBytes), before) << "profile 2 changed in the mouse";
  ASSERT_TRUE(std::filesystem::exists(file)) << "Profile#2.PF was renamed or removed";
  EXPECT_EQ(FileBytes(file), fileBefore) << "Profile#2.PF changed";
}

// A connect that gets no answers leaves the plug-in page up with the mouse
// attached and is tried again every five seconds; once the mouse answers, the
// next try finds it. The fault clears just as a try starts, so that try still
// fails and the full period follows: the slowest case.
TEST_F(ApplyFaults, AMouseWhoseConnectFailedIsFoundSoonAfterItAnswersAgain) {
  StartHidden();
  ASSERT_TRUE(control_->InjectNoAnswer(0, 100000));
  Show();
  ASSERT_TRUE(WaitFor([&] { return OnPlugInPage(window_); }, 30000)) << "no plug-in page";
  EXPECT_EQ(FindMessageBox(pelmo_->Id(), window_), nullptr) << "a failed connect shows only the plug-in page";

  const size_t traced = control_->TraceCount(0).value_or(0);
  const auto failed = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor([&] { return control_->TraceCount(0).value_or(0) > traced; }, 8000)) << "no retry";
  ASSERT_TRUE(control_->InjectNoAnswer(0, 0));
  const auto cleared = std::chrono::steady_clock::now();
  std::printf("retry %.2f s after the plug-in page\n", std::chrono::duration<double>(cleared - failed).count());
  EXPECT_TRUE(OnPlugInPage(window_));
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); }, 20000)) << "never reconnected";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - cleared).count();
  std::printf("configuration page %.2f s after the fault cleared\n", seconds);
  EXPECT_LT(seconds, 6.0);
}

// The mouse hangs inside the commit of an Apply (its command interface stops
// returning from calls). While Pelmo waits out the call limit, its busy
// animation plays, a line says what it waits for, the main window answers
// messages and repaints what another window uncovered; the wait ends in the
// save-failed message within the limit, and the animation and the line go.
TEST_F(ApplyFaults, AHangingMouseLeavesAWindowThatPaintsAndSaysItWaits) {
  const auto clicked = ApplyWithHangingCommands();
  const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count(); };

  // The busy animation appears and moves.
  HWND busy = WaitForBusyAnimation(3000);
  ASSERT_NE(busy, nullptr) << "no busy animation";
  std::printf("busy animation %.2f s after the click\n", since());
  RECT busyRect{};
  GetWindowRect(busy, &busyRect);
  std::vector<std::vector<uint32_t>> frames;
  for (int i = 0; i < 6; ++i) {
    frames.push_back(pelmo::test::ScreenPixels(busyRect));
    Sleep(130);
  }
  size_t changes = 0;
  for (size_t i = 1; i < frames.size(); ++i) changes += frames[i] != frames[i - 1] ? 1 : 0;
  EXPECT_GE(changes, 3u) << "the animation stands still";

  // The main window answers a message at once, and repaints what a window
  // covering it uncovers.
  DWORD_PTR answer = 0;
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_NE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0) << "no answer";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  RECT main{};
  GetWindowRect(window_, &main);
  const RECT patch{main.left + 120, main.top + 120, main.left + 320, main.top + 240};
  {
    Cover cover(patch);
    ASSERT_GT(CountColour(pelmo::test::ScreenPixels(patch), Cover::kColour), 20000u) << "the cover is not on the screen";
  }
  pelmo::test::Observe(600);
  const size_t left = CountColour(pelmo::test::ScreenPixels(patch), Cover::kColour);
  EXPECT_LT(left, 100u) << "the main window did not repaint the uncovered part";

  // After a couple of seconds, a line says what the program waits for.
  HWND note = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (note = pelmo_test::FindProcessWindowOfClass(pelmo_->Id(), L"Static")) && IsWindowVisible(note); }, 4000))
      << "no waiting line";
  wchar_t text[128] = {};
  GetWindowTextW(note, text, 128);
  std::printf("%.2f s: \"%ls\"\n", since(), text);
  EXPECT_EQ(std::wstring(text).rfind(L"Waiting for the mouse to answer", 0), 0u);
  RECT noteRect{};
  GetWindowRect(note, &noteRect);
  EXPECT_GE(noteRect.top, busyRect.bottom) << "the line sits below the animation";
  pelmo::test::SaveWindowShot(GetDesktopWindow(), L"device-wait-hung-mouse.png");
  WaitFor([&] { return since() > 6.0; }, 8000);
  EXPECT_FALSE(IsHungAppWindow(window_)) << "Wine counts the window as hung " << since() << " s into the wait";
  GetWindowTextW(note, text, 128);
  std::printf("%.2f s: \"%ls\"\n", since(), text);

  // The call limit (10 s) ends the wait, and the existing message follows.
  // Wine takes another two seconds to hide the animation's shaped, layered
  // window before the message can open.
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(busy); }, 8000)) << "the animation stays after the wait";
  const double ended = since();
  EXPECT_FALSE(IsWindowVisible(note)) << "the line stays after the wait";
  HWND box = WaitForMessageBox(8000);
  ASSERT_NE(box, nullptr) << "no message " << since() << " s after the click";
  const double told = since();
  std::printf("wait over %.2f s, message %.2f s after the click\n", ended, told);
  EXPECT_LT(ended, 10.6);
  EXPECT_LT(told, 13.0);
  const std::wstring message = CloseMessageBox(box);
  EXPECT_NE(message.find(L"Failed to save"), std::wstring::npos) << message.c_str();
  EXPECT_EQ(control_->Commits(0).value_or(-1), commitsBefore_);
  // The edit is still pending: Apply is there for when the mouse answers again.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, kApply)) != FALSE; }, 2000))
      << "the failed Apply left its button disabled";
  ASSERT_TRUE(control_->ReleaseHung(0));
}

// The mouse is unplugged while Pelmo waits for its hanging commit. The
// removal notice reaches the window in the middle of the call and waits for
// its end: the page stays until then, and the plug-in page follows.
TEST_F(ApplyFaults, AMouseUnpluggedDuringAHangingCallIsDroppedOnlyAfterTheCall) {
  ApplyWithHangingCommands();
  ASSERT_NE(WaitForBusyAnimation(3000), nullptr) << "no busy animation";
  ASSERT_TRUE(control_->Unplug(0));
  pelmo::test::Observe(1500);
  EXPECT_TRUE(OnConfigurationPage(window_)) << "the removal was acted on in the middle of the call";
  // Dropped after the call: the plug-in page, or the window put away by the
  // retry that follows it five seconds later.
  const bool dropped = WaitFor(
      [&] {
        if (OnPlugInPage(window_) || !IsWindowVisible(window_)) return true;
        if (HWND box = FindMessageBox(pelmo_->Id(), window_)) CloseMessageBox(box);
        return false;
      },
      20000);
  EXPECT_TRUE(dropped) << "the held removal was never acted on";
  EXPECT_FALSE(OnConfigurationPage(window_));
  // The mouse comes back answering: found again, its page back on the screen.
  ASSERT_TRUE(control_->ReleaseHung(0));
  ASSERT_TRUE(control_->Replug(0));
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); }, 20000)) << "the mouse was not found again";
}

// The mouse is unplugged t ms after a real click on Apply, for t from 0 to
// 30 ms, and plugged in again (with power loss: it keeps only what was
// committed). Each row ends saved (the mouse committed the edit and its file
// holds it) or pending (the page shows the edit with Apply enabled), never
// with the file ahead of the mouse or the edit gone without a word.
TEST_F(ApplyFaults, AnUnplugAtAnyMomentAfterApplyLeavesTheEditSavedOrPending) {
  constexpr int kLightModeB = 0x100 + 0x0F;  // profile 1's mode byte: battle when its low bits are 3
  const std::filesystem::path file = DataFolder() / L"Profile#1.PF";
  auto battleInFile = [&] {
    const std::vector<char> bytes = FileBytes(file);
    return bytes.size() > 6 + 0x0F && (bytes[6 + 0x0F] & 0x03) == 0x03;
  };
  auto battleCommitted = [&] {
    return (control_->PeekCommitted(0, kLightModeB, 1).value_or(std::vector<uint8_t>{0}).at(0) & 0x03) == 0x03;
  };
  std::printf("unplug after Apply | mouse committed | file | page after replug | messages\n");
  for (int delayMs : {0, 1, 2, 5, 10, 20, 30}) {
    SCOPED_TRACE(delayMs);
    Stop();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    StartHidden();
    Show();
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    // The edit: the other lighting mode than the mouse has.
    const bool target = !battleCommitted();
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(file); }, 5000));
    ASSERT_NE(battleInFile(), target);
    pelmo::test::BringToFront(window_);
    // The first click on a window just brought to the front may only
    // activate it, as with a user's click.
    bool edited = false;
    for (int click = 0; click < 3 && !edited; ++click) {
      ClickControl(GetDlgItem(window_, target ? 1120 : 1119));
      if (HWND info = WaitForMessageBox(1500)) CloseMessageBox(info);  // battle's information box
      edited = WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, kApply)) != FALSE; }, 1500);
    }
    ASSERT_TRUE(edited) << "the lighting mode did not change";

    ClickControl(GetDlgItem(window_, kApply));
    if (delayMs > 0) Sleep(static_cast<DWORD>(delayMs));
    ASSERT_TRUE(control_->Unplug(0));
    std::wstring messages;
    WaitFor([&] {
      if (HWND box = FindMessageBox(pelmo_->Id(), window_)) messages += CloseMessageBox(box) + L"; ";
      return OnPlugInPage(window_) || !IsWindowVisible(window_);
    }, 15000);
    const bool committed = battleCommitted() == target;
    const bool inFile = battleInFile() == target;
    ASSERT_TRUE(control_->Replug(0));
    ASSERT_TRUE(WaitFor([&] {
      if (HWND box = FindMessageBox(pelmo_->Id(), window_)) messages += CloseMessageBox(box) + L"; ";
      return OnConfigurationPage(window_);
    }, 20000)) << "the mouse was not found again";
    // The page is on screen while the status query still runs; the edit
    // comes back before the controls are enabled at the end of the load.
    const bool applyOn = WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, kApply)) != FALSE; }, 3000);
    // What stands in the end (an Apply may have gone through only now).
    const bool committedAfter = battleCommitted() == target;
    const bool inFileAfter = battleInFile() == target;
    std::printf("%2d ms | %s | %s | %s, mouse %s, file %s | %ls\n", delayMs, committed ? "new" : "old",
                inFile ? "new" : "old", applyOn ? "edit pending, Apply on" : "Apply off",
                committedAfter ? "new" : "old", inFileAfter ? "new" : "old", messages.c_str());
    EXPECT_FALSE(inFile && !committed) << "the file held what the mouse never committed";
    EXPECT_FALSE(inFileAfter && !committedAfter) << "the file holds what the mouse never committed";
    EXPECT_TRUE(applyOn || (committedAfter && inFileAfter)) << "the edit is neither saved nor pending";
  }
}

}  // namespace
