#pragma once
// Value/pixel mapping of the bitmap slider. Everything is measured along the
// slider's axis: x for a horizontal slider, y for a vertical one.

namespace pelmo {

struct SliderAxis {
  int length = 0;       // L: control width (height when vertical)
  int thumb = 0;        // T: thumb width (height when vertical)
  int marginStart = 0;  // m1: left (top) margin
  int marginEnd = 0;    // m2: right (bottom) margin
  int minimum = 0;
  int maximum = 100;

  // U: the travel of the thumb centre.
  int Travel() const { return length - marginEnd - thumb - marginStart; }
  int LowestCentre() const { return marginStart + thumb / 2; }
  int HighestCentre() const { return length - marginEnd - thumb / 2; }
};

// How a pixel maps back to a position. kCentred is the base slider's
// mapping (and the vertical one of every slider); kFromMargin is the
// horizontal mapping of the dialogs' slider, which does not take half the
// thumb off first and so reaches its maximum half a thumb before the end;
// its lowest centre still gives the minimum.
enum class SliderPixelMapping { kCentred, kFromMargin };

int SliderValueToPixel(const SliderAxis& axis, int position);
// The unclamped position of a pixel; callers clamp to minimum..maximum.
int SliderPixelToValue(const SliderAxis& axis, int pixel, SliderPixelMapping mapping);
int ClampSliderCentre(const SliderAxis& axis, int centre);
int ClampSliderPosition(const SliderAxis& axis, int position);

// The position a key gives (virtual-key codes Page Up/Down, End, Home and
// the arrows), clamped; false for keys the slider does not take.
bool SliderKeyPosition(const SliderAxis& axis, int position, int pageStep, unsigned virtualKey,
                       int* result);

// Where a press lands: on the thumb when the press is within half a thumb of
// its centre. Then the drag keeps the offset between pointer and centre, so
// the thumb does not jump; otherwise the offset is 0 and the centre jumps to
// the pointer.
int SliderDragOffset(const SliderAxis& axis, int position, int pressPixel);

}  // namespace pelmo
