#pragma once
// UTF-16 <-> UTF-8 for what leaves the UTF-16 world: console output, native
// file names. Malformed input never throws: it becomes U+FFFD.

#include <string>
#include <string_view>

namespace pelmo {

// An unpaired surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);
// A malformed or overlong-surrogate byte sequence becomes U+FFFD.
std::u16string Utf16(std::string_view text);

}  // namespace pelmo
