#include "settings/notify_win32.h"

namespace pelmo {

bool CPostMessagePoster::Post(WindowValue window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
  // A handle left behind by a program that ended names no window; the post
  // then fails and nobody is told, by design.
  return PostMessageW(ValueToWindow(window), message, wParam, lParam) != FALSE;
}

WindowPoster& PlatformPoster() {
  static CPostMessagePoster poster;
  return poster;
}

}  // namespace pelmo
