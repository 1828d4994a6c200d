// End to end: the button assignment dialog of Pelmo.exe under Wine on the
// virtual mouse, driven with real clicks and key presses from this process
// and checked through the virtual mouse's control channel (trace, memory),
// the registry and the files. With PELMO_SCREENSHOTS set to a folder, each
// page is also saved as a picture there.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_shot_win32.h"
#include "app/pelmo_process_win32.h"
#include "macros/macro_file.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;
using pelmo_test::DataFolder;
using pelmo_test::FindProcessWindowWhere;
using pelmo_test::ItemText;
using pelmo_test::WindowClass;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowSize;
using Bytes8 = std::array<uint8_t, 8>;

constexpr int kProfile0 = 0x100;  // B(0)
constexpr int kApplyMain = 1013;
constexpr int kApply = 1729;
constexpr int kCategory = 1785;
constexpr int kFunction = 1808;
constexpr int kMacroFile = 1810;
constexpr int kMouseSide = 1084;
constexpr int kKeySide = 1085;
constexpr int kValueCommon = 1840;
constexpr int kPressed = 1819;
constexpr int kPageButton = 1820;

// Bytes 1..8 of the command reports sent, in order.
std::vector<Bytes8> Commands(const std::vector<pelmo::VirtualTransfer>& trace) {
  std::vector<Bytes8> out;
  for (const auto& t : trace) {
    if (t.direction != pelmo::VirtualTransfer::Direction::Set || t.iface != pelmo::VirtualInterface::Command ||
        t.bytes.size() < 9)
      continue;
    Bytes8 b{};
    std::copy_n(t.bytes.begin() + 1, 8, b.begin());
    out.push_back(b);
  }
  return out;
}

// The first visible top-level window of the process of class `cls` that
// `accept` takes.
HWND FindWindowWhere(DWORD pid, const wchar_t* cls, const std::function<bool(HWND)>& accept) {
  return FindProcessWindowWhere(pid, [&](HWND w) { return WindowClass(w) == cls && accept(w); });
}

// The same with a size (0: any size) and a window to pass over.
HWND FindWindowOf(DWORD pid, const wchar_t* cls, int width, int height, HWND except = nullptr) {
  return FindWindowWhere(pid, cls, [&](HWND w) {
    const SIZE size = WindowSize(w);
    return w != except && (width == 0 || (size.cx == width && size.cy == height));
  });
}

void MoveTo(POINT p) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>((p.x * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>((p.y * 65536LL + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
  WaitFor([&] {
    POINT at;
    GetCursorPos(&at);
    return at.x == p.x && at.y == p.y;
  }, 3000);
}

void ClickAt(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  MoveTo(p);
  // The skinned buttons light up on the first move over them; the press
  // follows once that has been drawn.
  Sleep(250);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in[0], sizeof(INPUT));
  Sleep(60);
  SendInput(1, &in[1], sizeof(INPUT));
  Sleep(150);
}

// Clicks the middle of a control of a dialog.
void ClickItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT r{};
  GetWindowRect(item, &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &p);
  ClickAt(dialog, p.x, p.y);
}

void Press(WORD vk, bool extended = false, bool down = true, bool up = true) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  const DWORD ext = extended ? KEYEVENTF_EXTENDEDKEY : 0;
  if (down) {
    in.ki.dwFlags = ext;
    SendInput(1, &in, sizeof in);
    Sleep(80);
  }
  if (up) {
    in.ki.dwFlags = ext | KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
    Sleep(80);
  }
}

void Shot(HWND window, const wchar_t* name) { pelmo::test::SaveWindowShot(window, name); }

// A number of the per-user key; -1 when missing.
int StoreNumber(const wchar_t* name) {
  DWORD value = 0, bytes = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Pelmo", name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) !=
      ERROR_SUCCESS)
    return -1;
  return static_cast<int>(value);
}

