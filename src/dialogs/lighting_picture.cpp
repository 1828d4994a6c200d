#include "dialogs/lighting_picture.h"

#include <algorithm>

namespace pelmo::lighting_picture {
namespace {

// The picture's light grey at full strength (the strips' core, drawn at 95 %
// over their dark outline) and the brightest the body around them gets.
constexpr int kFullLight = 144;
constexpr int kNoLight = 85;
// Above this the picture mixes the light with white (the logo's second half).
constexpr int kWhiteFrom = 150;

int Mix(int from, int to, int weight256) { return from + (to - from) * weight256 / 256; }

}  // namespace

Colour TintPixel(Colour picture, Colour zone) {
  // The least of the three channels tells light from the bluish body.
  const int level = std::min({int{picture.red}, int{picture.green}, int{picture.blue}});
  if (level <= kNoLight) return picture;
  const int glow = std::min(256, (level - kNoLight) * 256 / (kFullLight - kNoLight));
  const int white = std::clamp((level - kWhiteFrom) * 256 / (255 - kWhiteFrom), 0, 256);
  auto channel = [&](int p, int z) {
    const int target = Mix(z, 255, white);
    return static_cast<uint8_t>(std::clamp(Mix(p, target, glow), 0, 255));
  };
  return Colour{channel(picture.red, zone.red), channel(picture.green, zone.green), channel(picture.blue, zone.blue)};
}

}  // namespace pelmo::lighting_picture
