/*
 * Finds the runs of pixels that differ from a cut-out colour in rows of 32-bit pixels, each run
 * given as a rectangle one pixel high. ScanRow does the walking for both entry points: RowRuns
 * collects one row's runs, and ScanRegionRuns walks the rows top to bottom and hands the runs to a
 * sink in batches until the sink returns false.
 */
#include "skin/region_runs.h"

namespace pelmo {
namespace {

// Moves a COLORREF (red in the low byte) into the DIB pixel layout; for example, 0x000000FF (pure
// red) becomes 0x00FF0000.
uint32_t KeyAsDibPixel(uint32_t colour) {
  unsigned r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return DibPixel(r, g, b);
}

template <typename Emit>
void ScanRow(const uint32_t* row, int width, int y, uint32_t key, Emit&& emit) {
  int x = 0;
  while (x < width) {
    while (x < width && (row[x] & 0xFFFFFF) == key) ++x;
    int start = x;
    while (x < width && (row[x] & 0xFFFFFF) != key) ++x;
    if (x > start) emit(RunRect{start, y, x, y + 1});
  }
}

}  // namespace

std::vector<RunRect> RowRuns(const uint32_t* row, int width, int y, uint32_t keyColour) {
  std::vector<RunRect> out;
  if (!row || width <= 0) return out;
  ScanRow(row, width, y, KeyAsDibPixel(keyColour), [&](const RunRect& r) { out.push_back(r); });
  return out;
}

long long ScanRegionRuns(const uint32_t* pixels, int width, int height, size_t stride,
                         uint32_t keyColour, const RunBatchSink& sink) {
  // An image with zero width or height needs no pixels, never calls the sink and gives 0.
  if (width < 0 || height < 0 || (width > 0 && height > 0 && (!pixels || stride < size_t(width))))
    return -1;
  uint32_t key = KeyAsDibPixel(keyColour);
  std::vector<RunRect> batch;
  batch.reserve(kRegionBatchGrowth);
  long long total = 0;
  bool stopped = false;
  for (int y = 0; y < height && !stopped; ++y) {
    ScanRow(pixels + stride * size_t(y), width, y, key, [&](const RunRect& r) {
      if (stopped) return;
      if (batch.size() == batch.capacity()) batch.reserve(batch.capacity() + kRegionBatchGrowth);
      batch.push_back(r);
      ++total;
      // A full batch goes to the sink at once, so no batch passes kRegionBatchLimit.
      if (batch.size() == kRegionBatchLimit) {
        stopped = !sink(batch);
        batch.clear();
      }
    });
  }
  if (stopped) return -1;
  // The last, partial batch is passed on only if it holds any rectangles.
  if (!batch.empty() && !sink(batch)) return -1;
  return total;
}

}  // namespace pelmo
