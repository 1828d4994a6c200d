// End to end: Pelmo.exe under Wine on the virtual mouse, driven from outside
// with real clicks and keys on its windows and checked through the virtual
// mouse's control channel (memory, transfer trace, unplugging) and the
// profile files.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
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
using pelmo::test::ChooseListLine;
using pelmo::test::ClickItem;
using pelmo_test::DataFolder;
using pelmo_test::FindMessageBox;
using pelmo_test::FindProcessWindow;
using pelmo_test::ItemText;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowSize;

constexpr int kProfile0 = 0x100;  // B(0)

// The live-byte command reports of the trace: (offset, value) in order.
std::vector<std::pair<int, int>> LiveBytes(const std::vector<pelmo::VirtualTransfer>& trace) {
  std::vector<std::pair<int, int>> out;
  for (const auto& t : trace) {
    if (t.direction != pelmo::VirtualTransfer::Direction::Set || t.iface != pelmo::VirtualInterface::Command)
      continue;
    const auto& b = t.bytes;
    for (size_t i = 0; i + 4 < b.size(); ++i) {
      if (b[i] == 0xC4 && b[i + 1] == 0x0F && b[i + 2] == 0x00) {
        out.emplace_back(b[i + 3], b[i + 4]);
        break;
      }
    }
  }
  return out;
}

// The LED modes of the control reports (0x03, 0x03, mode) in order.
std::vector<int> LedModes(const std::vector<pelmo::VirtualTransfer>& trace) {
  std::vector<int> out;
  for (const auto& t : trace) {
    if (t.direction != pelmo::VirtualTransfer::Direction::Set || t.iface != pelmo::VirtualInterface::Command)
      continue;
    const auto& b = t.bytes;
    for (size_t i = 0; i + 3 < b.size(); ++i) {
      if (b[i] == 0xC4 && b[i + 1] == 0x03 && b[i + 2] == 0x03) {
        out.push_back(b[i + 3]);
        break;
      }
    }
  }
  return out;
}

class PelmoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  }
  // Starts Pelmo hidden (no HID traffic yet) and connects to its mouse.
  void StartHidden() {
    pelmo_.emplace(L"-AUTOMATION");
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->MouseCount().has_value()) << control_->lastError();
  }
  void ShowAndWaitForPage3() {
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    ASSERT_TRUE(pelmo::test::BringToFront(window_)) << "the window does not come to the front";
  }
  // The message box the last click opened, answered by a click on its button.
  void Answer(int button) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(pelmo_->Id(), window_)) != nullptr; }, 5000))
        << "no message box";
    ASSERT_TRUE(ClickItem(box, button)) << "the box's button " << button << " cannot be clicked";
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pelmo_->Id(), window_) == nullptr; }, 5000))
        << "the box stayed";
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
};

TEST_F(PelmoEndToEnd, AutomationWaitsForShowThenShowsTheProfileCell0x19Names) {
  StartHidden();
  Sleep(1500);
  EXPECT_EQ(control_->TraceCount(0).value_or(99), 0u) << "HID traffic before Show";
  EXPECT_FALSE(IsWindowVisible(window_));
  ASSERT_TRUE(control_->Poke(0, 0x0019, {0x52}));  // five profiles, profile 2 active
  ShowAndWaitForPage3();
  EXPECT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"Profile#3"; }, 5000)) << ItemText(window_, 1098).c_str();
  EXPECT_GT(control_->TraceCount(0).value_or(0), 0u);
}

TEST_F(PelmoEndToEnd, UnplugShowsThePlugInPageAndReplugReconnects) {
  StartHidden();
  ShowAndWaitForPage3();
  ASSERT_TRUE(control_->Unplug(0));
  EXPECT_TRUE(WaitFor([&] {
    const SIZE size = WindowSize(window_);
    return IsWindowVisible(window_) && size.cx == 440 && IsWindowVisible(GetDlgItem(window_, 1020));
  }, 10000)) << "no plug-in page after unplugging";
  ASSERT_TRUE(control_->Replug(0));
  const DWORD replugged = GetTickCount();
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); }, 20000)) << "no reconnection";
  EXPECT_LT(GetTickCount() - replugged, 12000u);
}

