#include "skin/hover_button_win32.h"

#include <windowsx.h>

#include <utility>

#include "skin/button_logic.h"
#include "skin/memdc_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_button_faces_win32.h"

namespace pelmo {

bool CHoverButtonEx::SetFrameBitmap(int bitmapId, const POINT* origin) {
  HWND hwnd = Handle();
  if (!hwnd) return false;
  // The picture it already has (a profile button redrawn for the profile
  // shown, say): nothing to load or resize.
  if (frames_ && bitmapId == frameId_ && !origin) {
    Redraw();
    return frameWidth_ > 0 && frameHeight_ > 0;
  }
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
    SetWindowLongW(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
  frames_.Reset(LoadSkinBitmap(bitmapId));
  frameId_ = frames_ ? bitmapId : 0;
  // A caption too long for its face shows whole in the tooltip.
  if (std::wstring tip = frames_ ? CutCaptionTip(bitmapId) : std::wstring(); tip != captionTip_) {
    captionTip_ = std::move(tip);
    if (tooltip_.Exists()) tooltip_.SetText(hwnd, TipWithCaption(captionTip_, tipText_).c_str(), true);
  }
  SIZE size = BitmapSize(frames_.Get());
  frameWidth_ = horizontal_ ? size.cx / 4 : size.cx;
  frameHeight_ = horizontal_ ? size.cy : size.cy / 4;
  if (frames_ && frameWidth_ > 0 && frameHeight_ > 0) {
    SetWindowPos(hwnd, nullptr, origin ? origin->x : 0, origin ? origin->y : 0, frameWidth_, frameHeight_,
                 (origin ? 0 : SWP_NOMOVE) | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (origin) {
    SetWindowPos(hwnd, nullptr, origin->x, origin->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Redraw();
  return frames_ && frameWidth_ > 0 && frameHeight_ > 0;
}

void CHoverButtonEx::SetTipText(const wchar_t* text, bool activate) {
  // The control is made when the pointer first rests on the button (and
  // made afresh then, so that it pops up at once): a window of many buttons
  // starts without a tooltip window each.
  tipText_ = text ? text : L"";
  if (tooltip_.Exists()) tooltip_.SetText(Handle(), TipWithCaption(captionTip_, tipText_).c_str(), activate);
}

void CHoverButtonEx::ReleaseResources() {
  tooltip_.Destroy();
  frames_.Reset();
  frameId_ = 0;
  captionTip_.clear();
}

LRESULT CHoverButtonEx::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) tooltip_.Relay(Handle(), msg, wParam, lParam);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, Handle(), 1};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      break;
    case WM_MOUSEHOVER:
      OnMouseHover(wParam);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave(wParam);
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_ENABLE:
      // The button class draws the button at once when it is turned on or
      // off; a window that turns all its buttons off to open a dialog would
      // draw each in turn before the dialog could open. The next paint
      // draws it instead.
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case kReflectBase + WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DESTROY:
      ReleaseResources();
      break;
  }
  return Default(msg, wParam, lParam);
}

void CHoverButtonEx::OnMouseHover(WPARAM wParam) {
  bool was = hovered_;
  hovered_ = true;
  if (HWND parent = Parent()) SetActiveWindow(parent);
  Redraw();
  const std::wstring tip = TipWithCaption(captionTip_, tipText_);
  if (!tip.empty()) {
    // A fresh control pops up at once even when the old one timed out.
    tooltip_.Destroy();
    if (tooltip_.SetText(Handle(), tip.c_str(), true)) tooltip_.Popup(Handle());
  }
  OnHoverChanged(true, was, wParam);
}

void CHoverButtonEx::OnMouseLeave(WPARAM wParam) {
  bool was = hovered_;
  tracking_ = false;
  hovered_ = false;
  Redraw();
  OnHoverChanged(false, was, wParam);
}

void CHoverButtonEx::DrawItem(const DRAWITEMSTRUCT& item) {
  if (!frames_ || frameWidth_ <= 0 || frameHeight_ <= 0) {
    // Without pictures the button goes back to being a plain push button.
    LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    SetWindowLongW(Handle(), GWL_STYLE, (style & ~BS_TYPEMASK) | BS_PUSHBUTTON);
    Redraw();
    return;
  }
  const RECT& r = item.rcItem;
  HoverFrame frame = ChooseHoverFrame((item.itemState & ODS_SELECTED) != 0, hovered_,
                                      (item.itemState & ODS_DISABLED) == 0);
  int sx = horizontal_ ? frameWidth_ * frame : 0;
  int sy = horizontal_ ? 0 : frameHeight_ * frame;
  CMyMemDC buffer(item.hDC, &r, false);
  MemoryDC source(item.hDC);
  {
    SelectInto select(source.Get(), frames_.Get());
    SetStretchBltMode(buffer, COLORONCOLOR);
    StretchBlt(buffer, r.left, r.top, r.right - r.left, r.bottom - r.top, source.Get(), sx, sy, frameWidth_,
               frameHeight_, SRCCOPY);
  }
  DrawOverFrame(buffer, r);
  DrawKeyboardFocus(buffer, item);
}

void CHoverButtonEx2::SetCaption(const wchar_t* text, COLORREF colour, HFONT font, const RECT* rect) {
  if (!text) {
    caption_[0] = L'\0';
    captionOn_ = false;
  } else {
    lstrcpynW(caption_, text, kCaptionCapacity);
    captionColour_ = colour;
    if (font) font_ = font;
    if (rect) captionRect_ = *rect;
    captionOn_ = true;
  }
  Redraw();
}

void CHoverButtonEx2::DrawOverFrame(HDC dc, const RECT& rect) {
  DrawSwatch(dc, rect);
  if (!captionOn_) return;
  SelectInto font(dc, font_);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, captionColour_);
  RECT r = captionRect_;
  DrawTextW(dc, caption_, -1, &r, format_);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

void CHoverButtonEx4::OnHoverChanged(bool hover, bool wasHovered, WPARAM wParam) {
  if (!ShouldRelayHover(hover, wasHovered, wParam)) return;
  UINT msg = hover ? WM_MOUSEHOVER : WM_MOUSELEAVE;
  for (int i = 0; i < kPartners; ++i) {
    HWND partner = partners[i];
    if (!partner) continue;
    WPARAM w = i == 0 ? WPARAM(kHoverRelayBase + index) : reinterpret_cast<WPARAM>(Handle());
    LPARAM l = i == 0 ? reinterpret_cast<LPARAM>(Handle()) : 0;
    if (hover)
      SendMessageW(partner, msg, w, l);
    else
      PostMessageW(partner, msg, w, l);
  }
}

void CPelmoHoverButton::DrawSwatch(HDC dc, const RECT& rect) {
  if (!swatchOn || swatchColour == 0) return;
  Brush brush(CreateSolidBrush(swatchColour));
  // Three overlapping rectangles make one with cut corners.
  static const RECT kParts[] = {{3, 2, 57, 33}, {1, 4, 59, 31}, {2, 3, 58, 32}};
  for (RECT part : kParts) {
    OffsetRect(&part, rect.left, rect.top);
    FillRect(dc, &part, brush.Get());
  }
}

}  // namespace pelmo
