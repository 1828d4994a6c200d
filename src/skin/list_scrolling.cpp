/*
 * Geometry of the skinned list's scroll bar, in the bar's client coordinates: hit tests for the
 * thumb and the arrow zones, turning a press and its release into a scroll command, and mapping
 * between scroll position and thumb top. The caller keeps the ScrollPress from PressScrollBar and
 * hands it back to ReleaseScrollBar. The thumb top from ScrollThumbTop or DragScrollThumb is what
 * the hit tests take.
 */
#include "skin/list_scrolling.h"

#include <cmath>

#include "platform/numeric.h"

namespace pelmo {
namespace {

// Half-open: the right and bottom edges are outside, so with the bar at left 0, x 17 misses it.
bool Inside(int left, int top, int right, int bottom, int x, int y) {
  return x >= left && x < right && y >= top && y < bottom;
}

bool InThumb(const ScrollBarClient& b, int t, int x, int y) {
  return Inside(b.left, t, b.left + kScrollBarWidth, t + kScrollThumbHeight, x, y);
}
bool InDownZone(const ScrollBarClient& b, int x, int y) {
  return Inside(b.left, b.bottom - kScrollDownZoneHeight, b.left + kScrollBarWidth, b.bottom, x, y);
}
bool InUpZone(const ScrollBarClient& b, int x, int y) {
  return Inside(b.left, b.top + kScrollUpZoneTop, b.left + kScrollBarWidth,
                b.top + kScrollUpZoneTop + kScrollUpZoneHeight, x, y);
}

}  // namespace

ScrollZone HitScrollZone(const ScrollBarClient& b, int t, int x, int y) {
  if (InThumb(b, t, x, y)) return ScrollZone::kThumb;
  if (InDownZone(b, x, y)) return ScrollZone::kDown;
  if (InUpZone(b, x, y)) return ScrollZone::kUp;
  return ScrollZone::kNone;
}

ScrollPress PressScrollBar(ScrollZone zone, bool* startRepeat) {
  ScrollPress p;
  *startRepeat = false;
  switch (zone) {
    case ScrollZone::kThumb:
      p.thumbDragged = true;
      p.startedOnThumb = true;
      break;
    case ScrollZone::kDown:
      p.downPressed = true;
      *startRepeat = true;
      break;
    case ScrollZone::kUp:
      p.upPressed = true;
      *startRepeat = true;
      break;
    case ScrollZone::kNone:
      break;
  }
  return p;
}

ScrollCommand ReleaseScrollBar(const ScrollBarClient& b, const ScrollPress& press, int t, int x, int y) {
  if (press.startedOnThumb) return ScrollCommand::kNone;
  // The arrow zones come before the thumb here: while an arrow is held the
  // repeat can slide the thumb under the pointer, and the release still
  // scrolls the line of the zone that was pressed.
  if (InUpZone(b, x, y)) return press.upPressed ? ScrollCommand::kLineUp : ScrollCommand::kNone;
  if (InDownZone(b, x, y)) return press.downPressed ? ScrollCommand::kLineDown : ScrollCommand::kNone;
  if (InThumb(b, t, x, y)) return ScrollCommand::kNone;
  return t < y ? ScrollCommand::kPageDown : ScrollCommand::kPageUp;
}

int ScrollThumbTop(const ScrollBarClient& b, int position, int limit) {
  int highest = b.Height() - kScrollThumbHeight;
  if (limit <= 0) return b.top;
  // Example: bar height 200 gives highest 175; with limit 35 the ratio is 5 pixels per row, so
  // position 7 puts the thumb top at 35.
  double ratio = static_cast<double>(highest) / limit;
  int t = TruncToInt(ratio * position);
  if (t > highest) t = highest;
  if (t < b.top) t = b.top;
  return t;
}

bool ScrollDragContinues(const ScrollBarClient& b, bool leftButtonDown, int x, int y) {
  if (!leftButtonDown) return false;
  return !(x < -kScrollDragSlack || x > b.right + kScrollDragSlack || y < -kScrollDragSlack ||
           y > b.bottom + kScrollDragSlack);
}

ScrollDragStep DragScrollThumb(const ScrollBarClient& b, int y, int position, int limit) {
  ScrollDragStep step;
  // The pointer holds the thumb's middle. With the ratio of 5 above, y 110 gives t 98, and 98 / 5
  // truncates to row 19; from position 7 that is 12 rows down.
  int t = y - kScrollThumbHeight / 2;
  int highest = b.Height() - kScrollThumbHeight;
  if (limit > 0 && highest > 0) {
    double ratio = static_cast<double>(highest) / limit;
    step.rows = TruncToInt(t / ratio) - position;
  }
  if (t > highest) t = highest;
  if (t < b.top) t = b.top;
  step.thumbTop = t;
  return step;
}

int WheelTargetRow(int delta, int top, int page, int count) {
  if (delta < 0) {
    // Summed in 64 bits so that top plus page cannot overflow. For top 10, page 8 and count 15,
    // target 18 is clamped to row 14.
    long long target = static_cast<long long>(top) + page;
    if (target >= count && count > 0) target = count - 1;
    return target >= count ? -1 : static_cast<int>(target);
  }
  if (delta > 0) return top - 1 < 0 ? 0 : top - 1;
  return top;
}

int ListScrollLimit(int count, int page) {
  // A page of zero or fewer rows counts as one: 10 rows with page 0 give limit 9.
  int limit = count - (page > 0 ? page : 1) ;
  // Windows keeps a full page in view: nothing scrolls when all rows fit.
  return limit > 0 ? limit : 0;
}

}  // namespace pelmo
