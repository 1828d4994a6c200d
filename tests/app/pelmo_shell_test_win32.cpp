// What a user meets in the main window's shell, driven with real clicks and
// keys under Wine on the virtual mouse, and checked in the mouse's memory,
// the profile files and the registry: the profile file list, names that
// cannot be stored, help on a first start, German names on the plates, the
// notification-area icon, and the selection dialog with mice coming and going.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "platform/ui_driver_win32.h"
#include "platform/window_shot_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

namespace fs = std::filesystem;
using pelmo::CVirtualMouseControl;
using pelmo::test::AskedText;
using pelmo::test::ChooseListLine;
using pelmo::test::ClickItem;
using pelmo_test::DataFolder;
using pelmo_test::FindMessageBox;
using pelmo_test::FindProcessWindow;
using pelmo_test::FindProcessWindowWhere;
using pelmo_test::ItemText;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowClass;

constexpr int kProfile0 = 0x100;      // B(0)
constexpr int kReportInterval = 0x0A;  // offset of the report interval in a profile block
constexpr size_t kFileSettings = 6;    // the profile area's place in a profile file

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
std::vector<uint8_t> NameBytes(const std::wstring& name) {
  std::vector<uint8_t> out{static_cast<uint8_t>(2 * name.size())};
  for (wchar_t c : name) out.insert(out.end(), {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)});
  return out;
}
std::wstring WindowText(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

class PelmoShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  }
  void Start(const wchar_t* arguments = L"-AUTOMATION") {
    pelmo_.emplace(arguments);
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->MouseCount().has_value()) << control_->lastError();
  }
  void ShowAndWaitForPage3() {
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    pelmo::test::BringToFront(window_);
  }
  std::vector<uint8_t> Committed(int address, size_t n) {
    return control_->PeekCommitted(0, address, n).value_or(std::vector<uint8_t>{});
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
};

TEST_F(PelmoShellTest, ChoosingAFileInTheListWithTheMouseLoadsItAndApplyWritesThatFile) {
  const fs::path folder = DataFolder();
  std::error_code ignored;
  fs::remove(folder / L"Alpha.PF", ignored);
  Start();
  ShowAndWaitForPage3();
  const fs::path own = folder / L"Profile#1.PF";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(own); }, 5000));
  // Alpha.PF: profile 1's file with another report interval and its name.
  std::vector<uint8_t> alpha = ReadAll(own);
  ASSERT_EQ(alpha.size(), 12322u);
  const uint8_t interval = static_cast<uint8_t>((alpha[kFileSettings + kReportInterval] + 1) & 0x03);
  alpha[kFileSettings + kReportInterval] = interval;
  const std::vector<uint8_t> name = NameBytes(L"Alpha");
  std::fill(alpha.begin() + 87, alpha.begin() + 134, 0);
  std::copy(name.begin(), name.end(), alpha.begin() + 87);
  WriteAll(folder / L"Alpha.PF", alpha);
  const std::vector<uint8_t> ownBefore = ReadAll(own);
  PostMessageW(window_, 0x9101, 11, 0);  // rescan the folder
  HWND combo = GetDlgItem(window_, 1814);
  int index = -1;
  ASSERT_TRUE(WaitFor([&] {
    index = static_cast<int>(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(L"Alpha")));
    return index >= 0;
  }, 5000)) << "Alpha is not listed (or the list holds no strings)";
  // The box reads as text, for screen readers too.
  EXPECT_EQ(AskedText(combo), L"Profile#1");

  // Open the list with the skinned arrow and click the entry.
  ASSERT_TRUE(ClickItem(window_, 1786));
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5000));
  HWND list = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    list = FindProcessWindowWhere(pelmo_->Id(), [](HWND w) { return WindowClass(w) == L"ComboLBox"; });
    return list != nullptr;
  }, 3000));
  const int itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // The open list is the skin's: dark lines (RGB 75, 75, 75), the line under
  // the pointer in the accent (RGB 150, 15, 15), none of the system's blue.
  ASSERT_TRUE(pelmo::test::MoveMouseTo(list, 20, index * itemHeight + itemHeight / 2));
  EXPECT_TRUE(WaitFor([&] {
    return pelmo::test::CountWindowPixels(list, 0x4B4B4B) > 300 && pelmo::test::CountWindowPixels(list, 0x960F0F) > 100;
  }, 3000)) << "the open list is not in the skin's colours";
  EXPECT_EQ(pelmo::test::CountWindowPixels(list, pelmo::test::SystemHighlightRgb()), 0);
  {
    RECT shown{}, dropped{};
    GetWindowRect(window_, &shown);
    GetWindowRect(list, &dropped);
    UnionRect(&shown, &shown, &dropped);
    shown.top = std::max(shown.top, shown.bottom - 240);  // the profile file row and the list under it
    pelmo::test::SaveScreenShot(shown, L"dropdown-profile-files-open.png");
  }
  pelmo::test::Click(list, 20, index * itemHeight + itemHeight / 2);
  EXPECT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"Alpha"; }, 5000)) << ItemText(window_, 1098);
  EXPECT_EQ(AskedText(combo), L"Alpha");
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 3000));
  {
    RECT shown{};
    GetWindowRect(window_, &shown);
    shown.top = shown.bottom - 240;
    pelmo::test::SaveScreenShot(shown, L"dropdown-profile-files-closed.png");
  }

  ASSERT_TRUE(ClickItem(window_, 1013));
  EXPECT_TRUE(WaitFor([&] { return Committed(kProfile0 + 0x51, 11) == name; }, 10000))
      << "the name did not reach the mouse";
  EXPECT_EQ(Committed(kProfile0 + kReportInterval, 1), std::vector<uint8_t>{interval});
  // The file written is Alpha's; profile 1's file stays as it was; both
  // stay listed and the list shows Alpha.
  EXPECT_EQ(ReadAll(own), ownBefore);
  EXPECT_EQ(ReadAll(folder / L"Alpha.PF")[kFileSettings + kReportInterval], interval);
  EXPECT_GE(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Profile#1")), 0);
  EXPECT_EQ(AskedText(combo), L"Alpha");
  fs::remove(folder / L"Alpha.PF", ignored);
}

