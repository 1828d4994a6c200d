// How the lighting dialog's mouse picture takes the zones' colours.
#include "dialogs/lighting_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using pelmo::Colour;
using pelmo::lighting_picture::TintPixel;

struct Case {
  const char* what;
  Colour picture, zone, expected;
};

TEST(LightingPicture, PixelsOfTheStripsAndTheLogoTakeTheZoneColourAndTheBodyKeepsItsOwn) {
  const Case cases[] = {
      {"strip core", {144, 150, 158}, {10, 20, 30}, {10, 20, 30}},
      {"logo mark grey", {150, 156, 165}, {200, 0, 90}, {200, 0, 90}},
      {"strip core, colour off", {144, 150, 158}, {0, 0, 0}, {0, 0, 0}},
      {"body beside a strip", {77, 81, 88}, {255, 0, 0}, {77, 81, 88}},
      {"side button", {70, 75, 84}, {0, 255, 0}, {70, 75, 84}},
      {"outline", {16, 17, 19}, {0, 0, 255}, {16, 17, 19}},
      {"white stays white", {255, 255, 255}, {0, 0, 0}, {255, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(TintPixel(c.picture, c.zone), c.expected) << c.what;
}

TEST(LightingPicture, TheFringeCarriesThePartOfTheLightItShows) {
  const Colour zone{250, 10, 10};
  const Colour fringe{114, 118, 125};  // half way between body and strip
  const Colour out = TintPixel(fringe, zone);
  // Towards the colour, not all the way.
  EXPECT_GT(out.red, fringe.red);
  EXPECT_LT(out.red, zone.red);
  EXPECT_LT(out.green, fringe.green);
  EXPECT_GT(out.green, zone.green);
  // More light in the picture, more of the colour.
  const Colour brighter = TintPixel(Colour{130, 134, 141}, zone);
  EXPECT_GT(brighter.red, out.red);
}

TEST(LightingPicture, TheLogosBrightHalfIsTheColourLightenedTowardsWhite) {
  const Colour zone{0, 0, 200};
  const Colour out = TintPixel(Colour{202, 206, 210}, zone);  // the mark's light half
  EXPECT_GT(out.red, 100);
  EXPECT_LT(out.red, 160);
  EXPECT_EQ(out.red, out.green);
  EXPECT_GT(out.blue, out.red);
  EXPECT_GT(out.blue, 200);
}

TEST(LightingPicture, AreasAndBadgesStayInsideTheMousePicture) {
  // The mouse picture's box in the dialog: (110, 70), 120 x 198.
  for (const auto& a : pelmo::lighting_picture::kZoneAreas) {
    EXPECT_GE(a.x, 110);
    EXPECT_LE(a.x + a.w, 230);
    EXPECT_GE(a.y, 70);
    EXPECT_LE(a.y + a.h, 268);
    EXPECT_TRUE(a.zone == 0 || a.zone == 1);
  }
  for (const auto& b : pelmo::lighting_picture::kBadges) {
    EXPECT_GE(b.x - pelmo::lighting_picture::kBadgeRadius, 110);
    EXPECT_LE(b.x + pelmo::lighting_picture::kBadgeRadius, 230);
    EXPECT_LE(b.y + pelmo::lighting_picture::kBadgeRadius, 268);
  }
}

}  // namespace
