#include "skin/animation_frames.h"

namespace pelmo {

void AnimationFrames::Step() {
  if (count <= 0 || current < 0) return;
  if (!hoverMode) {
    current = current < count - 1 ? current + 1 : start;
  } else if (hovered) {
    MoveToSecondHalf();
    current = current < count - 1 ? current + 1 : count / 2 + start;
  } else {
    MoveToFirstHalf();
    current = current < count / 2 - 1 ? current + 1 : start;
  }
  // A start frame beyond the half it is used in must not point past the end.
  if (current >= count) current = count - 1;
}

}  // namespace pelmo
