// The busy animation window: frames, outline, placement and timer.
#include <gtest/gtest.h>

#include "osd/osd_progress.h"
#include "osd/osd_progress_win32.h"
#include "platform/ui_driver_win32.h"

namespace pelmo {
namespace {

using namespace test;

// Width of the window's region: the grey columns of the test frame shown.
int RegionWidth(HWND w) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  int type = GetWindowRgn(w, region);
  RECT box{};
  GetRgnBox(region, &box);
  DeleteObject(region);
  return type == NULLREGION ? 0 : box.right - box.left;
}

int RegionType(HWND w) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  int type = GetWindowRgn(w, region);
  DeleteObject(region);
  return type;
}

// One window for the whole program: under Wine without a window manager a
// window that was shown takes two seconds to hide at the end.
COsdProgress& Osd() {
  static COsdProgress* osd = [] {
    auto* o = new COsdProgress;
    EXPECT_TRUE(o->Create(kOsdProgressFrames.data(), int(kOsdProgressFrames.size())));
    return o;
  }();
  return *osd;
}

TEST(OsdProgress, CreatedHiddenLayeredTopmostWithoutTaskbarButton) {
  COsdProgress& osd = Osd();
  HWND w = osd.Handle();
  ASSERT_TRUE(w);
  EXPECT_EQ(osd.FrameCount(), 17);
  LONG ex = GetWindowLongW(w, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & (WS_CAPTION | WS_BORDER));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 220);
  EXPECT_EQ(flags, DWORD(LWA_ALPHA));
  // A window made now is hidden until it is asked to show, and no frame is
  // current yet.
  auto* fresh = new COsdProgress;  // left to the end of the process (see Osd)
  ASSERT_TRUE(fresh->Create(kOsdProgressFrames.data(), int(kOsdProgressFrames.size())));
  EXPECT_FALSE(IsWindowVisible(fresh->Handle()));
  EXPECT_EQ(fresh->CurrentFrame(), -1);
}

TEST(OsdProgress, ShowCentredShowsFrameZeroInTheMiddleOfTheScreen) {
  COsdProgress& osd = Osd();
  ASSERT_TRUE(osd.ShowCentred());
  HWND w = osd.Handle();
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(osd.CurrentFrame(), 0);
  EXPECT_EQ(RegionWidth(w), 1);  // frame 405: one grey column, the rest cut out
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 30);
  EXPECT_EQ(r.bottom - r.top, 10);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 30) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 10) / 2);
  EXPECT_NE(GetForegroundWindow(), w);  // a busy indicator takes no focus
}

TEST(OsdProgress, SeventeenthTickShowsFrameZeroAgain) {
  COsdProgress& osd = Osd();
  ASSERT_TRUE(osd.ShowCentred());
  HWND w = osd.Handle();
  std::vector<int> widths;
  for (int tick = 1; tick <= 17; ++tick) {
    SendMessageW(w, WM_TIMER, kOsdTimerId, 0);
    EXPECT_EQ(osd.CurrentFrame(), tick % 17);
    widths.push_back(RegionWidth(w));
    EXPECT_TRUE(IsWindowVisible(w));
  }
  // Frame ids 406..416, 416, 417..420, then 405 again.
  std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 14, 15, 16, 1};
  EXPECT_EQ(widths, expected);
  // Frames 11 and 12 are the same picture.
  EXPECT_EQ(widths[10], widths[11]);
}

TEST(OsdProgress, TheTimerAnimatesEveryHundredMilliseconds) {
  COsdProgress& osd = Osd();
  ASSERT_TRUE(osd.ShowAnimated());
  DWORD start = GetTickCount();
  ASSERT_TRUE(WaitFor([&] { return osd.CurrentFrame() >= 3; }, 5000));
  // Three ticks take at least about 300 ms (timers may be late, never early).
  EXPECT_GE(GetTickCount() - start, 250u);
  osd.Hide();
  int stopped = osd.CurrentFrame();
  Observe(300);
  EXPECT_EQ(osd.CurrentFrame(), stopped);
  // Hidden windows are left alone: show it again for the next test.
  ASSERT_TRUE(osd.ShowCentred());
  EXPECT_EQ(osd.CurrentFrame(), 0);
}

TEST(OsdProgress, BadFramesChangeNothing) {
  COsdProgress& osd = Osd();
  ASSERT_TRUE(osd.ShowCentred());
  ASSERT_TRUE(osd.ShowFrame(5));
  EXPECT_FALSE(osd.ShowFrame(17));
  EXPECT_FALSE(osd.ShowFrame(-1));
  EXPECT_EQ(osd.CurrentFrame(), 5);
  EXPECT_EQ(RegionWidth(osd.Handle()), 6);

  // A list whose picture does not load, and no list at all.
  static COsdProgress missing;
  const int ids[] = {4321};
  ASSERT_TRUE(missing.Create(ids, 1));
  EXPECT_FALSE(missing.ShowFrame(0));
  EXPECT_FALSE(missing.ShowCentred());
  EXPECT_FALSE(IsWindowVisible(missing.Handle()));
  static COsdProgress empty;
  ASSERT_TRUE(empty.Create(nullptr, 0));
  EXPECT_FALSE(empty.ShowCentred());
  EXPECT_EQ(empty.CurrentFrame(), -1);
}

TEST(OsdProgress, ATickOntoAPictureThatDoesNotLoadLeavesTheWindowAsItWas) {
  // Frame 1 has no picture: a tick onto it changes neither the frame, nor
  // the outline, nor whether the window shows.
  static COsdProgress* gap = new COsdProgress;
  const int ids[] = {405, 4321};
  ASSERT_TRUE(gap->Create(ids, 2));
  ASSERT_TRUE(gap->ShowCentred());
  HWND w = gap->Handle();
  SendMessageW(w, WM_TIMER, kOsdTimerId, 0);
  EXPECT_EQ(gap->CurrentFrame(), 0);
  EXPECT_EQ(RegionWidth(w), 1);
  EXPECT_TRUE(IsWindowVisible(w));
  gap->Hide();
  SendMessageW(w, WM_TIMER, kOsdTimerId, 0);
  EXPECT_FALSE(IsWindowVisible(w));  // no show either
  EXPECT_EQ(RegionWidth(w), 1);
}

TEST(OsdProgress, AllGreenFrameGivesAnEmptyRegion) {
  static COsdProgress green;
  const int ids[] = {499};
  ASSERT_TRUE(green.Create(ids, 1));
  ASSERT_TRUE(green.ShowFrame(0));
  EXPECT_EQ(RegionType(green.Handle()), NULLREGION);
  // A tick with one frame wraps to the same frame.
  SendMessageW(green.Handle(), WM_TIMER, kOsdTimerId, 0);
  EXPECT_EQ(green.CurrentFrame(), 0);
}

}  // namespace
}  // namespace pelmo
