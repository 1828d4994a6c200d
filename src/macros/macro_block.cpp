/*
 * Moves macro names between UTF-16 text and the block's little-endian name field, cut to whole
 * characters, and copies raw block images in; NewMacroBlock sets a new macro's defaults and then
 * its name.
 */
#include "macros/macro_block.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace pelmo {

std::u16string_view TakeChars(std::u16string_view text, size_t maxChars) {
  if (text.size() <= maxChars) return text;
  size_t n = maxChars;
  // A high surrogate at the cut would leave half a character behind.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

std::u16string MacroBlock::Name() const {
  const size_t bytes = std::min<size_t>(nameLength, kNameBytes);
  return FromUtf16Le(name, bytes / 2);
}

void MacroBlock::SetName(std::u16string_view text) {
  const std::u16string_view kept = TakeChars(text, kNameChars);
  std::memset(name, 0, sizeof name);
  for (size_t i = 0; i < kept.size(); ++i) {
    // Low byte first: u'A' (0x0041) becomes 41 00, and a 3-character name sets the length byte to
    // 6.
    name[2 * i] = static_cast<uint8_t>(kept[i] & 0xFF);
    name[2 * i + 1] = static_cast<uint8_t>(kept[i] >> 8);
  }
  nameLength = static_cast<uint8_t>(2 * kept.size());
}

int MacroBlock::Assign(std::span<const uint8_t> bytes) {
  if (bytes.size() != kSize) return 0;
  // runMode starts the packed struct, so all 256 bytes land in field order.
  std::memcpy(&runMode, bytes.data(), kSize);
  return 1;
}

MacroBlock NewMacroBlock(std::u16string_view name) {
  MacroBlock block;
  block.runMode = MacroBlock::kRunOnce;
  block.repeatCount = MacroBlock::kRepeatUntilPressedAgain;
  block.flags = 1;
  block.SetScriptLength(0);
  block.SetName(name);
  return block;
}

}  // namespace pelmo
