// The shared text and numeric base: UTF-8 <-> UTF-16 with malformed input,
// ASCII widening, the UTF-16LE byte form, and the truncating conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/numeric.h"
#include "platform/text.h"

namespace pelmo {
namespace {

TEST(Text, Utf8AndUtf16) {
  const std::u16string text = u"Zo\u00EB \u20AC \U0001F600";
  EXPECT_EQ(Utf8(text), "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16(Utf8(text)), text);
  // A lone high surrogate has nothing to pair with, so it becomes U+FFFD, whose UTF-8 form is
  // three bytes.
  EXPECT_EQ(Utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // unpaired surrogate
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  // A low surrogate standing alone is replaced too; each unpaired unit gives its own replacement.
  EXPECT_EQ(Utf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(Utf8(static_cast<const char16_t*>(nullptr)), "");
  EXPECT_EQ(Utf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf16("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
  // Each byte of the rejected sequence yields its own replacement, so three bytes give three
  // U+FFFD.
  EXPECT_EQ(Utf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
}

TEST(Text, AsciiAndLittleEndianUnits) {
  EXPECT_EQ(Ascii16("PF12 AP"), u"PF12 AP");
  EXPECT_EQ(Ascii16(""), u"");
  const uint8_t bytes[] = {'P', 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0xFF};
  // The count is in 16-bit units, not bytes: four units read eight bytes, so the last byte is
  // never read.
  EXPECT_EQ(FromUtf16Le(bytes, 4), u"P\u20AC\U0001F600");
  EXPECT_EQ(FromUtf16Le(bytes, 1), u"P");
  EXPECT_EQ(FromUtf16Le(bytes, 0), u"");
  EXPECT_EQ(FromUtf16Le(nullptr, 3), u"");
}

TEST(Numeric, TruncToIntIsACastWithoutUndefinedCases) {
  struct Case {
    double in;
    int out;
  };
  // Out-of-range values clamp to the int limits and NaN gives 0, where a plain cast would be
  // undefined.
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.0, 0},
      {2147483646.7, 2147483646},
      {1e300, 2147483647},
      {-1e300, -2147483647 - 1},
      {std::numeric_limits<double>::infinity(), 2147483647},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
  static_assert(TruncToInt(7.5) == 7);
}

}  // namespace
}  // namespace pelmo
