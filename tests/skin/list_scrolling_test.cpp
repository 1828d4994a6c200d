#include "skin/list_scrolling.h"

#include <gtest/gtest.h>

namespace pelmo {
namespace {

// A bar of the list's height 200: thumb 25 high, up zone 18..33, down zone 185..200.
const ScrollBarClient kBar{0, 0, 17, 200};

TEST(ListScrolling, ZonesOfTheBar) {
  struct Case {
    int thumbTop, x, y;
    ScrollZone zone;
  } cases[] = {
      {100, 5, 100, ScrollZone::kThumb}, {100, 5, 124, ScrollZone::kThumb}, {100, 5, 125, ScrollZone::kNone},
      {100, 5, 185, ScrollZone::kDown},  {100, 5, 199, ScrollZone::kDown},  {100, 5, 200, ScrollZone::kNone},
      {100, 5, 18, ScrollZone::kUp},     {100, 5, 32, ScrollZone::kUp},     {100, 5, 33, ScrollZone::kNone},
      {100, 5, 10, ScrollZone::kNone},  // the header's height above the up zone
      {100, 17, 100, ScrollZone::kNone},
      {20, 5, 25, ScrollZone::kThumb},   // the thumb wins over the up zone
  };
  for (auto c : cases) EXPECT_EQ(HitScrollZone(kBar, c.thumbTop, c.x, c.y), c.zone) << c.y;
}

TEST(ListScrolling, PressSetsOneFlagAndRepeatsOnlyInArrowZones) {
  bool repeat = true;
  ScrollPress p = PressScrollBar(ScrollZone::kDown, &repeat);
  EXPECT_TRUE(p.downPressed && repeat && !p.upPressed && !p.thumbDragged);
  p = PressScrollBar(ScrollZone::kUp, &repeat);
  EXPECT_TRUE(p.upPressed && repeat);
  p = PressScrollBar(ScrollZone::kThumb, &repeat);
  EXPECT_TRUE(p.thumbDragged && !repeat);
  p = PressScrollBar(ScrollZone::kNone, &repeat);
  EXPECT_FALSE(p.thumbDragged || p.upPressed || p.downPressed || repeat);
}

TEST(ListScrolling, ReleaseRules) {
  ScrollPress none, up, down, thumb;
  up.upPressed = true;
  down.downPressed = true;
  thumb.thumbDragged = thumb.startedOnThumb = true;
  struct Case {
    ScrollPress press;
    int y;
    ScrollCommand expected;
  } cases[] = {
      {up, 20, ScrollCommand::kLineUp},
      {down, 190, ScrollCommand::kLineDown},
      // Pressed elsewhere, released over an arrow: nothing.
      {none, 20, ScrollCommand::kNone},
      {none, 190, ScrollCommand::kNone},
      {up, 190, ScrollCommand::kNone},
      // Empty part: a page towards the release point (thumb at 100).
      {none, 150, ScrollCommand::kPageDown},
      {none, 50, ScrollCommand::kPageUp},
      {down, 150, ScrollCommand::kPageDown},
      {none, 110, ScrollCommand::kNone},  // on the thumb
      // A drag never ends in a page scroll, even off the bar.
      {thumb, 150, ScrollCommand::kNone},
      {thumb, 400, ScrollCommand::kNone},
  };
  for (auto c : cases) EXPECT_EQ(ReleaseScrollBar(kBar, c.press, 100, 5, c.y), c.expected) << c.y;
  // Released beside the bar, below the thumb: a page down.
  EXPECT_EQ(ReleaseScrollBar(kBar, none, 100, 40, 150), ScrollCommand::kPageDown);
}

TEST(ListScrolling, ReleaseLooksAtTheArrowZonesBeforeTheThumb) {
  // Holding an arrow lets the repeat slide the thumb under the pointer; the
  // release still scrolls the line of the zone it was pressed in. A press
  // picks the thumb first, a release the arrow zones first.
  ScrollPress none, up, down;
  up.upPressed = true;
  down.downPressed = true;
  // Thumb at 10 covers 10..34, over the up zone 18..32.
  EXPECT_EQ(HitScrollZone(kBar, 10, 5, 20), ScrollZone::kThumb);
  EXPECT_EQ(ReleaseScrollBar(kBar, up, 10, 5, 20), ScrollCommand::kLineUp);
  EXPECT_EQ(ReleaseScrollBar(kBar, none, 10, 5, 20), ScrollCommand::kNone);
  EXPECT_EQ(ReleaseScrollBar(kBar, none, 10, 5, 12), ScrollCommand::kNone);  // thumb only
  // Thumb at the bottom (175..199) covers the down zone 185..199.
  EXPECT_EQ(ReleaseScrollBar(kBar, down, 175, 5, 190), ScrollCommand::kLineDown);
  EXPECT_EQ(ReleaseScrollBar(kBar, none, 175, 5, 190), ScrollCommand::kNone);
  EXPECT_EQ(ReleaseScrollBar(kBar, up, 175, 5, 180), ScrollCommand::kNone);  // thumb only
}

TEST(ListScrolling, ThumbFollowsTheScrollPosition) {
  // Travel 175 over a limit of 35 rows: 5 pixels per row.
  EXPECT_EQ(ScrollThumbTop(kBar, 0, 35), 0);
  EXPECT_EQ(ScrollThumbTop(kBar, 7, 35), 35);
  EXPECT_EQ(ScrollThumbTop(kBar, 35, 35), 175);
  EXPECT_EQ(ScrollThumbTop(kBar, 99, 35), 175);  // never below the bar
  // All rows fit: the thumb stays at the top.
  EXPECT_EQ(ScrollThumbTop(kBar, 0, 0), 0);
  EXPECT_EQ(ScrollThumbTop(kBar, 3, 0), 0);
  // A bar shorter than the thumb keeps it at the top too.
  EXPECT_EQ(ScrollThumbTop(ScrollBarClient{0, 0, 17, 20}, 3, 10), 0);
}

TEST(ListScrolling, DragScrollsByRowsUnderThePointer) {
  // Pointer at y = 62: t = 50, 5 pixels per row -> row 10; from row 4 scroll 6.
  ScrollDragStep s = DragScrollThumb(kBar, 62, 4, 35);
  EXPECT_EQ(s.rows, 6);
  EXPECT_EQ(s.thumbTop, 50);
  s = DragScrollThumb(kBar, 500, 0, 35);
  EXPECT_EQ(s.thumbTop, 175);
  s = DragScrollThumb(kBar, -40, 3, 35);
  EXPECT_EQ(s.thumbTop, 0);
  EXPECT_LT(s.rows, 0);
  // Nothing to scroll.
  s = DragScrollThumb(kBar, 100, 0, 0);
  EXPECT_EQ(s.rows, 0);
}

TEST(ListScrolling, DragEndsWhenButtonUpOrFarOutside) {
  EXPECT_TRUE(ScrollDragContinues(kBar, true, 5, 100));
  EXPECT_TRUE(ScrollDragContinues(kBar, true, -50, 250));
  EXPECT_FALSE(ScrollDragContinues(kBar, false, 5, 100));
  EXPECT_FALSE(ScrollDragContinues(kBar, true, -51, 100));
  EXPECT_FALSE(ScrollDragContinues(kBar, true, 68, 100));
  EXPECT_FALSE(ScrollDragContinues(kBar, true, 5, 251));
}

TEST(ListScrolling, OneRowPerWheelStep) {
  struct Case {
    int delta, top, page, count, target;
  } cases[] = {
      {-120, 0, 10, 30, 10},   // the row below the page: one row down
      {-120, 20, 10, 30, 29},  // last page: the last row, already visible
      {-120, 25, 10, 30, 29},
      {120, 5, 10, 30, 4},
      {120, 0, 10, 30, 0},
      {0, 7, 10, 30, 7},
      {-120, 0, 10, 0, -1},  // an empty list
      {-240, 0, 10, 30, 10},  // a bigger delta is still one step
  };
  for (auto c : cases) EXPECT_EQ(WheelTargetRow(c.delta, c.top, c.page, c.count), c.target) << c.top;
}

TEST(ListScrolling, ScrollLimit) {
  EXPECT_EQ(ListScrollLimit(30, 10), 20);
  EXPECT_EQ(ListScrollLimit(5, 10), 0);
  EXPECT_EQ(ListScrollLimit(0, 10), 0);
  EXPECT_EQ(ListScrollLimit(3, 0), 2);
}

}  // namespace
}  // namespace pelmo
