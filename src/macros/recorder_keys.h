// The recorder's key table: which macro key code a keystroke seen by the
// editor's keyboard hook becomes, for the keyboard layout of the system.
// Kept apart from the button vocabulary's tables on purpose: the recorder
// distinguishes left and right modifiers by scan code and flags, and a few
// layouts place their punctuation keys differently here.
#pragma once

#include <cstdint>

#include "buttons/vocabulary.h"

namespace pelmo {

// The keystroke flags of a keyboard hook (the lParam of WM_KEYDOWN):
// repeat count in bits 0..15, scan code in 16..23, extended key in 24,
// bit 31 set for a release.
namespace key_flags {
inline constexpr uint32_t kExtended = 1u << 24;
inline constexpr uint32_t kRelease = 1u << 31;
inline constexpr uint32_t Make(uint8_t scanCode, bool extended = false, bool release = false,
                               uint16_t repeat = 1) {
  return repeat | (uint32_t{scanCode} << 16) | (extended ? kExtended : 0) | (release ? kRelease : 0);
}
// Bits 16..27: scan code, extended bit and three reserved bits.
inline constexpr uint32_t ScanField(uint32_t flags) { return (flags >> 16) & 0xFFF; }
inline constexpr bool IsRelease(uint32_t flags) { return (flags & kRelease) != 0; }
}  // namespace key_flags

// Codes the recorder treats apart.
inline constexpr uint8_t kLeftControlCode = 0x70;
inline constexpr uint8_t kPrintScreenCode = 0x46;

// Returned for keys the recorder ignores.
inline constexpr uint8_t kRecorderIgnored = 0x7F;

// Virtual keys of Windows the table names.
inline constexpr uint32_t kVkShift = 0x10;
inline constexpr uint32_t kVkControl = 0x11;
inline constexpr uint32_t kVkMenu = 0x12;
inline constexpr uint32_t kVkProcessKey = 229;  // the input method took the key

// True when the flags show exactly one repeat, the scan code, the extended
// bit as asked and bits 25..27 clear: how the hook reports a genuine left or
// right modifier.
bool IsModifierPattern(uint32_t flags, uint8_t scanCode, bool extended);
// The right Alt key (scan code 0x38, extended), and the left Control key
// (scan code 0x1D) that Windows reports first when AltGr is pressed.
inline bool IsRightAlt(uint32_t flags) { return IsModifierPattern(flags, 0x38, true); }
inline bool IsLeftControl(uint32_t flags) { return IsModifierPattern(flags, 0x1D, false); }

// The code of a keystroke (0x00..0x91), or kRecorderIgnored.
uint8_t RecorderKeyCode(uint32_t virtualKey, uint32_t flags, const KeyLayout& layout);

// The virtual key a Japanese input method's key stands for, from the scan
// code of a keystroke reported as kVkProcessKey; 0 for none.
uint32_t JapaneseProcessKey(uint32_t flags);

}  // namespace pelmo
