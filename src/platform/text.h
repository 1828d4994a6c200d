#pragma once
// Text conversions every layer needs, in one place: UTF-16 <-> UTF-8 for what
// leaves the UTF-16 world (console output, native file names), ASCII widening,
// the UTF-16LE byte form of the device and the files, and the wchar_t view of
// a UTF-16 string on Windows. Portable: no <windows.h>. Malformed input never
// throws: it becomes U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmo {

// An unpaired surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);
// A possibly null, terminated UTF-16 string; null gives "".
std::string Utf8(const char16_t* text);
// A malformed or overlong-surrogate byte sequence becomes U+FFFD.
std::u16string Utf16(std::string_view text);
// ASCII (digits, value names, paths built from literals) to UTF-16, unit by unit.
std::u16string Ascii16(std::string_view ascii);
// `units` UTF-16LE code units from `bytes` (2 x units bytes, low byte first).
std::u16string FromUtf16Le(const uint8_t* bytes, size_t units);

#ifdef _WIN32
// On Windows wchar_t is a UTF-16 code unit: the same bytes, another type.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* AsWide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline const char16_t* AsUtf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
inline std::u16string ToUtf16(std::wstring_view text) { return std::u16string(AsUtf16(text.data()), text.size()); }
inline std::wstring ToWide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
#endif

}  // namespace pelmo
