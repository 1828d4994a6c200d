// The bitmap slider under real mouse and keyboard input.
#include <gtest/gtest.h>

#include "platform/ui_driver_win32.h"
#include "skin/bitmap_slider_win32.h"
#include "skin/skin_test_ids.h"

namespace pelmo {
namespace {

using namespace test;

constexpr int kSliderId = 1806;
constexpr int kButtonId = 1001;
// The slider sits at (20, 20) of the host; its channel is 200 x 20 and its
// thumb 10 wide: the thumb centre travels from 5 to 195 (U = 190).
constexpr int kLeft = 20, kTop = 20;

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HWND s = host.AddChild(L"STATIC", SS_LEFT, kLeft, kTop, 50, 10, kSliderId);
    button = host.AddChild(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 20, 100, 80, 24, kButtonId, L"Next");
    ASSERT_TRUE(slider.Attach(s));
    ASSERT_TRUE(slider.SetChannelBitmaps(IDB_TEST_CHANNEL_H, IDB_TEST_CHANNEL_H));
    ASSERT_TRUE(slider.SetThumbBitmaps(IDB_TEST_THUMB_H, IDB_TEST_THUMB_H, RGB(255, 0, 255)));
    slider.minimum = 0;
    slider.maximum = 100;
    slider.position = 50;
    slider.Redraw();
    RECT r;
    GetWindowRect(s, &r);
    ASSERT_EQ(r.right - r.left, 200);  // sized to the channel
    ASSERT_TRUE(MoveMouseTo(host.Handle(), 300, 300));
    Observe(50, host.Handle());
    host.Clear();
  }
  void TearDown() override {
    LeftButton(false);
    // The windows go first; each skinned object drops its subclass at the
    // window's last message and then has nothing left to undo.
    SharedHost();
  }
  // Point on the slider at pixel x of its axis, in the middle of its height.
  void Press(int x) {
    ASSERT_TRUE(MoveMouseTo(slider.Handle(), x, 10));
    LeftButton(true);
    ASSERT_TRUE(WaitFor([&] { return slider.IsDragging(); }, 5000, host.Handle()));
  }
  void Release() {
    LeftButton(false);
    ASSERT_TRUE(WaitFor([&] { return host.Count(kWmSliderChanged) > 0; }, 5000, host.Handle()));
  }
  std::vector<LPARAM> Positions(UINT msg) {
    std::vector<LPARAM> out;
    for (auto& r : host.Of(msg)) {
      EXPECT_EQ(r.wParam, WPARAM(kSliderId));
      out.push_back(r.lParam);
    }
    return out;
  }

  HostDialog& host = SharedHost();
  CBitmapSliderEx2 slider;
  HWND button = nullptr;
};

TEST_F(SliderTest, PressNearTheThumbStartsADragWithoutAJump) {
  // Position 50 is drawn at pixel 100; a press 3 pixels right of it is on the thumb.
  Press(103);
  Observe(100, host.Handle());
  EXPECT_EQ(slider.position, 50);
  Release();
  EXPECT_EQ(Positions(kWmSliderPressed), std::vector<LPARAM>{50});
  EXPECT_TRUE(Positions(kWmSliderMoving).empty());
  EXPECT_EQ(Positions(kWmSliderChanged), std::vector<LPARAM>{50});
  // Dragging keeps the offset: moving the pointer 19 pixels moves the centre 19.
  Press(103);
  ASSERT_TRUE(MoveMouseTo(slider.Handle(), 122, 10));
  ASSERT_TRUE(WaitFor([&] { return slider.position != 50; }, 5000, host.Handle()));
  // Centre 119: trunc(119 / 190 * 100) = 62.
  EXPECT_EQ(slider.position, 62);
  Release();
}

