/*
 * Implements a slider drawn from bitmaps on a subclassed static control: a channel, an optional
 * active overlay that runs up to the thumb, and a thumb drawn with a transparent key colour. Every
 * mapping between value and pixel goes through Axis, which is built from the loaded bitmap sizes
 * and the margins, so the bitmaps should be set before positions mean anything. Mouse and key
 * input change `position` and post kWmSliderPressed, kWmSliderMoving or kWmSliderChanged to the
 * parent. Paint restores the pixels it saved under the last thumb and the last focus rectangle
 * before it draws again.
 */
#include "skin/bitmap_slider_win32.h"

#include <windowsx.h>

#include "skin/memdc_win32.h"
#include "skin/region_win32.h"

namespace pelmo {
namespace {

// Used as the thumb's key colour when the caller passes kThumbKeyFromCorner.
COLORREF TopLeftPixel(HBITMAP bitmap) {
  MemoryDC dc;
  SelectInto select(dc.Get(), bitmap);
  return GetPixel(dc.Get(), 0, 0);
}

// Copies a source area of the same size without stretching; pixels of colour `key` are skipped.
void DrawTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sx, int sy,
                     COLORREF key) {
  if (width <= 0 || height <= 0) return;
  MemoryDC source(dc);
  SelectInto select(source.Get(), bitmap);
  TransparentBlt(dc, x, y, width, height, source.Get(), sx, sy, width, height, key);
}

// Copies the pixels of `rect` of dc into a new bitmap.
HBITMAP SavePixels(HDC dc, const RECT& rect) {
  // The caller owns the bitmap. It is null for an empty rect or a failed creation, and
  // RestorePixels then does nothing.
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return nullptr;
  HBITMAP saved = CreateCompatibleBitmap(dc, w, h);
  if (!saved) return nullptr;
  MemoryDC copy(dc);
  SelectInto select(copy.Get(), saved);
  BitBlt(copy.Get(), 0, 0, w, h, dc, rect.left, rect.top, SRCCOPY);
  return saved;
}

// The rect must be the one passed to SavePixels, because the copy is taken from the saved bitmap's
// origin.
void RestorePixels(HDC dc, const RECT& rect, HBITMAP saved) {
  if (!saved) return;
  MemoryDC copy(dc);
  SelectInto select(copy.Get(), saved);
  BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, copy.Get(), 0, 0, SRCCOPY);
}

}  // namespace

// The length comes from the channel bitmap and the thumb from the thumb bitmap, each along the
// slider's direction.
SliderAxis CBitmapSlider::Axis() const {
  SliderAxis a;
  a.length = vertical ? height_ : width_;
  a.thumb = vertical ? thumbHeight_ : thumbWidth_;
  a.marginStart = vertical ? marginTop : marginLeft;
  a.marginEnd = vertical ? marginBottom : marginRight;
  a.minimum = minimum;
  a.maximum = maximum;
  return a;
}

int CBitmapSlider::ValueToPixel(int p) const { return SliderValueToPixel(Axis(), p); }

int CBitmapSlider::PixelToValue(int pixel) const {
  return SliderPixelToValue(Axis(), pixel, SliderPixelMapping::kCentred);
}

int CBitmapSliderEx2::ValueToPixel(int p) const { return SliderValueToPixel(Axis(), p); }

// Unlike CBitmapSlider, which always maps pixels centred, this class maps horizontal pixels from
// the margin.
int CBitmapSliderEx2::PixelToValue(int pixel) const {
  return SliderPixelToValue(Axis(), pixel,
                            vertical ? SliderPixelMapping::kCentred : SliderPixelMapping::kFromMargin);
}

void CBitmapSlider::ReleaseBitmaps() {
  channel_.Reset();
  activeChannel_.Reset();
  thumb_.Reset();
  draggingThumb_.Reset();
  savedThumbBackground_.Reset();
  savedFrameBackground_.Reset();
  frameSaved_ = false;
}

