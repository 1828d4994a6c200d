#pragma once
// CMyMemDC: an off-screen buffer over a drawing context. Drawing goes into
// the buffer; when the buffer ends, its pixels are copied to the target in
// one step, so nothing flickers. A printer target is drawn straight through.

#include <windows.h>

#include "platform/dialog_win32.h"

#include <optional>

#include "platform/gdi_win32.h"

namespace pelmo {

class CMyMemDC {
 public:
  // rect null: the target's clip box. copyBackground: start with a copy of
  // the target's pixels; otherwise start filled with its background colour.
  CMyMemDC(HDC target, const RECT* rect = nullptr, bool copyBackground = false);
  ~CMyMemDC();
  CMyMemDC(const CMyMemDC&) = delete;
  CMyMemDC& operator=(const CMyMemDC&) = delete;

  HDC Get() const { return buffered_ ? memory_->Get() : target_; }
  operator HDC() const { return Get(); }
  const RECT& Rect() const { return rect_; }
  bool IsBuffered() const { return buffered_; }

 private:
  HDC target_;
  // Declared in the order they are made; they end the other way round, as a
  // DC needs: its old bitmap back in, then the buffer deleted, then the DC.
  std::optional<MemoryDC> memory_;
  Bitmap bitmap_;
  std::optional<SelectInto> selected_;
  RECT rect_{};
  bool buffered_ = false;
};

// The dotted focus rectangle of an owner-drawn control that holds the
// keyboard focus, 2 pixels inside its item rectangle; none while the system
// hides keyboard cues (ODS_NOFOCUSRECT, until the user first uses the keys).
// Drawn by inverting, so it shows on every picture.
inline void DrawKeyboardFocus(HDC dc, const DRAWITEMSTRUCT& item) {
  if (!(item.itemState & ODS_FOCUS) || (item.itemState & ODS_NOFOCUSRECT)) return;
  if (!KeyboardCuesShown()) return;
  RECT r = item.rcItem;
  InflateRect(&r, -2, -2);
  const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
  const COLORREF back = SetBkColor(dc, RGB(0, 0, 0));
  DrawFocusRect(dc, &r);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
}

}  // namespace pelmo
