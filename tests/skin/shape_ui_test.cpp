// Window shaping from a picture, the off-screen buffer, and clicks through
// the cut-out pixels of a shaped window.
#include <gtest/gtest.h>

#include "platform/ui_driver_win32.h"
#include "skin/memdc_win32.h"
#include "skin/region_win32.h"
#include "skin/skin_test_ids.h"

namespace pelmo {
namespace {

using namespace test;

int g_shapedClicks = 0;

LRESULT CALLBACK ShapedProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) ++g_shapedClicks;
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(w, msg, wp, lp);
}

HWND ShapedWindow(int x, int y) {
  static bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ShapedProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    wc.lpszClassName = L"PelmoShapedTest";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // Never hidden or destroyed during the run (see SharedHost).
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"PelmoShapedTest", L"", WS_POPUP, x, y,
                         10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(RegionFromBitmap, KeyPixelsAreCutOutAndNearMissesStay) {
  SIZE size{};
  HRGN region = RegionFromBitmap(IDB_TEST_SHAPED, kDialogKeyColour, &size);
  ASSERT_TRUE(region);
  EXPECT_EQ(size.cx, 120);
  EXPECT_EQ(size.cy, 80);
  EXPECT_FALSE(PtInRegion(region, 40, 20));  // the hole 40..79 x 20..59
  EXPECT_FALSE(PtInRegion(region, 79, 59));
  EXPECT_TRUE(PtInRegion(region, 80, 59));
  EXPECT_TRUE(PtInRegion(region, 39, 20));
  EXPECT_TRUE(PtInRegion(region, 5, 5));  // RGB(0, 64, 1)
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 119, 79));
  DeleteObject(region);
}

TEST(RegionFromBitmap, EveryCallHandsOverARegionOfItsOwn) {
  SIZE first{}, second{};
  HRGN a = RegionFromBitmap(IDB_TEST_SHAPED, kDialogKeyColour, &first);
  HRGN b = RegionFromBitmap(IDB_TEST_SHAPED, kDialogKeyColour, &second);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(EqualRgn(a, b));
  EXPECT_EQ(second.cx, 120);
  EXPECT_EQ(second.cy, 80);
  // What one owner does with its region (a window takes it and frees it)
  // reaches no other.
  OffsetRgn(a, 7, 7);
  DeleteObject(a);
  EXPECT_FALSE(PtInRegion(b, 40, 20));
  EXPECT_TRUE(PtInRegion(b, 0, 0));
  HRGN c = RegionFromBitmap(IDB_TEST_SHAPED, kDialogKeyColour, nullptr);
  ASSERT_TRUE(c);
  EXPECT_TRUE(EqualRgn(b, c));
  DeleteObject(b);
  DeleteObject(c);
  // The same picture with another cut-out colour is another outline: the
  // near miss at (5, 5) goes, the hole stays.
  HRGN other = RegionFromBitmap(IDB_TEST_SHAPED, RGB(0, 64, 1), nullptr);
  ASSERT_TRUE(other);
  EXPECT_FALSE(PtInRegion(other, 5, 5));
  EXPECT_TRUE(PtInRegion(other, 40, 20));
  DeleteObject(other);
}

TEST(RegionFromBitmap, PictureWithoutKeyIsItsRectangleAndMissingPictureIsNone) {
  SIZE size{};
  HRGN region = RegionFromBitmap(IDB_TEST_BUTTON_NORMAL, kDialogKeyColour, &size);
  ASSERT_TRUE(region);
  HRGN rect = CreateRectRgn(0, 0, 30, 20);
  EXPECT_TRUE(EqualRgn(region, rect));
  DeleteObject(rect);
  DeleteObject(region);
  EXPECT_EQ(RegionFromBitmap(4711, kDialogKeyColour, &size), nullptr);
  EXPECT_EQ(size.cx, 0);
  // A window asked to take a missing picture keeps its rectangle.
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(ShapeWindowFromBitmap(w, 4711));
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, none), ERROR);  // no region set
  DeleteObject(none);
  DestroyWindow(w);  // never shown: no wait
}

