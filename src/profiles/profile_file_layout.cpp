/*
 * Reads and writes the profile file's zero-padded UTF-16LE text fields, taking each character as
 * two bytes, low byte first.
 */
#include "profiles/profile_file_layout.h"

#include <algorithm>

namespace pelmo {

std::u16string TextFieldValue(std::span<const uint8_t> field) {
  std::u16string text;
  for (size_t i = 0; i + 1 < field.size(); i += 2) {
    // Bytes 0x41, 0x00 give 'A'; a pair that combines to zero ends the text, so anything after it
    // in the field is never read.
    const char16_t c = static_cast<char16_t>(field[i] | (field[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

bool SetTextField(std::span<uint8_t> field, std::u16string_view text) {
  const std::u16string_view kept = TakeChars(text, field.size() / 2);
  std::fill(field.begin(), field.end(), uint8_t{0});
  for (size_t i = 0; i < kept.size(); ++i) {
    field[2 * i] = static_cast<uint8_t>(kept[i] & 0xFF);
    field[2 * i + 1] = static_cast<uint8_t>(kept[i] >> 8);
  }
  return kept.size() == text.size();
}

}  // namespace pelmo
