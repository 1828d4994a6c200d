// The macro editor (dialog 702) under Wine with real input: SendInput keys
// and clicks reach its thread hooks, time comes from a FakeClock, and what
// OK and Apply write is read back from the macro files.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "buttons/vocabulary_win32.h"
#include "macros/macro_editor_win32.h"
#include "macros/macro_file.h"
#include "macros/macro_script.h"
#include "platform/ui_driver_win32.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {
namespace {

using namespace test;
using namespace macro_ids;
namespace fs = std::filesystem;

struct Line {
  uint8_t code;
  uint32_t delayMs;
  bool operator==(const Line&) const = default;
};
void PrintTo(const Line& l, std::ostream* os) { *os << std::hex << "{0x" << int(l.code) << ", " << std::dec << l.delayMs << "}"; }

std::vector<Line> LinesOf(const MacroList& list) {
  std::vector<Line> lines;
  for (const MacroLine& l : list.Lines()) lines.push_back({l.code, l.delayUnits - 1});
  return lines;
}

// An editor whose hooks can be made to fail.
class TestEditor : public CSkinMacroDlg {
 public:
  bool failHooks = false;

 protected:
  HHOOK InstallHook(int type, HOOKPROC procedure) override {
    return failHooks ? nullptr : CSkinMacroDlg::InstallHook(type, procedure);
  }
};

class MacroEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectSystemLayout();
    // The key the application creates when it starts.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
      RegCloseKey(key);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder = fs::path(temp) / (L"pelmo_macro_ui_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                               std::to_wstring(++counter));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    if (editor.Handle()) DestroyWindow(editor.Handle());
    // A message box left open by a failed check goes with its owner.
    LeftButton(false);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  void Open() {
    editor.SetDataFolder(folder);
    editor.SetTimeSource(time);
    ASSERT_TRUE(editor.Create(nullptr));
    w = editor.Handle();
    SetWindowPos(w, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(BringToFront(w));
    Observe(50, w);
  }
  // Clicks the middle of a control, as a user does.
  void ClickItem(int id) {
    HWND c = GetDlgItem(w, id);
    ASSERT_TRUE(c) << id;
    ASSERT_TRUE(IsWindowEnabled(c)) << "control " << id << " is disabled";
    RECT r{};
    GetClientRect(c, &r);
    Click(c, r.right / 2, r.bottom / 2);
    Observe(40, w);
  }
  void ClickRow(int row) {
    HWND lv = GetDlgItem(w, kList);
    RECT r{};
    ListView_GetItemRect(lv, row, &r, LVIR_BOUNDS);
    Click(lv, 60, (r.top + r.bottom) / 2);
    Observe(40, w);
  }
  // A key event, then wait until the list has `lines` lines.
  void KeyEvent(WORD vk, bool down, int lines, uint64_t afterMs = 0) {
    clock.Advance(afterMs);
    Key(vk, down);
    EXPECT_TRUE(WaitFor([&] { return editor.List().Count() == lines; }, 3000, w))
        << "vk " << vk << (down ? " down" : " up") << ": " << editor.List().Count() << " lines";
  }
  void Type(const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) Tap(static_cast<WORD>(VkKeyScanW(*p) & 0xFF));
    Observe(60, w);
  }
  // The message box the editor shows: its text; it is closed with OK
  // (or Cancel).
  std::wstring AnswerMessage(bool ok = true) {
    HWND box = nullptr;
    WaitFor(
        [&] {
          box = nullptr;
          EnumThreadWindows(
              GetCurrentThreadId(),
              [](HWND h, LPARAM p) -> BOOL {
                wchar_t cls[16] = {};
                GetClassNameW(h, cls, 16);
                // The application's skinned box (text 999, continued in 998)
                // or a system message box (text 0xFFFF).
                const bool skinned = GetDlgItem(h, 999) && GetDlgItem(h, 998);
                if (IsWindowVisible(h) && std::wstring(cls) == L"#32770" && (skinned || GetDlgItem(h, 0xFFFF))) {
                  *reinterpret_cast<HWND*>(p) = h;
                  return FALSE;
                }
                return TRUE;
              },
              reinterpret_cast<LPARAM>(&box));
          return box != nullptr;
        },
        5000);
    if (!box) return L"(no message)";
    wchar_t text[256] = {};
    std::wstring all;
    if (GetDlgItem(box, 999)) {
      GetDlgItemTextW(box, 999, text, 256);
      all = text;
      if (IsWindowVisible(GetDlgItem(box, 998)) && GetDlgItemTextW(box, 998, text, 256) > 0) all += L" " + std::wstring(text);
    } else {
      GetDlgItemTextW(box, 0xFFFF, text, 256);
      all = text;
    }
    PostMessageW(box, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    Observe(60, w);
    return all;
  }
  // Starts a message box answer from inside the box's own loop: the box is
  // modal, so the click that opens it does not return before it closes.
  void AnswerNextMessage(std::wstring* text, bool ok = true) {
    pendingText = text;
    pendingOk = ok;
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      if (current) *current->pendingText = current->AnswerMessage(current->pendingOk);
    });
    current = this;
  }
  std::vector<Line> SavedLines(const std::u16string& name) {
    MacroFileContents contents;
    const MacroFileResult r = ReadMacroFile(DefaultFileAccess(), folder, name, contents);
    EXPECT_GE(r.result, 0) << "cannot read " << std::string(name.begin(), name.end());
    MacroList list;
    ReadScript(contents.block, list);
    return LinesOf(list);
  }
  // A macro file with the given one-byte lines.
  void WriteMacro(const std::u16string& name, std::initializer_list<uint8_t> codes) {
    MacroList list;
    for (uint8_t c : codes) list.AppendLine(c);
    MacroFileImage image = NewMacroFileImage(name);
    WriteScript(list, image.block);
    std::vector<uint8_t> bytes(image.Bytes().begin(), image.Bytes().end());
    ASSERT_EQ(DefaultFileAccess().Write(*MacroFilePath(folder, name), bytes), WriteStatus::kWritten);
  }
  // Picks entry `index` of a drop-down through its picture button.
  void ChooseEntry(int button, int index) {
    ClickItem(button);
    Tap(VK_HOME);
    for (int i = 0; i < index; ++i) Tap(VK_DOWN);
    Tap(VK_RETURN);
    Observe(80, w);
  }

