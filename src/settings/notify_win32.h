#pragma once
// Window handles as the settings store keeps them, and the PostMessage poster.

#include <windows.h>

#include <string>
#include <string_view>

#include "settings/notify.h"

namespace pelmo {

// Window handles are 32-bit significant on 64-bit Windows; a stored value is
// sign-extended back, so -1 stays -1.
inline WindowValue WindowToValue(HWND window) {
  return static_cast<WindowValue>(reinterpret_cast<intptr_t>(window));
}
inline HWND ValueToWindow(WindowValue value) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

// A wide literal and a contract text are the same characters (for the copies
// Windows APIs need as wchar_t).
constexpr bool SameText(const wchar_t* wide, std::u16string_view text) {
  size_t i = 0;
  for (; wide[i] != 0; ++i) {
    if (i >= text.size() || static_cast<char16_t>(wide[i]) != text[i]) return false;
  }
  return i == text.size();
}

// A live window that one of our programs published (it carries
// kPublishedWindowProperty). Every handle read from the per-user key goes
// through this before it is posted to or closed.
bool IsOurWindow(HWND window);
// The window a stored value names when it is one of ours, else nullptr.
HWND OurPublishedWindow(WindowValue value);

class CPostMessagePoster final : public WindowPoster {
 public:
  bool Post(WindowValue window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
};

inline bool PublishWindow(CRegistryStore& store, std::u16string_view handleName, HWND window) {
  return PublishWindow(store, handleName, WindowToValue(window));
}

}  // namespace pelmo
