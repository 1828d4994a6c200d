#pragma once
// COsdNoticeWindow: the companion's on-screen notice. A small dark plate in
// the application's colours near the lower right corner of the screen that
// shows one notice (a title and an optional detail line), stays for
// kNoticeHoldMs and fades out. It never takes the focus or the pointer: it is
// shown without activation, refuses activation by a click, and lets every
// click through to the window below (layered and transparent to input).

#include <windows.h>

#include <memory>
#include <string_view>

#include "companion/osd_notice.h"
#include "platform/gdi_win32.h"
#include "platform/window_win32.h"
#include "skin/text_fit_win32.h"

namespace pelmo {

class COsdNoticeWindow : public TopLevelWindow {
 public:
  static constexpr const wchar_t* kClassName = L"PelmoOsdNotice";

  COsdNoticeWindow() = default;
  COsdNoticeWindow(const COsdNoticeWindow&) = delete;
  COsdNoticeWindow& operator=(const COsdNoticeWindow&) = delete;

  // Creates the window hidden; the notices' words are drawn in face (the
  // language's own).
  bool Create(HINSTANCE instance, std::u16string_view face = u"Arial");
  // Shows the notice (replacing one that shows) and starts its fade timer.
  void Show(const Notice& notice);
  bool Showing() const { return Handle() && IsWindowVisible(Handle()); }

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client);
  SIZE Measure();
  void OnFadeTick();

  Notice notice_;
  DWORD shownAt_ = 0;
  Font labelFont_;
  std::unique_ptr<CGdiTextMeasure> title_, detail_;
};

}  // namespace pelmo
