#pragma once
// CAnimateHoverButton: a picture (attached to a static control) that cycles
// through consecutive bitmap resources on timer 0x7100. In hover mode the
// second half of the frames is shown while the pointer is over it.

#include <windows.h>

#include <vector>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"
#include "skin/animation_frames.h"

namespace pelmo {

class CAnimateHoverButton : public SubclassedWindow {
 public:
  ~CAnimateHoverButton() override;

  virtual void LoadFrames(int firstId, int count, bool hoverMode, int showCommand);
  virtual int ReloadFrames(int firstId, int count);
  virtual void StepFrame();
  virtual void StartAnimation(UINT periodMs, bool show);
  virtual void ShowStill(int index, bool show);
  virtual void SetStartFrame(int index);

  int FrameCount() const { return frames_.count; }
  int CurrentFrame() const { return frames_.current; }
  bool IsHovered() const { return frames_.hovered; }
  bool IsAnimating() const { return animating_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void DrawFrame(HDC dc);

 private:
  void FreeBitmaps();
  bool LoadBitmaps(int firstId);
  void Draw();

  std::vector<Bitmap> bitmaps_;
  AnimationFrames frames_;
  bool tracking_ = false;
  bool animating_ = false;
  UINT period_ = 0;
};

}  // namespace pelmo