// Both bitmaps load before either replaces the old ones, so a failure leaves the slider as it was.
// The saved backgrounds belong to the old layout and are dropped, and the window takes the
// channel's size.
bool CBitmapSlider::SetChannelBitmaps(int channelId, int activeChannelId) {
  if (channelId == 0) {
    channel_.Reset();
    activeChannel_.Reset();
    return true;
  }
  Bitmap channel(LoadSkinBitmap(channelId));
  Bitmap active(activeChannelId ? LoadSkinBitmap(activeChannelId) : nullptr);
  if (!channel || (activeChannelId && !active)) return false;
  channel_ = std::move(channel);
  activeChannel_ = std::move(active);
  SIZE size = BitmapSize(channel_.Get());
  width_ = size.cx;
  height_ = size.cy;
  savedThumbBackground_.Reset();
  savedFrameBackground_.Reset();
  frameSaved_ = false;
  if (Handle())
    SetWindowPos(Handle(), nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// A thumbId of 0 sets the thumb size to 0, which Axis then uses.
bool CBitmapSlider::SetThumbBitmaps(int thumbId, int draggingThumbId, COLORREF keyColour) {
  if (thumbId == 0) {
    thumb_.Reset();
    draggingThumb_.Reset();
    thumbWidth_ = thumbHeight_ = 0;
    return true;
  }
  Bitmap thumb(LoadSkinBitmap(thumbId));
  Bitmap dragging(draggingThumbId ? LoadSkinBitmap(draggingThumbId) : nullptr);
  if (!thumb || (draggingThumbId && !dragging)) return false;
  thumb_ = std::move(thumb);
  draggingThumb_ = std::move(dragging);
  SIZE size = BitmapSize(thumb_.Get());
  thumbWidth_ = size.cx;
  thumbHeight_ = size.cy;
  thumbKey_ = keyColour == kThumbKeyFromCorner ? TopLeftPixel(thumb_.Get()) : keyColour;
  return true;
}

// Clamps and redraws without notifying the parent.
void CBitmapSlider::SetPosition(int p) {
  position = ClampSliderPosition(Axis(), p);
  Redraw();
}

void CBitmapSlider::PostToParent(UINT msg) {
  // The control id goes in wParam and the new position in lParam.
  if (HWND parent = Parent()) PostMessageW(parent, msg, static_cast<WPARAM>(ControlId()), position);
}

void CBitmapSlider::OnLeftDown(int x, int y) {
  // With capture, moves and the release outside the control still arrive here. Pressed is posted
  // before the first move, so the parent sees Pressed before any Moving.
  SetCapture(Handle());
  if (focusOnClick) SetFocus(Handle());
  dragging_ = true;
  int c = vertical ? y : x;
  dragOffset_ = SliderDragOffset(Axis(), position, c);
  PostToParent(kWmSliderPressed);
  OnMouseMoveDrag(x, y);
  Redraw();
}

void CBitmapSlider::OnMouseMoveDrag(int x, int y) {
  if (!dragging_) return;
  SliderAxis axis = Axis();
  int c = ClampSliderCentre(axis, (vertical ? y : x) - dragOffset_);
  // A move that keeps the same centre pixel changes nothing and posts nothing.
  if (c == ValueToPixel(position)) return;
  position = ClampSliderPosition(axis, PixelToValue(c));
  Redraw();
  PostToParent(kWmSliderMoving);
}

void CBitmapSlider::OnLeftUp() {
  // Runs on every release over the enabled control, even without a press here, and always posts
  // Changed.
  if (GetCapture() == Handle()) ReleaseCapture();
  dragging_ = false;
  Redraw();
  PostToParent(kWmSliderChanged);
}

bool CBitmapSlider::OnKey(UINT key) {
  int next = position;
  // Keys that SliderKeyPosition does not handle return false, so WindowProc passes them on.
  if (!SliderKeyPosition(Axis(), position, pageStep, key, &next)) return false;
  position = next;
  Redraw();
  // Reported also when the position did not change.
  PostToParent(kWmSliderChanged);
  return true;
}

void CBitmapSlider::Paint() {
  HWND hwnd = Handle();
  PaintDC paint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // The buffer starts as what lies under the control on the screen.
  CMyMemDC dc(paint.Get(), &client, true);
  // Put back what the last thumb (and focus rectangle) covered.
  RestorePixels(dc, savedThumbRect_, savedThumbBackground_.Get());
  // Restoring the saved client area removes the last focus rectangle. It holds the channel without
  // thumb or focus.
  if (frameSaved_) RestorePixels(dc, client, savedFrameBackground_.Get());

  const COLORREF kChannelKey = RGB(255, 255, 255);
  int centre = ValueToPixel(position);
  if (channel_) {
    SIZE size = BitmapSize(channel_.Get());
    DrawTransparent(dc, 0, 0, size.cx, size.cy, channel_.Get(), 0, 0, kChannelKey);
    if (activeChannel_) {
      SIZE a = BitmapSize(activeChannel_.Get());
      // The overlay is cut at the thumb centre: an overlay 100 wide with the centre at 40 shows
      // its left 40 pixels.
      int w = vertical ? a.cx : (centre < a.cx ? centre : a.cx);
      int h = vertical ? (centre < a.cy ? centre : a.cy) : a.cy;
      DrawTransparent(dc, 0, 0, w, h, activeChannel_.Get(), 0, 0, kChannelKey);
    }
  }

  // A focus rectangle runs round the whole control: keep the clean control
  // for the drawing that takes it away again.
  bool focusShown = hasFocus_ && enabled && drawFocusRect;
  // Saved after the channel and before the thumb and focus are drawn, so the next paint gets back
  // a clean channel.
  savedFrameBackground_.Reset(focusShown ? SavePixels(dc, client) : nullptr);
  frameSaved_ = static_cast<bool>(savedFrameBackground_);

  HBITMAP thumb = dragging_ && draggingThumb_ ? draggingThumb_.Get() : thumb_.Get();
  if (thumb) {
    RECT r;
    if (vertical) {
      r.left = marginLeft;
      r.top = centre - thumbHeight_ / 2;
    } else {
      // The thumb is centred on `centre` along the slider: width 10 and centre 40 give left 35 and
      // right 45.
      r.left = centre - thumbWidth_ / 2;
      r.top = marginTop;
    }
    r.right = r.left + thumbWidth_;
    r.bottom = r.top + thumbHeight_;
    savedThumbRect_ = r;
    // Saved before the thumb is drawn, so the next paint can erase it.
    savedThumbBackground_.Reset(SavePixels(dc, r));
    DrawTransparent(dc, r.left, r.top, thumbWidth_, thumbHeight_, thumb, 0, 0, thumbKey_);
  } else {
    savedThumbBackground_.Reset();
  }
  if (focusShown) DrawFocusRect(dc, &client);
}

LRESULT CBitmapSlider::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      // A static control lets the mouse through to its parent; a slider
      // has to see it.
      return HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The static control's class asks for double clicks; a quick second
      // press on a slider is a press all the same.
      if (!enabled) break;
      OnLeftDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_MOUSEMOVE:
      if (!enabled) break;
      OnMouseMoveDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_LBUTTONUP:
      if (!enabled) break;
      OnLeftUp();
      break;
    case WM_KEYDOWN:
      if (enabled && OnKey(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_GETDLGCODE:
      // While Tab is down the dialog gets to move the focus on.
      if (GetKeyState(VK_TAB) < 0) break;
      // All keys, arrows included, reach WM_KEYDOWN instead of the dialog's navigation.
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      // Redrawn so the focus rectangle appears or goes away.
      hasFocus_ = true;
      Redraw();
      break;
    case WM_KILLFOCUS:
      hasFocus_ = false;
      Redraw();
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_DESTROY:
      ReleaseBitmaps();
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
