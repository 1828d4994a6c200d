/*
 * Skins a list view, its header and a separate vertical scroll bar. CSkinListCtrl owns the other
 * two: InitSkin hides the flat scroll bars, creates the bar as a sibling static control at the
 * list's right edge, and sets colours and font. The header stays kListHeaderHeight tall through
 * HDM_LAYOUT and WM_WINDOWPOSCHANGING, and paints its columns in display order from three bitmaps.
 * The bar keeps thumbTop_ and press_, and turns presses and drags into WM_VSCROLL or LVM_SCROLL
 * sent to the list. Every list message that can move the top row is followed by SyncThumb, so the
 * thumb follows the list.
 */
#include "skin/skin_list_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include "skin/memdc_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {
namespace {

// Copies the w x h part of `bitmap` that starts at sx, sy to x, y. Without a bitmap, or with an
// empty size, nothing is drawn.
void DrawBitmapPart(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy) {
  if (!bitmap || w <= 0 || h <= 0) return;
  MemoryDC source(dc);
  SelectInto select(source.Get(), bitmap);
  BitBlt(dc, x, y, w, h, source.Get(), sx, sy, SRCCOPY);
}

// Repeats the first column of `tile` over x .. x + w - 1, from one source
// context: a drawing context made and selected per column cost more than
// the header's whole painting besides.
void TileColumns(HDC dc, int x, int w, int h, HBITMAP tile) {
  if (!tile || w <= 0 || h <= 0) return;
  MemoryDC source(dc);
  SelectInto select(source.Get(), tile);
  // Each pass copies source column 0 as a one-pixel-wide strip; x = 2 and w = 5 fill columns 2
  // through 6.
  for (int i = 0; i < w; ++i) BitBlt(dc, x + i, 0, 1, h, source.Get(), 0, 0, SRCCOPY);
}

// The same downwards: the first row of `tile` over rows 0 .. h - 1.
void TileRows(HDC dc, int w, int h, HBITMAP tile) {
  if (!tile || w <= 0 || h <= 0) return;
  MemoryDC source(dc);
  SelectInto select(source.Get(), tile);
  // Row 0 of the tile is copied down every row, so a one-row track picture covers any bar height.
  for (int y = 0; y < h; ++y) BitBlt(dc, 0, y, w, 1, source.Get(), 0, 0, SRCCOPY);
}

}  // namespace

// ---- header ----

LRESULT CSkinHeaderCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case HDM_LAYOUT: {
      // The header is as tall as its pictures, whatever the font: the
      // scroll bar's up zone starts right below it.
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      // The top is saved before the default layout moves it by its font-based height, so the list
      // area can then start at exactly top + kListHeaderHeight.
      RECT* area = layout ? layout->prc : nullptr;
      int top = area ? area->top : 0;
      // The control fills in pwpos first, and the height is overridden only after that. If the
      // default layout fails (r is zero), nothing is changed.
      LRESULT r = Default(msg, wParam, lParam);
      if (r && area && layout->pwpos) {
        layout->pwpos->cy = kListHeaderHeight;
        area->top = top + kListHeaderHeight;
      }
      return r;
    }
    case WM_WINDOWPOSCHANGING: {
      // Whoever sizes the header, it keeps the pictures' height.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // A move-only call ignores cy, so only calls that resize the header are forced to the fixed
      // height.
      if (pos && !(pos->flags & SWP_NOSIZE)) pos->cy = kListHeaderHeight;
      break;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 0;
    case WM_DESTROY:
      // The bitmaps are freed here. Paint reloads any empty slot, so the header can paint again if
      // it is reused.
      tile_.Reset();
      left_.Reset();
      right_.Reset();
      break;
  }
  return Default(msg, wParam, lParam);
}

