#pragma once
// Turning a picture into a window outline: every row is scanned for runs of
// pixels that are not the cut-out colour, each run becomes a rectangle one
// pixel high, and the rectangles are handed on in bounded batches so that a
// large irregular picture never builds one huge region request.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pelmo {

struct RunRect {
  int left, top, right, bottom;
  bool operator==(const RunRect&) const = default;
};

inline constexpr size_t kRegionBatchLimit = 3000;  // rectangles per region request
inline constexpr size_t kRegionBatchGrowth = 100;  // the batch buffer grows in these steps

// Receives one batch (1..kRegionBatchLimit rectangles); false stops the scan.
using RunBatchSink = std::function<bool(const std::vector<RunRect>& batch)>;

// Scans a top-down image of 32-bit pixels (0x00RRGGBB in memory order B, G,
// R, X, as a 32-bit DIB holds them) with rows of `stride` pixels. `keyColour`
// is 0x00BBGGRR (COLORREF order). Returns the number of rectangles found, or
// -1 when the sink stopped the scan or the image description is invalid.
long long ScanRegionRuns(const uint32_t* pixels, int width, int height, size_t stride,
                         uint32_t keyColour, const RunBatchSink& sink);

// The runs of one row, for tests and small pictures.
std::vector<RunRect> RowRuns(const uint32_t* row, int width, int y, uint32_t keyColour);

// 0x00RRGGBB pixel of an RGB triple, as stored in a 32-bit DIB.
constexpr uint32_t DibPixel(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

}  // namespace pelmo
