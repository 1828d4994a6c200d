#pragma once
// CHidClient: finds the HID interfaces whose identity matches a table and
// keeps them in a fixed-size device table (path, product and manufacturer
// strings, ids, version), makes single feature-report transfers on a table
// entry, and registers a window for device arrival and removal notices.
//
// The executable exports every member of the class by name, so programs
// outside it can use the same device table.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/device_ids.h"
#include "device/hid_backend.h"

#ifndef PELMO_EXPORT
#ifdef _WIN32
#define PELMO_EXPORT __declspec(dllexport)
#else
#define PELMO_EXPORT
#endif
#endif

namespace pelmo {

inline constexpr int kMaxHidDevices = 127;

class BoundedHid;
class Clock;

class PELMO_EXPORT CHidClient {
 public:
  explicit CHidClient(HidBackend& backend);
  // Each device is asked for its identity on a worker, waited for at most
  // kProbeLimitMs of `clock`: a device stuck in the system's HID driver
  // leaves the table without holding up the caller, and is passed over at
  // once while its call has not come back.
  CHidClient(HidBackend& backend, Clock& clock);
  static constexpr uint32_t kProbeLimitMs = 2000;
  virtual ~CHidClient();
  CHidClient(const CHidClient&) = delete;
  CHidClient& operator=(const CHidClient&) = delete;

  // Loads whichever system library is missing; true when both are loaded.
  bool LoadDll();

  // Mouse-class interfaces whose (vendor, product) is in ids and whose
  // version lies in lowestVersion..highestVersion. Skips "&mi_01&col03".
  bool CreateDeviceTable(const SUsbId* ids, int idCount, uint16_t lowestVersion, uint16_t highestVersion);
  // Mouse-class (mouseClass) or keyboard-class interfaces whose version is in
  // the list, whatever their ids.
  bool CreateDeviceTable(const uint16_t* versions, int count, bool mouseClass);

  int GetRecognizedDevices() const;
  // Table entries; null (strings) or 0xFFFF (numbers) for an index outside
  // the table. The strings stay valid until the next CreateDeviceTable.
  const char16_t* GetDevice(int index) const;
  const char16_t* GetDeviceName(int index) const;
  const char16_t* GetVendorName(int index) const;
  const char16_t* GetDeviceID(int index) const;
  uint16_t GetDeviceVID(int index) const;
  uint16_t GetDevicePID(int index) const;
  uint16_t GetDeviceVer(int index) const;

  // The device's product or manufacturer string; " " when it has none.
  std::u16string Id2ProductString(HidHandle handle);
  std::u16string Id2ManufactureString(HidHandle handle);
  // "VID=%04X, PID=%04X".
  static std::u16string Id2String(uint16_t vid, uint16_t pid);

  // One feature report on a table entry: open, HidD_SetFeature or
  // HidD_GetFeature (byte 0 = report id), close.
  bool SetFeatureReport(int index, uint8_t* report, int length);
  bool GetFeatureReport(int index, uint8_t* report, int length);

  // Arrival and removal notices of interfaceClass for a window (an HWND).
  bool RegisterNotify(uintptr_t window);
  bool UnRegisterNotify();
  bool ReRegisterNotify(uintptr_t window);
  bool RecoverRegisterNotify();

  bool librariesLoaded() const { return librariesLoaded_; }
  InterfaceClass interfaceClass() const { return interfaceClass_; }
  uintptr_t notifyWindow() const { return notifyWindow_; }
  bool notifyRegistered() const { return notifyHandle_ != 0; }

 private:
  struct Entry {
    std::u16string path;     // at most 1024 characters
    std::u16string product;  // at most 128 characters
    std::u16string vendor;
    std::u16string idText;
    uint16_t version = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
  };
  bool BuildTable(InterfaceClass cls, bool skipCol03, const std::function<bool(const HidAttributes&)>& accept);
  const Entry* At(int index) const;

  HidBackend& backend_;
  std::unique_ptr<BoundedHid> bounded_;
  int deviceCount_ = 0;
  bool librariesLoaded_ = false;
  InterfaceClass interfaceClass_ = InterfaceClass::Mouse;
  uintptr_t notifyHandle_ = 0;
  uintptr_t notifyWindow_ = 0;
  std::unique_ptr<Entry[]> entries_;
};

}  // namespace pelmo
