#pragma once
// Arithmetic of the skinned list and its own vertical scroll bar: the zones
// of the bar, what a press and a release do, where the thumb sits, and which
// row one wheel step makes visible.

namespace pelmo {

inline constexpr int kScrollBarWidth = 17;
inline constexpr int kScrollThumbHeight = 25;
inline constexpr int kListHeaderHeight = 18;
// The up zone starts below the list's header, the height of which it skips.
inline constexpr int kScrollUpZoneTop = 18;
inline constexpr int kScrollUpZoneHeight = 15;
inline constexpr int kScrollDownZoneHeight = 15;
// A thumb drag ends when the pointer strays this far outside the bar.
inline constexpr int kScrollDragSlack = 50;
// Row height of the macro editor's list; the drag uses the list's real one.
inline constexpr int kListRowScrollPixels = 17;

enum class ScrollZone { kNone, kThumb, kDown, kUp };
enum class ScrollCommand { kNone, kLineUp, kLineDown, kPageUp, kPageDown };

struct ScrollBarClient {
  int left = 0, top = 0, right = 0, bottom = 0;  // client rectangle of the bar
  int Height() const { return bottom - top; }
};

// Which zone a client point is in; the thumb wins over the arrow zones.
ScrollZone HitScrollZone(const ScrollBarClient& bar, int thumbTop, int x, int y);

// The state of a press held on the bar.
struct ScrollPress {
  bool upPressed = false;
  bool downPressed = false;
  bool thumbDragged = false;
  bool startedOnThumb = false;  // the press began on the thumb
};

// The press: which flag it sets, and whether the repeat timer starts.
ScrollPress PressScrollBar(ScrollZone zone, bool* startRepeat);

// What the release at (x, y) sends to the list. An arrow zone scrolls a line
// only when the press began in that same zone (the arrow zones are looked at
// before the thumb, which may lie over them); the thumb sends nothing; the
// rest of the bar pages towards the release point. A press that began on
// the thumb (a drag) ends without any scroll, wherever it is released.
ScrollCommand ReleaseScrollBar(const ScrollBarClient& bar, const ScrollPress& press, int thumbTop,
                               int x, int y);

// Thumb top for the list's scroll position; `limit` is the list's scroll
// limit (rows that can scroll out of view). A list whose rows all fit keeps
// the thumb at the top.
int ScrollThumbTop(const ScrollBarClient& bar, int scrollPosition, int limit);

// During a thumb drag: whether the drag goes on at pointer (x, y).
bool ScrollDragContinues(const ScrollBarClient& bar, bool leftButtonDown, int x, int y);

// During a thumb drag: the rows the list has to scroll (positive: down) for
// the pointer at y, and the new thumb top. No rows when nothing can scroll.
struct ScrollDragStep {
  int rows = 0;
  int thumbTop = 0;
};
ScrollDragStep DragScrollThumb(const ScrollBarClient& bar, int y, int scrollPosition, int limit);

// The rows one wheel step concerns: the row to make visible, or -1 for
// nothing. A step down targets the row below the page (at most the last
// row), a step up the row above the top one (at least row 0).
int WheelTargetRow(int wheelDelta, int topRow, int rowsPerPage, int rowCount);

// The list's scroll limit for its row count and full rows per page.
int ListScrollLimit(int rowCount, int rowsPerPage);

}  // namespace pelmo