TEST_F(PelmoEndToEnd, LightingModeButtonsSendTheLiveBytes) {
  StartHidden();
  // Battle mode with the example's bytes.
  ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x0B, {0x07}));
  ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x0F, {0x0B}));
  ShowAndWaitForPage3();
  ASSERT_TRUE(control_->ClearTrace(0));
  // Battle is already shown: nothing is sent, and no word about battle mode.
  ASSERT_TRUE(ClickItem(window_, 1120));
  // Normal: offset 0x0B takes 1 and 0x0F takes 2 in bits 0..1. Its bytes
  // are the only ones in the trace: the click on Battle before it sent none.
  ASSERT_TRUE(ClickItem(window_, 1119)) << "Normal cannot be clicked (a box in front?)";
  std::vector<std::pair<int, int>> live;
  EXPECT_TRUE(WaitFor([&] {
    live = LiveBytes(control_->Trace(0).value_or(std::vector<pelmo::VirtualTransfer>{}));
    return live.size() >= 2;
  }, 5000));
  const std::vector<std::pair<int, int>> expected{{0x0B, 0x05}, {0x0F, 0x0A}};
  EXPECT_EQ(live, expected);
  EXPECT_EQ(FindMessageBox(pelmo_->Id(), window_), nullptr);
  // The change waits for Apply, which is now available.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 3000));
}

TEST_F(PelmoEndToEnd, RenameAndApplyWritesTheNameIntoTheMouseAndRenamesTheFile) {
  const std::filesystem::path folder = DataFolder();
  std::error_code ignored;
  std::filesystem::remove(folder / L"Sniper.PF", ignored);
  StartHidden();
  ShowAndWaitForPage3();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder / L"Profile#1.PF"); }, 5000));
  const int commitsBefore = control_->Commits(0).value_or(-1);
  // The user clicks into the name, clears it and types the new one.
  ASSERT_TRUE(ClickItem(window_, 1098));
  pelmo::test::Tap(VK_END);
  for (int i = 0; i < 20; ++i) pelmo::test::Tap(VK_BACK);
  ASSERT_TRUE(pelmo::test::Type(L"Sniper"));
  ASSERT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"Sniper"; }, 3000)) << ItemText(window_, 1098);
  EXPECT_EQ(control_->Commits(0).value_or(-1), commitsBefore) << "saved before Enter";
  // Enter released in the name edit saves, as Apply does.
  pelmo::test::Tap(VK_RETURN);
  std::vector<uint8_t> expected{12};
  for (char c : std::string("Sniper")) expected.insert(expected.end(), {static_cast<uint8_t>(c), 0});
  EXPECT_TRUE(WaitFor([&] {
    return control_->PeekCommitted(0, kProfile0 + 0x51, 13).value_or(std::vector<uint8_t>{}) == expected;
  }, 10000)) << "the name did not reach the mouse's committed memory";
  EXPECT_GT(control_->Commits(0).value_or(-1), commitsBefore);
  EXPECT_TRUE(std::filesystem::exists(folder / L"Sniper.PF"));
  EXPECT_FALSE(std::filesystem::exists(folder / L"Profile#1.PF"));
  std::filesystem::remove(folder / L"Sniper.PF", ignored);
}

