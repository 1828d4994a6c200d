/*
 * Makes window regions from bitmaps and loads skin bitmaps, with an optional background preload.
 * RegionFromBitmapHandle reads a bitmap as top-down 32-bit pixels, feeds them to ScanRegionRuns
 * and unites each batch into one region through AddBatch. RegionFromBitmap keeps that region per
 * module, id and key colour and hands out copies, which ShapeWindowFromBitmap gives to a window.
 * LoadSkinBitmap tries a captioned face first, then a bitmap the PreloadSkinBitmaps worker loaded,
 * then the resource itself. DropPreloadedSkinBitmaps waits for that worker before deleting what
 * nobody took.
 */
#include "skin/region_win32.h"

#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"
#include "skin/region_runs.h"
#include "skin/skin_button_faces_win32.h"

namespace pelmo {
namespace {

// Unites one batch of run rectangles into *result.
bool AddBatch(Region* result, const std::vector<RunRect>& batch) {
  // The block is the header followed directly by the rectangles; a full batch of 3000 takes
  // sizeof(RGNDATAHEADER) plus 3000 × 16 = 48000 bytes.
  size_t bytes = sizeof(RGNDATAHEADER) + batch.size() * sizeof(RECT);
  std::vector<unsigned char> storage(bytes);
  auto* data = reinterpret_cast<RGNDATA*>(storage.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(batch.size());
  data->rdh.nRgnSize = static_cast<DWORD>(batch.size() * sizeof(RECT));
  // The scan only passes non-empty batches, so batch[0] exists to seed the bounding box that the
  // loop widens.
  RECT bounds{batch[0].left, batch[0].top, batch[0].right, batch[0].bottom};
  auto* rects = reinterpret_cast<RECT*>(data->Buffer);
  for (size_t i = 0; i < batch.size(); ++i) {
    const RunRect& r = batch[i];
    rects[i] = RECT{r.left, r.top, r.right, r.bottom};
    if (r.left < bounds.left) bounds.left = r.left;
    if (r.top < bounds.top) bounds.top = r.top;
    if (r.right > bounds.right) bounds.right = r.right;
    if (r.bottom > bounds.bottom) bounds.bottom = r.bottom;
  }
  data->rdh.rcBound = bounds;
  Region part(ExtCreateRegion(nullptr, static_cast<DWORD>(bytes), data));
  if (!part) return false;
  // The first batch's region becomes the result outright; each later one is OR-ed into it.
  if (!*result) {
    *result = std::move(part);
    return true;
  }
  CombineRgn(result->Get(), result->Get(), part.Get(), RGN_OR);
  return true;
}

}  // namespace

namespace {

HBITMAP LoadBitmapResource(int bitmapId, HINSTANCE module) {
  return static_cast<HBITMAP>(
      LoadImageW(module, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// Pictures loaded ahead by the worker, by module and id.
struct Preloaded {
  // Guards ready, which the worker fills while LoadSkinBitmap takes from it.
  std::mutex mutex;
  // One key can hold several copies of a picture; each LoadSkinBitmap call takes one from the
  // back.
  std::map<std::pair<HINSTANCE, int>, std::vector<HBITMAP>> ready;
  // Last, so that it goes first at exit: a worker still running is waited
  // for before what it fills goes.
  std::future<void> worker;
};

Preloaded& PreloadedBitmaps() {
  static Preloaded preloaded;
  return preloaded;
}

}  // namespace

HBITMAP LoadSkinBitmap(int bitmapId, HINSTANCE module) {
  // MAKEINTRESOURCEW carries only a 16-bit id, so other ids are refused.
  if (bitmapId <= 0 || bitmapId > 0xFFFF) return nullptr;
  if (!module) module = ResourceModule();
  // Button faces of Pelmo's own pictures come with their captions drawn in
  // the user's language.
  if (module == ResourceModule()) {
    if (HBITMAP face = LoadCaptionedFace(bitmapId, module)) return face;
  }
  Preloaded& preloaded = PreloadedBitmaps();
  {
    std::lock_guard<std::mutex> lock(preloaded.mutex);
    const auto found = preloaded.ready.find({module, bitmapId});
    // A key whose copies were all taken keeps an empty vector, and the picture is then loaded as
    // usual.
    if (found != preloaded.ready.end() && !found->second.empty()) {
      HBITMAP bitmap = found->second.back();
      found->second.pop_back();
      return bitmap;
    }
  }
  return LoadBitmapResource(bitmapId, module);
}

void PreloadSkinBitmaps(std::vector<int> ids, HINSTANCE module) {
  if (!module) module = ResourceModule();
  Preloaded& preloaded = PreloadedBitmaps();
  // valid() stays true once a worker was started, even after DropPreloadedSkinBitmaps waited for
  // it.
  if (preloaded.worker.valid()) return;  // one preload per process
  // std::async throws std::system_error when it cannot start a thread.
  try {
    preloaded.worker = std::async(std::launch::async, [ids = std::move(ids), module, &preloaded] {
      for (int id : ids) {
        if (id <= 0 || id > 0xFFFF) continue;
        HBITMAP bitmap = LoadBitmapResource(id, module);
        // A picture that fails here is skipped and is tried again when it is asked for.
        if (!bitmap) continue;
        // The lock is held only for the insertion, so pictures can be taken while the next one
        // loads.
        std::lock_guard<std::mutex> lock(preloaded.mutex);
        preloaded.ready[{module, id}].push_back(bitmap);
      }
    });
  } catch (const std::system_error&) {
    // No worker: every picture is loaded when it is asked for.
  }
}

void DropPreloadedSkinBitmaps() {
  Preloaded& preloaded = PreloadedBitmaps();
  // Waiting first means the worker adds nothing after the map is cleared.
  if (preloaded.worker.valid()) preloaded.worker.wait();
  std::lock_guard<std::mutex> lock(preloaded.mutex);
  for (auto& [key, bitmaps] : preloaded.ready)
    for (HBITMAP bitmap : bitmaps) DeleteObject(bitmap);
  preloaded.ready.clear();
}

HRGN RegionFromBitmapHandle(HBITMAP bitmap, COLORREF keyColour, SIZE* size) {
  SIZE s = BitmapSize(bitmap);
  // The size is reported even when no region comes back.
  if (size) *size = s;
  if (s.cx <= 0 || s.cy <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = s.cx;
  info.bmiHeader.biHeight = -s.cy;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // One uint32_t per pixel, matching the 32-bit format asked for, so the stride passed on equals
  // the width.
  std::vector<uint32_t> pixels(size_t(s.cx) * size_t(s.cy));
  MemoryDC dc;
  if (!dc) return nullptr;
  // GetDIBits returns the number of rows copied; anything short of all rows gives no region.
  if (GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(s.cy), pixels.data(), &info, DIB_RGB_COLORS) != s.cy)
    return nullptr;
  Region result;
  long long found = ScanRegionRuns(pixels.data(), s.cx, s.cy, size_t(s.cx), keyColour,
                                   [&](const std::vector<RunRect>& batch) { return AddBatch(&result, batch); });
  // Negative when AddBatch could not make a batch's region or the image was refused.
  if (found < 0) return nullptr;
  if (!result) result.Reset(CreateRectRgn(0, 0, 0, 0));  // nothing but the key colour
  return result.Release();  // the caller's now
}

HRGN RegionFromBitmap(int bitmapId, COLORREF keyColour, SIZE* size, HINSTANCE module) {
  // Zeroed first, so a failing call leaves the size at 0 by 0.
  if (size) *size = SIZE{0, 0};
  if (!module) module = ResourceModule();
  // Every opening of a dialog shapes its window from the same picture:
  // loading and scanning it each time is work a copy of the region saves.
  struct Outline {
    Region region;
    SIZE size{};
  };
  static std::mutex mutex;
  static std::map<std::tuple<HINSTANCE, int, COLORREF>, Outline> outlines;
  const auto key = std::make_tuple(module, bitmapId, keyColour);
  // Held through loading and copying, so two threads cannot build the same outline at once.
  std::lock_guard<std::mutex> lock(mutex);
  auto found = outlines.find(key);
  if (found == outlines.end()) {
    Bitmap bitmap(LoadSkinBitmap(bitmapId, module));
    // A failure is not kept, so a later call tries again.
    if (!bitmap) return nullptr;
    Outline outline;
    outline.region.Reset(RegionFromBitmapHandle(bitmap.Get(), keyColour, &outline.size));
    if (!outline.region) return nullptr;
    found = outlines.emplace(key, std::move(outline)).first;
  }
  // The caller gets its own copy, so the kept region is never handed out or changed.
  Region copy(CreateRectRgn(0, 0, 0, 0));
  if (!copy || CombineRgn(copy.Get(), found->second.region.Get(), nullptr, RGN_COPY) == ERROR) return nullptr;
  if (size) *size = found->second.size;
  return copy.Release();
}

bool ShapeWindowFromBitmap(HWND window, int bitmapId, COLORREF keyColour, bool resize, HINSTANCE module) {
  SIZE size{};
  Region region(RegionFromBitmap(bitmapId, keyColour, &size, module));
  if (!region) return false;
  // Resized before the region is set, so the window takes the picture's size.
  if (resize)
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window owns the region from here on.
  if (!SetWindowRgn(window, region.Get(), TRUE)) return false;
  // Released only after SetWindowRgn succeeded; on failure the wrapper still deletes the region.
  region.Release();
  return true;
}

}  // namespace pelmo
