#pragma once
// CEditEx: an edit that tells its parent when the Enter key is released in
// it, by posting WM_KEYUP with wParam 0 and lParam 0.

#include "platform/window_win32.h"

namespace pelmo {

class CEditEx : public SubclassedWindow {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_KEYUP && wParam == VK_RETURN) {
      if (HWND parent = Parent()) PostMessageW(parent, WM_KEYUP, 0, 0);
    }
    return Default(msg, wParam, lParam);
  }
};

}  // namespace pelmo
