#include "app/pelmo_app_win32.h"

#include <commctrl.h>

#include <cwctype>
#include <memory>

#include "app/main_frame_dlg_win32.h"
#include "app/app_messages_win32.h"
#include "dialogs/button_faces_win32.h"
#include "settings/messages.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {

bool HasAutomationSwitch(const std::vector<std::wstring>& arguments) {
  for (const std::wstring& a : arguments) {
    if (a.size() != 11 || (a[0] != L'/' && a[0] != L'-')) continue;
    std::wstring word = a.substr(1);
    for (wchar_t& c : word) c = static_cast<wchar_t>(std::towlower(c));
    if (word == L"automation") return true;
  }
  return false;
}

bool CPelmoApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The buttons' pictures carry no words: their captions are drawn in the
  // user's language as they are loaded.
  UseButtonFaceCaptions();

  const bool automation = HasAutomationSwitch(Arguments());
  auto window = std::make_unique<CMainFrameDlg>(automation);
  if (window->AnotherInstanceRuns()) {
    // Another instance runs: ask its window to come forward.
    CRegistryStore store;
    const int32_t handle = store.Open() ? store.ReadNumber(kProcessHandle) : 0;
    if (IsPublishedHandle(handle)) {
      PostMessageW(ValueToWindow(static_cast<WindowValue>(handle)), WM_COMMAND, kCmdShow, 0);
    } else {
      ShowAppMessage(nullptr, kMsgTooManyInstances);
    }
    return false;
  }
  window->RunModal(nullptr);
  window.reset();  // releases the mutex
  return false;
}

}  // namespace pelmo
