#pragma once
// The main window's icon in the notification area, with menu 804 ("Show",
// "Exit"). It is there while the main window is hidden, so that a hidden
// window can be brought back or the program ended; a double click shows the
// window. When the companion display program runs (a live window published
// as `OSD Handle`), its icon serves and this one stays away: one product, one
// icon.

#include <windows.h>

#include "platform/handle_win32.h"

namespace pelmo {

class CRegistryStore;

// True when `OSD Handle` names a window that exists now.
bool CompanionWindowRuns(CRegistryStore& store);

class CNotifyIcon {
 public:
  // The message the icon sends to its owner (lParam: the mouse message).
  static constexpr UINT kCallbackMessage = WM_APP + 0x41;
  static constexpr UINT kIconId = 1;

  CNotifyIcon() = default;
  ~CNotifyIcon() { Remove(); }
  CNotifyIcon(const CNotifyIcon&) = delete;
  CNotifyIcon& operator=(const CNotifyIcon&) = delete;

  // Adds the icon for `owner` (once; later calls only refresh the tip).
  bool Add(HWND owner, HICON icon, const wchar_t* tip);
  void Remove();
  bool IsShown() const { return shown_; }
  // After Explorer restarts (the "TaskbarCreated" message) an icon that was
  // shown is added again.
  void Restore();
  static UINT TaskbarCreatedMessage();

  // The callback: a double click posts "Show" to the owner, a right click
  // opens menu 804 and posts the chosen command. True when handled.
  bool OnCallback(LPARAM mouseMessage);

 private:
  void ShowMenu();

  HWND owner_ = nullptr;
  HICON icon_ = nullptr;  // the owner's; not destroyed here
  wchar_t tip_[128] = {};
  bool shown_ = false;
};

}  // namespace pelmo
