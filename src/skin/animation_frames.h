#pragma once
// Frame stepping of the animated picture. In hover mode the frames form two
// halves of equal length: the first half plays normally, the second while
// the pointer is over the picture.

namespace pelmo {

struct AnimationFrames {
  int count = 0;
  int current = -1;  // -1: no frames
  int start = 0;
  bool hoverMode = false;
  bool hovered = false;

  // One timer step.
  void Step();
  // The frame shown when starting (StartAnimation) or for a still picture
  // (ShowStill) of `index`: moved into the second half while hovered.
  int Shown(int index) const { return hoverMode && hovered ? index + count / 2 : index; }
  void MoveToSecondHalf() {
    if (current >= 0 && current < count / 2) current += count / 2;
  }
  void MoveToFirstHalf() {
    if (current >= count / 2) current -= count / 2;
  }
  bool SetStart(int index) {
    if (index < 0 || index >= count) return false;
    start = index;
    return true;
  }
};

}  // namespace pelmo