  static inline int counter = 0;
  static inline MacroEditorTest* current = nullptr;
  std::wstring* pendingText = nullptr;
  bool pendingOk = true;
  fs::path folder;
  FakeClock clock;
  ClockTimeSource time{clock, RecorderTime{17, 12, 0, 0, 0}};
  TestEditor editor;
  HWND w = nullptr;
};

TEST_F(MacroEditorTest, TypingInTheThreeDelayModesAndSavingWithOK) {
  Open();
  CRegistryStore store;
  ASSERT_TRUE(store.Open());
  EXPECT_EQ(store.ReadNumber(kMacroEditHandle), static_cast<int32_t>(reinterpret_cast<intptr_t>(w)));
  // Nothing current yet: recording and the macro's commands are off.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kRecord)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kApply)));

  struct Mode {
    int button;
    const wchar_t* fixed;
    std::u16string name;
    std::vector<Line> lines;
  };
  const Mode modes[] = {
      {kRecordAuto, nullptr, u"NewMacro", {{0x04, 150}, {0x84, 500}, {0x05, 5000}, {0x85, 200}}},
      {kRecordFixed, L"25", u"NewMacro_1", {{0x04, 25}, {0x84, 25}, {0x05, 25}, {0x85, 25}}},
      {kRecordNone, nullptr, u"NewMacro_2", {{0x04, 0}, {0x84, 0}, {0x05, 0}, {0x85, 0}}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(std::string(m.name.begin(), m.name.end()));
    ClickItem(kNew);
    ASSERT_EQ(editor.CurrentName(), m.name);
    EXPECT_TRUE(fs::exists(folder / (std::wstring(m.name.begin(), m.name.end()) + L".Mac")));
    ClickItem(m.button);
    if (m.fixed) {
      ClickItem(kRecordDelayEdit);
      SendDlgItemMessageW(w, kRecordDelayEdit, EM_SETSEL, 0, -1);
      Type(m.fixed);
    }
    ClickItem(kRecord);
    ASSERT_TRUE(editor.Recording());
    EXPECT_EQ(store.ReadNumber(kMacroRecordStart), 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kOK)));
    KeyEvent('A', true, 1, 2000);
    KeyEvent('A', false, 2, 300);
    KeyEvent('B', true, 3, 1000);
    clock.Advance(20000);  // over 10 s: the cap
    KeyEvent('B', false, 4, 100);
    // The recorded intervals above: 300, 1000, 10000 (capped), 400 to STOP.
    clock.Advance(400);
    ClickItem(kStop);  // not recorded
    EXPECT_FALSE(editor.Recording());
    EXPECT_EQ(store.ReadNumber(kMacroRecordStart), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kApply)));
    ClickItem(kApply);
    EXPECT_EQ(SavedLines(m.name), m.lines);
  }
  ClickItem(kOK);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(store.ReadNumber(kMacroEditHandle), -1);
}