void CSkinHeaderCtrl::Paint() {
  HWND hwnd = Handle();
  PaintDC paint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // Each bitmap is loaded on the first paint that finds its slot empty, and kept until WM_DESTROY.
  if (!tile_) tile_.Reset(LoadSkinBitmap(kHeaderTileBitmap));
  if (!left_) left_.Reset(LoadSkinBitmap(kHeaderLeftBitmap));
  if (!right_) right_.Reset(LoadSkinBitmap(kHeaderRightBitmap));
  CMyMemDC dc(paint.Get(), &client, false);
  Brush back(CreateSolidBrush(backColour));
  FillRect(dc, &client, back.Get());
  int height = client.bottom - client.top;
  // The tile covers everything from x = 2 to the right edge, so the space after the last column
  // also carries the header picture.
  TileColumns(dc, 2, client.right - 2, height, tile_.Get());

  int columns = Header_GetItemCount(hwnd);
  // Uses the caller's font when one is set, otherwise the header's own WM_GETFONT.
  SelectInto selectFont(dc, font ? font : reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour);
  // Walking display order and mapping it through HDM_ORDERTOINDEX gives the left edge picture to
  // the leftmost column, even after drag-and-drop has reordered the columns.
  for (int order = 0; order < columns; ++order) {
    int index = static_cast<int>(SendMessageW(hwnd, HDM_ORDERTOINDEX, order, 0));
    RECT r;
    if (!Header_GetItemRect(hwnd, index, &r)) continue;
    // Take a column spanning 0..100. The left edge fills 0..3, the tile fills 2..97 and the right
    // edge fills 98..101. The next column then redraws only pixel 100 with the tile and starts its
    // interior at 102, so pixel 101 keeps the edge.
    if (order == 0)
      DrawBitmapPart(dc, r.left, 0, 4, height, left_.Get(), 0, 0);
    else
      DrawBitmapPart(dc, r.left, 0, 1, height, tile_.Get(), 0, 0);
    TileColumns(dc, r.left + 2, r.right - r.left - 4, height, tile_.Get());
    DrawBitmapPart(dc, r.right - 2, 0, 4, height, right_.Get(), 0, 0);
    // 127 of the 128 characters leave room for the terminating zero. A failed HDM_GETITEMW skips
    // only the text; the edges are already drawn.
    wchar_t text[128] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 127;
    if (SendMessageW(hwnd, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item))) {
      RECT textRect = r;
      InflateRect(&textRect, -2, -2);
      DrawTextW(dc, text, -1, &textRect, textFormat);
    }
  }
}

// ---- scroll bar ----

bool CSkinVerticleScrollbar::Create(CSkinListCtrl* list) {
  // Fails for a null list, for a list without a window, and on a second call.
  if (!list || !list->Handle() || Handle()) return false;
  list_ = list;
  HWND parent = list->Parent();
  RECT r;
  GetWindowRect(list->Handle(), &r);
  // The list's screen rectangle is turned into parent client coordinates, so the bar gets the
  // list's top and height, kScrollBarWidth in width, and sits just past the list's right edge.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  HWND bar = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, r.right, r.top,
                             kScrollBarWidth, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarControlId)),
                             GetModuleHandleW(nullptr), nullptr);
  if (!bar) return false;
  // If the attach fails, the new static is destroyed so no unmanaged window is left behind.
  if (!Attach(bar)) {
    DestroyWindow(bar);
    return false;
  }
  track_.Reset(LoadSkinBitmap(kScrollTrackBitmap));
  thumb_.Reset(LoadSkinBitmap(kScrollThumbBitmap));
  // Runs only after list_ is set and the window exists, because SyncThumb reads both the list and
  // the bar's client size.
  SyncThumb();
  return true;
}

ScrollBarClient CSkinVerticleScrollbar::Client() const {
  RECT r{};
  if (Handle()) GetClientRect(Handle(), &r);
  return ScrollBarClient{r.left, r.top, r.right, r.bottom};
}

