#pragma once
// COsdNoticeWindow: the companion's on-screen notice. A small dark plate in
// the application's colours near the lower right corner of the screen that
// shows one notice (a title and an optional detail line), stays for
// kNoticeHoldMs and fades out. It never takes the focus or the pointer: it is
// shown without activation, refuses activation by a click, and lets every
// click through to the window below (layered and transparent to input).

#include <windows.h>

#include "osd/osd_notice.h"
#include "platform/gdi_win32.h"

namespace pelmo {

class COsdNoticeWindow {
 public:
  static constexpr const wchar_t* kClassName = L"PelmoOsdNotice";

  COsdNoticeWindow() = default;
  ~COsdNoticeWindow();
  COsdNoticeWindow(const COsdNoticeWindow&) = delete;
  COsdNoticeWindow& operator=(const COsdNoticeWindow&) = delete;

  // Creates the window hidden.
  bool Create(HINSTANCE instance);
  // Shows the notice (replacing one that shows) and starts its fade timer.
  void Show(const Notice& notice);
  HWND Handle() const { return hwnd_; }
  bool Showing() const { return hwnd_ && IsWindowVisible(hwnd_); }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& client);
  SIZE Measure();
  void OnFadeTick();

  HWND hwnd_ = nullptr;
  Notice notice_;
  DWORD shownAt_ = 0;
  Font labelFont_, titleFont_, detailFont_;
};

}  // namespace pelmo
