#pragma once
// Small decisions of the picture buttons, kept apart from the drawing.

#include <cstdint>

#include "skin/skin_messages.h"

namespace pelmo {

// Kind of a skinned push button, from the low bits of its resource style:
// bits 0 and 1 set (automatic check box, and every owner-drawn button) is a
// check box; else bits 0 and 3 set (automatic radio button) a radio button.
enum class SkinButtonKind { kPush = 0, kCheckBox = 2, kRadio = 4 };

constexpr SkinButtonKind SkinButtonKindFromStyle(uint32_t style) {
  if ((style & 0x3) == 0x3) return SkinButtonKind::kCheckBox;
  if ((style & 0x9) == 0x9) return SkinButtonKind::kRadio;
  return SkinButtonKind::kPush;
}

// Frames of a hover button's strip.
enum HoverFrame { kFrameNormal = 0, kFramePressed = 1, kFrameHovered = 2, kFrameDisabled = 3 };

constexpr HoverFrame ChooseHoverFrame(bool selected, bool hovered, bool enabled) {
  if (selected) return kFramePressed;
  if (hovered) return kFrameHovered;
  if (enabled) return kFrameNormal;
  return kFrameDisabled;
}

// A hover or leave report is relayed to the partners only when it changes
// the hovered state and is not itself a relay.
constexpr bool ShouldRelayHover(bool isHover, bool wasHovered, uintptr_t wParam) {
  if (wParam >= kHoverRelayBase) return false;
  return isHover ? !wasHovered : wasHovered;
}

}  // namespace pelmo
