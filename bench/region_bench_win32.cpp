// RegionFromBitmap on the largest window picture (the main window's
// configuration page, 960 x 660): time per call, rectangles and batches.
// Then each dialog's background: loading the picture, and loading it with
// the window outline cut from it, per call.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bitmap_ids.h"
#include "platform/gdi_win32.h"
#include "skin/region_runs.h"
#include "skin/region_win32.h"

// Reads the picture once, times the run scan alone, then times the whole RegionFromBitmap step,
// then times loading and outlining each dialog background.
int main() {
  using namespace pelmo;
  using Clock = std::chrono::steady_clock;
  // A missing picture ends the run with exit code 1 before anything is timed.
  Bitmap page(LoadSkinBitmap(IDB_MAIN_PAGE));
  if (!page) {
    std::printf("main page picture %d not found\n", IDB_MAIN_PAGE);
    return 1;
  }
  SIZE size = BitmapSize(page.Get());

  // The scan alone, on the picture's pixels.
  BITMAPINFO info{};
  // The negative height asks for a top-down 32-bit DIB, so row 0 is the picture's top and each row
  // is exactly size.cx words, matching the stride of size.cx passed to the scan; 960 x 660 gives
  // 633,600 pixels.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> pixels(size_t(size.cx) * size_t(size.cy));
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, page.Get(), 0, UINT(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  long long rects = 0;
  int batches = 0;
  const int kScanRuns = 50;
  auto t0 = Clock::now();
  for (int i = 0; i < kScanRuns; ++i) {
    // Reset on every run, so after the loop it counts the batches of one scan, and rects holds
    // that scan's rectangle count.
    batches = 0;
    // The callback only counts each batch and accepts it, so no region is built and the time is
    // the scan alone.
    rects = ScanRegionRuns(pixels.data(), size.cx, size.cy, size_t(size.cx), kDialogKeyColour,
                           [&](const std::vector<RunRect>&) { return ++batches, true; });
  }
  double scanMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kScanRuns;

  // The whole step: load, scan, region requests in batches of 3000, union.
  const int kRuns = 20;
  HRGN last = nullptr;
  t0 = Clock::now();
  for (int i = 0; i < kRuns; ++i) {
    // Each pass frees the previous region, so only the last one survives to be measured below.
    if (last) DeleteObject(last);
    last = RegionFromBitmap(IDB_MAIN_PAGE, kDialogKeyColour);
  }
  double fullMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kRuns;
  // With a null buffer GetRegionData returns the size the region's data needs.
  DWORD regionBytes = last ? GetRegionData(last, 0, nullptr) : 0;
  if (last) DeleteObject(last);

  std::printf("RegionFromBitmap, picture %d (%ld x %ld)\n", IDB_MAIN_PAGE, size.cx, size.cy);
  std::printf("  run rectangles       %lld in %d batch(es) of at most %zu\n", rects, batches, kRegionBatchLimit);
  std::printf("  scan only            %.3f ms per picture (%d runs)\n", scanMs, kScanRuns);
  std::printf("  whole step           %.3f ms per call (%d runs)\n", fullMs, kRuns);
  std::printf("  resulting region     %lu bytes of region data\n", static_cast<unsigned long>(regionBytes));

  const struct {
    const char* name;
    int id;
  } windows[] = {{"sensitivity", IDB_SENSITIVITY_BG}, {"lighting", IDB_LIGHTING_BG}, {"power", IDB_POWER_BG},
                 {"button assignment", IDB_ASSIGN_BG}, {"macro editor", IDB_MACRO_BG}};
  for (const auto& w : windows) {
    t0 = Clock::now();
    // The Bitmap is destroyed at the end of each pass, so the time includes freeing the picture as
    // well as loading it.
    for (int i = 0; i < kRuns; ++i) Bitmap picture(LoadSkinBitmap(w.id));
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kRuns;
    t0 = Clock::now();
    for (int i = 0; i < kRuns; ++i) Region outline(RegionFromBitmap(w.id, kDialogKeyColour));
    const double outlineMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kRuns;
    std::printf("  %-18s picture %d: load %.3f ms, load and outline %.3f ms per call\n", w.name, w.id, loadMs,
                outlineMs);
  }
  // Exit code 1 when the scan found no run rectangles at all.
  return rects > 0 ? 0 : 1;
}
