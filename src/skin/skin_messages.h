#pragma once
// Message numbers, timer ids and colours the skinned controls share with
// their owners. Colours are 0x00BBGGRR like the system's COLORREF.

#include <cstdint>

namespace pelmo {

// Posted by the bitmap slider to its parent: wParam = control id, lParam =
// the position after the event.
inline constexpr unsigned kWmSliderMoving = 0x28D1;   // WM_SLIDER_MOVING
inline constexpr unsigned kWmSliderChanged = 0x28D2;  // WM_SLIDER_CHANGED
inline constexpr unsigned kWmSliderPressed = 0x28D3;  // WM_SLIDER_PRESSED

// Posted to the other radio-style skinned buttons of a group when one is checked.
inline constexpr unsigned kWmRadioUnchecked = 0x500;

// A hover button relays hover and leave to its first partner with wParam
// kHoverRelayBase + index; reports with wParam at or above it are relays.
inline constexpr uintptr_t kHoverRelayBase = 288;

inline constexpr uintptr_t kAnimationTimerId = 0x7100;
inline constexpr uintptr_t kScrollRepeatTimerId = 1;
inline constexpr unsigned kScrollRepeatMs = 250;

constexpr uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Cut-out colour of the dialog backgrounds and of the busy animation frames.
inline constexpr uint32_t kDialogKeyColour = Rgb(0, 64, 0);
inline constexpr uint32_t kOsdKeyColour = Rgb(0, 255, 0);
// Mask pixels of this colour are not part of a skinned push button.
inline constexpr uint32_t kMaskKeyColour = Rgb(255, 255, 255);

// The thumb's key colour that means "the colour of its top-left pixel".
inline constexpr uint32_t kThumbKeyFromCorner = 0xFF000000u;

}  // namespace pelmo
