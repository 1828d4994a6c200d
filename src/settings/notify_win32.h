#pragma once
// Window handles as the settings store keeps them, and the PostMessage poster.

#include <windows.h>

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

class CPostMessagePoster final : public WindowPoster {
 public:
  bool Post(WindowValue window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
};

inline bool PublishWindow(CRegistryStore& store, std::u16string_view handleName, HWND window) {
  return PublishWindow(store, handleName, WindowToValue(window));
}

}  // namespace pelmo