TEST_F(MacroEditorTest, HeldKeysClicksInTheDialogAndTheFullBudget) {
  Open();
  ClickItem(kNew);
  ClickItem(kRecordNone);
  ClickItem(kRecord);
  Key('A', true);
  Key('A', true);
  Key('A', true);
  KeyEvent('A', false, 2);
  // A click on the dialog records the button and does nothing else.
  HWND lv = GetDlgItem(w, kList);
  Click(w, 30, 470);
  EXPECT_TRUE(WaitFor([&] { return editor.List().Count() == 4; }, 3000, w));
  EXPECT_EQ(LinesOf(editor.List()), (std::vector<Line>{{0x04, 0}, {0x84, 0}, {0x78, 0}, {0xF8, 0}}));
  EXPECT_EQ(ListView_GetItemCount(lv), 4);

  // 206 more bytes fit; the next one stops the recording with "Buffer Full!".
  for (int i = 0; i < 103; ++i) {
    Key('C', true);
    Key('C', false);
  }
  EXPECT_TRUE(WaitFor([&] { return editor.List().Used() == 210; }, 10000, w)) << editor.List().Used();
  EXPECT_TRUE(editor.Recording());
  std::wstring message;
  AnswerNextMessage(&message);
  Key('D', true);
  EXPECT_TRUE(WaitFor([&] { return !message.empty(); }, 8000, w));
  EXPECT_EQ(message, L"Buffer Full!");
  EXPECT_FALSE(editor.Recording());
  EXPECT_EQ(editor.List().Used(), 210);
  Key('D', false);
  ClickItem(kOK);
  EXPECT_EQ(SavedLines(u"NewMacro").size(), 210u);
}

TEST_F(MacroEditorTest, InsertingAfterTheSecondLinePutsEventsInOrder) {
  WriteMacro(u"Five", {0x04, 0x05, 0x06, 0x07, 0x08});
  Open();
  ChooseEntry(kMacroButton, 0);
  ASSERT_EQ(editor.CurrentName(), u"Five");
  ASSERT_EQ(editor.List().Count(), 5);
  ClickRow(1);
  ASSERT_EQ(editor.List().SingleSelectedRow(), 1);
  ClickItem(kInsertPage);
  ChooseEntry(kPositionButton, kInsertKeyAfter);
  ClickItem(kInsertNone);
  ClickItem(kInsertStart);
  ASSERT_TRUE(editor.Recording());
  KeyEvent('X', true, 6);
  Click(w, 30, 470);
  EXPECT_TRUE(WaitFor([&] { return editor.List().Count() == 8; }, 3000, w));
  KeyEvent('X', false, 9);
  ClickItem(kInsertStop);
  EXPECT_FALSE(editor.Recording());
  EXPECT_EQ(LinesOf(editor.List()), (std::vector<Line>{{0x04, 0}, {0x05, 0}, {0x1B, 0}, {0x78, 0}, {0xF8, 0},
                                                        {0x9B, 0}, {0x06, 0}, {0x07, 0}, {0x08, 0}}));
  ClickItem(kOK);
  EXPECT_EQ(SavedLines(u"Five").size(), 9u);
}