TEST(RegionFromBitmap, MoreThanOneBatchOfRunsIsUnitedIntoOneRegion) {
  // 201 x 40 pixels, every odd column the key colour: 101 runs per row, 4040
  // in all, more than the 3000 of one region request. The region must hold
  // every run of every batch, and no key pixel.
  const int w = 201, h = 40;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap && bits);
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * w + x] = (x % 2) ? 0x004000u : 0x00C83232u;  // 0x00RRGGBB
  GdiFlush();
  SIZE size{};
  HRGN region = RegionFromBitmapHandle(bitmap, kDialogKeyColour, &size);
  ASSERT_TRUE(region);
  EXPECT_EQ(size.cx, w);
  EXPECT_EQ(size.cy, h);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((PtInRegion(region, x, y) != FALSE) != (x % 2 == 0)) ++wrong;
  EXPECT_EQ(wrong, 0);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, w);
  EXPECT_EQ(box.bottom, h);
  DeleteObject(region);
  DeleteObject(bitmap);
}

TEST(OffScreenBuffer, DrawsInTargetCoordinatesAndCopiesBackOnce) {
  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(target, bitmap);
  RECT all{0, 0, 40, 40};
  FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(target, 12, 12, RGB(1, 2, 3));
  {
    RECT r{10, 10, 30, 30};
    CMyMemDC buffer(target, &r, true);
    ASSERT_TRUE(buffer.IsBuffered());
    EXPECT_EQ(GetPixel(buffer, 12, 12), RGB(1, 2, 3));  // copied background
    RECT inner{15, 15, 20, 20};
    FillRect(buffer, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(target, 16, 16), RGB(255, 255, 255));  // not yet on the target
  }
  EXPECT_EQ(GetPixel(target, 16, 16), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(target, 12, 12), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(target, 5, 5), RGB(255, 255, 255));
  {
    // Without copying, the buffer starts in the target's background colour.
    SetBkColor(target, RGB(9, 8, 7));
    RECT r{0, 0, 10, 10};
    CMyMemDC buffer(target, &r, false);
  }
  EXPECT_EQ(GetPixel(target, 5, 5), RGB(9, 8, 7));
  SelectObject(target, old);
  DeleteObject(bitmap);
  DeleteDC(target);
}

TEST(ShapedWindow, CutOutPixelsDoNotReceiveClicks) {
  HostDialog& host = SharedHost();
  // A button of the host lies under the shaped window's hole.
  HWND below = host.AddChild(L"BUTTON", BS_PUSHBUTTON, 100, 100, 200, 120, 1500, L"below");
  POINT origin = ScreenPoint(host.Handle(), 80, 80);
  static HWND shaped = ShapedWindow(origin.x, origin.y);
  ASSERT_TRUE(shaped);
  SetWindowPos(shaped, HWND_TOPMOST, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  if (!IsWindowVisible(shaped)) {
    ASSERT_TRUE(ShapeWindowFromBitmap(shaped, IDB_TEST_SHAPED));
    ShowWindow(shaped, SW_SHOWNOACTIVATE);
  }
  UpdateWindow(shaped);
  RECT r;
  GetWindowRect(shaped, &r);
  ASSERT_EQ(r.right - r.left, 120);
  ASSERT_EQ(r.bottom - r.top, 80);
  g_shapedClicks = 0;

  // In the hole: the button below gets the click.
  Click(shaped, 60, 40);
  ASSERT_TRUE(WaitFor([&] { return host.Commands(1500, BN_CLICKED) == 1; }, 3000, host.Handle()));
  EXPECT_EQ(g_shapedClicks, 0);
  // On the picture (also on the near-miss pixel): the shaped window.
  Click(shaped, 100, 10);
  ASSERT_TRUE(WaitFor([&] { return g_shapedClicks == 1; }, 3000, host.Handle()));
  Click(shaped, 5, 5);
  ASSERT_TRUE(WaitFor([&] { return g_shapedClicks == 2; }, 3000, host.Handle()));
  Observe(100, host.Handle());
  EXPECT_EQ(host.Commands(1500, BN_CLICKED), 1);
  (void)below;
  // Out of the way of later tests.
  SetWindowPos(shaped, HWND_BOTTOM, 900, 900, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  SharedHost();
}

}  // namespace
}  // namespace pelmo
