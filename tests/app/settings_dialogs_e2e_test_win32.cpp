// The sensitivity, lighting and power dialogs end to end: Pelmo.exe under
// Wine on the virtual mouse, driven from this process with real clicks and
// keys, checked through the virtual mouse's control channel (its committed
// memory and its transfer trace), the settings store and the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "dialogs/lighting_dialog.h"
#include "platform/ui_driver_win32.h"
#include "platform/window_shot_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;
using pelmo::VirtualTransfer;
using pelmo_test::FindProcessWindow;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;

constexpr int B0 = 0x100;  // profile 0
constexpr UINT kWmUiNotify = 0x9101;
constexpr wchar_t kStoreKey[] = L"Software\\Pelmo";

// The live profile bytes of the trace: (offset, value) in order.
std::vector<std::pair<int, int>> LiveBytes(const std::vector<VirtualTransfer>& trace) {
  std::vector<std::pair<int, int>> out;
  for (const auto& t : trace) {
    if (t.direction != VirtualTransfer::Direction::Set || t.iface != pelmo::VirtualInterface::Command) continue;
    const auto& b = t.bytes;
    if (b.size() >= 6 && b[1] == 0xC4 && b[2] == 0x0F && b[3] == 0x00) out.emplace_back(b[4], b[5]);
  }
  return out;
}

int LedRestores(const std::vector<VirtualTransfer>& trace) {
  int n = 0;
  for (const auto& t : trace) {
    const auto& b = t.bytes;
    if (t.direction == VirtualTransfer::Direction::Set && b.size() >= 5 && b[1] == 0xC4 && b[2] == 0x03 &&
        b[3] == 0x03 && b[4] == 0x03)
      ++n;
  }
  return n;
}

void WriteStoreNumber(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kStoreKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0) return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

int32_t ReadStoreNumber(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kStoreKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != 0) return -2;
  return static_cast<int32_t>(value);
}

// The centre of a control in its dialog's client coordinates.
POINT Centre(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &p);
  return p;
}

void ClickControl(HWND dialog, int id) {
  const POINT p = Centre(dialog, id);
  pelmo::test::Click(dialog, p.x, p.y);
}

// Characters become the keys that type them: a lower-case letter's code is a
// numeric-keypad key, which types a digit or moves the caret by the state of
// Num Lock.
void Type(const char* text) {
  for (const char* c = text; *c; ++c) pelmo::test::Tap(static_cast<WORD>(VkKeyScanA(*c) & 0xFF));
}

// The picture's pixels as the dialog shows them: the screen under a control.
bool ScreenMatchesBitmap(HWND control, const std::filesystem::path& file) {
  HBITMAP picture = static_cast<HBITMAP>(LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!picture) return false;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  RECT r{};
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, picture);
  bool same = true;
  // The picture is drawn centred in the control.
  const int x0 = r.left + std::max(0L, (r.right - r.left - info.bmWidth) / 2);
  const int y0 = r.top + std::max(0L, (r.bottom - r.top - info.bmHeight) / 2);
  for (int y = 0; y < info.bmHeight && same; y += 3)
    for (int x = 0; x < info.bmWidth && same; x += 3) same = GetPixel(screen, x0 + x, y0 + y) == GetPixel(memory, x, y);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(picture);
  return same;
}