TEST_F(PelmoEndToEnd, SwitchingProfileWithPendingChangesAsksFirst) {
  StartHidden();
  ShowAndWaitForPage3();
  // A lighting-mode switch leaves the profile changed.
  ASSERT_TRUE(ClickItem(window_, 1120));
  ASSERT_NO_FATAL_FAILURE(Answer(IDOK));  // the battle-mode information
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 5000));
  const int commits = control_->Commits(0).value_or(-1);

  // The negative answer keeps profile 1 and its changes.
  ASSERT_TRUE(WaitFor([&] { return pelmo::test::ItemReachable(window_, 1131); }, 5000));
  ASSERT_TRUE(ClickItem(window_, 1131));
  ASSERT_NO_FATAL_FAILURE(Answer(IDCANCEL)) << "no question before switching";
  // Asked again, the same question comes, so the changes are still pending;
  // by then the first answer has been dealt with, and it switched nothing
  // and saved nothing.
  ASSERT_TRUE(WaitFor([&] { return pelmo::test::ItemReachable(window_, 1131); }, 5000));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window_, 1013)));
  ASSERT_TRUE(ClickItem(window_, 1131));
  ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pelmo_->Id(), window_) != nullptr; }, 5000))
      << "the changes were dropped: no question the second time";
  EXPECT_EQ(ItemText(window_, 1098), L"Profile#1");
  EXPECT_EQ(control_->RunningProfile(0).value_or(-1), 0);
  EXPECT_EQ(control_->Commits(0).value_or(-1), commits);

  // The positive answer saves profile 1, then switches to profile 2.
  ASSERT_NO_FATAL_FAILURE(Answer(IDOK));
  EXPECT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"Profile#2"; }, 10000)) << ItemText(window_, 1098).c_str();
  EXPECT_GT(control_->Commits(0).value_or(-1), commits);
  EXPECT_EQ(control_->PeekCommitted(0, kProfile0 + 0x0F, 1).value_or(std::vector<uint8_t>{0}).at(0) & 0x03, 0x03)
      << "profile 1's battle mode was not saved";
  EXPECT_TRUE(WaitFor([&] { return control_->RunningProfile(0).value_or(-1) == 1; }, 5000));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, 1013)));
}

TEST_F(PelmoEndToEnd, ResetAsksThenWritesTheDefaultsIntoTheMouse) {
  StartHidden();
  const auto defaults = control_->PeekCommitted(0, kProfile0, 0x51);
  ASSERT_TRUE(defaults.has_value());
  // The running profile differs from the defaults in three settings cells.
  ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x00, {static_cast<uint8_t>(defaults->at(0x00) ^ 0x01)}));
  ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x0B, {static_cast<uint8_t>(defaults->at(0x0B) | 0x03)}));
  ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x0F, {static_cast<uint8_t>(defaults->at(0x0F) | 0x03)}));
  ShowAndWaitForPage3();
  const int commits = control_->Commits(0).value_or(-1);

  ASSERT_TRUE(ClickItem(window_, 1006));
  ASSERT_NO_FATAL_FAILURE(Answer(IDCANCEL));
  // Reset again: once its question is up, the negative answer has been dealt
  // with, and it wrote nothing.
  ASSERT_TRUE(WaitFor([&] { return pelmo::test::ItemReachable(window_, 1006); }, 5000));
  ASSERT_TRUE(ClickItem(window_, 1006));
  ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pelmo_->Id(), window_) != nullptr; }, 5000));
  EXPECT_EQ(control_->Commits(0).value_or(-1), commits) << "reset without the positive answer";
  EXPECT_NE(control_->Peek(0, kProfile0, 0x51), defaults);
  ASSERT_NO_FATAL_FAILURE(Answer(IDOK));
  EXPECT_TRUE(WaitFor([&] { return control_->Commits(0).value_or(-1) > commits; }, 10000));
  EXPECT_EQ(control_->Peek(0, kProfile0, 0x51), defaults) << "the settings cells are not the defaults";
  EXPECT_EQ(control_->PeekCommitted(0, kProfile0, 0x51), defaults);
  EXPECT_EQ(ItemText(window_, 1098), L"Profile#1");
}

