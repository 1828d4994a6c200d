#pragma once
// Picture buttons with four frames (normal, pressed, hovered, disabled) that
// light up while the pointer rests on them. Attached to a button of a
// dialog template; clicks arrive at the owner as ordinary BN_CLICKED.

#include <windows.h>

#include <string>

#include "platform/gdi_win32.h"
#include "platform/tooltip_win32.h"
#include "platform/window_win32.h"

namespace pelmo {

class CHoverButtonEx : public SubclassedWindow {
 public:
  // Loads the frame strip, makes the button owner-drawn and gives it the
  // size of one frame (a quarter of the strip), at `origin` when given (one
  // move instead of two), else where it is.
  bool SetFrameBitmap(int bitmapId, const POINT* origin = nullptr);
  // Frames side by side instead of stacked; set before SetFrameBitmap.
  void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
  void SetTipText(const wchar_t* text, bool activate = true);

  bool IsHovered() const { return hovered_; }
  HWND TooltipHandle() const { return tooltip_.Handle(); }
  SIZE FrameSize() const { return SIZE{frameWidth_, frameHeight_}; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void DrawItem(const DRAWITEMSTRUCT& item);
  // Drawn over the frame before the button's pixels reach the screen.
  virtual void DrawOverFrame(HDC dc, const RECT& rect) {}
  // A hover (or leave) report arrived; wasHovered is the state before it.
  virtual void OnHoverChanged(bool hover, bool wasHovered, WPARAM wParam) {}

 private:
  void OnMouseHover(WPARAM wParam);
  void OnMouseLeave(WPARAM wParam);
  void ReleaseResources();

  Bitmap frames_;
  int frameId_ = 0;  // the resource the frames came from
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool horizontal_ = false;
  bool hovered_ = false;
  bool tracking_ = false;
  Tooltip tooltip_;
  std::wstring tipText_;
  std::wstring captionTip_;  // the whole caption, when the picture's is cut
};

// Adds a caption drawn over the picture.
class CHoverButtonEx2 : public CHoverButtonEx {
 public:
  static constexpr int kCaptionCapacity = 32;  // 31 characters and the terminator

  // A text turns the caption on with that colour, and the font and rectangle
  // when given (the font stays the caller's); null turns it off. Longer texts
  // are cut to 31 characters.
  void SetCaption(const wchar_t* text, COLORREF colour = RGB(255, 255, 255), HFONT font = nullptr,
                  const RECT* rect = nullptr);
  void SetTextFormat(UINT format) { format_ = format; }
  bool HasCaption() const { return captionOn_; }
  const wchar_t* Caption() const { return caption_; }

 protected:
  void DrawOverFrame(HDC dc, const RECT& rect) override;
  // Between the frame and the caption.
  virtual void DrawSwatch(HDC dc, const RECT& rect) {}

 private:
  wchar_t caption_[kCaptionCapacity] = {};
  bool captionOn_ = false;
  COLORREF captionColour_ = RGB(255, 255, 255);
  HFONT font_ = nullptr;
  RECT captionRect_{55, 27, 195, 52};
  UINT format_ = 0x8034;  // single line, vertically centred, word break, end ellipsis
};

// Relays its hover and leave to up to five partner windows: partner 0 gets
// wParam kHoverRelayBase + index and lParam this button, partners 1-4 get
// wParam this button and lParam 0. Hovers are sent, leaves posted.
class CHoverButtonEx4 : public CHoverButtonEx2 {
 public:
  static constexpr int kPartners = 5;
  HWND partners[kPartners] = {};
  int index = 0;

 protected:
  void OnHoverChanged(bool hover, bool wasHovered, WPARAM wParam) override;
};

// Adds a colour swatch with cut corners over the picture.
class CPelmoHoverButton : public CHoverButtonEx4 {
 public:
  COLORREF swatchColour = 0;
  bool swatchOn = false;

 protected:
  void DrawSwatch(HDC dc, const RECT& rect) override;
};

}  // namespace pelmo