// The thumb picture drawn with its left edge at x of the slider: every pixel
// of the thumb that is not its transparent white is on the screen there.
bool ThumbShownAt(HWND slider, int x, const std::filesystem::path& file) {
  HBITMAP picture = static_cast<HBITMAP>(LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!picture) return false;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  RECT r{};
  GetWindowRect(slider, &r);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, picture);
  int compared = 0;
  bool same = true;
  for (int y = 0; y < info.bmHeight && same; ++y) {
    for (int i = 0; i < info.bmWidth && same; ++i) {
      const COLORREF want = GetPixel(memory, i, y);
      if (want == RGB(255, 255, 255)) continue;
      same = GetPixel(screen, r.left + x + i, r.top + y) == want;
      ++compared;
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(picture);
  return same && compared > 0;
}

std::filesystem::path Bitmaps() {
  const char* source = std::getenv("PELMO_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "src" / "resources" / "bitmaps";
}

class SettingsDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
    pelmo_.emplace(L"-AUTOMATION");
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; }));
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    ASSERT_TRUE(control_->MouseCount().has_value()) << control_->lastError();
  }
  void TearDown() override {
    // A dialog left open would keep the modal loop: close it first.
    for (const wchar_t* title : {L"Sensitivity", L"Lighting", L"Power"})
      if (HWND d = FindProcessWindow(pelmo_->Id(), title)) PostMessageW(d, WM_CLOSE, 0, 0);
  }
  void Poke(int address, std::vector<uint8_t> bytes) { ASSERT_TRUE(control_->Poke(0, address, bytes)); }
  void Show() {
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    ASSERT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); })) << "no configuration page";
    pelmo::test::BringToFront(window_);
  }
  // Clicks a main-window control and waits for the dialog it opens.
  HWND Open(int id, const wchar_t* title) {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
      ClickControl(window_, id);
      WaitFor([&] { return (dialog = FindProcessWindow(pelmo_->Id(), title)) != nullptr; }, 3000);
    }
    return dialog;
  }
  bool Closed(HWND dialog) {
    return WaitFor([&] { return !IsWindow(dialog); }, 10000);
  }
  std::vector<VirtualTransfer> Trace() { return control_->Trace(0).value_or(std::vector<VirtualTransfer>{}); }
  // The main window's Apply: the profile goes into the mouse and is committed.
  void ApplyOnMainWindow() {
    const int commits = control_->Commits(0).value_or(-1);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 5000)) << "Apply off";
    ClickControl(window_, 1013);
    ASSERT_TRUE(WaitFor([&] { return control_->Commits(0).value_or(-1) > commits; }, 15000)) << "no commit";
  }
  std::vector<uint8_t> Committed(int address, int length) {
    return control_->PeekCommitted(0, address, length).value_or(std::vector<uint8_t>{});
  }

  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
};

TEST_F(SettingsDialogs, SensitivityTypedXValueReachesTheCommittedCellInTheAxisOrder) {
  Poke(0x0001, {0x04});  // X is the second byte of each pair
  Poke(B0, {0x08, 0x2A, 0x40, 16, 17, 32, 33, 64, 65, 100, 101});
  WriteStoreNumber(L"PF0 X-Y DPI Enabled", 1);
  Show();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window_, 1009)));
  HWND dialog = Open(1009, L"Sensitivity");
  ASSERT_TRUE(dialog) << "no sensitivity dialog";
  EXPECT_EQ(ReadStoreNumber(L"Current Dialog"), 1);
  EXPECT_EQ(ReadStoreNumber(L"Configure Handle"), static_cast<int32_t>(reinterpret_cast<intptr_t>(dialog)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 1823)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1831)));
  EXPECT_EQ(pelmo_test::ItemText(dialog, 1823), L"1650");  // 33 x 50: X of level 2 is the second byte
  ClickControl(dialog, 1823);
  pelmo::test::Tap(VK_END);
  for (int i = 0; i < 4; ++i) pelmo::test::Tap(VK_BACK);
  Type("8201");
  EXPECT_TRUE(WaitFor([&] { return pelmo_test::ItemText(dialog, 1823) == L"8200"; }, 3000))
      << "edit shows " << std::string(pelmo_test::ItemText(dialog, 1823).begin(), pelmo_test::ItemText(dialog, 1823).end());
  ClickControl(dialog, IDOK);
  ASSERT_TRUE(Closed(dialog));
  EXPECT_EQ(ReadStoreNumber(L"Configure Handle"), -1);
  EXPECT_TRUE(WaitFor([&] { return ReadStoreNumber(L"Current Dialog") == 0; }, 3000));
  ApplyOnMainWindow();
  const std::vector<uint8_t> cells = Committed(B0, 11);
  ASSERT_EQ(cells.size(), 11u);
  EXPECT_EQ(cells[3 + 2 + 1], 164) << "X of level 2";
  EXPECT_EQ(cells[3 + 2], 32) << "Y of level 2 keeps its value";
  EXPECT_EQ(cells[2], 0x41) << "level 2 became active";
  EXPECT_EQ(ReadStoreNumber(L"PF0 X-Y DPI Enabled"), 1);
}

