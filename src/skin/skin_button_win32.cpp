#include "skin/skin_button_win32.h"

#include <windowsx.h>

#include <utility>

#include "skin/memdc_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_button_faces_win32.h"

namespace pelmo {

void CxSkinButton::OnAttached() {
  LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  kind_ = SkinButtonKindFromStyle(static_cast<uint32_t>(style));
  if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
    SetWindowLongW(Handle(), GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
}

void CxSkinButton::ReleaseBitmaps() {
  normal_.Reset();
  pressedBitmap_.Reset();
  overBitmap_.Reset();
  disabled_.Reset();
  mask_.Reset();
  pressedId_ = overId_ = disabledId_ = 0;
}

bool CxSkinButton::SetStateBitmaps(int normal, int pressed, int over, int disabled, int mask) {
  ReleaseBitmaps();
  normal_.Reset(LoadSkinBitmap(normal));
  // The other states' pictures are loaded when first shown: most buttons of
  // a window are never pressed or turned off in a session, and each picture
  // has its caption drawn as it is loaded.
  // A caption too long for its face shows whole in the tooltip.
  if (std::wstring tip = normal_ ? CutCaptionTip(normal) : std::wstring(); tip != captionTip_) {
    captionTip_ = std::move(tip);
    if (tooltip_.Exists()) tooltip_.SetText(Handle(), TipWithCaption(captionTip_, tipText_).c_str(), tipActive_);
  }
  pressedId_ = pressed;
  overId_ = over;
  disabledId_ = disabled;
  border_ = 0;
  focusMargin_ = 0;
  drawMode_ = 0;
  bool ok = normal == 0 || normal_;
  if (mask) {
    mask_.Reset(LoadSkinBitmap(mask));
    SIZE size{};
    Region region(mask_ ? RegionFromBitmapHandle(mask_.Get(), kMaskKeyColour, &size) : nullptr);
    if (region && Handle()) {
      SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      hasRegion_ = SetWindowRgn(Handle(), region.Get(), TRUE) != 0;
      if (hasRegion_) region.Release();
    }
    ok = ok && mask_;
  }
  Redraw();
  return ok;
}

HBITMAP CxSkinButton::StatePicture(Bitmap& slot, int& id) {
  if (!slot && id) {
    slot.Reset(LoadSkinBitmap(id));
    if (!slot) id = 0;  // no such picture: not looked for again
  }
  return slot.Get();
}

void CxSkinButton::SetTipText(const wchar_t* text, bool activate) {
  tipText_ = text ? text : L"";
  tipActive_ = activate;
  if (tooltip_.Exists()) tooltip_.SetText(Handle(), TipWithCaption(captionTip_, tipText_).c_str(), activate);
}

void CxSkinButton::RelayToTooltip(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!tooltip_.Exists()) {
    const std::wstring tip = TipWithCaption(captionTip_, tipText_);
    if (!tip.empty()) tooltip_.SetText(Handle(), tip.c_str(), tipActive_);
  }
  tooltip_.Relay(Handle(), msg, wParam, lParam);
}

bool CxSkinButton::PointerOver(LPARAM lParam) const {
  RECT client;
  GetClientRect(Handle(), &client);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, pt) != FALSE;
}

void CxSkinButton::SetCheck(bool checked) {
  checked_ = kind_ == SkinButtonKind::kPush ? false : checked;
  if (kind_ == SkinButtonKind::kRadio && checked_) {
    // Clear the other radio buttons of the group, walking it from this one
    // until the walk comes back here.
    HWND dialog = Parent();
    HWND self = Handle();
    HWND next = dialog ? GetNextDlgGroupItem(dialog, self, FALSE) : nullptr;
    for (int guard = 0; next && next != self && guard < 1000; ++guard) {
      PostMessageW(next, kWmRadioUnchecked, 0, 0);
      next = GetNextDlgGroupItem(dialog, next, FALSE);
    }
  }
  Redraw();
}

