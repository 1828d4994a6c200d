/*
 * Checks that the template parser reads the extended and classic dialog template forms built by
 * the test builder. It checks the fallback font when the template has none, and that every
 * truncated prefix is refused. It also checks the integer font-height and dialog-unit arithmetic
 * against hand-computed pixel values at 96 and 120 dpi.
 */
#include "dialogs/layout_template.h"

#include <gtest/gtest.h>

#include "dialogs/template_builder.h"

namespace pelmo {
namespace {

using test::BuildTemplate;
using test::ControlSpec;
using test::TemplateSpec;

// Control two carries an id over 16 bits and a negative x, to show the classic form's narrower id
// and signed coordinates. Face, size, weight and italic come from TemplateSpec's defaults.
TemplateSpec TwoControls(bool extended) {
  TemplateSpec t;
  t.extended = extended;
  t.style = 0x80000000u;
  t.exStyle = 0x8;
  t.x = 3;
  t.y = 4;
  t.cx = 300;
  t.cy = 200;
  t.controls = {{1013, 10, 20, 50, 14, 0x80, u"Apply", 0x5001000B},
                {70000, -5, 7, 40, 12, 0x82, u"", 0x50000000}};
  return t;
}

TEST(LayoutTemplate, ReadsBothFormsWithFont) {
  for (bool extended : {true, false}) {
    TemplateSpec spec = TwoControls(extended);
    auto bytes = BuildTemplate(spec);
    DialogTemplateInfo info;
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &info)) << extended;
    EXPECT_EQ(info.extended, extended);
    // The expected style adds 0x40, the DS_SETFONT bit, to the spec's 0x80000000.
    EXPECT_EQ(info.style, 0x80000040u);
    EXPECT_EQ(info.exStyle, 0x8u);
    EXPECT_EQ(info.cx, 300);
    EXPECT_EQ(info.cy, 200);
    EXPECT_FALSE(info.hasMenu);
    EXPECT_TRUE(info.fontFromTemplate);
    EXPECT_EQ(info.pointSize, 9);
    EXPECT_EQ(info.face, u"Verdana");
    // The classic form has no weight or italic flag.
    EXPECT_EQ(info.weight, extended ? 700 : 0);
    EXPECT_EQ(info.italic, extended);
    ASSERT_EQ(info.controls.size(), 2u);
    EXPECT_EQ(info.controls[0].id, 1013u);
    EXPECT_EQ(info.controls[0].x, 10);
    EXPECT_EQ(info.controls[0].cy, 14);
    EXPECT_EQ(info.controls[1].x, -5);
    // Classic ids are 16 bits wide.
    EXPECT_EQ(info.controls[1].id, extended ? 70000u : (70000u & 0xFFFF));
  }
}

// Without the font bit the parser fills in 8-point Tahoma at weight 400, yet still finds both
// controls after the header.
TEST(LayoutTemplate, NoFontBitMeansTahomaEight) {
  TemplateSpec spec = TwoControls(true);
  spec.setFont = false;
  auto bytes = BuildTemplate(spec);
  DialogTemplateInfo info;
  ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &info));
  EXPECT_FALSE(info.fontFromTemplate);
  EXPECT_EQ(info.face, u"Tahoma");
  EXPECT_EQ(info.pointSize, 8);
  EXPECT_EQ(info.weight, 400);
  EXPECT_FALSE(info.italic);
  EXPECT_EQ(info.controls.size(), 2u);
}

TEST(LayoutTemplate, NegativePointSizeIsNegated) {
  TemplateSpec spec = TwoControls(true);
  spec.pointSize = -10;
  auto bytes = BuildTemplate(spec);
  DialogTemplateInfo info;
  ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &info));
  EXPECT_EQ(info.pointSize, 10);
}

// Each prefix length from 0 to one byte short must fail; the same info object is reused and the
// full buffer must still parse.
TEST(LayoutTemplate, EveryTruncationIsRefused) {
  for (bool extended : {true, false}) {
    auto bytes = BuildTemplate(TwoControls(extended));
    DialogTemplateInfo info;
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(ParseDialogTemplate(bytes.data(), n, &info)) << n << (extended ? " ex" : " classic");
    EXPECT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &info));
  }
}

TEST(LayoutTemplate, FontHeightAndUnitsAtNinetySixDpi) {
  EXPECT_EQ(LayoutFontHeight(8, 96), -11);   // 10.67 + 0.5
  EXPECT_EQ(LayoutFontHeight(9, 96), -12);
  EXPECT_EQ(LayoutFontHeight(10, 96), -13);
  EXPECT_EQ(LayoutFontHeight(8, 120), -13);  // 13.33 + 0.5
  // 52 letters 270 pixels wide: (270 / 26 + 1) / 2 = 5; full height 13.
  LayoutUnits u = LayoutUnitsFromFont(270, 13);
  EXPECT_EQ(u.horizontal, 5);
  EXPECT_EQ(u.vertical, 13);
  // ScaleX multiplies by horizontal / 4 and ScaleY by vertical / 8, then rounds. Here 300 * 5 / 4
  // = 375 and 200 * 13 / 8 = 325.
  EXPECT_EQ(ScaleX(300, u), 375);
  EXPECT_EQ(ScaleX(3, u), 4);  // 3.75 + 0.5 -> 4
  EXPECT_EQ(ScaleY(200, u), 325);
  EXPECT_EQ(ScaleY(5, u), 8);  // 8.125 + 0.5 -> 8
  EXPECT_EQ(ScaleX(-5, u), -5);  // -6.25 + 0.5 -> -5.75, truncated toward zero
}

}  // namespace
}  // namespace pelmo
