// The macro editor inside Pelmo.exe, under Wine with the virtual mouse: the
// MACRO EDITOR button opens it as the dialog in front, a recording typed with
// real keys lands in the macro file on OK, and unplugging the mouse closes it.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "macros/macro_file.h"
#include "macros/macro_script.h"
#include "platform/ui_driver_win32.h"
#include "platform/window_shot_win32.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;
using pelmo_test::DataFolder;
using pelmo_test::FindProcessWindow;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
namespace ui = pelmo::test;

// The editor of process `pid`: a visible dialog captioned "Macro Editor".
HWND FindEditor(DWORD pid) { return FindProcessWindow(pid, L"Macro Editor"); }

// As a hand clicks: onto the control, a moment's rest while it lights up,
// then a press and a release.
void ClickItem(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  ASSERT_TRUE(c && IsWindowEnabled(c)) << "control " << id;
  RECT r{};
  GetClientRect(c, &r);
  ASSERT_TRUE(ui::MoveMouseTo(c, r.right / 2, r.bottom / 2)) << "control " << id;
  Sleep(200);
  ui::LeftButton(true);
  Sleep(50);
  ui::LeftButton(false);
  Sleep(150);
}

class MacroEditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    std::error_code ec;
    std::filesystem::remove(DataFolder() / L"NewMacro.Mac", ec);
    pelmo_.emplace(L"-AUTOMATION");
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(pelmo_test::WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->Poke(0, 0x0019, {0x50}));  // five profiles, the first active
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    ASSERT_TRUE(pelmo_test::WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    ASSERT_TRUE(store_.Open());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(DataFolder() / L"NewMacro.Mac", ec);
  }
  // The MACRO EDITOR button, clicked as a user does.
  HWND OpenEditor() {
    ui::BringToFront(window_);
    HWND button = GetDlgItem(window_, 1011);
    EXPECT_TRUE(button && IsWindowEnabled(button)) << "MACRO EDITOR is off";
    RECT r{};
    GetClientRect(button, &r);
    ui::Click(button, r.right / 2, r.bottom / 2);
    HWND editor = nullptr;
    EXPECT_TRUE(pelmo_test::WaitFor([&] { return (editor = FindEditor(pelmo_->Id())) != nullptr; }, 10000));
    // The window manager places the editor as it maps it: a user clicks once
    // it stands still.
    RECT last{};
    int still = 0;
    pelmo_test::WaitFor([&] {
      RECT r{};
      GetWindowRect(editor, &r);
      still = EqualRect(&r, &last) ? still + 1 : 0;
      last = r;
      return still >= 8;
    }, 3000);
    return editor;
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  pelmo::CRegistryStore store_;
  HWND window_ = nullptr;
};

TEST_F(MacroEditorEndToEnd, RecordingTypedInTheEditorIsSavedOnOK) {
  HWND editor = OpenEditor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(store_.ReadNumber(pelmo::kCurrentDialog), pelmo::kDialogMacroEditor);
  EXPECT_EQ(store_.ReadNumber(pelmo::kMacroEditHandle), static_cast<int32_t>(reinterpret_cast<intptr_t>(editor)));
  ui::BringToFront(editor);
  ClickItem(editor, 1081);  // New
  ClickItem(editor, 1113);  // RECORD
  EXPECT_EQ(store_.ReadNumber(pelmo::kMacroRecordStart), 1);
  for (WORD vk : {WORD('A'), WORD('B')}) {
    ui::Key(vk, true);
    Sleep(120);
    ui::Key(vk, false);
    Sleep(120);
  }
  ClickItem(editor, 1114);  // STOP
  EXPECT_EQ(store_.ReadNumber(pelmo::kMacroRecordStart), 0);
  ClickItem(editor, IDOK);
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(editor); }, 5000)) << "OK left the editor open";
  EXPECT_TRUE(pelmo_test::WaitFor(
      [&] { return store_.ReadNumber(pelmo::kCurrentDialog) == pelmo::kDialogMain; }, 3000));
  EXPECT_EQ(store_.ReadNumber(pelmo::kMacroEditHandle), -1);

  pelmo::MacroFileContents contents;
  const pelmo::MacroFileResult r =
      pelmo::ReadMacroFile(pelmo::DefaultFileAccess(), DataFolder(), u"NewMacro", contents);
  ASSERT_GE(r.result, 0) << "no macro file";
  pelmo::MacroList list;
  pelmo::ReadScript(contents.block, list);
  ASSERT_EQ(list.Count(), 4);
  const uint8_t codes[] = {0x04, 0x84, 0x05, 0x85};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.Lines()[i].code, codes[i]) << i;
    // Automatic delays: every line carries half the time to the next event.
    EXPECT_GT(list.Lines()[i].delayUnits, 1u) << i;
  }
}

