// The skinned message box (dialog 743 in its information and question forms)
// under Wine: real clicks and keys from a second thread, the answer it gives,
// how it lays out long texts, that Enter and Escape do not close it, and the
// message caption of the language in its title band.
// With PELMO_SCREENSHOTS set to a folder the forms are saved there.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi_win32.h"
#include "platform/window_shot_win32.h"
#include "buttons/message_box_win32.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"
#include "skin/text_fit_win32.h"

namespace {

using pelmo::MessageForm;
using pelmo::ShowSkinnedMessage;

bool WaitUntil(const std::function<bool()>& condition, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

// The visible 440 x 200 box of this process.
HWND FindBox() {
  struct Search {
    DWORD pid;
    HWND found;
  } s{GetCurrentProcessId(), nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        RECT r{};
        GetWindowRect(w, &r);
        if (pid == s->pid && IsWindowVisible(w) && r.right - r.left == 440 && r.bottom - r.top == 200) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

void ClickItem(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3]{};
  in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
  in[0].mi.dx = static_cast<LONG>(((r.left + r.right) / 2 * 65536LL + w - 1) / w);
  in[0].mi.dy = static_cast<LONG>(((r.top + r.bottom) / 2 * 65536LL + h - 1) / h);
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in[0], sizeof(INPUT));
  Sleep(250);
  SendInput(1, &in[1], sizeof(INPUT));
  Sleep(60);
  SendInput(1, &in[2], sizeof(INPUT));
}

void Tap(WORD vk) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  SendInput(1, &in, sizeof in);
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}

void Shot(HWND window, const wchar_t* name) { pelmo::test::SaveWindowShot(window, name); }

// Shows the box on this thread while `drive` works it from another one.
bool ShowDriven(MessageForm form, std::u16string_view text, const std::function<void(HWND)>& drive) {
  std::atomic<bool> done{false};
  std::thread driver([&] {
    HWND box = nullptr;
    if (WaitUntil([&] { return (box = FindBox()) != nullptr; })) {
      Sleep(300);
      drive(box);
    }
    done = true;
  });
  const bool answer = ShowSkinnedMessage(nullptr, form, text);
  driver.join();
  EXPECT_TRUE(done);
  return answer;
}

TEST(SkinnedMessageBox, InformationAnswersOkAndIgnoresEnterAndEscape) {
  bool stayedOpen = false;
  const bool answer = ShowDriven(MessageForm::kInformation, pelmo::UiTexts().Message(1), [&](HWND box) {
    Shot(box, L"message-information.png");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, 2))) << "one button only";
    // Longer than 104 units: it continues on the second line.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, 998)));
    SetForegroundWindow(box);
    Tap(VK_ESCAPE);
    Tap(VK_RETURN);
    Sleep(600);
    stayedOpen = IsWindow(box) && IsWindowVisible(box);
    ClickItem(box, 1);
  });
  EXPECT_TRUE(stayedOpen) << "Enter or Escape closed the box";
  EXPECT_TRUE(answer);
}

TEST(SkinnedMessageBox, QuestionAnswersWithTheButtonClicked) {
  EXPECT_FALSE(ShowDriven(MessageForm::kQuestion, pelmo::UiTexts().Message(3), [](HWND box) {
    Shot(box, L"message-question.png");
    ClickItem(box, 2);
  }));
  EXPECT_TRUE(ShowDriven(MessageForm::kQuestion, pelmo::UiTexts().Message(2), [](HWND box) { ClickItem(box, 1); }));
}

TEST(SkinnedMessageBox, LongTextContinuesOnTheSecondLine) {
  const std::u16string text = std::u16string(100, u'x') + u" first line ends here and the rest goes below";
  std::wstring first, second;
  ShowDriven(MessageForm::kInformation, text, [&](HWND box) {
    wchar_t buffer[256] = {};
    GetDlgItemTextW(box, 999, buffer, 256);
    first = buffer;
    GetDlgItemTextW(box, 998, buffer, 256);
    second = buffer;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, 998)));
    ClickItem(box, 1);
  });
  EXPECT_EQ(first, std::wstring(100, L'x') + L" first");
  EXPECT_EQ(second, L"line ends here and the rest goes below");
}