std::filesystem::path Bitmaps() {
  const char* source = std::getenv("PELMO_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "src" / "resources" / "bitmaps";
}

// The screen under a picture button against one frame of its strip of four
// frames stacked top to bottom (normal, pressed, hovered, disabled).
bool ScreenShowsFrame(HWND control, const std::filesystem::path& file, int frame) {
  HBITMAP strip = static_cast<HBITMAP>(LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!strip) return false;
  BITMAP info{};
  GetObjectW(strip, sizeof info, &info);
  const int h = info.bmHeight / 4;
  RECT r{};
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, strip);
  bool same = r.right - r.left == info.bmWidth && r.bottom - r.top == h;
  for (int y = 0; y < h && same; ++y)
    for (int x = 0; x < info.bmWidth && same; ++x)
      same = GetPixel(screen, r.left + x, r.top + y) == GetPixel(memory, x, frame * h + y);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(strip);
  return same;
}

class ButtonDialogEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  }
  // Starts Pelmo hidden, lets the test prepare the mouse, then shows page 3.
  void Start(const std::function<void()>& prepare = {}) {
    pelmo_.emplace(L"-AUTOMATION");
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->MouseCount().has_value()) << control_->lastError();
    if (prepare) prepare();
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    Sleep(500);
  }
  // Clicks the plate of a slot and waits for the assignment editor.
  HWND OpenSlot(int slot) {
    control_->ClearTrace(0);
    ClickItem(window_, 1047 + slot);
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = Editor()) != nullptr; }, 10000);
    Sleep(300);
    return dialog;
  }
  HWND Editor(HWND except = nullptr) { return FindWindowOf(pelmo_->Id(), L"#32770", 540, 420, except); }
  HWND SmallBox() { return FindWindowOf(pelmo_->Id(), L"#32770", 440, 200); }
  // Drops the list under a button and clicks entry `index`.
  void Choose(HWND dialog, int buttonId, int index) {
    ClickItem(dialog, buttonId);
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (list = FindWindowOf(pelmo_->Id(), L"ComboLBox", 0, 0)) != nullptr; }, 5000))
        << "no list under " << buttonId;
    Sleep(200);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ClickAt(list, 20, index * h + h / 2);
    Sleep(400);
  }
  std::vector<Bytes8> SentCommands() { return Commands(control_->Trace(0).value_or(std::vector<pelmo::VirtualTransfer>{})); }
  std::vector<uint8_t> Committed(int address, int length) {
    return control_->PeekCommitted(0, address, length).value_or(std::vector<uint8_t>{});
  }
  // Closes the editor with OK and saves with the main window's Apply.
  void OkAndApply(HWND dialog) {
    const int commits = control_->Commits(0).value_or(-1);
    ClickItem(dialog, 1);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, kApplyMain)) != FALSE; }, 5000));
    ClickItem(window_, kApplyMain);
    ASSERT_TRUE(WaitFor([&] { return control_->Commits(0).value_or(-1) > commits; }, 10000)) << "no commit";
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
};

TEST_F(ButtonDialogEndToEnd, RoadOfOneChangeSingleKeyF5) {
  Start();
  HWND dialog = OpenSlot(3);
  ASSERT_TRUE(dialog) << "no assignment editor";
  EXPECT_EQ(StoreNumber(L"Current Dialog"), 4);
  Shot(dialog, L"assign-single-key-mouse.png");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kApply))) << "Apply starts disabled";
  ClickItem(dialog, kKeySide);
  Press(VK_F5);
  EXPECT_EQ(ItemText(dialog, kPressed), L"F5");
  Shot(dialog, L"assign-single-key.png");
  control_->ClearTrace(0);
  ClickItem(dialog, kApply);
  ASSERT_TRUE(WaitFor([&] { return !SentCommands().empty(); }, 5000));
  const std::vector<Bytes8> expected{{0xC4, 0x0E, 0x03, 0x02, 0x00, 0x3E, 0x00, 0x00}};
  EXPECT_EQ(SentCommands(), expected);
  OkAndApply(dialog);
  const int record = kProfile0 + 0x13 + 5 * 3;
  EXPECT_TRUE(WaitFor([&] { return Committed(record, 5) == std::vector<uint8_t>{0x02, 0x00, 0x3E, 0x00, 0x00}; }, 5000));
  EXPECT_EQ(StoreNumber(L"Current Dialog"), 0);
  Shot(window_, L"assign-main-window-after.png");
}

