// The fitting rule for texts in boxes, with a font whose measures are known:
// every character is half its size wide (a wide Han character a whole size),
// a line is its size plus 2 tall.
#include <gtest/gtest.h>

#include <string>

#include "skin/text_fit.h"

namespace pelmo {
namespace {

class FakeFont : public TextMeasure {
 public:
  int Width(std::u16string_view text, int size) const override {
    ++calls;
    int halves = 0;
    for (char16_t c : text) {
      if (c >= 0xDC00 && c <= 0xDFFF) continue;               // second half of a pair
      if (c >= 0x0300 && c <= 0x036F) continue;               // combining mark
      halves += (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xD800 && c <= 0xDBFF) ? 2 : 1;
    }
    return halves * size / 2;
  }
  int LineHeight(int size) const override { return size + 2; }
  mutable int calls = 0;
};

TEST(TextFit, SizesForAPreferredSize) {
  const struct {
    int preferred, smallest;
  } cases[] = {{20, 15}, {16, 12}, {13, 10}, {12, 10}, {11, 10}, {10, 10}, {9, 9}, {7, 7}};
  for (const auto& c : cases) {
    const FitSizes s = SizesFor(c.preferred);
    EXPECT_EQ(s.preferred, c.preferred);
    EXPECT_EQ(s.smallest, c.smallest) << c.preferred;
    EXPECT_EQ(s.step, 1);
  }
}

TEST(TextFit, PreferredSizeThenSmallerSizesThenEllipsis) {
  const FakeFont font;
  const struct {
    const char* what;
    std::u16string text;
    TextBox box;
    int size;
    std::u16string shown;
  } cases[] = {
      // 5 characters at 20: 50 wide, 22 tall.
      {"fits at the preferred size", u"APPLY", {50, 22}, 20, u"APPLY"},
      {"one pixel too narrow: the next size down", u"APPLY", {49, 22}, 19, u"APPLY"},
      {"far too narrow: the smallest size that fits", u"\u00dcBERNEHMEN", {80, 22}, 16, u"\u00dcBERNEHMEN"},
      {"too low for the preferred size", u"OK", {100, 20}, 18, u"OK"},
      // 10 characters at the smallest size 15 need 75: cut. "ABCDEFG…" is
      // 8 characters, 60 wide.
      {"too long at every size: start and ellipsis", u"ABCDEFGHIJ", {60, 22}, 15, u"ABCDEFG\u2026"},
      {"blanks before the cut go", u"ABC EFGHIJ", {40, 22}, 15, u"ABC\u2026"},
      {"Han characters are twice as wide", u"\u8a2d\u5b9a\u30d5\u30a1\u30a4\u30eb", {60, 22}, 15,
       u"\u8a2d\u5b9a\u30d5\u2026"},
      {"an empty text takes the preferred size", u"", {0, 22}, 20, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextFit fit = FitText(c.text, c.box, SizesFor(20), font);
    EXPECT_EQ(fit.size, c.size);
    EXPECT_EQ(fit.shown, c.shown);
    EXPECT_EQ(fit.width, font.Width(fit.shown, fit.size));
    EXPECT_EQ(fit.height, c.size + 2);
    EXPECT_TRUE(InsideBox(fit, c.box));
    const bool cut = fit.shown != c.text;
    EXPECT_EQ(fit.cut, cut);
    EXPECT_EQ(fit.tooltip, cut ? c.text : u"");
  }
}

TEST(TextFit, TheLongestStartThatFitsIsChosen) {
  const FakeFont font;
  const std::u16string text = u"Sensitivity levels of the mouse";
  for (int width = 8; width <= 200; ++width) {
    SCOPED_TRACE(width);
    const TextFit fit = FitText(text, {width, 20}, {16, 12, 1}, font);
    ASSERT_TRUE(InsideBox(fit, {width, 20}));
    if (!fit.cut) {
      EXPECT_EQ(fit.shown, text);
      continue;
    }
    EXPECT_EQ(fit.size, 12);
    ASSERT_FALSE(fit.shown.empty());
    EXPECT_EQ(fit.shown.back(), kEllipsis);
    // One character more would not fit (unless it was a trimmed blank).
    const size_t kept = fit.shown.size() - 1;
    EXPECT_EQ(text.substr(0, kept), fit.shown.substr(0, kept));
    std::u16string longer(text.substr(0, kept + 1));
    while (!longer.empty() && longer.back() == u' ') longer.push_back(text[longer.size()]);
    longer.push_back(kEllipsis);
    EXPECT_GT(font.Width(longer, 12), width) << std::string(longer.begin(), longer.end());
  }
}

TEST(TextFit, CutsNeverSplitACharacter) {
  const FakeFont font;
  // U+1F3AE (a game controller) as a surrogate pair, and an e with a
  // combining acute accent.
  const std::u16string text = u"ab\U0001F3AEcde\u0301fgh";
  for (int width = 6; width <= 60; ++width) {
    const TextFit fit = FitText(text, {width, 20}, {12, 12, 1}, font);
    if (!fit.cut) continue;
    const std::u16string_view kept(fit.shown.data(), fit.shown.size() - 1);
    if (!kept.empty()) {
      EXPECT_FALSE(kept.back() >= 0xD800 && kept.back() <= 0xDBFF) << width;
      EXPECT_NE(kept.back(), u'e') << width << ": the accent was cut off its letter";
    }
  }
  EXPECT_FALSE(IsCutPoint(text, 3));  // between the halves of the pair
  EXPECT_TRUE(IsCutPoint(text, 4));
  EXPECT_FALSE(IsCutPoint(text, 7));  // before the combining accent
  EXPECT_TRUE(IsCutPoint(text, 0));
  EXPECT_TRUE(IsCutPoint(text, text.size()));
  EXPECT_FALSE(IsCutPoint(text, text.size() + 1));
}

TEST(TextFit, BoxesTooSmallForAnythingShowNothing) {
  const FakeFont font;
  const struct {
    const char* what;
    TextBox box;
    FitSizes sizes;
  } cases[] = {
      {"lower than a line at the smallest size", {200, 13}, {16, 12, 1}},
      {"narrower than the ellipsis", {5, 20}, {16, 12, 1}},
      {"no box", {0, 0}, {16, 12, 1}},
      {"negative box", {-5, -5}, {16, 12, 1}},
      {"no size", {200, 20}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextFit fit = FitText(u"BATTERY", c.box, c.sizes, font);
    EXPECT_EQ(fit.size, 0);
    EXPECT_TRUE(fit.shown.empty());
    EXPECT_FALSE(fit.cut);
  }
}

TEST(TextFit, OddSizeRangesAndSteps) {
  const FakeFont font;
  // A smallest size above the preferred one is the preferred one; a step of
  // 0 or less counts as 1; a step past the smallest still tries the smallest.
  TextFit fit = FitText(u"ABCDEFGHIJ", {60, 20}, {12, 30, 1}, font);
  EXPECT_EQ(fit.size, 12);
  EXPECT_FALSE(fit.cut);
  fit = FitText(u"ABCDEFGHIJ", {60, 20}, {14, 12, 0}, font);
  EXPECT_EQ(fit.size, 12);
  fit = FitText(u"ABCDEFGHIJ", {60, 20}, {20, 12, 5}, font);
  EXPECT_EQ(fit.size, 12);
  EXPECT_FALSE(fit.cut);
  fit = FitText(u"ABCDEFGHIJ", {60, 20}, {20, 12, 4}, font);
  EXPECT_EQ(fit.size, 12);  // 20, 16, then 12
}

TEST(TextFit, LongTextsAreMeasuredAFewTimesOnly) {
  FakeFont font;
  const std::u16string text(1000, u'x');
  const TextFit fit = FitText(text, {100, 20}, {16, 12, 1}, font);
  EXPECT_TRUE(fit.cut);
  EXPECT_EQ(fit.width, 96);  // 15 characters and the ellipsis, 6 pixels each
  // Five sizes, the ellipsis and a halving of 999 places.
  EXPECT_LE(font.calls, 5 + 1 + 11);
}

}  // namespace
}  // namespace pelmo
