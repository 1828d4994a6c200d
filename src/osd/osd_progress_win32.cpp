/*
 * Drives the busy indicator window. Create keeps the frame resource numbers and makes a hidden,
 * layered popup, and it must come first because every later call needs the handle and the frame
 * list. ShowCentred shows frame 0 in the middle of the screen; ShowAnimated does the same and also
 * starts the timer. Each timer tick steps current_ with NextOsdFrame and calls ShowFrame, which
 * loads the picture, cuts the outline from the key colour and resizes the window. Paint copies
 * bitmap_ and then the centred overlay.
 */
#include "osd/osd_progress_win32.h"

#include "osd/osd_progress.h"
#include "platform/window_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

constexpr wchar_t kClassName[] = L"PelmoOsdProgress";

}  // namespace

COsdProgress::COsdProgress(HINSTANCE module, int overlayId)
    : module_(module ? module : ResourceModule()), overlayId_(overlayId) {}

COsdProgress::~COsdProgress() {
  // The window itself goes with the base, cut off from this object first.
  if (Handle()) KillTimer(Handle(), kOsdTimerId);
  frames_.clear();
}

bool COsdProgress::Create(const int* frames, int count) {
  // A second Create fails rather than making another window.
  if (Handle()) return false;
  // A null list or a count of 0 or less leaves the list as it is. On a first call that means it
  // stays empty, so every ShowFrame returns false while the window is still created.
  if (frames && count > 0) frames_.assign(frames, frames + count);
  const ClassInfo cls{kClassName, LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)};
  if (!CreateTopLevel(cls, GetModuleHandleW(nullptr), WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, L"",
                      WS_POPUP, 0, 0, 0, 0)) {
    return false;
  }
  const HWND window = Handle();
  // The layered style is added after creation; the alpha 220 out of 255 then applies to the whole
  // window.
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window, 0, kOsdOpacity, LWA_ALPHA);
  if (overlayId_) overlay_.Reset(LoadSkinBitmap(overlayId_, module_));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  ShowWindow(window, SW_HIDE);
  return true;
}

bool COsdProgress::ShowFrame(int index) {
  if (!Handle() || frames_.empty() || index < 0 || index >= FrameCount()) return false;
  // When the picture or its region fails to load, the function returns before touching any member,
  // so the previous frame stays shown.
  Bitmap picture(LoadSkinBitmap(frames_[size_t(index)], module_));
  if (!picture) return false;
  SIZE size{};
  Region region(RegionFromBitmapHandle(picture.Get(), kOsdKeyColour, &size));
  if (!region) return false;
  bitmap_ = std::move(picture);
  size_ = size;
  current_ = index;
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // On success the system owns the region, so Release keeps Region from deleting it; on failure
  // Region still frees it.
  if (SetWindowRgn(Handle(), region.Get(), TRUE)) region.Release();
  InvalidateRect(Handle(), nullptr, TRUE);
  return true;
}

bool COsdProgress::ShowCentred() {
  if (!Handle()) return false;
  KillTimer(Handle(), kOsdTimerId);
  // The position below uses size_, which only ShowFrame sets, so the frame has to be shown first.
  if (!ShowFrame(0)) return false;
  // Example: a 1920-pixel screen and a 146-pixel frame give x = (1920 - 146) / 2 = 887.
  int x = (GetSystemMetrics(SM_CXSCREEN) - size_.cx) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - size_.cy) / 2;
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

bool COsdProgress::ShowAnimated() {
  if (!ShowCentred()) return false;
  // ShowCentred has already killed any old timer, so the 100 ms period starts afresh.
  return SetTimer(Handle(), kOsdTimerId, kOsdFramePeriodMs, nullptr) != 0;
}

void COsdProgress::Hide() {
  if (!Handle()) return;
  KillTimer(Handle(), kOsdTimerId);
  ShowWindow(Handle(), SW_HIDE);
}

void COsdProgress::Paint(HDC dc) {
  if (!bitmap_) return;
  MemoryDC source(dc);
  {
    SelectInto select(source.Get(), bitmap_.Get());
    BitBlt(dc, 0, 0, size_.cx, size_.cy, source.Get(), 0, 0, SRCCOPY);
  }
  if (overlay_) {
    SIZE o = BitmapSize(overlay_.Get());
    SelectInto select(source.Get(), overlay_.Get());
    // Example: a 146 x 81 frame with a 46 x 21 overlay places the overlay at (50, 30).
    BitBlt(dc, (size_.cx - o.cx) / 2, (size_.cy - o.cy) / 2, o.cx, o.cy, source.Get(), 0, 0, SRCCOPY);
  }
}

LRESULT COsdProgress::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Drawing the whole picture here and returning TRUE keeps the default erase from filling the
      // window with the class brush first.
      Paint(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_PAINT: {
      PaintDC paint(Handle());
      Paint(paint.Get());
      return 0;
    }
    case WM_TIMER:
      if (wParam == kOsdTimerId) {
        // After the last of 17 frames (index 16), NextOsdFrame gives 0. When a frame fails to
        // load, the window is not shown again for that tick.
        if (ShowFrame(NextOsdFrame(current_, FrameCount())))
          ShowWindow(Handle(), SW_SHOWNOACTIVATE);
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a busy indicator never takes the focus
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