TEST_F(ButtonDialogEndToEnd, SpotsOverTheMouseDrawingOpenTheirButtons) {
  Start();
  struct Case {
    int x, y;  // in the main window: the spot of item 3, the small button of item 7
    uint8_t slot;
  } cases[] = {{248 + 20, 366 + 20, 3}, {350 + 14, 346 + 11, 7}};
  for (const Case& c : cases) {
    control_->ClearTrace(0);
    ClickAt(window_, c.x, c.y);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Editor()) != nullptr; }, 10000)) << "slot " << int(c.slot);
    Sleep(300);
    Choose(dialog, kCategory, 5);  // Disable
    control_->ClearTrace(0);
    ClickItem(dialog, kApply);
    ASSERT_TRUE(WaitFor([&] { return !SentCommands().empty(); }, 5000));
    EXPECT_EQ(SentCommands().front(), (Bytes8{0xC4, 0x0E, c.slot, 0xFF, 0, 0, 0, 0}));
    ClickItem(dialog, 2);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  }
}

TEST_F(ButtonDialogEndToEnd, KeyCaptureModifiersAppsAndPrintScreenThenCancel) {
  Start();
  HWND dialog = OpenSlot(2);
  ASSERT_TRUE(dialog);
  ClickItem(dialog, kKeySide);
  struct Case {
    std::vector<std::pair<WORD, bool>> keys;
    uint8_t b1, b2;
    const wchar_t* shown;
  } cases[] = {
      {{{VK_RCONTROL, true}}, 0x10, 0x00, nullptr},
      {{{VK_LCONTROL, false}, {'A', false}}, 0x00, 0x04, L"A"},
      {{{VK_APPS, true}}, 0x00, 0x65, L"Apps"},
      {{{VK_SNAPSHOT, false}}, 0x00, 0x46, L"Prt SC"},
  };
  for (const Case& c : cases) {
    for (auto [vk, extended] : c.keys) Press(vk, extended);
    if (c.shown) EXPECT_EQ(ItemText(dialog, kPressed), c.shown);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, kApply)) != FALSE; }, 3000))
        << "key " << c.keys.back().first << " not taken; shown: " << std::string(ItemText(dialog, kPressed).begin(), ItemText(dialog, kPressed).end());
    control_->ClearTrace(0);
    ClickItem(dialog, kApply);
    ASSERT_TRUE(WaitFor([&] { return !SentCommands().empty(); }, 5000));
    EXPECT_EQ(SentCommands(), (std::vector<Bytes8>{{0xC4, 0x0E, 0x02, 0x02, c.b1, c.b2, 0x00, 0x00}}))
        << "key " << c.keys.back().first;
  }
  // Cancel after Apply sends the saved record (SCROLL BUTTON) back.
  control_->ClearTrace(0);
  ClickItem(dialog, 2);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  EXPECT_EQ(SentCommands(), (std::vector<Bytes8>{{0xC4, 0x0E, 0x02, 0x01, 0x04, 0x00, 0x00, 0x00}}));
  // Cancel without Apply sends nothing.
  dialog = OpenSlot(2);
  ASSERT_TRUE(dialog);
  ClickItem(dialog, kKeySide);
  Press('B');
  control_->ClearTrace(0);
  ClickItem(dialog, 2);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  Sleep(500);
  EXPECT_TRUE(SentCommands().empty());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, kApplyMain))) << "Cancel changed the profile";
}

TEST_F(ButtonDialogEndToEnd, TheOnlyClickButtonShowsTheWarningUntilASecondOneExists) {
  Start();
  HWND dialog = OpenSlot(0);
  ASSERT_TRUE(dialog);
  Choose(dialog, kCategory, 1);  // Macro (T Key)
  HWND warning = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (warning = SmallBox()) != nullptr; }, 5000)) << "no warning";
  Shot(warning, L"message-warning.png");
  ClickItem(warning, 1);
  ASSERT_TRUE(WaitFor([&] { return SmallBox() == nullptr; }, 5000));
  EXPECT_EQ(ItemText(dialog, kPressed), L"");
  ClickItem(dialog, 1);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  Sleep(300);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, kApplyMain))) << "the CLICK button was changed";
  EXPECT_EQ(control_->Peek(0, kProfile0 + 0x13, 2), (std::vector<uint8_t>{0x01, 0x01}));
  // A second CLICK button lifts the rule.
  dialog = OpenSlot(1);
  ASSERT_TRUE(dialog);
  Choose(dialog, kFunction, 0);  // CLICK
  OkAndApply(dialog);
  dialog = OpenSlot(0);
  ASSERT_TRUE(dialog);
  Choose(dialog, kCategory, 1);
  Sleep(1000);
  EXPECT_EQ(SmallBox(), nullptr) << "warned with two CLICK buttons";
  OkAndApply(dialog);
  EXPECT_EQ(Committed(kProfile0 + 0x13, 5), (std::vector<uint8_t>{0x06, 0, 0, 0, 0}));
}

