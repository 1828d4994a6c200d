// What a new user meets first, end to end: Pelmo.exe under Wine on the
// virtual mouse, driven with real clicks from this process. The help and web
// buttons say what is missing when nothing can show the page; the power
// dialog shows the step of each slider; the assignment editor names the
// button it edits and shows no key before one is pressed; a macro button
// keeps its macro's name across a switch of profiles and back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "platform/ui_driver_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;
using pelmo_test::FindMessageBox;
using pelmo_test::FindProcessWindowWhere;
using pelmo_test::ItemText;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowSize;

constexpr int B0 = 0x100;  // profile 0
constexpr int kHelp = 1008;
constexpr int kWeb = 1007;
constexpr int kBattery = 1746;
constexpr int kProfile1 = 1130;
constexpr int kProfile2 = 1131;

POINT Centre(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &p);
  return p;
}

void ClickControl(HWND dialog, int id) {
  pelmo::test::BringToFront(dialog);
  const POINT p = Centre(dialog, id);
  pelmo::test::Click(dialog, p.x, p.y);
}

// The two text lines of the skinned message dialog.
std::wstring MessageText(HWND box) { return ItemText(box, 999) + L" " + ItemText(box, 998); }

std::wstring LongText(HWND dialog, int id) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(dialog, id, text, 1024);
  return text;
}

class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
    pelmo_.emplace(L"-AUTOMATION");
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->MouseCount().has_value()) << control_->lastError();
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    pelmo::test::BringToFront(window_);
  }
  void TearDown() override {
    // Whatever is left open would hold the modal loop.
    for (int i = 0; i < 3; ++i)
      if (HWND d = OtherDialog()) PostMessageW(d, WM_COMMAND, IDCANCEL, 0), Sleep(300);
  }
  // The mouse goes away and comes back with its working memory, as poked:
  // Pelmo reads it all again.
  void ReconnectKeepingMemory() {
    ASSERT_TRUE(control_->Unplug(0));
    ASSERT_TRUE(WaitFor([&] { return !OnConfigurationPage(window_); }, 10000)) << "the unplug was not noticed";
    ASSERT_TRUE(control_->Replug(0, false));
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page after replug";
    pelmo::test::BringToFront(window_);
    Sleep(500);
  }
  // A dialog of Pelmo other than its main window (message, power, assignment).
  HWND OtherDialog(int width = 0) {
    return FindProcessWindowWhere(pelmo_->Id(), [&](HWND w) {
      return w != window_ && pelmo_test::WindowClass(w) == L"#32770" && (width == 0 || WindowSize(w).cx == width);
    });
  }
  // Clicks a control of the main window until a dialog of the given width opens.
  HWND OpenBy(int id, int width) {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
      ClickControl(window_, id);
      WaitFor([&] { return (dialog = OtherDialog(width)) != nullptr; }, 4000);
    }
    return dialog;
  }
  // The message that a click brings, within the seconds the watch takes.
  HWND MessageAfterClick(int id) {
    ClickControl(window_, id);
    HWND box = nullptr;
    WaitFor([&] { return (box = OtherDialog(440)) != nullptr; }, 20000);
    return box;
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
};

// This prefix has no program for web pages, as a fresh Wine prefix: none
// for .html, and winebrowser finds no browser on the machine.
bool NoProgramShowsWebPages() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".html", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    return false;
  }
  for (const wchar_t* browser : {L"Z:\\usr\\bin\\xdg-open", L"Z:\\usr\\bin\\firefox", L"Z:\\usr\\bin\\firefox-esr",
                                 L"Z:\\usr\\bin\\konqueror", L"Z:\\usr\\bin\\opera", L"Z:\\usr\\bin\\dillo"})
    if (GetFileAttributesW(browser) != INVALID_FILE_ATTRIBUTES) return false;
  return true;
}

TEST_F(FirstRun, HelpWithoutAProgramForWebPagesNamesTheGuideAndWhatIsMissing) {
  if (!NoProgramShowsWebPages()) GTEST_SKIP() << "this machine can show web pages";
  HWND box = MessageAfterClick(kHelp);
  ASSERT_TRUE(box) << "the help button showed nothing";
  const std::wstring text = MessageText(box);
  // Not "Can't find document": the guide is there, by its full path.
  EXPECT_EQ(text.find(L"Can't find document"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"No program on this computer shows web pages"), std::wstring::npos) << text;
  const size_t at = text.find(L"\\HELP\\QIG_en.html");
  ASSERT_NE(at, std::wstring::npos) << text;
  const size_t start = text.rfind(L' ', at) + 1;
  const std::wstring path = text.substr(start, at - start) + L"\\HELP\\QIG_en.html";
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "named a file that is not there: " << path;
  ClickControl(box, IDOK);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
}

