/*
 * Turns a WM_DEVICECHANGE event and its record into a DeviceChange. Only arrival and
 * remove-complete events get an event kind; for those, hidInterface is set when the record is a
 * device interface whose class GUID is the HID or mouse interface class. Any other event comes
 * back default-constructed.
 */
#include "app/device_change_win32.h"

#include <dbt.h>

#include "device/hid_backend_win32.h"

namespace pelmo {

DeviceChange ClassifyDeviceChange(WPARAM event, LPARAM record) {
  DeviceChange change;
  if (event == DBT_DEVICEARRIVAL) {
    change.event = DeviceChange::Event::kArrival;
  } else if (event == DBT_DEVICEREMOVECOMPLETE) {
    change.event = DeviceChange::Event::kRemoval;
  } else {
    // Records of other events are not looked at.
    return change;
  }
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
  if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return change;
  // The record's size covers at least the fields up to the class GUID.
  constexpr DWORD kGuidEnd = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_classguid) + sizeof(GUID);
  // A record too short to hold the class GUID is left unread past its stated size.
  if (header->dbch_size < kGuidEnd) return change;
  const GUID& cls = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record)->dbcc_classguid;
  change.hidInterface = IsEqualGUID(cls, InterfaceClassGuid(InterfaceClass::Hid)) ||
                        IsEqualGUID(cls, InterfaceClassGuid(InterfaceClass::Mouse));
  return change;
}

}  // namespace pelmo
