// The 256-byte macro block: how a macro travels to the mouse and rests in it,
// in a macro file (behind its 9-byte header) and nine times in a profile file.
//
//   0  run mode        5 once, 4 repeatedly, 7 while held
//   1  repeat count    runs - 1 with run mode 4, 255 = until pressed again
//   2  flag byte       carried unchanged
//   3  script length   uint16 LE, 0..210
//   5  name length     bytes (2 x characters), 0..40
//   6  name            40 bytes UTF-16LE, zero-padded
//  46  script          210 bytes of instruction records
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "device/memory_map.h"

namespace pelmo {

#pragma pack(push, 1)
struct MacroBlock {
  static constexpr size_t kSize = 256;
  static constexpr size_t kNameBytes = 40;
  static constexpr size_t kNameChars = 20;
  static constexpr size_t kScriptOffset = 46;
  static constexpr size_t kScriptCapacity = 210;

  static constexpr uint8_t kRunRepeat = kMacroRunRepeat;
  static constexpr uint8_t kRunOnce = kMacroRunOnce;
  static constexpr uint8_t kRunWhileHeld = kMacroRunWhileHeld;
  static constexpr uint8_t kRepeatUntilPressedAgain = kMacroRepeatUntilPressedAgain;

  uint8_t runMode = 0;
  uint8_t repeatCount = 0;
  uint8_t flags = 0;
  uint8_t scriptLengthLo = 0;
  uint8_t scriptLengthHi = 0;
  uint8_t nameLength = 0;
  uint8_t name[kNameBytes] = {};
  uint8_t script[kScriptCapacity] = {};

  // The stored script length, as it is (a block from outside may claim more
  // than kScriptCapacity).
  uint16_t ScriptLength() const {
    return static_cast<uint16_t>(scriptLengthLo | (scriptLengthHi << 8));
  }
  void SetScriptLength(uint16_t length) {
    scriptLengthLo = static_cast<uint8_t>(length & 0xFF);
    scriptLengthHi = static_cast<uint8_t>(length >> 8);
  }

  // The name, at most 20 characters; a length byte above 40 is read as 40 and
  // an odd one loses its half character.
  std::u16string Name() const;
  // Stores the first 20 characters of `text` (never half a surrogate pair),
  // zero-fills the rest of the field and sets the length byte.
  void SetName(std::u16string_view text);

  std::span<uint8_t, kSize> Bytes() { return std::span<uint8_t, kSize>(&runMode, kSize); }
  std::span<const uint8_t, kSize> Bytes() const {
    return std::span<const uint8_t, kSize>(&runMode, kSize);
  }
  // Copies exactly kSize bytes; 0 (and nothing changed) for a span of another size.
  int Assign(std::span<const uint8_t> bytes);

  // Byte `offset` of the block, 0 past its end.
  uint8_t At(size_t offset) const { return offset < kSize ? Bytes()[offset] : 0; }

  friend bool operator==(const MacroBlock&, const MacroBlock&) = default;
};
#pragma pack(pop)
static_assert(sizeof(MacroBlock) == MacroBlock::kSize);
static_assert(offsetof(MacroBlock, scriptLengthLo) == 3);
static_assert(offsetof(MacroBlock, nameLength) == 5);
static_assert(offsetof(MacroBlock, name) == 6);
static_assert(offsetof(MacroBlock, script) == MacroBlock::kScriptOffset);

// The block of a new macro: 05 FF 01 00 00, the name length, the name, zeros.
MacroBlock NewMacroBlock(std::u16string_view name);

// Block numbers in the mouse and their addresses: MacroBlockNumber and
// MacroBlockAddress of device/memory_map.h.

// First `maxChars` characters of `text`, shortened by one more when that would
// split a surrogate pair.
std::u16string_view TakeChars(std::u16string_view text, size_t maxChars);

}  // namespace pelmo