TEST_F(FirstRun, WebButtonSaysItCannotConnectWhenNoBrowserShowsThePage) {
  if (!NoProgramShowsWebPages()) GTEST_SKIP() << "this machine can show web pages";
  HWND box = MessageAfterClick(kWeb);
  ASSERT_TRUE(box) << "the web button showed nothing";
  const std::wstring text = MessageText(box);
  EXPECT_NE(text.find(L"Can't connect to"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"https://www.zentra-gaming.example/profile/login"), std::wstring::npos) << text;
  ClickControl(box, IDOK);
}

TEST_F(FirstRun, PowerDialogShowsTheStepOfEachSliderAndFollowsAClick) {
  // Delay code 8 is position 4 of 0..9; level code 52 position 2 of 0..4.
  ASSERT_TRUE(control_->Poke(0, B0 + 79, {8, 52}));
  ReconnectKeepingMemory();
  Sleep(500);
  HWND power = OpenBy(kBattery, 540);
  ASSERT_TRUE(power) << "the battery opened no power dialog";
  EXPECT_EQ(ItemText(power, 1023), L"5 / 10");
  EXPECT_EQ(ItemText(power, 1024), L"3 / 5");
  // A click at the left end of the delay slider: the first step.
  RECT r{};
  GetWindowRect(GetDlgItem(power, 1021), &r);
  POINT left{r.left + 2, (r.top + r.bottom) / 2};
  ScreenToClient(power, &left);
  pelmo::test::Click(power, left.x, left.y);
  EXPECT_TRUE(WaitFor([&] { return ItemText(power, 1023) == L"1 / 10"; }, 3000)) << ItemText(power, 1023);
  EXPECT_EQ(ItemText(power, 1024), L"3 / 5");
  ClickControl(power, IDCANCEL);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(power); }, 5000));
}

TEST_F(FirstRun, AssignmentEditorNamesTheButtonAndTheKeySideHoldsNoKeyBeforeOneIsPressed) {
  // Button 4 (slot 3) is BACKWARD: type 1, b1 8.
  ASSERT_EQ(control_->Peek(0, B0 + 0x13 + 5 * 3, 2).value_or(std::vector<uint8_t>{}), (std::vector<uint8_t>{1, 8}));
  HWND editor = OpenBy(1047 + 3, 540);
  ASSERT_TRUE(editor) << "no assignment editor";
  EXPECT_EQ(ItemText(editor, 1841), L"BUTTON 4");
  ClickControl(editor, 1085);  // the keyboard-key side
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(editor, 1818)) != FALSE; }, 3000)) << "no key side";
  // BACKWARD's 8 read as a modifier would be the left Windows key.
  EXPECT_EQ(ItemText(editor, 1818), L"");
  EXPECT_EQ(ItemText(editor, 1819), L"");
  ClickControl(editor, IDCANCEL);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(editor); }, 5000));
  // Another button names itself.
  editor = OpenBy(1047 + 7, 540);
  ASSERT_TRUE(editor);
  EXPECT_EQ(ItemText(editor, 1841), L"BUTTON 8");
  ClickControl(editor, IDCANCEL);
}

TEST_F(FirstRun, MacroButtonKeepsItsMacroNameAfterSwitchingProfilesAndBack) {
  // Profile 0, button 7 (slot 6) runs macro block 6, named "Burst".
  std::vector<uint8_t> block(256, 0);
  block[0] = 5;   // once
  block[3] = 1;   // script length, two bytes
  block[5] = 10;  // name length in bytes
  const char16_t name[] = u"Burst";
  for (int i = 0; i < 5; ++i) block[6 + 2 * i] = static_cast<uint8_t>(name[i]);
  block[46] = 0xFF;
  ASSERT_TRUE(control_->Poke(0, 0x400 + 0x100 * 6, block));
  ASSERT_TRUE(control_->Poke(0, B0 + 0x13 + 5 * 6, {6, 0, 0, 0, 0}));
  ReconnectKeepingMemory();
  HWND plate = GetDlgItem(window_, 1047 + 6);
  // The assignment editor reads the button's block: the plate takes the
  // macro's name when it closes, with Cancel too.
  HWND editor = OpenBy(1047 + 6, 540);
  ASSERT_TRUE(editor) << "no assignment editor";
  ClickControl(editor, IDCANCEL);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }, 5000));
  ASSERT_TRUE(WaitFor([&] { return LongText(window_, 1047 + 6) == L"Burst"; }, 5000)) << LongText(window_, 1047 + 6);
  ClickControl(window_, kProfile2);
  ASSERT_TRUE(WaitFor([&] { return control_->RunningProfile(0).value_or(-1) == 1; }, 10000)) << "no switch to 2";
  ClickControl(window_, kProfile1);
  ASSERT_TRUE(WaitFor([&] { return control_->RunningProfile(0).value_or(-1) == 0; }, 10000)) << "no switch back";
  Sleep(500);
  EXPECT_EQ(LongText(window_, 1047 + 6), L"Burst") << "the plate forgot the macro the mouse still holds";
  EXPECT_TRUE(IsWindowVisible(plate));
}

}  // namespace
