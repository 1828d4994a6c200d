// On Windows the application runs on the system's HID stack, and the virtual
// mouse's arrival and removal notices reach registered windows the way the
// system's do: as WM_DEVICECHANGE.
#include <windows.h>
#include <dbt.h>

#include "device/hid_backend_select.h"
#include "device/hid_backend_win32.h"
#include "sim/virtual_mouse.h"

namespace pelmo {

HidBackend& PlatformHidBackend() { return Win32HidBackend(); }

void ConnectVirtualNotices(VirtualHidBackend& backend) {
  // Posted, not sent: the notice may come from a worker thread in the middle
  // of a transfer. No DEV_BROADCAST record travels with it (lParam 0), since
  // a posted pointer would outlive its record; the main window reads none.
  backend.SetNotifyCallback([](uintptr_t window, bool arrival, InterfaceClass, const std::u16string&) {
    PostMessageW(reinterpret_cast<HWND>(window), WM_DEVICECHANGE,
                 arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0);
  });
}

}  // namespace pelmo