// The pixels of the title band's words, (34, 7) to (426, 25), 0x00RRGGBB:
// from a picture in a memory DC or from the screen.
constexpr RECT kCaptionBox{34, 7, 426, 25};

std::vector<uint32_t> Read(HDC source, int x, int y) {
  const int w = kCaptionBox.right - kCaptionBox.left, h = kCaptionBox.bottom - kCaptionBox.top;
  pelmo::MemoryDC dc(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  pelmo::Bitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return {};
  HGDIOBJ old = SelectObject(dc.Get(), bitmap.Get());
  BitBlt(dc.Get(), 0, 0, w, h, source, x, y, SRCCOPY);
  GdiFlush();
  std::vector<uint32_t> out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + size_t(w) * h);
  SelectObject(dc.Get(), old);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

// The information form's picture with caption drawn into the band as the
// design has it: bold, 11 pixels, in the titles' light grey.
std::vector<uint32_t> Expected(std::u16string_view caption) {
  pelmo::Bitmap picture(pelmo::LoadSkinBitmap(251));
  if (!picture) return {};
  pelmo::PlacedText t;
  t.text = std::u16string(caption);
  t.box = kCaptionBox;
  t.size = 11;
  t.bold = true;
  t.colour = RGB(0xE8, 0xEA, 0xED);
  pelmo::DrawTextsOnPicture(picture.Get(), {&t, 1}, u"Arial");
  pelmo::MemoryDC dc;
  HGDIOBJ old = SelectObject(dc.Get(), picture.Get());
  std::vector<uint32_t> pixels = Read(dc.Get(), kCaptionBox.left, kCaptionBox.top);
  SelectObject(dc.Get(), old);
  return pixels;
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.empty() || a.size() != b.size()) return a.size() + b.size() + 1;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// The band shows the message caption of the language loaded, in capitals,
// and follows a language loaded anew.
TEST(SkinnedMessageBox, TitleBandShowsTheLanguagesMessageCaption) {
  pelmo::CUiTexts& texts = pelmo::UiTexts();
  const std::u16string before(texts.MessageCaption());
  const std::u16string english = u"ZENTRA WIRELESS KORVO MESSAGE";
  const std::u16string german = u"ZENTRA WIRELESS KORVO MELDUNG";
  const struct {
    const char16_t* caption;
    const std::u16string* shown;
    const std::u16string* other;
  } cases[] = {{u"Zentra Wireless Korvo MESSAGE", &english, &german},
               {u"Zentra Wireless Korvo Meldung", &german, &english}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shown->begin(), c.shown->end()));
    ASSERT_TRUE(texts.SetRow(pelmo::TextTableId::kMessageCaption, 0, c.caption));
    texts.BumpGeneration();
    const std::vector<uint32_t> expected = Expected(*c.shown);
    const std::vector<uint32_t> other = Expected(*c.other);
    ASSERT_FALSE(expected.empty());
    std::vector<uint32_t> shown;
    ShowDriven(MessageForm::kInformation, texts.Message(6), [&](HWND box) {
      POINT origin{kCaptionBox.left, kCaptionBox.top};
      ClientToScreen(box, &origin);
      WaitUntil([&] {
        HDC screen = GetDC(nullptr);
        shown = Read(screen, origin.x, origin.y);
        ReleaseDC(nullptr, screen);
        return Differing(shown, expected) == 0;
      }, 3000);
      ClickItem(box, 1);
    });
    EXPECT_EQ(Differing(shown, expected), 0u) << "the band does not show the caption";
    EXPECT_GT(Differing(shown, other), 0u) << "the band shows the other language's caption";
  }
  texts.SetRow(pelmo::TextTableId::kMessageCaption, 0, before);
  texts.BumpGeneration();
}

}  // namespace
