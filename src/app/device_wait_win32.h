#pragma once
// CDeviceWaitView: what the window thread shows while it waits long for the
// mouse (a HID call on a worker that does not come back soon, at most the
// call limit). The program's windows stay painted, the busy animation plays
// and, after a couple of seconds, a line below it says what the program waits
// for. Nothing else runs meanwhile: input, timers and posted messages stay
// queued until the device call has ended, so no device work starts in the
// middle of another.

#include <windows.h>

#include <functional>

#include "device/clock.h"

namespace pelmo {

class COsdProgress;

class CDeviceWaitView final : public WaitObserver {
 public:
  // The line appears this long into a wait.
  static constexpr uint32_t kNoteAfterMs = 2000;

  // `mainWindow` gives the window the user works with: the animation and
  // the line show only while it is on screen.
  CDeviceWaitView(COsdProgress& progress, std::function<HWND()> mainWindow);
  ~CDeviceWaitView() override;
  CDeviceWaitView(const CDeviceWaitView&) = delete;
  CDeviceWaitView& operator=(const CDeviceWaitView&) = delete;

  // Inside a noticed wait: messages other threads send to this thread's
  // windows are delivered now, and must not start anything.
  bool Waiting() const { return waiting_; }
  HWND NoteWindow() const { return note_; }

  void StillWaiting(uint32_t elapsedMs) override;
  void WaitEnded() override;

 private:
  void StepAnimation();
  void ShowNote(uint32_t elapsedMs);

  COsdProgress& progress_;
  std::function<HWND()> mainWindow_;
  bool waiting_ = false;
  bool shown_ = false;            // this wait shows the animation
  bool progressWasShown_ = false;  // a transfer showed it before the wait
  HWND note_ = nullptr;
  uint32_t noteSeconds_ = 0;
};

}  // namespace pelmo
