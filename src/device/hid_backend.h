#pragma once
// The HID access under CHidClient and CIcTrevi. Two implementations: the
// Windows one (setupapi.dll and hid.dll loaded at run time) and the virtual
// mouse. The calls mirror the Windows ones one for one, so the device code
// above keeps the exact open/call/close sequence, retries and error codes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmo {

enum class InterfaceClass {
  Mouse,     // {378DE44C-56EF-11D1-BC8C-00A0C91405DD}
  Keyboard,  // {884B96C3-56EF-11D1-BC8C-00A0C91405DD}
  Hid,       // {4D1E55B2-F16F-11CF-88CB-001111000030}
};

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
};

struct HidCaps {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t featureReportLength = 0;
};

// Result of enumerating one interface number.
struct HidEnumEntry {
  enum class Status {
    Ok,            // path holds the interface path
    NoMoreItems,   // enumeration ended (ERROR_NO_MORE_ITEMS)
    EnumFailed,    // SetupDiEnumDeviceInterfaces failed for another reason
    DetailFailed,  // the interface detail could not be fetched or did not fit
  };
  Status status = Status::NoMoreItems;
  std::u16string path;
};

using HidHandle = uintptr_t;  // 0 = not open
constexpr HidHandle kNoHandle = 0;

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // hid.dll and setupapi.dll loaded (always true for the virtual mouse).
  virtual bool LibrariesLoaded() const = 0;
  // Loads whichever library is missing; true when both are loaded.
  virtual bool LoadLibraries() { return LibrariesLoaded(); }

  // Enumeration of the present interfaces of a class. Snapshot semantics:
  // BeginEnumeration takes the list, EnumerateAt reads interface number i,
  // detailBufferBytes is the stated size of the detail buffer.
  virtual bool BeginEnumeration(InterfaceClass cls) = 0;
  virtual HidEnumEntry EnumerateAt(int index, size_t detailBufferBytes) = 0;
  virtual void EndEnumeration() = 0;

  // CreateFileW(path, writeAccess ? GENERIC_WRITE : 0, share read|write, OPEN_EXISTING).
  virtual HidHandle Open(const std::u16string& path, bool writeAccess) = 0;
  virtual void Close(HidHandle handle) = 0;

  virtual bool GetAttributes(HidHandle handle, HidAttributes& out) = 0;
  // Strings as HidD_Get*String: bufferBytes limits the answer (terminator included).
  virtual bool GetProductString(HidHandle handle, char16_t* buffer, size_t bufferBytes) = 0;
  virtual bool GetManufacturerString(HidHandle handle, char16_t* buffer, size_t bufferBytes) = 0;
  // Preparsed data + HidP_GetCaps.
  virtual bool GetCaps(HidHandle handle, HidCaps& out) = 0;

  virtual bool SetFeature(HidHandle handle, const uint8_t* report, size_t length) = 0;
  virtual bool GetFeature(HidHandle handle, uint8_t* report, size_t length) = 0;

  // Device arrival/removal notices for a window (an HWND as an integer).
  // Returns a registration handle, 0 on failure.
  virtual uintptr_t RegisterNotify(uintptr_t window, InterfaceClass cls) = 0;
  virtual bool UnregisterNotify(uintptr_t registration) = 0;
};

}  // namespace pelmo
