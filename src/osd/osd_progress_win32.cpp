#include "osd/osd_progress_win32.h"

#include "osd/osd_progress.h"
#include "platform/window_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

constexpr wchar_t kClassName[] = L"PelmoOsdProgress";

bool RegisterOnce() {
  static const bool ok = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window below
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return ok;
}

}  // namespace

COsdProgress::COsdProgress(HINSTANCE module, int overlayId)
    : module_(module ? module : ResourceModule()), overlayId_(overlayId) {}

COsdProgress::~COsdProgress() {
  if (hwnd_) {
    KillTimer(hwnd_, kOsdTimerId);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  frames_.clear();
}

bool COsdProgress::Create(const int* frames, int count) {
  if (hwnd_ || !RegisterOnce()) return false;
  if (frames && count > 0) frames_.assign(frames, frames + count);
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, kClassName, L"", WS_POPUP, 0, 0,
                          0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return false;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  SetWindowLongW(hwnd_, GWL_EXSTYLE, GetWindowLongW(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd_, 0, kOsdOpacity, LWA_ALPHA);
  if (overlayId_) overlay_.Reset(LoadSkinBitmap(overlayId_, module_));
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  ShowWindow(hwnd_, SW_HIDE);
  return true;
}

bool COsdProgress::ShowFrame(int index) {
  if (!hwnd_ || frames_.empty() || index < 0 || index >= FrameCount()) return false;
  Bitmap picture(LoadSkinBitmap(frames_[size_t(index)], module_));
  if (!picture) return false;
  SIZE size{};
  Region region(RegionFromBitmapHandle(picture.Get(), kOsdKeyColour, &size));
  if (!region) return false;
  bitmap_ = std::move(picture);
  size_ = size;
  current_ = index;
  SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (SetWindowRgn(hwnd_, region.Get(), TRUE)) region.Release();
  InvalidateRect(hwnd_, nullptr, TRUE);
  return true;
}

bool COsdProgress::ShowCentred() {
  if (!hwnd_) return false;
  KillTimer(hwnd_, kOsdTimerId);
  if (!ShowFrame(0)) return false;
  int x = (GetSystemMetrics(SM_CXSCREEN) - size_.cx) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - size_.cy) / 2;
  SetWindowPos(hwnd_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

bool COsdProgress::ShowAnimated() {
  if (!ShowCentred()) return false;
  return SetTimer(hwnd_, kOsdTimerId, kOsdFramePeriodMs, nullptr) != 0;
}

void COsdProgress::Hide() {
  if (!hwnd_) return;
  KillTimer(hwnd_, kOsdTimerId);
  ShowWindow(hwnd_, SW_HIDE);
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
    BitBlt(dc, (size_.cx - o.cx) / 2, (size_.cy - o.cy) / 2, o.cx, o.cy, source.Get(), 0, 0, SRCCOPY);
  }
}

LRESULT COsdProgress::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      Paint(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_PAINT: {
      PaintDC paint(hwnd_);
      Paint(paint.Get());
      return 0;
    }
    case WM_TIMER:
      if (wParam == kOsdTimerId) {
        if (ShowFrame(NextOsdFrame(current_, FrameCount())))
          ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a busy indicator never takes the focus
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK COsdProgress::Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<COsdProgress*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || self->hwnd_ != window) return DefWindowProcW(window, msg, wParam, lParam);
  try {
    return self->OnMessage(msg, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(window, msg, wParam, lParam);
  }
}

}  // namespace pelmo
