#pragma once
// The bitmap slider: a static control drawn from a channel and a thumb
// bitmap. It posts WM_SLIDER_PRESSED, WM_SLIDER_MOVING and WM_SLIDER_CHANGED
// (skin_messages.h) to its parent with wParam = its control id and lParam =
// the position after the event.

#include <windows.h>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"
#include "skin/skin_messages.h"
#include "skin/slider_geometry.h"

namespace pelmo {

class CBitmapSlider : public SubclassedWindow {
 public:
  // Loads the channel and the optional active channel (the part up to the
  // thumb) and sizes the control to the channel. Id 0 clears the pair and
  // succeeds; a bitmap that does not load fails and keeps nothing of the call.
  bool SetChannelBitmaps(int channelId, int activeChannelId);
  // Loads the thumb and the optional dragging thumb; keyColour is their
  // transparent colour (kThumbKeyFromCorner: the thumb's top-left pixel).
  bool SetThumbBitmaps(int thumbId, int draggingThumbId, COLORREF keyColour);

  // Set directly by the owner, who redraws afterwards. Owners give every
  // slider a non-empty range (minimum < maximum).
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int pageStep = 20;
  int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  bool vertical = false;
  bool drawFocusRect = true;
  bool enabled = true;
  bool focusOnClick = true;

  void SetPosition(int p);  // clamped, redrawn
  bool IsDragging() const { return dragging_; }
  bool HasFocus() const { return hasFocus_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  SIZE ThumbSize() const { return SIZE{thumbWidth_, thumbHeight_}; }

  virtual int PixelToValue(int pixel) const;
  virtual int ValueToPixel(int position) const;
  // The geometry along the slider's axis.
  SliderAxis Axis() const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void OnMouseMoveDrag(int x, int y);

 private:
  void OnLeftDown(int x, int y);
  void OnLeftUp();
  bool OnKey(UINT key);
  void Paint();
  void PostToParent(UINT msg);
  void ReleaseBitmaps();

  int width_ = 0, height_ = 0;
  int thumbWidth_ = 0, thumbHeight_ = 0;
  int dragOffset_ = 0;
  bool dragging_ = false;
  bool hasFocus_ = false;
  Bitmap channel_, activeChannel_, thumb_, draggingThumb_;
  COLORREF thumbKey_ = 0;
  // The pixels under the thumb and under the focus rectangle at the last
  // drawing, put back before the next one.
  Bitmap savedThumbBackground_;
  RECT savedThumbRect_{};
  Bitmap savedFrameBackground_;
  bool frameSaved_ = false;
};

// No behaviour of its own.
class CBitmapSliderEx : public CBitmapSlider {};

// The slider of the dialogs: horizontally a pixel maps to a position from
// the margin, without taking half the thumb off, so the maximum is reached
// half a thumb before the end of the travel.
class CBitmapSliderEx2 : public CBitmapSliderEx {
 public:
  int PixelToValue(int pixel) const override;
  int ValueToPixel(int position) const override;
};

}  // namespace pelmo