void CSkinVerticleScrollbar::SyncThumb() {
  if (!list_ || !list_->Handle()) return;
  ScrollBarClient c = Client();
  int limit = list_->ScrollLimit();
  // ratio_ is the thumb travel in pixels per row of scroll limit. With a 200-pixel client, a
  // 25-pixel thumb and a limit of 35, that is 175 / 35 = 5. A zero limit gives 0 instead of a
  // division.
  ratio_ = limit > 0 ? double(c.Height() - kScrollThumbHeight) / limit : 0;
  thumbTop_ = ScrollThumbTop(c, list_->TopRow(), limit);
  Redraw();
}

void CSkinVerticleScrollbar::Send(ScrollCommand command) {
  if (!list_ || !list_->Handle()) return;
  WPARAM code;
  switch (command) {
    case ScrollCommand::kLineUp: code = SB_LINEUP; break;
    case ScrollCommand::kLineDown: code = SB_LINEDOWN; break;
    case ScrollCommand::kPageUp: code = SB_PAGEUP; break;
    case ScrollCommand::kPageDown: code = SB_PAGEDOWN; break;
    // Any other ScrollCommand sends nothing and leaves the thumb alone.
    default: return;
  }
  // Scrolls as a standard scroll bar would, then re-reads the top row so the thumb matches the
  // list.
  SendMessageW(list_->Handle(), WM_VSCROLL, code, 0);
  SyncThumb();
}

void CSkinVerticleScrollbar::EndPress() {
  KillTimer(Handle(), kScrollRepeatTimerId);
  // ReleaseCapture is called only if this window holds the capture, so a capture held by another
  // window is left alone.
  if (GetCapture() == Handle()) ReleaseCapture();
  press_ = ScrollPress{};
}