TEST_F(MacroEditorTest, AltGrOnAGermanSystemRecordsRightAlt) {
  if ((GetSystemDefaultLangID() & 0x3FF) != 0x07) GTEST_SKIP() << "needs a German system (LANG=de_DE.UTF-8)";
  Open();
  ClickItem(kNew);
  ClickItem(kRecordNone);
  ClickItem(kRecord);
  // AltGr as Windows reports it: Left Control, then the extended Right Alt.
  const auto send = [](WORD vk, WORD scan, bool extended, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &in, sizeof in);
  };
  send(VK_CONTROL, 0x1D, false, false);
  send(VK_MENU, 0x38, true, false);
  send('E', 0x12, false, false);
  send('E', 0x12, false, true);
  send(VK_CONTROL, 0x1D, false, true);
  send(VK_MENU, 0x38, true, true);
  EXPECT_TRUE(WaitFor([&] { return editor.List().Count() >= 4; }, 3000, w));
  Observe(200, w);
  ClickItem(kStop);
  EXPECT_EQ(LinesOf(editor.List()), (std::vector<Line>{{0x76, 0}, {0x08, 0}, {0x88, 0}, {0xF6, 0}}));
}

#ifdef PELMO_HOOK_PATH
// This program is the hook library's host here: while the editor records,
// the library's low-level hook takes Alt+Tab away from the desktop and
// forwards it as WM_UI_NOTIFY code 17.
TEST_F(MacroEditorTest, AltTabThroughTheHookLibraryIsRecorded) {
  std::wstring path = L"Z:" PELMO_HOOK_PATH;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  HMODULE hook = LoadLibraryW(path.c_str());
  ASSERT_TRUE(hook) << "cannot load the hook library";
  using InstallFn = int(WINAPI*)(HWND);
  using UninstallFn = void(WINAPI*)();
  auto install = reinterpret_cast<InstallFn>(GetProcAddress(hook, "Install"));
  auto uninstall = reinterpret_cast<UninstallFn>(GetProcAddress(hook, "Uninstall"));
  ASSERT_TRUE(install && uninstall);
  Open();
  ASSERT_TRUE(install(w));
  ClickItem(kNew);
  ClickItem(kRecordNone);
  ClickItem(kRecord);
  // Forwarded keys arrive as posted messages, which a thread reads before
  // its input: a hand's pace between the keys keeps their order.
  for (auto [vk, down] : {std::pair{VK_MENU, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_MENU, false}}) {
    Key(static_cast<WORD>(vk), down);
    Observe(100, w);
  }
  EXPECT_TRUE(WaitFor([&] { return editor.List().Count() >= 4; }, 5000, w));
  Observe(200, w);
  EXPECT_EQ(GetForegroundWindow(), w);
  ClickItem(kStop);
  uninstall();
  FreeLibrary(hook);
  EXPECT_EQ(LinesOf(editor.List()), (std::vector<Line>{{0x72, 0}, {0x2B, 0}, {0xAB, 0}, {0xF2, 0}}));
}
#endif

