/*
 * Shows an animated picture on a subclassed window by cycling through `count` bitmap resources
 * with consecutive ids. LoadFrames fills bitmaps_ and sets up frames_, StartAnimation starts timer
 * kAnimationTimerId, and each WM_TIMER calls StepFrame, which advances frames_ through
 * AnimationFrames::Step. Draw only invalidates; the actual drawing happens in WM_PAINT through
 * DrawFrame. In hover mode, mouse move and leave messages move frames_.current between the two
 * halves of the frames, and frames_.hovered is shared with Step and Shown.
 */
#include "skin/animate_button_win32.h"

#include <new>

#include "platform/gdi_win32.h"
#include "skin/memdc_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_messages.h"

namespace pelmo {

// WM_DESTROY already kills the timer, so this only matters while the window still exists.
CAnimateHoverButton::~CAnimateHoverButton() {
  if (Handle()) KillTimer(Handle(), kAnimationTimerId);
  FreeBitmaps();
}

void CAnimateHoverButton::FreeBitmaps() {
  bitmaps_.clear();
}

// Sizes bitmaps_ from frames_.count, so the caller must set the count first. Returns false only
// when that allocation fails; frames whose resources fail to load are left empty.
bool CAnimateHoverButton::LoadBitmaps(int firstId) {
  FreeBitmaps();
  try {
    bitmaps_.resize(size_t(frames_.count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A missing frame stays empty and is simply not drawn.
  for (int i = 0; i < frames_.count; ++i) bitmaps_[size_t(i)].Reset(LoadSkinBitmap(firstId + i));
  return true;
}

// A count of zero or less leaves the picture unchanged. On failure, count 0 and current -1 make
// DrawFrame and Step do nothing.
void CAnimateHoverButton::LoadFrames(int firstId, int count, bool hoverMode, int showCommand) {
  if (count <= 0) return;
  frames_.count = count;
  if (!LoadBitmaps(firstId)) {
    frames_.count = 0;
    frames_.current = -1;
    return;
  }
  frames_.current = 0;
  frames_.start = 0;
  frames_.hoverMode = hoverMode;
  frames_.hovered = false;
  if (HWND hwnd = Handle()) {
    // DrawFrame centres the bitmap itself, so the static control's own image centring is cleared.
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    SetWindowLongW(hwnd, GWL_STYLE, (style & ~SS_CENTERIMAGE) | WS_CLIPCHILDREN);
    Draw();
    ShowWindow(hwnd, showCommand);
  }
}

// A firstId of 0 reloads nothing and returns 0, and a count of zero or less keeps the old count.
// Hover and start state are kept, and current is pulled in range: current 7 with a new count of 4
// becomes 3.
int CAnimateHoverButton::ReloadFrames(int firstId, int count) {
  if (firstId == 0) return 0;
  if (count > 0) frames_.count = count;
  if (!LoadBitmaps(firstId)) {
    frames_.count = 0;
    frames_.current = -1;
    return 0;
  }
  if (frames_.current >= frames_.count) frames_.current = frames_.count - 1;
  Draw();
  return 1;
}

void CAnimateHoverButton::SetStartFrame(int index) { frames_.SetStart(index); }

// Shown moves the start into the second half while hovered: count 8, start 1 and hovered give
// frame 5. Without a window the frame is set but no timer runs, and animating_ records whether
// SetTimer succeeded.
void CAnimateHoverButton::StartAnimation(UINT periodMs, bool show) {
  if (frames_.count <= 0) return;
  frames_.current = frames_.Shown(frames_.start);
  if (frames_.current >= frames_.count) frames_.current = frames_.count - 1;
  Draw();
  period_ = periodMs;
  if (Handle()) {
    animating_ = SetTimer(Handle(), kAnimationTimerId, periodMs, nullptr) != 0;
    ShowWindow(Handle(), show ? SW_SHOW : SW_HIDE);
  }
}

// The index is checked against the full count, but Shown can add count/2: count 8, index 6 and
// hovered give 10, which the clamp turns into 7.
void CAnimateHoverButton::ShowStill(int index, bool show) {
  if (index < 0 || index >= frames_.count) return;
  if (Handle()) KillTimer(Handle(), kAnimationTimerId);
  animating_ = false;
  frames_.current = frames_.Shown(index);
  if (frames_.current >= frames_.count) frames_.current = frames_.count - 1;
  Draw();
  if (Handle()) ShowWindow(Handle(), show ? SW_SHOW : SW_HIDE);
}

void CAnimateHoverButton::StepFrame() {
  frames_.Step();
  Draw();
}

void CAnimateHoverButton::Draw() {
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

// Draws nothing when there is no valid frame or bitmap, or when the parent is hidden. A bitmap
// larger than the client area has its offset clamped to 0, so its top-left part shows. For
// example, a client 40 wide and a bitmap 30 wide give x = 5.
void CAnimateHoverButton::DrawFrame(HDC dc) {
  int i = frames_.current;
  if (i < 0 || i >= int(bitmaps_.size()) || !bitmaps_[size_t(i)]) return;
  HWND parent = Parent();
  if (parent && !IsWindowVisible(parent)) return;
  RECT client;
  GetClientRect(Handle(), &client);
  SIZE size = BitmapSize(bitmaps_[size_t(i)].Get());
  int x = (client.right - size.cx) / 2;
  int y = (client.bottom - size.cy) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MemoryDC source(dc);
  SelectInto select(source.Get(), bitmaps_[size_t(i)].Get());
  BitBlt(dc, x, y, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
}

LRESULT CAnimateHoverButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (msg) {
    case WM_TIMER:
      if (wParam == kAnimationTimerId) {
        StepFrame();
        return 0;
      }
      break;
    case WM_PAINT: {
      PaintDC paint(hwnd);
      RECT client;
      GetClientRect(hwnd, &client);
      CMyMemDC buffer(paint.Get(), &client, true);
      DrawFrame(buffer);
      return 0;
    }
    case WM_ERASEBKGND:
      // The background is never erased on its own; WM_PAINT draws the whole picture.
      return TRUE;
    case WM_NCHITTEST:
      // A static control lets the mouse through to its parent; a hover
      // picture has to see it.
      if (frames_.hoverMode) return HTCLIENT;
      break;
    case WM_MOUSEMOVE:
      // Default runs first so the static control still sees the move. Tracking is requested once
      // per entry, because WM_MOUSELEAVE ends it. Only the first move of an entry activates the
      // parent and redraws.
      if (frames_.hoverMode) {
        LRESULT r = Default(msg, wParam, lParam);
        if (!tracking_) {
          TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, hwnd, 1};
          tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        frames_.MoveToSecondHalf();
        if (!frames_.hovered) {
          frames_.hovered = true;
          if (HWND parent = Parent()) SetActiveWindow(parent);
          Draw();
        }
        return r;
      }
      break;
    case WM_MOUSELEAVE:
      if (frames_.hoverMode) {
        frames_.MoveToFirstHalf();
        tracking_ = false;
        frames_.hovered = false;
        Draw();
        return 0;
      }
      break;
    // Resetting frames_ to count 0 and current -1 makes StartAnimation, ShowStill and Step do
    // nothing until LoadFrames runs again.
    case WM_DESTROY:
      KillTimer(hwnd, kAnimationTimerId);
      animating_ = false;
      FreeBitmaps();
      frames_ = AnimationFrames{};
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
