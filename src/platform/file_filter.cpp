/*
 * Splits the text at each '|', stopping at the first empty part, drops an unpaired last part, and
 * joins the rest with NULs plus one more: "A|*.a||" gives "A\0*.a\0\0".
 */
#include "platform/file_filter.h"

#include <vector>

namespace pelmo {

std::u16string SystemFileFilter(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t bar = text.find(u'|', start);
    if (bar == std::u16string_view::npos) bar = text.size();
    // An empty part ends the list ("||" closes the filter).
    if (bar == start) break;
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  if (parts.size() % 2 != 0) parts.pop_back();
  std::u16string out;
  for (auto part : parts) {
    out.append(part);
    out.push_back(u'\0');
  }
  out.push_back(u'\0');
  // With no parts the trailing NUL alone would be a single NUL; a second one keeps the double NUL.
  if (parts.empty()) out.push_back(u'\0');
  return out;
}

}  // namespace pelmo