TEST_F(MacroEditorTest, FileCommandsAndTheirMessages) {
  WriteMacro(u"Fire", {0x04, 0x84});
  Open();
  ChooseEntry(kMacroButton, 0);
  ASSERT_EQ(editor.CurrentName(), u"Fire");
  // Rename with Enter in the name box.
  ClickItem(kNameBox);
  SendDlgItemMessageW(w, kNameBox, EM_SETSEL, 0, -1);
  Type(L"burst");
  Tap(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return editor.CurrentName() == u"burst"; }, 3000, w));
  EXPECT_TRUE(IsWindow(w)) << "Enter closed the editor";
  EXPECT_FALSE(fs::exists(folder / L"Fire.Mac"));
  EXPECT_TRUE(fs::exists(folder / L"burst.Mac"));
  // Copy: the next free new-macro name becomes current.
  ClickItem(kCopy);
  EXPECT_EQ(editor.CurrentName(), u"NewMacro");
  EXPECT_TRUE(fs::exists(folder / L"NewMacro.Mac"));
  // Delete: no question; the list and the name go.
  ClickItem(kDeleteMacro);
  EXPECT_FALSE(fs::exists(folder / L"NewMacro.Mac"));
  EXPECT_EQ(editor.CurrentName(), u"");
  EXPECT_EQ(editor.List().Count(), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kCopy)));
  // Clearing all lines asks first; Cancel keeps them.
  ChooseEntry(kMacroButton, 0);
  ASSERT_EQ(editor.List().Count(), 2);
  ListView_SetItemState(GetDlgItem(w, kList), -1, 0, LVIS_SELECTED);
  std::wstring question;
  AnswerNextMessage(&question, false);
  ClickItem(kDeleteLines);
  EXPECT_EQ(question, L"Clear macro definitions?");
  EXPECT_EQ(editor.List().Count(), 2);
  ClickItem(kCancel);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SavedLines(u"burst").size(), 2u);  // Cancel saved nothing
}

TEST_F(MacroEditorTest, BadInputNeitherCrashesNorLosesAFile) {
  // A file that is not a macro file: message 6, and OK leaves it alone.
  const std::vector<uint8_t> junk(300, 0x41);
  ASSERT_EQ(DefaultFileAccess().Write(folder / L"Broken.Mac", junk), WriteStatus::kWritten);
  Open();
  std::wstring message;
  AnswerNextMessage(&message);
  ChooseEntry(kMacroButton, 0);
  EXPECT_TRUE(WaitFor([&] { return !message.empty(); }, 5000, w));
  EXPECT_EQ(message, L"Bad File format!");
  EXPECT_EQ(editor.CurrentName(), u"");

  // The delay edits hold 1..9999.
  ClickItem(kNew);
  ClickItem(kRecordFixed);
  struct Typed {
    const wchar_t* typed;
    const wchar_t* shown;
  };
  for (const Typed& t : {Typed{L"0", L"1"}, Typed{L"abc", L"1"}, Typed{L"12345", L"1234"}}) {
    ClickItem(kRecordDelayEdit);
    SendDlgItemMessageW(w, kRecordDelayEdit, EM_SETSEL, 0, -1);
    Type(t.typed);
    wchar_t text[16] = {};
    GetDlgItemTextW(w, kRecordDelayEdit, text, 16);
    EXPECT_STREQ(text, t.shown) << t.typed;
  }

  // Hooks that cannot be installed: message 16, still idle.
  editor.failHooks = true;
  message.clear();
  AnswerNextMessage(&message);
  ClickItem(kRecord);
  EXPECT_TRUE(WaitFor([&] { return !message.empty(); }, 5000, w));
  EXPECT_EQ(message, L"Recording failed!");
  EXPECT_FALSE(editor.Recording());
  ClickItem(kOK);
  std::vector<uint8_t> after;
  EXPECT_EQ(DefaultFileAccess().Read(folder / L"Broken.Mac", 1000, after), 300);
  EXPECT_EQ(after, junk);
}

}  // namespace
}  // namespace pelmo
