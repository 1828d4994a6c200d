#pragma once
// Which HID backend the application runs on.
//
// PELMO_VIRTUAL_MOUSE selects the virtual mouse instead of the system's HID
// stack:
//   unset or empty  the Windows HID stack (natively: a backend with no devices)
//   "1"             one factory-fresh virtual mouse that forgets everything at exit
//   anything else   one virtual mouse whose committed memory is kept in the file
//                   of that name, as a real mouse keeps it across power loss
// ApplicationHidBackend() reads the variable once, on first use.

#include <filesystem>
#include <memory>
#include <optional>

#include "device/hid_backend.h"

namespace pelmo {

class VirtualHidBackend;

// The backend the application uses: the virtual mouse when PELMO_VIRTUAL_MOUSE
// is set (see sim/), the Windows HID stack otherwise. Never null.
HidBackend& ApplicationHidBackend();

struct HidBackendChoice {
  bool virtualMouse = false;
  std::filesystem::path memoryFile;  // empty: memory only
};

// The choice a value of PELMO_VIRTUAL_MOUSE makes (nullopt: not set).
HidBackendChoice ChooseHidBackend(const std::optional<std::filesystem::path::string_type>& setting);
// The variable's value in this process.
std::optional<std::filesystem::path::string_type> VirtualMouseSetting();

// A virtual backend with one mouse, as ApplicationHidBackend() makes it.
std::unique_ptr<VirtualHidBackend> MakeVirtualMouseBackend(const HidBackendChoice& choice);

// A machine without HID devices: the libraries count as loaded, every
// enumeration is empty, nothing opens, notifications register.
class EmptyHidBackend final : public HidBackend {
 public:
  bool LibrariesLoaded() const override { return true; }
  bool BeginEnumeration(InterfaceClass) override { return true; }
  HidEnumEntry EnumerateAt(int, size_t) override { return {}; }
  void EndEnumeration() override {}
  HidHandle Open(const std::u16string&, bool) override { return kNoHandle; }
  void Close(HidHandle) override {}
  bool GetAttributes(HidHandle, HidAttributes&) override { return false; }
  bool GetProductString(HidHandle, char16_t*, size_t) override { return false; }
  bool GetManufacturerString(HidHandle, char16_t*, size_t) override { return false; }
  bool GetCaps(HidHandle, HidCaps&) override { return false; }
  bool SetFeature(HidHandle, const uint8_t*, size_t) override { return false; }
  bool GetFeature(HidHandle, uint8_t*, size_t) override { return false; }
  uintptr_t RegisterNotify(uintptr_t window, InterfaceClass) override { return window ? ++registrations_ : 0; }
  bool UnregisterNotify(uintptr_t registration) override { return registration != 0; }

 private:
  uintptr_t registrations_ = 0;
};

// Platform side of the choice (hid_backend_select_win32.cpp on Windows,
// hid_backend_select_native.cpp elsewhere): the system backend, and how the
// virtual mouse's arrival and removal notices reach registered windows.
HidBackend& PlatformHidBackend();
void ConnectVirtualNotices(VirtualHidBackend& backend);

}  // namespace pelmo