TEST_F(ButtonDialogEndToEnd, MacroFileOnSlot6RunsFiveTimes) {
  const std::filesystem::path folder = DataFolder();
  std::filesystem::create_directories(folder);
  pelmo::MacroFileImage image;
  image.block.runMode = 5;
  image.block.SetName(u"0Burst");
  const uint8_t script[] = {0x04, 0x84, 0x05, 0x85, 0xFF};
  std::copy(std::begin(script), std::end(script), image.block.script);
  image.block.SetScriptLength(sizeof script);
  {
    std::ofstream out(folder / L"0Burst.Mac", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.Bytes().data()), image.Bytes().size());
  }
  Start();
  HWND dialog = OpenSlot(6);
  ASSERT_TRUE(dialog);
  Choose(dialog, kCategory, 1);
  Choose(dialog, kMacroFile, 0);
  Shot(dialog, L"assign-macro.png");
  Choose(dialog, kFunction, 1);  // Multiple Times: the count box
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = SmallBox()) != nullptr; }, 5000)) << "no count box";
  SetForegroundWindow(box);
  ClickItem(box, 1837);
  Press(VK_END);
  for (int i = 0; i < 3; ++i) Press(VK_BACK);
  Press('3'), Press('0'), Press('0');
  EXPECT_EQ(ItemText(box, 1837), L"256");
  Shot(box, L"message-count.png");
  Press(VK_BACK), Press(VK_BACK), Press(VK_BACK), Press('5');
  ClickItem(box, 1);
  ASSERT_TRUE(WaitFor([&] { return SmallBox() == nullptr; }, 5000));
  // The run mode names the count chosen.
  EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, kFunction) == L"Multiple Times (5)"; }, 3000));
  OkAndApply(dialog);
  const int block = 0x400 + 0x100 * 6;
  EXPECT_TRUE(WaitFor([&] { return Committed(block, 2) == std::vector<uint8_t>{4, 4}; }, 5000))
      << "mode and count";
  EXPECT_EQ(Committed(block + 46, sizeof script), std::vector<uint8_t>(std::begin(script), std::end(script)));
  EXPECT_EQ(Committed(kProfile0 + 0x13 + 5 * 6, 1), std::vector<uint8_t>{6});
  std::filesystem::remove(folder / L"0Burst.Mac");
}

TEST_F(ButtonDialogEndToEnd, LaunchProgramOnSlot7StartsOnRequest) {
  Start();
  HWND dialog = OpenSlot(7);
  ASSERT_TRUE(dialog);
  Choose(dialog, kCategory, 4);
  Shot(dialog, L"assign-launch.png");
  ClickItem(dialog, kPageButton);
  HWND chooser = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    chooser = FindWindowWhere(pelmo_->Id(), L"#32770", [&](HWND w) { return w != window_ && w != dialog; });
    return chooser != nullptr;
  }, 10000)) << "no program chooser";
  Sleep(800);
  // The file name box takes the typed path; Enter chooses it.
  HWND edit = GetDlgItem(chooser, 0x47C);  // the combo box of the file name
  if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\windows\\notepad.exe"));
  ClickItem(chooser, IDOK);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(chooser) || !IsWindowVisible(chooser); }, 10000));
  OkAndApply(dialog);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, KEY_READ, &key), ERROR_SUCCESS);
  auto read = [&](const wchar_t* name) {
    wchar_t text[300] = {};
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    return std::wstring(text);
  };
  EXPECT_EQ(_wcsicmp(read(L"PF0T8 AP").c_str(), L"C:\\windows\\notepad.exe"), 0) << read(L"PF0T8 AP").c_str();
  EXPECT_EQ(read(L"PF0T8 AP Name"), L"notepad");
  RegCloseKey(key);
  EXPECT_EQ(Committed(kProfile0 + 0x13 + 5 * 7, 1), std::vector<uint8_t>{15});
  // Another process asks for launch index 7: profile 0, slot 8.
  PostMessageW(window_, 0x9101, 3, 7);
  HWND notepad = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (notepad = FindWindowW(L"Notepad", nullptr)) != nullptr; }, 15000))
      << "the program did not start";
  if (notepad) PostMessageW(notepad, WM_CLOSE, 0, 0);
}

