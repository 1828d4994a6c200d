#pragma once
// COsdProgress: the busy indicator. A borderless, slightly transparent,
// always-on-top window in the middle of the screen that plays the frame
// pictures while the main window reads or writes large parts of the mouse's
// memory. Each frame gives the window its outline: pure green is cut out.

#include <windows.h>

#include <vector>

#include "platform/gdi_win32.h"
#include "platform/window_win32.h"

namespace pelmo {

class COsdProgress : public TopLevelWindow {
 public:
  // module null: the resource module. overlayId: a picture drawn centred on
  // every frame (0: none).
  explicit COsdProgress(HINSTANCE module = nullptr, int overlayId = 0);
  ~COsdProgress();
  COsdProgress(const COsdProgress&) = delete;
  COsdProgress& operator=(const COsdProgress&) = delete;

  // Keeps a copy of the frame numbers and creates the window hidden.
  bool Create(const int* frames, int count);
  // Frame 0, centred on the primary screen, shown; the animation timer is
  // stopped. False when the frame cannot be shown.
  bool ShowCentred();
  // ShowCentred, then the 100 ms animation timer.
  bool ShowAnimated();
  void Hide();
  // Makes `index` the current frame: picture, outline, redraw. False for a
  // bad index, no frame list or a picture that does not load (nothing
  // changes then).
  bool ShowFrame(int index);

  int CurrentFrame() const { return current_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  SIZE FrameSize() const { return size_; }

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc);

  HINSTANCE module_;
  int overlayId_;
  std::vector<int> frames_;
  int current_ = -1;
  Bitmap bitmap_;
  Bitmap overlay_;
  SIZE size_{0, 0};
};

}  // namespace pelmo
