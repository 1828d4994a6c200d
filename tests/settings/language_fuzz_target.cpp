#include "language_fuzz_target.h"

#include <cstdlib>
#include <memory>
#include <span>

namespace pelmo::test {

LanguageLoadResult CheckLanguageInput(const uint8_t* data, size_t size) {
  static const auto defaults = std::make_unique<CUiTexts>();
  auto texts = std::make_unique<CUiTexts>();
  const LanguageLoadResult result =
      ParseLanguageFile(std::span<const uint8_t>(data, size), u"English.txt", *texts);
  if (result != LanguageLoadResult::kOk) {
    // A rejected file leaves every table as it was.
    if (!texts->SameContent(*defaults)) std::abort();
    return result;
  }
  // Every row of an accepted file ends within its width.
  for (const TextTableShape& s : kTextTableShapes) {
    for (int r = 0; r < s.rows; ++r) {
      if (texts->Row(s.id, r).size() >= static_cast<size_t>(s.width)) std::abort();
    }
  }
  for (int f = 0; f < kFontCount; ++f) {
    if (texts->FontFace(f).size() >= static_cast<size_t>(kFontFaceWidth)) std::abort();
  }
  // Whatever was accepted can be written again, unless a row kept a CR LF
  // pair (impossible: lines end at the first one) and loads to the same.
  const auto again = WriteLanguageFile(*texts, u"English.txt");
  if (!again) std::abort();
  auto reloaded = std::make_unique<CUiTexts>();
  if (ParseLanguageFile(*again, u"English.txt", *reloaded) != LanguageLoadResult::kOk ||
      !reloaded->SameContent(*texts)) {
    std::abort();
  }
  return result;
}

}  // namespace pelmo::test