// The number of levels drops its list under its button: dark lines, the
// current one in the accent; Escape closes it and the button stays as it was.
TEST_F(SettingsDialogs, SensitivityLevelCountListIsSkinnedAndEscapeLeavesItsButtonAlone) {
  Show();
  HWND dialog = Open(1009, L"Sensitivity");
  ASSERT_TRUE(dialog) << "no sensitivity dialog";
  HWND button = GetDlgItem(dialog, 1785);
  RECT field{};
  GetWindowRect(button, &field);
  ASSERT_TRUE(pelmo::test::MoveMouseTo(button, (field.right - field.left) / 2, (field.bottom - field.top) / 2));
  Sleep(500);
  const std::vector<uint32_t> before = pelmo::test::ScreenPixels(field);
  ClickControl(dialog, 1785);
  HWND list = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    list = pelmo_test::FindProcessWindowWhere(pelmo_->Id(), [](HWND w) { return pelmo_test::WindowClass(w) == L"ComboLBox"; });
    return list != nullptr;
  }, 5000)) << "no list of level counts";
  EXPECT_TRUE(WaitFor([&] {
    return pelmo::test::CountWindowPixels(list, 0x4B4B4B) > 300 && pelmo::test::CountWindowPixels(list, 0x960F0F) > 100;
  }, 3000)) << "the open list is not in the skin's colours";
  EXPECT_EQ(pelmo::test::CountWindowPixels(list, pelmo::test::SystemHighlightRgb()), 0);
  pelmo::test::Tap(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(list); }, 3000)) << "Escape left the list open";
  Sleep(600);  // what the box draws as it closes has reached the screen
  EXPECT_TRUE(WaitFor([&] { return pelmo::test::ScreenPixels(field) == before; }, 3000))
      << "the button changed after Escape";
  ClickControl(dialog, IDCANCEL);
  ASSERT_TRUE(Closed(dialog));
}

TEST_F(SettingsDialogs, SensitivityWithTheSwitchOffStoresEqualPairs) {
  Poke(0x0001, {0x00});
  Poke(B0, {0x08, 0x2A, 0x40, 16, 17, 32, 33, 64, 65, 100, 101});
  WriteStoreNumber(L"PF0 X-Y DPI Enabled", 0);
  Show();
  HWND dialog = Open(1009, L"Sensitivity");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 1830)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1822)));
  ClickControl(dialog, 1832);
  pelmo::test::Tap(VK_END);
  for (int i = 0; i < 4; ++i) pelmo::test::Tap(VK_BACK);
  Type("05");  // a leading zero is refused
  EXPECT_TRUE(WaitFor([&] { return pelmo_test::ItemText(dialog, 1832) == L"0"; }, 3000));
  pelmo::test::Tap(VK_BACK);
  Type("3a2");  // a letter is refused
  EXPECT_TRUE(WaitFor([&] { return pelmo_test::ItemText(dialog, 1832) == L"32"; }, 3000));
  Type("00");
  EXPECT_TRUE(WaitFor([&] { return pelmo_test::ItemText(dialog, 1832) == L"3200"; }, 3000));
  Type("5");  // a fifth character does not fit
  ClickControl(dialog, IDOK);
  ASSERT_TRUE(Closed(dialog));
  ApplyOnMainWindow();
  const std::vector<uint8_t> cells = Committed(B0, 11);
  ASSERT_EQ(cells.size(), 11u);
  EXPECT_EQ(cells[3 + 4], 64);
  for (int l = 0; l < 4; ++l) EXPECT_EQ(cells[3 + 2 * l], cells[4 + 2 * l]) << "level " << l + 1;
  EXPECT_EQ(cells[2] & 0x0F, 2);
  EXPECT_EQ(ReadStoreNumber(L"PF0 X-Y DPI Enabled"), 0);
}

