/*
 * Tests the scanner that turns a 32-bit pixel image into rectangles covering the pixels that
 * differ from a key colour. RowRuns splits one row into maximal runs and tags each with the row's
 * y. ScanRegionRuns walks the rows by a stride and passes the rectangles to a sink in batches. It
 * returns the total count, or -1 when the sink stops it or the image description is refused.
 */
#include "skin/region_runs.h"

#include <gtest/gtest.h>

#include "skin/skin_messages.h"

namespace pelmo {
namespace {

// '.' in RowOf uses this pixel, and kDialogKeyColour cuts it out in these tests.
constexpr uint32_t kKey = DibPixel(0, 64, 0);
constexpr uint32_t kRed = DibPixel(255, 0, 0);

// Any character other than '.', 'n' or 'a' becomes red, so '#' is just the default.
std::vector<uint32_t> RowOf(const char* pattern) {
  // '.' key colour, '#' red, 'n' the near miss RGB(0, 64, 1), 'a' key with an
  // alpha byte set (ignored).
  std::vector<uint32_t> row;
  for (const char* p = pattern; *p; ++p) {
    switch (*p) {
      case '.': row.push_back(kKey); break;
      case 'n': row.push_back(DibPixel(0, 64, 1)); break;
      case 'a': row.push_back(kKey | 0xFF000000u); break;
      default: row.push_back(kRed); break;
    }
  }
  return row;
}

TEST(RegionRuns, RowsSplitIntoMaximalRunsOfNonKeyPixels) {
  struct Case {
    const char* row;
    std::vector<RunRect> runs;
  } cases[] = {
      {"....", {}},
      {"####", {{0, 3, 4, 4}}},
      {"..##..#", {{2, 3, 4, 4}, {6, 3, 7, 4}}},
      {"#.#.#", {{0, 3, 1, 4}, {2, 3, 3, 4}, {4, 3, 5, 4}}},
      {".n.", {{1, 3, 2, 4}}},  // RGB(0, 64, 1) stays in the window
      {"#a#", {{0, 3, 1, 4}, {2, 3, 3, 4}}},
  };
  for (const Case& c : cases) {
    auto row = RowOf(c.row);
    // Rectangles read {left, top, right, bottom} with right and bottom exclusive. Passing y = 3
    // gives every run top 3 and bottom 4. The 'a' case shows the alpha byte is ignored, so that
    // pixel still splits the run.
    EXPECT_EQ(RowRuns(row.data(), int(row.size()), 3, kDialogKeyColour), c.runs) << c.row;
  }
}

TEST(RegionRuns, KeyColourIsGivenInColorrefOrder) {
  // Pure green for the busy animation; pure red must not be mistaken for it.
  auto row = std::vector<uint32_t>{DibPixel(0, 255, 0), DibPixel(255, 0, 0), DibPixel(0, 0, 255)};
  // Only the green first pixel is cut, leaving {1, 0, 3, 1}. With blue as the key, only the third
  // pixel goes.
  EXPECT_EQ(RowRuns(row.data(), 3, 0, kOsdKeyColour), (std::vector<RunRect>{{1, 0, 3, 1}}));
  EXPECT_EQ(RowRuns(row.data(), 3, 0, Rgb(0, 0, 255)), (std::vector<RunRect>{{0, 0, 2, 1}}));
}

TEST(RegionRuns, ImageWithoutKeyIsOneRunPerRow) {
  const int w = 7, h = 5;
  std::vector<uint32_t> pixels(w * h, kRed);
  std::vector<RunRect> all;
  long long n = ScanRegionRuns(pixels.data(), w, h, w, kDialogKeyColour, [&](const std::vector<RunRect>& b) {
    all.insert(all.end(), b.begin(), b.end());
    return true;
  });
  // The count is of rectangles: h rows, each a single full-width run.
  ASSERT_EQ(n, h);
  for (int y = 0; y < h; ++y) EXPECT_EQ(all[size_t(y)], (RunRect{0, y, w, y + 1}));
}

TEST(RegionRuns, BatchesHoldAtMost3000AndCoverEveryRun) {
  // A checkerboard row of 2000 pixels gives 1000 runs; 7 rows give 7000
  // rectangles: batches of 3000, 3000 and 1000.
  const int w = 2000, h = 7;
  std::vector<uint32_t> pixels(size_t(w) * h);
  // Odd indices are the key and w is even, so every row has red at even x: 1000 runs of width 1.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 2) ? kKey : kRed;
  std::vector<size_t> sizes;
  long long covered = 0;
  long long n = ScanRegionRuns(pixels.data(), w, h, w, kDialogKeyColour, [&](const std::vector<RunRect>& b) {
    sizes.push_back(b.size());
    for (const RunRect& r : b) covered += (r.right - r.left) * (r.bottom - r.top);
    return true;
  });
  EXPECT_EQ(n, 7000);
  EXPECT_EQ(sizes, (std::vector<size_t>{3000, 3000, 1000}));
  // Each run is 1 x 1, so the area equals the run count: no run is lost or repeated across
  // batches.
  EXPECT_EQ(covered, 7000);
}

TEST(RegionRuns, StrideSkipsPaddingAndTheSinkCanStop) {
  // 3 visible pixels per row, stride 5: the padding (red) must not count.
  std::vector<uint32_t> pixels = {kKey, kRed, kKey, kRed, kRed,  //
                                  kRed, kKey, kKey, kRed, kRed};
  std::vector<RunRect> all;
  // With width 3 and stride 5, row 1 starts at index 5, so the red padding at indices 3 and 4 is
  // never read.
  long long n = ScanRegionRuns(pixels.data(), 3, 2, 5, kDialogKeyColour, [&](const std::vector<RunRect>& b) {
    all = b;
    return true;
  });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(all, (std::vector<RunRect>{{1, 0, 2, 1}, {0, 1, 1, 2}}));
  // A sink that returns false stops the scan, and the result is -1.
  EXPECT_EQ(ScanRegionRuns(pixels.data(), 3, 2, 5, kDialogKeyColour, [](const auto&) { return false; }), -1);
}

TEST(RegionRuns, InvalidDescriptionsAreRefused) {
  uint32_t px = kRed;
  auto sink = [](const std::vector<RunRect>&) { return true; };
  EXPECT_EQ(ScanRegionRuns(nullptr, 2, 2, 2, kDialogKeyColour, sink), -1);
  EXPECT_EQ(ScanRegionRuns(&px, 2, 1, 1, kDialogKeyColour, sink), -1);  // stride < width
  EXPECT_EQ(ScanRegionRuns(&px, -1, 1, 1, kDialogKeyColour, sink), -1);
  // An empty image with no pixels is not an error: it yields 0 runs.
  EXPECT_EQ(ScanRegionRuns(nullptr, 0, 0, 0, kDialogKeyColour, sink), 0);
}

}  // namespace
}  // namespace pelmo
