/*
 * Keeps Pelmo's notification-area icon in step with the shell and turns its mouse events into
 * commands for the owner window. Add, Remove and Restore share `shown_`, along with the stored
 * owner, icon and tip. Remove and Restore do nothing until an Add has succeeded. The shell sends
 * mouse events to the owner as `kCallbackMessage`. The owner passes them to OnCallback, which
 * posts WM_COMMAND back to the owner, either directly or through the popup menu.
 * CompanionWindowRuns lets callers leave the icon out while the companion's window is alive.
 */
#include "app/notify_icon_win32.h"

#include <shellapi.h>

#include "main_window_ids.h"
#include "platform/text.h"
#include "platform/window_win32.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"
#include "settings/ui_texts.h"

namespace pelmo {

bool CompanionWindowRuns(CRegistryStore& store) {
  // Opens the store only if it is not open yet; a store that cannot be opened counts as no
  // companion.
  if (!store.IsOpen() && !store.Open()) return false;
  const int32_t value = store.ReadNumber(kOsdHandle);
  // A published value whose window has since closed fails IsWindow, so a stale value left in the
  // store does not count.
  return IsPublishedHandle(value) && IsWindow(ValueToWindow(value)) != FALSE;
}

UINT CNotifyIcon::TaskbarCreatedMessage() {
  // Registered once, on the first call; later calls return the same id.
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

bool CNotifyIcon::Add(HWND owner, HICON icon, const wchar_t* tip) {
  owner_ = owner;
  icon_ = icon;
  // Kept so Restore can add the icon again; lstrcpynW cuts a longer tip to 127 characters plus the
  // terminator.
  lstrcpynW(tip_, tip ? tip : L"", static_cast<int>(std::size(tip_)));
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  lstrcpynW(data.szTip, tip_, static_cast<int>(std::size(data.szTip)));
  if (shown_) return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  // Only a successful add sets `shown_`, so after a failure Remove and Restore do nothing.
  shown_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return shown_;
}

void CNotifyIcon::Remove() {
  if (!shown_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = kIconId;
  // The owner and id alone name the icon; `shown_` is cleared even if the shell reports a failure.
  Shell_NotifyIconW(NIM_DELETE, &data);
  shown_ = false;
}

void CNotifyIcon::Restore() {
  if (!shown_) return;
  // Cleared first so that Add sends NIM_ADD rather than NIM_MODIFY, because the restarted shell no
  // longer has the icon.
  shown_ = false;
  Add(owner_, icon_, tip_);
}

bool CNotifyIcon::OnCallback(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDBLCLK:
      PostMessageW(owner_, WM_COMMAND, IDM_SHOW, 0);
      return true;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      ShowMenu();
      return true;
    default:
      // Any other mouse message returns false, so the caller can pass it on.
      return false;
  }
}

void CNotifyIcon::ShowMenu() {
  Menu menu(LoadMenuW(ResourceModule(), MAKEINTRESOURCEW(IDM_NOTIFY_MENU)));
  HMENU popup = menu ? GetSubMenu(menu.Get(), 0) : nullptr;
  // No menu resource or no first submenu means no menu is shown.
  if (!popup) return;
  // The template's words are English; the language's own replace them.
  ModifyMenuW(popup, IDM_SHOW, MF_BYCOMMAND | MF_STRING, IDM_SHOW,
              ToWide(UiTexts().Label(UiLabel::kTrayShow)).c_str());
  ModifyMenuW(popup, IDM_EXIT, MF_BYCOMMAND | MF_STRING, IDM_EXIT,
              ToWide(UiTexts().Label(UiLabel::kTrayExit)).c_str());
  // Shows "Show" in bold as the default, matching the double-click action.
  SetMenuDefaultItem(popup, IDM_SHOW, FALSE);
  POINT at{};
  GetCursorPos(&at);
  // The owner must be the foreground window, or the menu does not close when
  // the user clicks elsewhere; the WM_NULL afterwards lets it close at once.
  SetForegroundWindow(owner_);
  // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND; it is 0 when the menu is
  // dismissed.
  const UINT command = static_cast<UINT>(TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                                        at.x, at.y, 0, owner_, nullptr));
  PostMessageW(owner_, WM_NULL, 0, 0);
  // Posting the command lets the owner handle it through its usual WM_COMMAND path.
  if (command) PostMessageW(owner_, WM_COMMAND, command, 0);
}

}  // namespace pelmo
