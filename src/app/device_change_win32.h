// WM_DEVICECHANGE as the main window's core sees it (app/main_frame.h).
#pragma once

#include <windows.h>

#include "app/main_frame.h"

namespace pelmo {

// Arrival or removal, and whether the broadcast record names a device
// interface of the HID or mouse class (the classes the window registers
// for). Any other event, a missing record or another device type is not the
// mouse's.
DeviceChange ClassifyDeviceChange(WPARAM event, LPARAM record);

}  // namespace pelmo