LRESULT CSkinVerticleScrollbar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (msg) {
    case WM_NCHITTEST:
      // Answers client for every point, so all presses on the bar reach this window.
      return HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The bar is a static control, whose class asks for double clicks: a
      // quick second click on an arrow is one more press, not nothing.
      SetCapture(hwnd);
      bool repeat = false;
      // HitScrollZone places the point against the current thumb. PressScrollBar returns the press
      // state and reports whether it should repeat on the kScrollRepeatMs timer.
      press_ = PressScrollBar(HitScrollZone(Client(), thumbTop_, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)),
                              &repeat);
      if (repeat) SetTimer(hwnd, kScrollRepeatTimerId, kScrollRepeatMs, nullptr);
      return 0;
    }
    case WM_LBUTTONUP: {
      // The thumb is synced before the release is judged. The press is copied first because
      // EndPress clears press_, and ReleaseScrollBar needs it to choose the command.
      SyncThumb();
      ScrollPress press = press_;
      EndPress();
      Send(ReleaseScrollBar(Client(), press, thumbTop_, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Capture taken away mid-press (another window, a dialog): nothing
      // may keep repeating.
      if (reinterpret_cast<HWND>(lParam) != hwnd && (press_.upPressed || press_.downPressed || press_.thumbDragged)) {
        KillTimer(hwnd, kScrollRepeatTimerId);
        press_ = ScrollPress{};
      }
      break;
    case WM_MOUSEMOVE: {
      // Moves matter only while the thumb is being dragged.
      if (!press_.thumbDragged) return 0;
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      ScrollBarClient c = Client();
      // When the drag stops, for example because the button is no longer held, the press flags are
      // cleared and nothing scrolls.
      if (!ScrollDragContinues(c, (wParam & MK_LBUTTON) != 0, x, y)) {
        press_.thumbDragged = false;
        press_.upPressed = press_.downPressed = false;
        return 0;
      }
      if (!list_ || !list_->Handle()) return 0;
      // LVM_SCROLL takes pixels, so whole rows are multiplied by the real row height: 3 rows of 17
      // pixels scroll 51. The thumb then takes the step's top rather than a resync, so it stays
      // under the pointer.
      ScrollDragStep step = DragScrollThumb(c, y, list_->TopRow(), list_->ScrollLimit());
      if (step.rows) SendMessageW(list_->Handle(), LVM_SCROLL, 0, step.rows * list_->RowHeight());
      thumbTop_ = step.thumbTop;
      Redraw();
      return 0;
    }
    case WM_TIMER:
      if (wParam == kScrollRepeatTimerId) {
        // Each tick moves one line in the pressed direction.
        if (press_.downPressed) Send(ScrollCommand::kLineDown);
        if (press_.upPressed) Send(ScrollCommand::kLineUp);
        return 0;
      }
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the erase as done, because Paint fills the whole client itself.
      return TRUE;
    case WM_DESTROY:
      KillTimer(hwnd, kScrollRepeatTimerId);
      track_.Reset();
      thumb_.Reset();
      break;
  }
  return Default(msg, wParam, lParam);
}

void CSkinVerticleScrollbar::Paint() {
  HWND hwnd = Handle();
  PaintDC paint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  CMyMemDC dc(paint.Get(), &client, false);
  Brush back(CreateSolidBrush(backColour));
  FillRect(dc, &client, back.Get());
  // The track is drawn down the full height first, then the thumb is drawn over it at thumbTop_.
  TileRows(dc, kScrollBarWidth, client.bottom, track_.Get());
  DrawBitmapPart(dc, 0, thumbTop_, kScrollBarWidth, kScrollThumbHeight, thumb_.Get(), 0, 0);
  if (list_ && list_->Handle()) {
    // Each paint of the bar hides the list's flat scroll bars again.
    FlatSB_ShowScrollBar(list_->Handle(), SB_BOTH, FALSE);
  }
}

// ---- list ----

void CSkinListCtrl::OnAttached() {
  HWND header = ListView_GetHeader(Handle());
  // Without a header, header_ stays windowless and Paint skips its header steps.
  if (header) header_.Attach(header);
}

int CSkinListCtrl::RowHeight() const {
  RECT r{};
  // Uses the bounds of row 0. With no rows or a failed query, it returns kListRowScrollPixels.
  if (Handle() && ListView_GetItemCount(Handle()) > 0 && ListView_GetItemRect(Handle(), 0, &r, LVIR_BOUNDS) &&
      r.bottom > r.top)
    return r.bottom - r.top;
  return kListRowScrollPixels;
}

int CSkinListCtrl::RowCount() const { return Handle() ? ListView_GetItemCount(Handle()) : 0; }
int CSkinListCtrl::RowsPerPage() const { return Handle() ? ListView_GetCountPerPage(Handle()) : 0; }
int CSkinListCtrl::TopRow() const { return Handle() ? ListView_GetTopIndex(Handle()) : 0; }

void CSkinListCtrl::HideFlatScrollBars() {
  FlatSB_ShowScrollBar(Handle(), SB_BOTH, FALSE);
}

bool CSkinListCtrl::InitSkin() {
  HWND hwnd = Handle();
  if (!hwnd) return false;
  // The flat scroll bars are set up, disabled and hidden before the own bar is created. If
  // creation fails, it returns false before any colour or font is set.
  InitializeFlatSB(hwnd);
  FlatSB_EnableScrollBar(hwnd, SB_BOTH, ESB_DISABLE_BOTH);
  HideFlatScrollBars();
  if (!scrollBar_.Handle() && !scrollBar_.Create(this)) return false;
  ListView_SetBkColor(hwnd, backColour);
  ListView_SetTextBkColor(hwnd, backColour);
  ListView_SetTextColor(hwnd, textColour);
  // Setting the font also makes the list lay out its header again, which
  // then takes its skinned height.
  HFONT font = font_ ? font_ : reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // font_ may be null; the header then falls back to its own WM_GETFONT when it paints.
  header_.font = font_;
  // Forces the header's background to black, replacing any colour set before InitSkin.
  header_.backColour = RGB(0, 0, 0);
  ListView_SetExtendedListViewStyle(hwnd, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  // The system scroll bars take their leave.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  scrollBar_.SyncThumb();
  return true;
}

LRESULT CSkinListCtrl::CustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Asks for a notification for every item.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      itemWasSelected_ = (draw->nmcd.uItemState & CDIS_SELECTED) != 0;
      if (itemWasSelected_) {
        draw->clrText = selectedTextColour;
        draw->clrTextBk = selectedBackColour;
        // The list would paint the system highlight over our colours for an
        // item it draws as selected. Taking the flag off this drawing only
        // (rather than the item's state) keeps the selection itself and
        // does not make the list invalidate the row while painting it.
        draw->nmcd.uItemState &= ~UINT(CDIS_SELECTED | CDIS_FOCUS);
      }
      // Asks for the post-paint stage, which clears itemWasSelected_ after each item.
      return CDRF_NOTIFYPOSTPAINT;
    }
    case CDDS_ITEMPOSTPAINT:
      itemWasSelected_ = false;
      return CDRF_DODEFAULT;
  }
  return CDRF_DODEFAULT;
}

