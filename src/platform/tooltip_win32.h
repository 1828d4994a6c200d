#pragma once
// A tooltip control for one window: the window is its only tool and covers
// its whole client area. The owner relays its mouse messages to it.

#include <windows.h>

#include <string>

namespace pelmo {

class Tooltip {
 public:
  Tooltip() = default;
  ~Tooltip() { Destroy(); }
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // Creates the control on first use (later calls only change the text),
  // sets the automatic delay to 2000 ms and activates or deactivates it.
  bool SetText(HWND tool, const wchar_t* text, bool activate);
  void Activate(bool on);
  // Hands a mouse message of the tool window to the control (TTM_RELAYEVENT).
  void Relay(HWND tool, UINT msg, WPARAM wParam, LPARAM lParam);
  // Shows the tip of `tool` at once, for a pointer already resting on it:
  // the control learns where the pointer is, and TTM_POPUP with no initial
  // delay (some comctl32 versions ignore TTM_POPUP and wait for the delay).
  void Popup(HWND tool);
  void Destroy();

  bool Exists() const { return control_ != nullptr; }
  HWND Handle() const { return control_; }
  const std::wstring& Text() const { return text_; }

 private:
  HWND control_ = nullptr;
  std::wstring text_;
};

}  // namespace pelmo
