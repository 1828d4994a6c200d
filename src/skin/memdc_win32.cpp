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
  memory_.emplace(target);
  if (*memory_) bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
  if (!bitmap_) {
    memory_.reset();
    return;  // draw straight through rather than not at all
  }
  const HDC memory = memory_->Get();
  selected_.emplace(memory, bitmap_.Get());
  SetMapMode(memory, GetMapMode(target));
  if (GetMapMode(target) != MM_TEXT) {
    SIZE extent;
    GetWindowExtEx(target, &extent);
    SetWindowExtEx(memory, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(target, &extent);
    SetViewportExtEx(memory, extent.cx, extent.cy, nullptr);
  }
  // The buffer's pixel (0, 0) is the rectangle's top-left corner, so the
  // caller draws with the target's coordinates.
  SetWindowOrgEx(memory, rect_.left, rect_.top, nullptr);
  buffered_ = true;
  if (copyBackground) {
    BitBlt(memory, rect_.left, rect_.top, width, height, target, rect_.left, rect_.top, SRCCOPY);
  } else {
    const Brush background(CreateSolidBrush(GetBkColor(target)));
    FillRect(memory, &rect_, background.Get());
  }
}

CMyMemDC::~CMyMemDC() {
  if (!buffered_) return;
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, memory_->Get(),
         rect_.left, rect_.top, SRCCOPY);
  // The members release the rest (see the header).
}

}  // namespace pelmo
