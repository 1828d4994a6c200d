#include "settings/notify_win32.h"

namespace pelmo {

namespace {
const wchar_t* PropertyName() {
  static const std::wstring name(kPublishedWindowProperty.begin(), kPublishedWindowProperty.end());
  return name.c_str();
}
}  // namespace

void MarkWindowPublished(WindowValue window) {
  HWND hwnd = ValueToWindow(window);
  // Only a window of this process can be marked; the system drops the
  // property with the window.
  DWORD pid = 0;
  if (IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, &pid) && pid == GetCurrentProcessId()) {
    SetPropW(hwnd, PropertyName(), reinterpret_cast<HANDLE>(1));
  }
}

bool WindowPoster::IsPublishedWindow(WindowValue window) { return pelmo::IsOurWindow(ValueToWindow(window)); }

bool IsOurWindow(HWND window) {
  // Properties live with the window in the window manager, so another
  // process reads them too; a window made since under a reused handle
  // number does not have it.
  return window != nullptr && IsWindow(window) && GetPropW(window, PropertyName()) != nullptr;
}

HWND OurPublishedWindow(WindowValue value) {
  if (!IsPublishedHandle(value)) return nullptr;
  HWND window = ValueToWindow(value);
  return IsOurWindow(window) ? window : nullptr;
}

bool CPostMessagePoster::Post(WindowValue window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
  // Callers check the window first (IsOurWindow); a window that closed since
  // makes the post fail, and nobody is told, by design.
  return PostMessageW(ValueToWindow(window), message, wParam, lParam) != FALSE;
}

WindowPoster& PlatformPoster() {
  static CPostMessagePoster poster;
  return poster;
}

}  // namespace pelmo
