#include "skin/memdc_win32.h"

namespace pelmo {

CMyMemDC::CMyMemDC(HDC target, const RECT* rect, bool copyBackground) : target_(target) {
  if (rect)
    rect_ = *rect;
  else
    GetClipBox(target, &rect_);
  if (!target || GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER) return;
  int width = rect_.right - rect_.left;
  int height = rect_.bottom - rect_.top;
  if (width <= 0 || height <= 0) return;
  memory_ = CreateCompatibleDC(target);
  bitmap_ = memory_ ? CreateCompatibleBitmap(target, width, height) : nullptr;
  if (!bitmap_) {
    if (memory_) DeleteDC(memory_);
    memory_ = nullptr;
    return;  // draw straight through rather than not at all
  }
  oldBitmap_ = SelectObject(memory_, bitmap_);
  SetMapMode(memory_, GetMapMode(target));
  if (GetMapMode(target) != MM_TEXT) {
    SIZE extent;
    GetWindowExtEx(target, &extent);
    SetWindowExtEx(memory_, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(target, &extent);
    SetViewportExtEx(memory_, extent.cx, extent.cy, nullptr);
  }
  // The buffer's pixel (0, 0) is the rectangle's top-left corner, so the
  // caller draws with the target's coordinates.
  SetWindowOrgEx(memory_, rect_.left, rect_.top, nullptr);
  buffered_ = true;
  if (copyBackground) {
    BitBlt(memory_, rect_.left, rect_.top, width, height, target, rect_.left, rect_.top, SRCCOPY);
  } else {
    HBRUSH brush = CreateSolidBrush(GetBkColor(target));
    FillRect(memory_, &rect_, brush);
    DeleteObject(brush);
  }
}

CMyMemDC::~CMyMemDC() {
  if (!buffered_) return;
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, memory_,
         rect_.left, rect_.top, SRCCOPY);
  SelectObject(memory_, oldBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(memory_);
}

}  // namespace pelmo