TEST_F(SettingsDialogs, SensitivityCancelSendsTheOpeningValuesOnlyAfterALiveChange) {
  Poke(0x0001, {0x00});
  Poke(B0, {0x08, 0x2A, 0x40, 16, 17, 32, 33, 64, 65, 100, 101});
  WriteStoreNumber(L"PF0 X-Y DPI Enabled", 1);
  Show();
  // Cancel without Apply or a rate click sends nothing.
  HWND dialog = Open(1009, L"Sensitivity");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(control_->ClearTrace(0));
  ClickControl(dialog, 1042);  // the X-Y switch
  ClickControl(dialog, IDCANCEL);
  ASSERT_TRUE(Closed(dialog));
  EXPECT_TRUE(LiveBytes(Trace()).empty());
  EXPECT_EQ(ReadStoreNumber(L"PF0 X-Y DPI Enabled"), 1);

  // A report-rate click goes out at once.
  dialog = Open(1009, L"Sensitivity");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(control_->ClearTrace(0));
  ClickControl(dialog, 1097);
  std::vector<std::pair<int, int>> live;
  EXPECT_TRUE(WaitFor([&] { return !(live = LiveBytes(Trace())).empty(); }, 3000));
  EXPECT_EQ(live, (std::vector<std::pair<int, int>>{{0, 1}}));
  // Apply sends the dialog's values; Cancel sends those read at opening.
  ClickControl(dialog, 1729);
  ASSERT_TRUE(WaitFor([&] {
    const auto bytes = LiveBytes(Trace());
    return std::find(bytes.begin(), bytes.end(), std::pair<int, int>{1, 0x2A}) != bytes.end();
  }, 3000)) << "Apply sent no tuning byte";
  ASSERT_TRUE(control_->ClearTrace(0));
  ClickControl(dialog, IDCANCEL);
  ASSERT_TRUE(Closed(dialog));
  const std::vector<std::pair<int, int>> restored{{3, 16}, {4, 17}, {5, 32}, {6, 33}, {7, 64}, {8, 65},
                                                  {9, 100}, {10, 101}, {2, 0x40}, {1, 0x2A}, {0, 8}};
  EXPECT_EQ(LiveBytes(Trace()), restored);
  // Nothing was stored: Apply stays off on the main window.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, 1013)));
}

TEST_F(SettingsDialogs, LightingPickNeedsAZoneAndCarriesTheFormulasColour) {
  Poke(B0 + 12, {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60});
  Show();
  HWND dialog = Open(1012, L"Lighting");
  ASSERT_TRUE(dialog) << "no lighting dialog";
  EXPECT_EQ(ReadStoreNumber(L"Current Dialog"), 3);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1729)));
  ASSERT_TRUE(control_->ClearTrace(0));
  pelmo::test::Click(dialog, 428, 129);  // no zone chosen
  pelmo::test::Observe(300);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1729)));

  // The hue under the slider's start position, from the picture.
  HBITMAP picture = static_cast<HBITMAP>(
      LoadImageW(nullptr, (Bitmaps() / "lighting.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(picture);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, picture);
  const COLORREF h = GetPixel(memory, pelmo::LightingDialogCore::kHueX, pelmo::LightingDialogCore::kSquareY + 1);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
  const pelmo::Colour expected =
      pelmo::LightingDialogCore::SquarePixel(pelmo::Colour{GetRValue(h), GetGValue(h), GetBValue(h)}, 100, 50);

  ClickControl(dialog, 1737);
  pelmo::test::Click(dialog, 428, 129);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, 1729)) != FALSE; }, 3000));
  EXPECT_TRUE(LiveBytes(Trace()).empty()) << "a pick alone sends nothing";
  ClickControl(dialog, 1729);
  std::vector<std::pair<int, int>> live;
  EXPECT_TRUE(WaitFor([&] { return (live = LiveBytes(Trace())).size() >= 6 && LedRestores(Trace()) == 1; }, 3000));
  const std::vector<std::pair<int, int>> sent{
      {12, 0x10}, {13, 0x20}, {14, 0x30}, {16, expected.red}, {17, expected.green}, {18, expected.blue}};
  EXPECT_EQ(live, sent);
  ClickControl(dialog, IDOK);
  ASSERT_TRUE(Closed(dialog));
  EXPECT_EQ(ReadStoreNumber(L"LED Edit Handle"), -1);
  ApplyOnMainWindow();
  EXPECT_EQ(Committed(B0 + 12, 7),
            (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x00, expected.red, expected.green, expected.blue}));
}