TEST_F(SliderTest, PressFarFromTheThumbJumpsTheCentreToThePointer) {
  Press(150);
  Release();
  // Pressed reports the old position, moving the new one: trunc(150 / 190 * 100) = 78.
  EXPECT_EQ(Positions(kWmSliderPressed), std::vector<LPARAM>{50});
  // Position 78 is drawn at another pixel than 150, so a late mouse move at
  // the same point (a loaded machine delivers one now and then) reports 78
  // again; whatever arrives must be 78.
  const std::vector<LPARAM> moving = Positions(kWmSliderMoving);
  ASSERT_FALSE(moving.empty());
  for (LPARAM p : moving) EXPECT_EQ(p, 78);
  EXPECT_EQ(Positions(kWmSliderChanged), std::vector<LPARAM>{78});
  // The pressed report came before the moving one.
  ASSERT_GE(host.log.size(), 2u);
  EXPECT_EQ(host.log[0].msg, kWmSliderPressed);
  EXPECT_EQ(host.log[1].msg, kWmSliderMoving);
}

TEST_F(SliderTest, DragPastBothEndsStopsAtTheEndsOfTheTravel) {
  Press(100);
  ASSERT_TRUE(MoveMouseTo(slider.Handle(), 260, 10));
  ASSERT_TRUE(WaitFor([&] { return slider.position == 100; }, 5000, host.Handle()));
  EXPECT_EQ(slider.ValueToPixel(slider.position), 195);
  ASSERT_TRUE(MoveMouseTo(slider.Handle(), -60, 10));
  ASSERT_TRUE(WaitFor([&] { return slider.position == 0; }, 5000, host.Handle()));
  EXPECT_EQ(slider.ValueToPixel(slider.position), 5);
  Release();
  EXPECT_EQ(Positions(kWmSliderChanged), std::vector<LPARAM>{0});
  for (LPARAM p : Positions(kWmSliderMoving)) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
}

TEST_F(SliderTest, HorizontalSliderShowsItsMaximumHalfAThumbEarly) {
  // Centre 190 is half a thumb before the end (195), yet already the maximum.
  Press(100);
  ASSERT_TRUE(MoveMouseTo(slider.Handle(), 190, 10));
  ASSERT_TRUE(WaitFor([&] { return slider.position == 100; }, 5000, host.Handle()));
  Release();
}

COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

TEST_F(SliderTest, ThumbIsDrawnAtItsPositionAndLeavesNoTrace) {
  const COLORREF kThumb = RGB(220, 40, 40), kGroove = RGB(90, 90, 90);
  UpdateWindow(slider.Handle());
  // Position 50: centre 100; the channel's white is transparent.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(slider.Handle(), 100, 10) == kThumb; }, 3000, host.Handle()));
  EXPECT_EQ(PixelOf(slider.Handle(), 150, 10), kGroove);
  EXPECT_NE(PixelOf(slider.Handle(), 150, 2), RGB(255, 255, 255));
  slider.SetPosition(80);  // centre 5 + 152 = 157
  UpdateWindow(slider.Handle());
  EXPECT_TRUE(WaitFor([&] { return PixelOf(slider.Handle(), 157, 10) == kThumb; }, 3000, host.Handle()));
  // The old place shows the groove again, not a ghost of the thumb.
  EXPECT_EQ(PixelOf(slider.Handle(), 100, 10), kGroove);
}

TEST_F(SliderTest, PicturesThatDoNotLoadChangeNothingAndIdZeroClears) {
  const COLORREF kThumb = RGB(220, 40, 40);
  // A call with one good and one missing picture keeps nothing of either:
  // the slider keeps its horizontal channel and thumb.
  EXPECT_FALSE(slider.SetChannelBitmaps(4242, 0));
  EXPECT_FALSE(slider.SetChannelBitmaps(IDB_TEST_CHANNEL_V, 4242));
  EXPECT_EQ(slider.Width(), 200);
  EXPECT_EQ(slider.Height(), 20);
  RECT r;
  GetWindowRect(slider.Handle(), &r);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_FALSE(slider.SetThumbBitmaps(4242, 0, RGB(255, 0, 255)));
  EXPECT_FALSE(slider.SetThumbBitmaps(IDB_TEST_THUMB_V, 4242, RGB(255, 0, 255)));
  EXPECT_EQ(slider.ThumbSize().cx, 10);
  EXPECT_EQ(slider.ThumbSize().cy, 20);
  slider.Redraw();
  UpdateWindow(slider.Handle());
  EXPECT_TRUE(WaitFor([&] { return PixelOf(slider.Handle(), 100, 10) == kThumb; }, 3000, host.Handle()));
  // Id 0 clears the pair and succeeds.
  EXPECT_TRUE(slider.SetThumbBitmaps(0, 0, 0));
  EXPECT_EQ(slider.ThumbSize().cx, 0);
  EXPECT_TRUE(slider.SetChannelBitmaps(0, 0));
  slider.Redraw();
  UpdateWindow(slider.Handle());
  EXPECT_TRUE(WaitFor([&] { return PixelOf(slider.Handle(), 100, 10) != kThumb; }, 3000, host.Handle()));
}