void CSkinListCtrl::Paint() {
  HWND hwnd = Handle();
  PaintDC paint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  RECT headerRect{};
  if (header_.Handle()) {
    GetWindowRect(header_.Handle(), &headerRect);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&headerRect), 2);
    // The header paints itself; the buffer leaves its rectangle out.
    ExcludeClipRect(paint.Get(), headerRect.left, headerRect.top, headerRect.right, headerRect.bottom);
    // The buffer starts below the header, unless the header ends above the client top.
    client.top = headerRect.bottom > client.top ? headerRect.bottom : client.top;
  }
  CMyMemDC dc(paint.Get(), &client, false);
  RECT clip;
  // Fills only the clip box, the part of the buffer that this paint covers.
  GetClipBox(dc, &clip);
  Brush back(CreateSolidBrush(backColour));
  FillRect(dc, &clip, back.Get());
  SetBkColor(dc, backColour);
  SetTextColor(dc, textColour);
  // The header is invalidated on every list paint so that it repaints over whatever the list drew.
  if (header_.Handle()) InvalidateRect(header_.Handle(), nullptr, FALSE);
  scrollBar_.SyncThumb();
  HideFlatScrollBars();
  // The list draws its items into the buffer context passed as wParam. This calls Default
  // directly, so the WM_PAINT case with a non-zero wParam is not involved.
  Default(WM_PAINT, reinterpret_cast<WPARAM>(dc.Get()), 0);
}

LRESULT CSkinListCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (msg) {
    case WM_NCCALCSIZE: {
      // The system scroll bars never appear: the bar beside the list does their work.
      LONG style = GetWindowLongW(hwnd, GWL_STYLE);
      // The style is stripped before the default computes the frame, so no space is reserved for
      // system scroll bars.
      if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongW(hwnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
      break;
    }
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // A negative target means no move. EnsureVisible scrolls just far enough to show the target
      // row. Returning 0 keeps the default wheel handling from scrolling a second time.
      int target = WheelTargetRow(delta, TopRow(), RowsPerPage(), RowCount());
      if (target >= 0) ListView_EnsureVisible(hwnd, target, FALSE);
      scrollBar_.SyncThumb();
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_ERASEBKGND: {
      // Each of these messages can move the top row, so the default runs first and the thumb is
      // synced after it.
      LRESULT r = Default(msg, wParam, lParam);
      scrollBar_.SyncThumb();
      return r;
    }
    case WM_PAINT:
      if (wParam) break;  // painting into a given context: the list's own way
      Paint();
      return 0;
    case kReflectBase + WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only custom-draw notifications reflected back from the parent are handled here.
      if (header && header->code == NM_CUSTOMDRAW) {
        LRESULT r = CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
        // Reflection counts a zero answer as unhandled; CDRF_DODEFAULT is 0
        // and is also what the parent's default answers.
        return r;
      }
      break;
    }
    case WM_VSCROLL: {
      // Send's WM_VSCROLL also comes through here, so the thumb is synced both here and again in
      // Send.
      LRESULT r = Default(msg, wParam, lParam);
      scrollBar_.SyncThumb();
      return r;
    }
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