TEST_F(PelmoShellTest, ANameNoFileCanHoldIsRefusedBeforeAnythingIsWritten) {
  Start();
  ShowAndWaitForPage3();
  const std::vector<uint8_t> before = Committed(kProfile0 + 0x51, 47);
  const int commits = control_->Commits(0).value_or(-1);
  HWND edit = GetDlgItem(window_, 1098);
  // The edit takes no more than the 19 characters a name may have.
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 19);
  ASSERT_TRUE(ClickItem(window_, 1098));
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) == FALSE; }, 2000));
  pelmo::test::Tap(VK_END);
  for (int i = 0; i < 20; ++i) pelmo::test::Tap(VK_BACK);
  for (WORD key : {WORD('A'), WORD(VK_OEM_2), WORD('B')}) pelmo::test::Tap(key);  // "a/b"
  ASSERT_TRUE(WaitFor([&] { return ItemText(window_, 1098) == L"a/b"; }, 3000)) << ItemText(window_, 1098);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 3000));
  ASSERT_TRUE(ClickItem(window_, 1013));
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(pelmo_->Id(), window_)) != nullptr; }, 5000))
      << "no word about the refused name";
  std::wstring said;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM p) -> BOOL {
        *reinterpret_cast<std::wstring*>(p) += AskedText(child) + L"|";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&said));
  EXPECT_NE(said.find(L"profile name"), std::wstring::npos) << said;
  ASSERT_TRUE(ClickItem(box, IDOK));
  ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pelmo_->Id(), window_) == nullptr; }, 5000));
  // Apply is offered again once the answer has been dealt with; by then
  // nothing may have been written.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 5000))
      << "the change was dropped";
  EXPECT_EQ(Committed(kProfile0 + 0x51, 47), before);
  EXPECT_EQ(control_->Commits(0).value_or(-1), commits);
  EXPECT_FALSE(fs::exists(DataFolder() / L"a"));
  EXPECT_EQ(ItemText(window_, 1098), L"a/b") << "the typed name was lost";
}