TEST_F(ButtonDialogEndToEnd, LevelsEditorCancelPutsBackEveryByteWithTheAxisOrderBit) {
  std::vector<uint8_t> read;
  Start([&] {
    const std::vector<uint8_t> options = control_->Peek(0, 0x0001, 1).value_or(std::vector<uint8_t>{0});
    ASSERT_TRUE(control_->Poke(0, 0x0001, {static_cast<uint8_t>(options[0] | 0x04)}));
    ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x02, {0x41}));
    ASSERT_TRUE(control_->Poke(0, kProfile0 + 0x03, {10, 20, 30, 40, 50, 60, 70, 80}));
  });
  read = control_->Peek(0, kProfile0 + 0x03, 8).value_or(std::vector<uint8_t>{});
  ASSERT_EQ(read.size(), 8u);
  HWND dialog = OpenSlot(5);  // level up: page Level
  ASSERT_TRUE(dialog);
  Shot(dialog, L"assign-level.png");
  ClickItem(dialog, kPageButton);
  HWND levels = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (levels = Editor(dialog)) != nullptr; }, 5000)) << "no levels editor";
  Sleep(300);
  ClickItem(levels, 1085);  // separate X and Y
  ClickItem(levels, 1825);  // level 4, horizontal
  Press(VK_END);
  Press(VK_BACK), Press(VK_BACK), Press(VK_BACK), Press(VK_BACK);
  Press('9'), Press('0'), Press('0'), Press('0');
  EXPECT_EQ(ItemText(levels, 1825), L"8200");
  Shot(levels, L"assign-levels-editor.png");
  ClickItem(levels, kApply);
  control_->ClearTrace(0);
  ClickItem(levels, 2);
  // The live bytes of the cancel (the window's status queries may come between).
  auto liveBytes = [&] {
    std::vector<Bytes8> out;
    for (const Bytes8& b : SentCommands())
      if (b[0] == 0xC4 && b[1] == 0x0F) out.push_back(b);
    return out;
  };
  ASSERT_TRUE(WaitFor([&] { return liveBytes().size() >= 9; }, 5000));
  const std::vector<Bytes8> sent = liveBytes();
  ASSERT_EQ(sent.size(), 9u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(sent[i], (Bytes8{0xC4, 0x0F, 0x00, uint8_t(3 + i), read[i], 0, 0, 0})) << "offset " << 3 + i;
  EXPECT_EQ(sent[8], (Bytes8{0xC4, 0x0F, 0x01, 0x01, 0, 0, 0, 0}));
  ClickItem(dialog, 2);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
}

// On the sensitivity pages the mouse-function switch stays in view, disabled,
// showing its "other side" picture 362; the value text over the common slider
// starts at x = p * 335 / 164 + 76 of the dialog.
TEST_F(ButtonDialogEndToEnd, SensitivityPagesShowTheMouseSideSwitchDisabledAndTheValueAtTheFormula) {
  Start();
  HWND dialog = OpenSlot(4);
  ASSERT_TRUE(dialog);
  HWND mouseSide = GetDlgItem(dialog, kMouseSide);
  Choose(dialog, kCategory, 3);
  for (int kind : {1, 3, 0}) {  // Level up (page Level), On the fly (page Plain), Temporary
    SCOPED_TRACE(kind);
    Choose(dialog, kFunction, kind);
    EXPECT_TRUE(IsWindowVisible(mouseSide));
    EXPECT_FALSE(IsWindowEnabled(mouseSide));
    EXPECT_TRUE(WaitFor([&] { return ScreenShowsFrame(mouseSide, Bitmaps() / "switch_off.bmp", 3); }, 3000));
  }
  Shot(dialog, L"assign-temporary-mouse-side.png");
  HWND value = GetDlgItem(dialog, kValueCommon);
  ASSERT_TRUE(IsWindowVisible(value));
  for (int click : {0, 100, 300}) {
    ClickAt(dialog, 97 + 6 + click, 236);  // on the common slider
    Sleep(300);
    const int p = std::stoi(ItemText(dialog, kValueCommon)) / 50;
    RECT r{};
    GetWindowRect(value, &r);
    POINT at{r.left, r.top};
    ScreenToClient(dialog, &at);
    EXPECT_EQ(at.x, p * 335 / 164 + 76) << "value " << p;
  }
  // Back on page Single Key the switch is the mouse side again, enabled.
  Choose(dialog, kCategory, 2);
  EXPECT_TRUE(IsWindowEnabled(mouseSide));
  ClickItem(dialog, 2);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
}