LRESULT CxSkinButton::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (msg) {
    case WM_LBUTTONDOWN: {
      RelayToTooltip(msg, wParam, lParam);
      if (over_) {
        TRACKMOUSEEVENT cancel{sizeof cancel, TME_CANCEL | TME_LEAVE, hwnd, 0};
        if (TrackMouseEvent(&cancel)) over_ = false;
      }
      LRESULT r = Default(msg, wParam, lParam);  // captures, shows the pressed state
      pressed_ = true;
      return r;
    }
    case WM_MOUSEMOVE:
      RelayToTooltip(msg, wParam, lParam);
      if (pressed_ && GetCapture() == hwnd) {
        bool inside = PointerOver(lParam);
        bool shown = (SendMessageW(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        if (inside != shown) {
          SendMessageW(hwnd, BM_SETSTATE, inside, 0);
          Redraw();
        }
        return 0;
      }
      if (!over_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        if (TrackMouseEvent(&track)) {
          over_ = true;
          Redraw();
        }
      }
      return Default(msg, wParam, lParam);
    case WM_LBUTTONUP:
      if (PointerOver(lParam)) {
        if (kind_ == SkinButtonKind::kCheckBox)
          SendMessageW(hwnd, BM_SETCHECK, !checked_, 0);
        else if (kind_ == SkinButtonKind::kRadio)
          SendMessageW(hwnd, BM_SETCHECK, TRUE, 0);
      }
      RelayToTooltip(msg, wParam, lParam);
      pressed_ = false;
      return Default(msg, wParam, lParam);  // BN_CLICKED when released over the button
    case WM_LBUTTONDBLCLK:
      // Counts as a second press.
      return SendMessageW(hwnd, WM_LBUTTONDOWN, wParam, lParam);
    case WM_MOUSELEAVE:
      over_ = false;
      Redraw();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

LRESULT CxSkinButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_MOUSEHOVER:
      return OnMouse(msg, wParam, lParam);
    case WM_KILLFOCUS:
      if (GetCapture() == hwnd) {
        ReleaseCapture();
        pressed_ = false;
      }
      // A Space press that loses the focus before its release would leave
      // the button drawn pressed for good.
      if (SendMessageW(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        if (kind_ == SkinButtonKind::kCheckBox)
          SendMessageW(hwnd, BM_SETCHECK, !checked_, 0);
        else if (kind_ == SkinButtonKind::kRadio)
          SendMessageW(hwnd, BM_SETCHECK, TRUE, 0);
      }
      break;
    case BM_SETCHECK:
      SetCheck(wParam != 0);
      return 0;
    case BM_GETCHECK:
      return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case kWmRadioUnchecked:
      checked_ = false;
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_ENABLE:
      // Drawn with the next paint rather than at once by the button class:
      // see CHoverButtonEx.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case kReflectBase + WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DESTROY:
      tooltip_.Destroy();
      ReleaseBitmaps();
      break;
  }
  return Default(msg, wParam, lParam);
}

namespace {

// Copies `bitmap` to (x, y); with a mask, pixels where the mask is white keep
// what is already in `dc`.
void DrawMasked(HDC dc, int x, int y, HBITMAP bitmap, HBITMAP mask) {
  SIZE size = BitmapSize(bitmap);
  MemoryDC source(dc);
  SelectInto selectSource(source.Get(), bitmap);
  if (!mask) {
    BitBlt(dc, x, y, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
    return;
  }
  MemoryDC maskDc(dc);
  SelectInto selectMask(maskDc.Get(), mask);
  // dst = (dst AND mask) OR (picture AND NOT mask): white mask keeps dst.
  Bitmap picture(CreateCompatibleBitmap(dc, size.cx, size.cy));
  MemoryDC pictureDc(dc);
  SelectInto selectPicture(pictureDc.Get(), picture.Get());
  BitBlt(pictureDc.Get(), 0, 0, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
  BitBlt(pictureDc.Get(), 0, 0, size.cx, size.cy, maskDc.Get(), 0, 0, 0x00220326);  // DSna
  BitBlt(dc, x, y, size.cx, size.cy, maskDc.Get(), 0, 0, SRCAND);
  BitBlt(dc, x, y, size.cx, size.cy, pictureDc.Get(), 0, 0, SRCPAINT);
}

}  // namespace

void CxSkinButton::DrawItem(const DRAWITEMSTRUCT& item) {
  HWND hwnd = Handle();
  if (pressed_ && GetCapture() == hwnd) {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    RECT client;
    GetClientRect(hwnd, &client);
    bool inside = PtInRect(&client, pt) != FALSE;
    bool shown = (item.itemState & ODS_SELECTED) != 0;
    if (inside != shown) {
      // Only correct the state; the next drawing shows it.
      SendMessageW(hwnd, BM_SETSTATE, inside, 0);
      return;
    }
  }
  const RECT& r = item.rcItem;
  bool disabled = (item.itemState & ODS_DISABLED) != 0;
  bool down = (item.itemState & ODS_SELECTED) != 0 || checked_;
  HBITMAP picture = nullptr;
  if (disabled)
    picture = disabledId_ ? StatePicture(disabled_, disabledId_) : normal_.Get();
  else if (down)
    picture = StatePicture(pressedBitmap_, pressedId_);
  else if (over_ && StatePicture(overBitmap_, overId_))
    picture = overBitmap_.Get();
  else
    picture = normal_.Get();

  CMyMemDC buffer(item.hDC, &r, mask_ ? true : false);
  if (picture) {
    DrawMasked(buffer, r.left, r.top, picture, mask_.Get());
  } else {
    FillRect(buffer, &r, GetSysColorBrush(COLOR_BTNFACE));
  }
  DrawKeyboardFocus(buffer, item);
  wchar_t text[256];
  int length = GetWindowTextW(hwnd, text, 256);
  if (length <= 0) return;
  RECT textRect = r;
  InflateRect(&textRect, -(focusMargin_ + 2), -(focusMargin_ + 2));
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  SelectInto selectFont(buffer, font);
  SetBkMode(buffer, TRANSPARENT);
  UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  if (disabled) {
    OffsetRect(&textRect, 1, 1);
    SetTextColor(buffer, GetSysColor(COLOR_3DHILIGHT));
    DrawTextW(buffer, text, length, &textRect, format);
    OffsetRect(&textRect, -1, -1);
    SetTextColor(buffer, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(buffer, text, length, &textRect, format);
    return;
  }
  if (down) OffsetRect(&textRect, 1, 1);
  SetTextColor(buffer, textColour_);
  DrawTextW(buffer, text, length, &textRect, format);
}

LRESULT CUiKeyIndex::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (msg) {
    case WM_MOUSEMOVE:
      RelayToTooltip(msg, wParam, lParam);
      if (!over_) {
        // Hover time 0: the button takes the focus as soon as the pointer rests.
        TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, hwnd, 0};
        if (TrackMouseEvent(&track)) {
          over_ = true;
          Redraw();
        }
      }
      return Default(msg, wParam, lParam);
    case WM_MOUSEHOVER:
      // The window becomes active, but the keyboard focus stays where the
      // user put it: a hover that took it would make Space and Enter act on
      // whatever the pointer happens to rest on.
      // Not during a press: activating the window then moves the focus off
      // the pressed button, which drops its capture and loses the click.
      if (HWND parent = Parent(); parent && GetCapture() != hwnd) SetActiveWindow(parent);
      Redraw();
      if (!hovered_) hovered_ = 1;
      return 0;
    case WM_MOUSELEAVE:
      over_ = false;
      Redraw();
      hovered_ = 0;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // The system button's own press look, capture and BN_CLICKED; the press
      // keeps the hover tracking.
      return Default(msg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      return 0;  // a fast second click neither clicks nor redraws
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