// A profile switch that reaches the dialog in front (routed by `Current
// Dialog`) waits until the dialog has closed and its result is stored: the
// change lands in the profile the dialog was opened for, and the switch
// follows once the user has applied it.
TEST_F(SettingsDialogs, ASwitchDuringTheDialogWaitsAndTheResultStaysInItsProfile) {
  Show();
  const std::vector<uint8_t> profile2Before = Committed(B0 + 2 * 0x80 + 12, 3);
  HWND dialog = Open(1012, L"Lighting");
  ASSERT_TRUE(dialog);
  PostMessageW(dialog, kWmUiNotify, 0, 2);
  ClickControl(dialog, 1736);
  pelmo::test::Click(dialog, 328 + 255, 79 + 255);  // black
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, 1729)) != FALSE; }, 3000));
  ClickControl(dialog, IDOK);
  ASSERT_TRUE(Closed(dialog));
  // The OK'd change is pending in profile 1; the switch waits for Apply.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window_, 1013)) != FALSE; }, 3000));
  EXPECT_EQ(pelmo_test::ItemText(window_, 1098), L"Profile#1");
  ApplyOnMainWindow();
  EXPECT_EQ(Committed(B0 + 12, 3), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(Committed(B0 + 2 * 0x80 + 12, 3), profile2Before);
  EXPECT_TRUE(WaitFor([&] { return pelmo_test::ItemText(window_, 1098) == L"Profile#3"; }, 5000))
      << "the held switch did not follow the Apply";
}

// The colour on the screen at a client point of a window.
COLORREF ScreenColourAt(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// The mouse picture shows each zone in its colour: the strips on both flanks
// in zone 1's, the logo in zone 2's, from the opening and live as a colour is
// picked.
TEST_F(SettingsDialogs, LightingMousePictureShowsEachZoneInItsColourAsItIsPicked) {
  Poke(B0 + 12, {0x10, 0x80, 0x30, 0x00, 0xC0, 0x20, 0x60});
  Show();
  HWND dialog = Open(1012, L"Lighting");
  ASSERT_TRUE(dialog) << "no lighting dialog";
  // Pixels of the picture's light at full strength: the strips' core and the
  // logo mark's grey half.
  const POINT leftStrip{116, 160}, rightStrip{223, 160}, logo{168, 197};
  auto at = [&](POINT p) { return ScreenColourAt(dialog, p.x, p.y); };
  EXPECT_TRUE(WaitFor([&] { return at(leftStrip) == RGB(0x10, 0x80, 0x30); }, 3000)) << std::hex << at(leftStrip);
  EXPECT_EQ(at(rightStrip), RGB(0x10, 0x80, 0x30));
  EXPECT_EQ(at(logo), RGB(0xC0, 0x20, 0x60));

  HBITMAP picture = static_cast<HBITMAP>(
      LoadImageW(nullptr, (Bitmaps() / "lighting.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(picture);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, picture);
  const COLORREF h = GetPixel(memory, pelmo::LightingDialogCore::kHueX, pelmo::LightingDialogCore::kSquareY + 1);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
  const pelmo::Colour picked =
      pelmo::LightingDialogCore::SquarePixel(pelmo::Colour{GetRValue(h), GetGValue(h), GetBValue(h)}, 100, 50);

  ClickControl(dialog, 1736);  // zone 1: the strips
  pelmo::test::Click(dialog, 428, 129);
  const COLORREF want = RGB(picked.red, picked.green, picked.blue);
  EXPECT_TRUE(WaitFor([&] { return at(leftStrip) == want && at(rightStrip) == want; }, 3000))
      << std::hex << at(leftStrip) << " " << want;
  EXPECT_EQ(at(logo), RGB(0xC0, 0x20, 0x60)) << "the other zone changed";
  pelmo::test::SaveWindowShot(dialog, L"lighting-zone-colours.png");
  // The body between the strips keeps the picture's own colour.
  EXPECT_NE(at(POINT{170, 160}), want);

  ClickControl(dialog, 1737);  // zone 2: the logo, to black
  pelmo::test::Click(dialog, 328 + 255, 79 + 255);
  EXPECT_TRUE(WaitFor([&] { return at(logo) == RGB(0, 0, 0); }, 3000)) << std::hex << at(logo);
  EXPECT_EQ(at(leftStrip), want);
  ClickControl(dialog, IDCANCEL);
  ASSERT_TRUE(Closed(dialog));
}

TEST_F(SettingsDialogs, LightingCancelRestoresOnlyTheChangedBytes) {
  Poke(B0 + 12, {0x10, 0x20, 0x30, 0x00, 0x40, 0x00, 0x60});
  Show();
  HWND dialog = Open(1012, L"Lighting");
  ASSERT_TRUE(dialog);
  ClickControl(dialog, 1737);
  // The square's bottom-right corner is black: only red and blue change.
  pelmo::test::Click(dialog, 328 + 255, 79 + 255);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, 1729)) != FALSE; }, 3000));
  ASSERT_TRUE(control_->ClearTrace(0));
  ClickControl(dialog, IDCANCEL);
  ASSERT_TRUE(Closed(dialog));
  EXPECT_EQ(LiveBytes(Trace()), (std::vector<std::pair<int, int>>{{16, 0x40}, {18, 0x60}}));
  EXPECT_EQ(LedRestores(Trace()), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, 1013)));
}

