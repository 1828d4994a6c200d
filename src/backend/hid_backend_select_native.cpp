// Natively there is no system HID stack to talk to: the application backend
// is an empty machine unless the virtual mouse is selected.
#include "backend/hid_backend_select.h"

namespace pelmo {

HidBackend& PlatformHidBackend() {
  static EmptyHidBackend backend;
  return backend;
}

// No window system here: the virtual mouse's notices reach nobody.
void ConnectVirtualNotices(VirtualHidBackend&) {}

}  // namespace pelmo
