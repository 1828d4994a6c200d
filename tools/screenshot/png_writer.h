#pragma once
// A small PNG writer for screenshots: 8-bit RGBA, stored (uncompressed)
// deflate blocks. The shell wrapper recompresses with ImageMagick when it
// is there.

#include <cstdint>
#include <string>
#include <vector>

namespace pelmo {

// rgba: width * height pixels, 4 bytes each (R, G, B, A), top row first.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);
bool WritePng(const std::wstring& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace pelmo