TEST_F(SettingsDialogs, PowerSliderStepAndBatteryPictures) {
  Poke(B0 + 79, {7, 52});
  Show();
  HWND dialog = Open(1746, L"Power");
  ASSERT_TRUE(dialog) << "no power dialog";
  EXPECT_EQ(ReadStoreNumber(L"Current Dialog"), 6);
  const HWND handle = reinterpret_cast<HWND>(static_cast<intptr_t>(ReadStoreNumber(L"Power Control Handle")));
  EXPECT_EQ(handle, dialog);
  HWND battery = GetDlgItem(dialog, 1746);
  // A measure of 59 is level 2. The flag byte of a notice does not start
  // the charging animation: the dialog keeps the flag the main window
  // handed over when it opened it.
  PostMessageW(dialog, kWmUiNotify, 18, 59 << 16 | 1);
  EXPECT_TRUE(WaitFor([&] { return ScreenMatchesBitmap(battery, Bitmaps() / "power_battery_2.bmp"); }, 3000));
  Sleep(1200);  // two animation steps
  EXPECT_TRUE(ScreenMatchesBitmap(battery, Bitmaps() / "power_battery_2.bmp"));

  // The stored delay code 7 puts the thumb on position 3 (its centre at
  // 7 + 3 / 9 x 246 of the 261-pixel channel, the thumb 15 wide); a click on
  // it sets position 3 again, which is code 6: a change.
  EXPECT_TRUE(ThumbShownAt(GetDlgItem(dialog, 1021), 89 - 7, Bitmaps() / "thumb_power.bmp"));
  EXPECT_FALSE(ThumbShownAt(GetDlgItem(dialog, 1021), 116 - 7, Bitmaps() / "thumb_power.bmp"));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1729)));
  RECT slider{};
  GetWindowRect(GetDlgItem(dialog, 1021), &slider);
  POINT thumb{slider.left + 7 + 82, slider.top + 10};
  ScreenToClient(dialog, &thumb);
  pelmo::test::Click(dialog, thumb.x, thumb.y);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, 1729)) != FALSE; }, 3000));
  ASSERT_TRUE(control_->ClearTrace(0));
  ClickControl(dialog, IDOK);
  ASSERT_TRUE(Closed(dialog));
  EXPECT_EQ(LiveBytes(Trace()), (std::vector<std::pair<int, int>>{{79, 6}, {80, 52}}));
  ApplyOnMainWindow();
  EXPECT_EQ(Committed(B0 + 79, 2), (std::vector<uint8_t>{6, 52}));
}