TEST_F(PelmoShellTest, TheLinkSwitchAsksForAProgramFirstAndStaysOffWithoutOne) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, KEY_ALL_ACCESS, &key) == 0) {
    RegDeleteValueW(key, L"UI PF1 Link");
    RegCloseKey(key);
  }
  Start();
  ShowAndWaitForPage3();
  ASSERT_TRUE(ClickItem(window_, 1817));
  HWND chooser = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (chooser = FindMessageBox(pelmo_->Id(), window_)) != nullptr; }, 5000))
      << "the switch did not ask for the program";
  ASSERT_TRUE(WaitFor([&] { return pelmo::test::ItemReachable(chooser, IDCANCEL); }, 5000));
  ASSERT_TRUE(ClickItem(chooser, IDCANCEL));
  ASSERT_TRUE(WaitFor([&] { return FindMessageBox(pelmo_->Id(), window_) == nullptr; }, 5000));
  // Without a program nothing changed: the switch stays off, Apply has
  // nothing to write.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1130)) != FALSE; }, 5000));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, 1013)));
}

// Opening an .html file runs a command that writes what it was given.
class GuideOpener {
 public:
  explicit GuideOpener(const fs::path& record) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L".html", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == 0) {
      wchar_t old[128] = {};
      DWORD bytes = sizeof old;
      if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &bytes) == 0) previous_ = old;
      SetDefault(key, L"PelmoTestGuide");
      RegCloseKey(key);
    }
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L"PelmoTestGuide\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) == 0) {
      SetDefault(key, L"cmd.exe /c echo %1> \"" + record.wstring() + L"\"");
      RegCloseKey(key);
    }
  }
  ~GuideOpener() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".html", 0, KEY_ALL_ACCESS, &key) == 0) {
      SetDefault(key, previous_);
      RegCloseKey(key);
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"PelmoTestGuide");
  }

 private:
  static void SetDefault(HKEY key, const std::wstring& text) {
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  std::wstring previous_ = L"htmlfile";
};

TEST_F(PelmoShellTest, HelpOnAFirstStartOpensTheQuickGuideByItsFullPath) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const fs::path record = fs::path(temp) / L"pelmo-guide-opened.txt";
  std::error_code ignored;
  fs::remove(record, ignored);
  GuideOpener opener(record);
  // A first start: no settings key at all.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Pelmo");
  Start(L"");
  ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
  pelmo::test::BringToFront(window_);
  ASSERT_TRUE(ClickItem(window_, 1008));
  std::string opened;
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<uint8_t> bytes = ReadAll(record);
    opened.assign(bytes.begin(), bytes.end());
    return opened.find("QIG_en.html") != std::string::npos;
  }, 15000)) << "the guide was not opened";
  EXPECT_NE(opened.find("\\HELP\\QIG_en.html"), std::string::npos) << opened;
  EXPECT_EQ(FindMessageBox(pelmo_->Id(), window_), nullptr) << "a message instead of the guide";
  fs::remove(record, ignored);
}

TEST_F(PelmoShellTest, AGermanSystemShowsGermanFunctionNamesOnThePlates) {
  // Run by app_pelmo_shell_german_test, which starts Wine with a German
  // locale; Pelmo inherits the system language from this process.
  if (PRIMARYLANGID(GetSystemDefaultLangID()) != LANG_GERMAN) GTEST_SKIP() << "not a German system";
  Start();
  ShowAndWaitForPage3();
  // Left and right button with their factory functions.
  EXPECT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(window_, 1047)) == L"KLICK"; }, 5000))
      << WindowText(GetDlgItem(window_, 1047));
  EXPECT_EQ(WindowText(GetDlgItem(window_, 1048)), L"RECHTE TASTE");
  // The assignment editor opened from plate 4 names its button in German.
  ASSERT_TRUE(ClickItem(window_, 1050));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    editor = FindProcessWindowWhere(pelmo_->Id(), [&](HWND w) {
      return w != window_ && WindowClass(w) == L"#32770" && GetDlgItem(w, 1841) != nullptr;
    });
    return editor != nullptr;
  }, 10000)) << "no assignment editor";
  EXPECT_EQ(WindowText(GetDlgItem(editor, 1841)), L"TASTE 4");
  PostMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 5000));
}