TEST_F(SliderTest, VerticalSliderMapsFromTheTopWithTheThumbCentred) {
  CBitmapSliderEx2 vertical;
  HWND v = host.AddChild(L"STATIC", 0, 300, 20, 10, 10, 1821);
  ASSERT_TRUE(vertical.Attach(v));
  ASSERT_TRUE(vertical.SetChannelBitmaps(IDB_TEST_CHANNEL_V, 0));
  ASSERT_TRUE(vertical.SetThumbBitmaps(IDB_TEST_THUMB_V, 0, kThumbKeyFromCorner));
  vertical.vertical = true;
  vertical.minimum = 0;
  vertical.maximum = 260;
  vertical.position = 1;
  vertical.Redraw();
  // Centre travel 5..195 (U = 190); a press at y = 100: (100 - 5) / 190 * 260 = 130.
  ASSERT_TRUE(MoveMouseTo(v, 10, 100));
  LeftButton(true);
  LeftButton(false);
  ASSERT_TRUE(WaitFor([&] { return host.Count(kWmSliderChanged) == 1; }, 3000, host.Handle()));
  EXPECT_EQ(vertical.position, 130);
  auto moving = host.Of(kWmSliderMoving);
  ASSERT_EQ(moving.size(), 1u);
  EXPECT_EQ(moving[0].wParam, WPARAM(1821));
  EXPECT_EQ(moving[0].lParam, 130);
}

TEST_F(SliderTest, HomeAtTheMinimumStillReports) {
  slider.position = 0;
  SetFocus(slider.Handle());
  ASSERT_TRUE(WaitFor([&] { return slider.HasFocus(); }, 5000, host.Handle()));
  Tap(VK_HOME);
  ASSERT_TRUE(WaitFor([&] { return host.Count(kWmSliderChanged) == 1; }, 5000, host.Handle()));
  EXPECT_EQ(Positions(kWmSliderChanged), std::vector<LPARAM>{0});
  Tap(VK_RIGHT);
  Tap(VK_NEXT);
  Tap(VK_END);
  Tap(VK_LEFT);
  ASSERT_TRUE(WaitFor([&] { return host.Count(kWmSliderChanged) == 5; }, 5000, host.Handle()));
  EXPECT_EQ(Positions(kWmSliderChanged), (std::vector<LPARAM>{0, 1, 21, 100, 99}));
  // The arrows went to the slider, not to the dialog's focus movement.
  EXPECT_EQ(GetFocus(), slider.Handle());
}

TEST_F(SliderTest, TabIsNotClaimedSoTheFocusMovesOn) {
  SetFocus(slider.Handle());
  ASSERT_TRUE(WaitFor([&] { return slider.HasFocus(); }, 5000, host.Handle()));
  Tap(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == button; }, 5000, host.Handle()));
  EXPECT_FALSE(slider.HasFocus());
  EXPECT_EQ(host.Count(kWmSliderChanged), 0);
}

TEST_F(SliderTest, DisabledSliderIgnoresMouseAndKeys) {
  slider.enabled = false;
  ASSERT_TRUE(MoveMouseTo(slider.Handle(), 150, 10));
  LeftButton(true);
  LeftButton(false);
  SetFocus(slider.Handle());
  Tap(VK_HOME);
  Observe(300, host.Handle());
  EXPECT_EQ(slider.position, 50);
  EXPECT_EQ(host.Count(kWmSliderPressed) + host.Count(kWmSliderChanged) + host.Count(kWmSliderMoving), 0);
}

}  // namespace
}  // namespace pelmo