// The charging flag the main window holds when it opens the dialog drives the
// animation; a notice inside the dialog changes only the measure, so a flag
// byte of 0 there does not stop it.
TEST_F(SettingsDialogs, PowerChargingFollowsTheMainWindowsFlagThroughANotice) {
  Show();
  // The main window takes the flag while no dialog runs; sent, so it is taken
  // before the click that opens the dialog.
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(window_, kWmUiNotify, 18, 59 << 16 | 1, SMTO_NORMAL, 5000, &result));
  HWND dialog = Open(1746, L"Power");
  ASSERT_TRUE(dialog) << "no power dialog";
  HWND battery = GetDlgItem(dialog, 1746);
  // Level 2 at the start, then the plugged pictures follow each other.
  EXPECT_TRUE(WaitFor([&] { return ScreenMatchesBitmap(battery, Bitmaps() / "power_charging_3.bmp"); }, 3000));
  // A measure of 62 with a flag byte of 0: the animation goes on from level 4.
  PostMessageW(dialog, kWmUiNotify, 18, 62 << 16);
  EXPECT_TRUE(WaitFor([&] { return ScreenMatchesBitmap(battery, Bitmaps() / "power_charging_5.bmp"); }, 3000));
  EXPECT_TRUE(WaitFor([&] { return ScreenMatchesBitmap(battery, Bitmaps() / "power_charging_4.bmp"); }, 3000));
  EXPECT_FALSE(ScreenMatchesBitmap(battery, Bitmaps() / "power_battery_4.bmp"));
  ClickControl(dialog, IDCANCEL);
  ASSERT_TRUE(Closed(dialog));
}

TEST_F(SettingsDialogs, UnplugClosesTheOpenDialogWithItsCancelAndStoresNothing) {
  Poke(B0, {0x08, 0x2A, 0x40, 16, 17, 32, 33, 64, 65, 100, 101});
  WriteStoreNumber(L"PF0 X-Y DPI Enabled", 0);
  Show();
  const std::vector<uint8_t> before = Committed(B0, 0x80);
  HWND dialog = Open(1009, L"Sensitivity");
  ASSERT_TRUE(dialog);
  ClickControl(dialog, 1830);
  pelmo::test::Tap(VK_END);
  for (int i = 0; i < 4; ++i) pelmo::test::Tap(VK_BACK);
  Type("4000");
  ASSERT_TRUE(control_->ClearTrace(0));
  ClickControl(dialog, 1729);  // tried on the mouse
  // The mouse goes once the user's try has reached it, not before the keys
  // and the click are read.
  ASSERT_TRUE(WaitFor([&] { return !LiveBytes(Trace()).empty(); }, 3000)) << "the try did not reach the mouse";
  ASSERT_TRUE(control_->Unplug(0));
  EXPECT_TRUE(Closed(dialog)) << "the dialog stays after unplugging";
  EXPECT_EQ(ReadStoreNumber(L"Configure Handle"), -1);
  EXPECT_TRUE(WaitFor([&] { return ReadStoreNumber(L"Current Dialog") == 0; }, 3000));
  // The edit went with the dialog: the user is told it was not saved.
  HWND told = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (told = pelmo_test::FindMessageBox(pelmo_->Id(), window_)) && IsWindowVisible(told); }, 5000))
      << "the lost edit was not told";
  EXPECT_EQ(pelmo_test::ItemText(told, 999), L"Failed to save mouse settings!");
  pelmo::test::BringToFront(told);
  ClickControl(told, IDOK);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(told) || !IsWindowVisible(told); }, 5000));
  ASSERT_TRUE(control_->Replug(0));
  EXPECT_TRUE(WaitFor([&] { return OnConfigurationPage(window_); }, 20000));
  EXPECT_EQ(Committed(B0, 0x80), before);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, 1013)));
  EXPECT_EQ(ReadStoreNumber(L"PF0 X-Y DPI Enabled"), 0);
}

}  // namespace
