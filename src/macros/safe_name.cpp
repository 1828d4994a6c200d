/*
 * Decides whether text from the user or from disk can stand as a plain file name, and joins it to
 * a folder only when it can. IsSafeFileName checks length, characters, the last unit, reserved
 * device stems and surrogate pairing, in that order. PathInFolder depends on that check before it
 * appends the extension. PathText turns a path back into UTF-16 for messages.
 */
#include "macros/safe_name.h"

#include <array>

namespace pelmo {

namespace {

constexpr size_t kMaxNameUnits = 200;

constexpr std::u16string_view kForbidden = u"<>:\"/\\|?*";

// Folds only ASCII a-z by subtracting 32, so 'c' (0x63) becomes 'C' (0x43); every other unit is
// compared unchanged.
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool EqualsUpper(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsDigitOrSuperscript(char16_t c) {
  return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Windows opens a device for these names whatever extension follows them,
// and also when blanks stand before the extension.
bool IsReservedDeviceName(std::u16string_view name) {
  // The stem ends at the first dot, so "nul.tar.gz" gives "nul". With no dot, find returns npos
  // and the whole name stays. Trailing blanks are then dropped, so "CON .txt" matches too.
  std::u16string_view stem = name.substr(0, name.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN", u"AUX",
                                                                 u"NUL", u"CONIN$", u"CONOUT$"};
  for (std::u16string_view r : kPlain) {
    if (EqualsUpper(stem, r)) return true;
  }
  // COM and LPT need exactly one following unit, a digit 1-9 or a superscript one, two or three.
  // "lpt1" matches; "COM0" and "COM10" do not.
  if (stem.size() == 4 && IsDigitOrSuperscript(stem[3]) &&
      (EqualsUpper(stem.substr(0, 3), u"COM") || EqualsUpper(stem.substr(0, 3), u"LPT"))) {
    return true;
  }
  return false;
}

bool HasUnpairedSurrogate(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate must be followed by a low one, and the pair is skipped as a whole. A low
      // surrogate reached on its own is therefore unpaired.
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return true;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsSafeFileName(std::u16string_view name) {
  // Counts UTF-16 units, not characters: a surrogate pair uses two of the 200.
  if (name.empty() || name.size() > kMaxNameUnits) return false;
  for (char16_t c : name) {
    // Units below 0x20 are the control characters.
    if (c < 0x20 || kForbidden.find(c) != std::u16string_view::npos) return false;
  }
  if (name.back() == u'.' || name.back() == u' ') return false;
  if (IsReservedDeviceName(name)) return false;
  return !HasUnpairedSurrogate(name);
}

std::optional<std::filesystem::path> PathInFolder(const std::filesystem::path& folder,
                                                  std::u16string_view name,
                                                  std::u16string_view extension) {
  if (folder.empty() || !IsSafeFileName(name)) return std::nullopt;
  std::u16string file(name);
  file += extension;
  // Name and extension are joined as text first, so "a" and ".x" become the single component "a.x"
  // under the folder.
  return folder / std::filesystem::path(file);
}

std::u16string PathText(const std::filesystem::path& path) {
  try {
    // Conversion can throw when the native text has no UTF-16 form; messages then get empty text.
    return path.u16string();
  } catch (...) {
    return std::u16string();
  }
}

}  // namespace pelmo