TEST_F(ButtonDialogEndToEnd, TemporarySensitivityAndUnplugClosesTheDialog) {
  Start();
  HWND dialog = OpenSlot(4);
  ASSERT_TRUE(dialog);
  Choose(dialog, kCategory, 3);
  Choose(dialog, kFunction, 0);  // Temporary
  ClickAt(dialog, 97 + 100, 236);  // on the common slider
  Shot(dialog, L"assign-temporary.png");
  ClickItem(dialog, kApply);
  ASSERT_TRUE(WaitFor([&] { return !SentCommands().empty(); }, 5000));
  const Bytes8 live = SentCommands().back();
  EXPECT_EQ(live[3], 16);
  EXPECT_GT(live[4], 2);
  EXPECT_EQ(live[4], live[5]);
  ASSERT_TRUE(control_->Unplug(0));
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000))
      << "the dialog stayed open without a mouse";
}

}  // namespace

namespace {

using pelmo::test::CountWindowPixels;
using pelmo::test::SystemHighlightRgb;
constexpr uint32_t kListBack = 0x4B4B4B;    // RGB(75, 75, 75)
constexpr uint32_t kListAccent = 0x960F0F;  // RGB(150, 15, 15)

// "Function type" drops its list under its button; Escape closes it without
// a choice. The list is drawn in the skin, and after Escape the button's
// picture stays as it was: the box under it must not show its own field.
TEST_F(ButtonDialogEndToEnd, FunctionTypeListIsSkinnedAndItsFieldKeepsTheSkinAfterEscape) {
  Start();
  HWND dialog = OpenSlot(3);
  ASSERT_TRUE(dialog);
  HWND button = GetDlgItem(dialog, kCategory);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(button) != FALSE; }, 3000));
  RECT field{};
  GetWindowRect(button, &field);
  // The pointer rests on the button, as it will after the click.
  MoveTo(POINT{(field.left + field.right) / 2, (field.top + field.bottom) / 2});
  Sleep(500);
  const std::vector<uint32_t> before = pelmo::test::ScreenPixels(field);
  ClickItem(dialog, kCategory);
  HWND list = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    list = FindWindowOf(pelmo_->Id(), L"ComboLBox", 0, 0);
    return list && IsWindowVisible(list);
  }, 5000)) << "no list under Function type";
  // The open list: dark lines, the current one in the accent, not the
  // system's white and blue.
  EXPECT_TRUE(WaitFor([&] {
    return CountWindowPixels(list, kListBack) > 500 && CountWindowPixels(list, kListAccent) > 200;
  }, 3000)) << "back " << CountWindowPixels(list, kListBack) << " accent " << CountWindowPixels(list, kListAccent);
  EXPECT_EQ(CountWindowPixels(list, SystemHighlightRgb()), 0);
  Shot(dialog, L"dropdown-function-type-open.png");
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(list); }, 3000)) << "Escape left the list open";
  Sleep(600);  // what the box draws as it closes has reached the screen
  EXPECT_EQ(CountWindowPixels(button, SystemHighlightRgb()), 0) << "the box's own field shows over the button";
  // The button's picture and caption are back as before, pixel for pixel.
  std::vector<uint32_t> after;
  EXPECT_TRUE(WaitFor([&] { return (after = pelmo::test::ScreenPixels(field)) == before; }, 3000))
      << "the field changed after Escape";
  Shot(dialog, L"dropdown-function-type-after-escape.png");
  EXPECT_EQ(ItemText(dialog, kCategory), L"Single Key");
  ClickItem(dialog, 2);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
}

}  // namespace
