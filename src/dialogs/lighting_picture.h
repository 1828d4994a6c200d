#pragma once
// The lighting dialog's mouse picture in the zones' colours: where each zone
// lights up on the picture, and how a picture pixel takes a zone's colour.
// The picture draws the light strips (zone 0, on both flanks) and the logo
// mark (zone 1) in a neutral grey; the dialog tints those pixels with the
// colours chosen, so the picture shows what the mouse will show.

#include "dialogs/lighting_dialog.h"

namespace pelmo::lighting_picture {

// Rectangles of the dialog (client pixels) that hold a zone's lit parts.
struct ZoneArea {
  int zone;
  int x, y, w, h;
};
inline constexpr ZoneArea kZoneAreas[] = {
    {0, 111, 136, 19, 97},  // left strip
    {0, 210, 136, 20, 97},  // right strip
    {1, 158, 185, 26, 26},  // logo mark
};

// The zone numbers drawn on the picture beside what they light, the same
// numbers as the zone buttons' captions (zone 0 is "1").
struct Badge {
  int zone;
  int x, y;  // centre
};
inline constexpr Badge kBadges[] = {{0, 135, 214}, {0, 205, 214}, {1, 170, 221}};
inline constexpr int kBadgeRadius = 7;

// The pixel of the picture as the zone's colour would light it. The grey of
// the strips and the logo stands for light at full strength; the darker
// fringe where the strip meets the body carries it in part, the body none;
// the logo's brighter half shows the colour lightened towards white, as the
// picture shows it.
Colour TintPixel(Colour picture, Colour zone);

}  // namespace pelmo::lighting_picture
