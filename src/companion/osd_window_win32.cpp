/*
 * Shows one notice at a time in a layered, click-through popup near the lower right of the work
 * area. Create builds the fonts, the text measurers and the hidden window, and Show needs it to
 * have succeeded. Show stores the notice, sizes the plate to its text, clips it to a rounded
 * region and starts a repeating timer. Each WM_TIMER tick lowers the window's alpha through
 * NoticeOpacityAt, measured from shownAt_, and hides the window at zero. Paint draws the stored
 * notice_ off screen and copies it in one step.
 */
#include "companion/osd_window_win32.h"

#include <algorithm>
#include <string>

namespace pelmo {
namespace {

// The application's palette: graphite plate, crimson accent, light texts.
constexpr COLORREF kPlate = RGB(28, 29, 33);
constexpr COLORREF kOutline = RGB(74, 79, 88);
constexpr COLORREF kAccent = RGB(230, 0, 32);
constexpr COLORREF kTitle = RGB(232, 234, 237);
constexpr COLORREF kDetail = RGB(150, 156, 165);
constexpr COLORREF kLabel = RGB(96, 101, 110);

constexpr int kMinWidth = 260;
constexpr int kMaxWidth = 520;
// The sizes the notice's lines are designed for; a longer text is fitted to
// the widest notice by the fitting rule (skin/text_fit.h). The places of the
// notice's labels (resources/label_places.h) give the same boxes.
constexpr int kTitleSize = 19;
constexpr int kDetailSize = 14;
constexpr int kHeightWithDetail = 78;
constexpr int kHeightTitleOnly = 60;
constexpr int kTextLeft = 24;
constexpr int kTextRight = 20;
constexpr int kAccentWidth = 5;
constexpr int kCorner = 10;
constexpr int kScreenMargin = 24;
constexpr UINT_PTR kFadeTimerId = 1;

// Copies each UTF-16 unit into one wchar_t, which is also 16 bits on Windows.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// A negative height asks GDI for that character height rather than cell height.
HFONT MakeFont(int height, int weight) {
  return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Arial");
}

}  // namespace

bool COsdNoticeWindow::Create(HINSTANCE instance, std::u16string_view face) {
  // The "PELMO" label always uses Arial, whatever face the language has.
  labelFont_.Reset(MakeFont(11, FW_BOLD));
  title_ = std::make_unique<CGdiTextMeasure>(face, FW_BOLD);
  detail_ = std::make_unique<CGdiTextMeasure>(face, FW_NORMAL);
  // Layered and transparent: clicks reach the window below. No activation,
  // no taskbar button, above every normal window.
  constexpr DWORD kExStyle =
      WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  const ClassInfo cls{kClassName, LoadCursorW(nullptr, IDC_ARROW), nullptr};
  // The window starts at the minimum width and has no WS_VISIBLE; Show sets its real size.
  if (!CreateTopLevel(cls, instance, kExStyle, L"Pelmo notice", WS_POPUP, 0, 0, kMinWidth, kHeightWithDetail))
    return false;
  // A layered window is not drawn until its attributes are set.
  SetLayeredWindowAttributes(Handle(), 0, kNoticeOpacity, LWA_ALPHA);
  return true;
}

SIZE COsdNoticeWindow::Measure() {
  const int title = notice_.title.empty() ? 0 : title_->Width(notice_.title, kTitleSize);
  const int detail = notice_.detail.empty() ? 0 : detail_->Width(notice_.detail, kDetailSize);
  // The width is the wider text plus its margins, clamped to 260..520. A 300-pixel title gives
  // 344, and longer texts are fitted into 520 when drawn.
  const int width = std::clamp(kTextLeft + std::max(title, detail) + kTextRight, kMinWidth, kMaxWidth);
  return SIZE{width, notice_.detail.empty() ? kHeightTitleOnly : kHeightWithDetail};
}

void COsdNoticeWindow::Show(const Notice& notice) {
  const HWND window = Handle();
  // Without a window, from a failed or missing Create, the notice is dropped.
  if (!window) return;
  notice_ = notice;
  // The caption carries the text too, for screen readers and tools.
  std::wstring caption = Wide(notice.title);
  if (!notice.detail.empty()) caption += L" \u2014 " + Wide(notice.detail);
  SetWindowTextW(window, caption.c_str());
  const SIZE size = Measure();
  RECT work{};
  // If the work area cannot be read, the whole primary screen is used instead.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // With a work area right edge of 1920 and a width of 344, x is 1552.
  const int x = work.right - kScreenMargin - size.cx;
  const int y = work.bottom - kScreenMargin - size.cy;
  Region outline(CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, kCorner, kCorner));
  // After a successful SetWindowRgn the system owns the region, so it is released here. On
  // failure, Region deletes it.
  if (SetWindowRgn(window, outline.Get(), FALSE)) outline.Release();  // the window's now
  // Restoring full opacity cancels any fade left from a notice this one replaces.
  SetLayeredWindowAttributes(window, 0, kNoticeOpacity, LWA_ALPHA);
  SetWindowPos(window, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  // Resetting the start time and calling SetTimer with the same id restart the hold for a
  // replacing notice.
  shownAt_ = GetTickCount();
  SetTimer(window, kFadeTimerId, kNoticeFadeStepMs, nullptr);
}

void COsdNoticeWindow::OnFadeTick() {
  // Unsigned subtraction keeps the elapsed time right across the wrap of GetTickCount.
  const unsigned char opacity = NoticeOpacityAt(GetTickCount() - shownAt_);
  if (opacity == 0) {
    KillTimer(Handle(), kFadeTimerId);
    ShowWindow(Handle(), SW_HIDE);
    return;
  }
  SetLayeredWindowAttributes(Handle(), 0, opacity, LWA_ALPHA);
}

void COsdNoticeWindow::Paint(HDC dc, const RECT& client) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Drawing into a memory bitmap and copying it once avoids flicker; WM_ERASEBKGND skips the erase
  // for the same reason.
  MemoryDC memory(dc);
  Bitmap canvas(CreateCompatibleBitmap(dc, width, height));
  SelectInto selectCanvas(memory.Get(), canvas.Get());
  HDC m = memory.Get();