TEST_F(MacroEditorEndToEnd, AProfileSwitchWhileTheEditorIsOpenFollowsWhenItCloses) {
  HWND editor = OpenEditor();
  ASSERT_TRUE(editor);
  // The hook library routes a per-game switch to the dialog in front.
  PostMessageW(editor, 0x9101, 0, 2);
  Sleep(300);
  EXPECT_EQ(pelmo_test::ItemText(window_, 1098), L"Profile#1");
  ui::BringToFront(editor);
  ClickItem(editor, IDCANCEL);
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(editor); }, 5000)) << "Cancel left the editor open";
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return pelmo_test::ItemText(window_, 1098) == L"Profile#3"; }, 5000))
      << "the switch was lost";
}

TEST_F(MacroEditorEndToEnd, UnpluggingTheMouseClosesTheEditor) {
  HWND editor = OpenEditor();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(control_->Unplug(0));
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(editor); }, 10000)) << "the editor stayed open";
  EXPECT_EQ(store_.ReadNumber(pelmo::kMacroEditHandle), -1);
  EXPECT_TRUE(pelmo_test::WaitFor(
      [&] { return store_.ReadNumber(pelmo::kCurrentDialog) == pelmo::kDialogMain; }, 3000));
}

// The list of macro files drops under its button in the skin's colours and
// the line under the pointer in the accent; Escape closes it and the
// button's picture stays as it was.
TEST_F(MacroEditorEndToEnd, MacroFileListIsSkinnedAndEscapeLeavesItsButtonAlone) {
  const std::vector<std::wstring> names{L"Skin A", L"Skin B", L"Skin C"};
  for (const std::wstring& name : names) {
    pelmo::MacroFileImage image;
    image.block.SetName(std::u16string(name.begin(), name.end()));
    std::ofstream out(DataFolder() / (name + L".Mac"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.Bytes().data()), image.Bytes().size());
  }
  struct Cleanup {
    const std::vector<std::wstring>& names;
    ~Cleanup() {
      std::error_code ec;
      for (const std::wstring& name : names) std::filesystem::remove(DataFolder() / (name + L".Mac"), ec);
    }
  } cleanup{names};
  HWND editor = OpenEditor();
  ASSERT_TRUE(editor);
  ui::BringToFront(editor);
  HWND button = GetDlgItem(editor, 1810);
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return IsWindowVisible(button) != FALSE; }, 3000));
  RECT field{};
  GetWindowRect(button, &field);
  ASSERT_TRUE(ui::MoveMouseTo(button, (field.right - field.left) / 2, (field.bottom - field.top) / 2));
  Sleep(500);
  const std::vector<uint32_t> before = ui::ScreenPixels(field);
  ClickItem(editor, 1810);
  HWND list = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] {
    list = pelmo_test::FindProcessWindowWhere(pelmo_->Id(), [](HWND w) {
      wchar_t cls[32] = {};
      GetClassNameW(w, cls, 32);
      return std::wstring(cls) == L"ComboLBox";
    });
    return list != nullptr;
  }, 5000)) << "no list of macro files";
  // The pointer rests on a line, which takes the accent.
  RECT lr{};
  GetWindowRect(list, &lr);
  const int line = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_TRUE(ui::MoveMouseTo(list, (lr.right - lr.left) / 2, line + line / 2));
  EXPECT_TRUE(pelmo_test::WaitFor([&] {
    return ui::CountWindowPixels(list, 0x4B4B4B) > 500 && ui::CountWindowPixels(list, 0x960F0F) > 200;
  }, 3000)) << "back " << ui::CountWindowPixels(list, 0x4B4B4B) << " accent " << ui::CountWindowPixels(list, 0x960F0F);
  EXPECT_EQ(ui::CountWindowPixels(list, ui::SystemHighlightRgb()), 0);
  ui::SaveWindowShot(editor, L"dropdown-macro-files-open.png");
  ASSERT_TRUE(ui::MoveMouseTo(button, (field.right - field.left) / 2, (field.bottom - field.top) / 2));
  ui::Tap(VK_ESCAPE);
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return !IsWindowVisible(list); }, 3000)) << "Escape left the list open";
  Sleep(600);  // what the box draws as it closes has reached the screen
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return ui::ScreenPixels(field) == before; }, 3000))
      << "the button changed after Escape";
  EXPECT_TRUE(IsWindow(editor)) << "Escape in the list closed the editor";
  ClickItem(editor, IDCANCEL);
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(editor); }, 5000));
}

}  // namespace