TEST_F(PelmoEndToEnd, NewProfileIsWrittenByApplyAndDeleteRemovesItsFile) {
  const std::filesystem::path file = DataFolder() / L"NewPF.PF";
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  StartHidden();
  ShowAndWaitForPage3();
  ASSERT_TRUE(ClickItem(window_, 1115));
  ASSERT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"NewPF"; }, 5000)) << ItemText(window_, 1098).c_str();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window_, 1013)));
  EXPECT_FALSE(std::filesystem::exists(file)) << "written before Apply";

  ASSERT_TRUE(ClickItem(window_, 1013));
  std::vector<uint8_t> expected{10};
  for (char c : std::string("NewPF")) expected.insert(expected.end(), {static_cast<uint8_t>(c), 0});
  EXPECT_TRUE(WaitFor([&] {
    return control_->PeekCommitted(0, kProfile0 + 0x51, 11).value_or(std::vector<uint8_t>{}) == expected;
  }, 10000));
  // The file follows the mouse's commit.
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(file); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) == FALSE; }, 3000));

  // Delete asks first; the negative answer keeps the file: once Delete's
  // question is up again, the first answer has been dealt with.
  ASSERT_TRUE(ClickItem(window_, 1116));
  ASSERT_NO_FATAL_FAILURE(Answer(IDCANCEL)) << "1116 did not ask";
  ASSERT_TRUE(WaitFor([&] { return pelmo::test::ItemReachable(window_, 1116); }, 5000));
  ASSERT_TRUE(ClickItem(window_, 1116));
  ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pelmo_->Id(), window_) != nullptr; }, 5000));
  EXPECT_TRUE(std::filesystem::exists(file)) << "deleted without the positive answer";
  ASSERT_NO_FATAL_FAILURE(Answer(IDOK));
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(file); }, 5000)) << "1116 kept the file";
  // The list no longer offers the deleted file and its box shows nothing.
  HWND combo = GetDlgItem(window_, 1814);
  EXPECT_TRUE(WaitFor([&] {
    return SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"NewPF")) ==
               CB_ERR &&
           SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR;
  }, 3000));
  std::filesystem::remove(file, ignored);
}

TEST_F(PelmoEndToEnd, RealClickOnProfileButtonTwoSwitchesTheMouse) {
  StartHidden();
  ShowAndWaitForPage3();
  ASSERT_TRUE(ClickItem(window_, 1131));
  EXPECT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"Profile#2"; }, 10000)) << ItemText(window_, 1098).c_str();
  EXPECT_TRUE(WaitFor([&] { return control_->RunningProfile(0).value_or(-1) == 1; }, 5000));
  // The active profile is stored in cell 0x19 of the mouse.
  EXPECT_EQ(control_->Peek(0, 0x0019, 1).value_or(std::vector<uint8_t>{0}).at(0) & 0x0F, 1);
}

TEST_F(PelmoEndToEnd, WithTwoMiceTheSelectionDialogBlinksTheHighlightedOne) {
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", L"2");
  StartHidden();
  ASSERT_EQ(control_->MouseCount().value_or(0), 2);
  PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindProcessWindow(pelmo_->Id(), L"Zentra Wireless Korvo")) != nullptr; }))
      << "no selection dialog";
  HWND combo = GetDlgItem(dialog, 1000);
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  wchar_t line[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::wstring(line), L"2601: Wireless Korvo Gaming Mouse");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);

  // The first mouse blinks: mode 0 once, then 2 every 300 ms.
  EXPECT_TRUE(WaitFor([&] {
    const auto modes = LedModes(control_->Trace(0).value_or(std::vector<pelmo::VirtualTransfer>{}));
    return modes.size() >= 3 && modes[0] == 0x00 && modes[1] == 0x02 && modes[2] == 0x02;
  }, 5000));
  EXPECT_TRUE(LedModes(control_->Trace(1).value_or(std::vector<pelmo::VirtualTransfer>{})).empty());

  // The user picks the second line: the first mouse is restored (3), the
  // second blinks.
  ASSERT_TRUE(control_->ClearTrace(0));
  ASSERT_TRUE(pelmo::test::BringToFront(dialog));
  ASSERT_TRUE(ChooseListLine(dialog, 1000, 1)) << "the list cannot be opened and clicked";
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETCURSEL, 0, 0) == 1; }, 5000));
  EXPECT_TRUE(WaitFor([&] {
    const auto modes = LedModes(control_->Trace(1).value_or(std::vector<pelmo::VirtualTransfer>{}));
    return modes.size() >= 2 && modes[0] == 0x00 && modes[1] == 0x02;
  }, 5000));
  const auto first = LedModes(control_->Trace(0).value_or(std::vector<pelmo::VirtualTransfer>{}));
  EXPECT_EQ(first, std::vector<int>{0x03});

  // OK restores the second mouse and connects to it.
  ASSERT_TRUE(ClickItem(dialog, IDOK));
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
  const auto second = LedModes(control_->Trace(1).value_or(std::vector<pelmo::VirtualTransfer>{}));
  ASSERT_FALSE(second.empty());
  EXPECT_NE(std::find(second.begin(), second.end(), 0x03), second.end());
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
}

}  // namespace