  Brush plate(CreateSolidBrush(kPlate));
  // The plate is filled first, then the accent bar is drawn over its left edge, then the outline
  // is drawn with a null brush so the inside stays.
  FillRect(m, &client, plate.Get());
  Brush accent(CreateSolidBrush(kAccent));
  RECT bar{0, 0, kAccentWidth, height};
  FillRect(m, &bar, accent.Get());
  {
    Pen outline(CreatePen(PS_SOLID, 1, kOutline));
    // The selections end with this block, before the pen is destroyed.
    SelectInto pen(m, outline.Get());
    SelectInto brush(m, GetStockObject(NULL_BRUSH));
    RoundRect(m, 0, 0, width, height, kCorner, kCorner);
  }

  SetBkMode(m, TRANSPARENT);
  const bool withDetail = !notice_.detail.empty();
  {
    SelectInto font(m, labelFont_.Get());
    SetTextColor(m, kLabel);
    TextOutW(m, kTextLeft, 9, L"PELMO", 5);
  }
  // Without a detail, the title box moves down and grows to suit the shorter 60-pixel plate.
  const RECT title{kTextLeft, withDetail ? 24 : 26, width - kTextRight, withDetail ? 48 : 52};
  DrawFittedText(m, title, notice_.title, SizesFor(kTitleSize), *title_, TextAlign::kLeft, kTitle);
  if (withDetail) {
    const RECT detail{kTextLeft, 50, width - kTextRight, height - 6};
    DrawFittedText(m, detail, notice_.detail, SizesFor(kDetailSize), *detail_, TextAlign::kLeft, kDetail);
  }
  BitBlt(dc, 0, 0, width, height, m, 0, 0, SRCCOPY);
}

LRESULT COsdNoticeWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    // Together with WS_EX_TRANSPARENT, this lets the pointer reach the windows beneath.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintDC dc(Handle());
      RECT client{};
      GetClientRect(Handle(), &client);
      Paint(dc.Get(), client);
      return 0;
    }
    case WM_TIMER:
      // Other timers fall through to the default handling.
      if (wParam == kFadeTimerId) {
        OnFadeTick();
        return 0;
      }
      break;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
