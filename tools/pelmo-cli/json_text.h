// JSON strings for pelmo-cli's --json output: UTF-8 as it is, quotes,
// backslashes and control characters escaped.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace pelmo::cli {

inline std::string JsonString(std::string_view utf8) {
  std::string s = "\"";
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      s += escape;
    } else {
      s += c;
    }
  }
  return s + "\"";
}
inline std::string JsonString(std::u16string_view text) { return JsonString(Utf8(text)); }
// A text that may be missing: null then.
inline std::string JsonString(const char16_t* text) { return text ? JsonString(std::u16string_view(text)) : "null"; }

}  // namespace pelmo::cli