// The notification area of Wine's desktop (its own window when the X server
// offers none) and the icons it holds for a process.
HWND TrayWindow() { return FindWindowW(nullptr, L"Wine System Tray"); }

TEST_F(PelmoShellTest, TheTrayIconBringsAHiddenWindowBackUnlessTheCompanionOffersItsOwn) {
  Start();
  ShowAndWaitForPage3();
  EXPECT_TRUE(WaitFor([&] { return !(TrayWindow() && IsWindowVisible(TrayWindow())); }, 5000))
      << "an icon while the window shows";
  ASSERT_TRUE(ClickItem(window_, 1001));  // close: the window hides
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window_); }, 5000));
  HWND tray = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (tray = TrayWindow()) != nullptr && IsWindowVisible(tray); }, 5000))
      << "no icon for the hidden window";
  RECT r{};
  GetClientRect(tray, &r);
  const int icon = r.bottom;  // the first icon: a square at the left end
  ASSERT_TRUE(pelmo::test::MoveMouseTo(tray, icon / 2, icon / 2));
  for (int i = 0; i < 2; ++i) {
    pelmo::test::LeftButton(true);
    pelmo::test::LeftButton(false);
  }
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); }, 10000)) << "the double click did not show it";
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(TrayWindow()); }, 5000)) << "the icon stayed";

  // With the companion program's window published, its icon serves.
  HWND companion = CreateWindowExW(0, L"STATIC", L"companion", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, KEY_ALL_ACCESS, &key), 0);
  const DWORD value = static_cast<DWORD>(reinterpret_cast<uintptr_t>(companion));
  RegSetValueExW(key, L"OSD Handle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  ASSERT_TRUE(pelmo::test::BringToFront(window_));
  ASSERT_TRUE(ClickItem(window_, 1001));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window_); }, 5000));
  // The icon is decided while the window hides: once its thread answers a
  // message, the decision has been taken.
  ASSERT_TRUE(pelmo_test::Answers(window_));
  EXPECT_FALSE(TrayWindow() && IsWindowVisible(TrayWindow())) << "two icons for one product";
  const DWORD none = 0;
  RegSetValueExW(key, L"OSD Handle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&none), sizeof none);
  RegCloseKey(key);
  DestroyWindow(companion);
}

TEST_F(PelmoShellTest, TheSelectionDialogHoldsDeviceNoticesAndRechecksTheMiceAfterTheChoice) {
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", L"2");
  Start();
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindProcessWindow(pelmo_->Id(), L"Zentra Wireless Korvo")) != nullptr; }));
  // The second mouse goes away and comes back, then goes away again, while
  // the user still looks at the two lines.
  ASSERT_TRUE(control_->Unplug(1));
  ASSERT_TRUE(control_->Replug(1));
  ASSERT_TRUE(control_->Unplug(1));
  Sleep(1500);
  EXPECT_EQ(FindProcessWindow(pelmo_->Id(), L"Zentra Wireless Korvo"), dialog) << "the dialog was replaced";
  EXPECT_FALSE(IsWindowVisible(window_) && OnConfigurationPage(window_));
  // The user picks the mouse that is gone: the one still attached is taken.
  ASSERT_TRUE(pelmo::test::BringToFront(dialog));
  ASSERT_TRUE(ChooseListLine(dialog, 1000, 1)) << "the list cannot be opened and clicked";
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(GetDlgItem(dialog, 1000), CB_GETCURSEL, 0, 0) == 1; }, 5000));
  ASSERT_TRUE(ClickItem(dialog, IDOK));
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); }, 20000)) << "not connected to the mouse left";
  EXPECT_EQ(FindProcessWindow(pelmo_->Id(), L"Zentra Wireless Korvo"), nullptr);
}

}  // namespace
