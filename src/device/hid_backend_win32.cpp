/*
 * Implements HidBackend on the Windows HID stack: hid.dll and setupapi.dll are loaded from the
 * system folder, and twelve entry points are bound into one table that the HID calls go through.
 * BeginEnumeration takes one device-information snapshot, EnumerateAt reads it by interface number
 * and EndEnumeration destroys it. Open, Close and notice registration call the system directly,
 * while the table calls refuse until loading has succeeded. One mutex guards the loaded flag and
 * the snapshot.
 */
#include "device/hid_backend_win32.h"

#include <windows.h>
// clang-format off
#include <setupapi.h>
#include <dbt.h>
// clang-format on

#include <cstddef>
#include <cwchar>
#include <mutex>
#include <vector>

#include "platform/handle_win32.h"
#include "platform/text.h"

namespace pelmo {
namespace {

// The few HID types used, as hidsdi.h and hidpi.h declare them.
struct HidAttributesRecord {
  // The caller sets Size to sizeof the record before the call, as GetAttributes does below.
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
struct HidCapsRecord {
  USHORT Usage;
  USHORT UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
};
// Five fields, seventeen reserved words and ten counts, all two bytes each: 32 × 2 = 64.
static_assert(sizeof(HidCapsRecord) == 64, "HIDP_CAPS layout");
using PreparsedData = void*;  // PHIDP_PREPARSED_DATA, opaque
constexpr LONG kHidpStatusSuccess = 0x00110000;

constexpr GUID kMouseClass = {0x378DE44C, 0x56EF, 0x11D1, {0xBC, 0x8C, 0x00, 0xA0, 0xC9, 0x14, 0x05, 0xDD}};
constexpr GUID kKeyboardClass = {0x884B96C3, 0x56EF, 0x11D1, {0xBC, 0x8C, 0x00, 0xA0, 0xC9, 0x14, 0x05, 0xDD}};
constexpr GUID kHidClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

const GUID& ClassGuid(InterfaceClass cls) {
  switch (cls) {
    case InterfaceClass::Mouse: return kMouseClass;
    case InterfaceClass::Keyboard: return kKeyboardClass;
    case InterfaceClass::Hid: return kHidClass;
  }
  // Reached only by a value outside the enumeration, which gets the mouse class.
  return kMouseClass;
}

// Everything taken from hid.dll and setupapi.dll.
struct HidApi {
  LoadedLibrary hid;
  LoadedLibrary setup;
  BOOLEAN(WINAPI* GetAttributes)(HANDLE, HidAttributesRecord*) = nullptr;
  BOOLEAN(WINAPI* GetProductString)(HANDLE, PVOID, ULONG) = nullptr;
  BOOLEAN(WINAPI* GetManufacturerString)(HANDLE, PVOID, ULONG) = nullptr;
  BOOLEAN(WINAPI* GetPreparsedData)(HANDLE, PreparsedData*) = nullptr;
  BOOLEAN(WINAPI* FreePreparsedData)(PreparsedData) = nullptr;
  LONG(WINAPI* GetCaps)(PreparsedData, HidCapsRecord*) = nullptr;
  BOOLEAN(WINAPI* SetFeature)(HANDLE, PVOID, ULONG) = nullptr;
  BOOLEAN(WINAPI* GetFeature)(HANDLE, PVOID, ULONG) = nullptr;
  HDEVINFO(WINAPI* GetClassDevs)(const GUID*, PCWSTR, HWND, DWORD) = nullptr;
  BOOL(WINAPI* EnumDeviceInterfaces)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA) = nullptr;
  BOOL(WINAPI* GetDeviceInterfaceDetail)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD,
                                         PDWORD, PSP_DEVINFO_DATA) = nullptr;
  BOOL(WINAPI* DestroyDeviceInfoList)(HDEVINFO) = nullptr;
};

// Writes null into slot when the module or the symbol is missing; the cast goes through void* to
// turn FARPROC into the slot's function type.
template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& slot) {
  FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
  slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
  return proc != nullptr;
}

class Win32Hid final : public HidBackend {
 public:
  // When loading fails, loaded_ stays false and every call through the function table refuses
  // until LoadLibraries succeeds.
  Win32Hid() { LoadLibraries(); }
  // The libraries are freed with api_, after the enumeration that uses them.
  ~Win32Hid() override { EndEnumeration(); }

  bool LibrariesLoaded() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
  }

  bool LoadLibraries() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_) return true;
    // From the system folder only: a hid.dll placed beside the program (or
    // anywhere else on the search path) must never be the one that runs.
    if (!api_.hid) api_.hid.Reset(LoadLibraryExW(L"hid.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    // Each library is loaded only if not yet held, so a retry after a partial failure loads only
    // the missing one.
    if (!api_.setup) api_.setup.Reset(LoadLibraryExW(L"setupapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    bool ok = api_.hid && api_.setup;
    // Bind comes before && ok, so all twelve slots are assigned even after a failure; loaded_
    // becomes true only with both libraries and every symbol.
    ok = Bind(api_.hid.Get(), "HidD_GetAttributes", api_.GetAttributes) && ok;
    ok = Bind(api_.hid.Get(), "HidD_GetProductString", api_.GetProductString) && ok;
    ok = Bind(api_.hid.Get(), "HidD_GetManufacturerString", api_.GetManufacturerString) && ok;
    ok = Bind(api_.hid.Get(), "HidD_GetPreparsedData", api_.GetPreparsedData) && ok;
    ok = Bind(api_.hid.Get(), "HidD_FreePreparsedData", api_.FreePreparsedData) && ok;
    ok = Bind(api_.hid.Get(), "HidP_GetCaps", api_.GetCaps) && ok;
    ok = Bind(api_.hid.Get(), "HidD_SetFeature", api_.SetFeature) && ok;
    ok = Bind(api_.hid.Get(), "HidD_GetFeature", api_.GetFeature) && ok;
    ok = Bind(api_.setup.Get(), "SetupDiGetClassDevsW", api_.GetClassDevs) && ok;
    ok = Bind(api_.setup.Get(), "SetupDiEnumDeviceInterfaces", api_.EnumDeviceInterfaces) && ok;
    ok = Bind(api_.setup.Get(), "SetupDiGetDeviceInterfaceDetailW", api_.GetDeviceInterfaceDetail) && ok;
    ok = Bind(api_.setup.Get(), "SetupDiDestroyDeviceInfoList", api_.DestroyDeviceInfoList) && ok;
    loaded_ = ok;
    return loaded_;
  }

  bool BeginEnumeration(InterfaceClass cls) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any earlier snapshot is destroyed first, so a repeated Begin does not leave a
    // device-information set behind.
    EndLocked();
    if (!loaded_) return false;
    // Kept because EnumerateAt passes the same class to each enumeration call.
    guid_ = ClassGuid(cls);
    HDEVINFO set = api_.GetClassDevs(&guid_, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // On failure set_ stays invalid, so EnumerateAt reports NoMoreItems.
    if (set == INVALID_HANDLE_VALUE) return false;
    set_ = set;
    return true;
  }

  HidEnumEntry EnumerateAt(int index, size_t detailBufferBytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    HidEnumEntry entry;
    if (set_ == INVALID_HANDLE_VALUE || index < 0) return entry;  // NoMoreItems
    // The record sizes are those of this build's structures: a 32-bit size
    // (28 bytes, 6 for the detail header) is refused by 64-bit Windows.
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!api_.EnumDeviceInterfaces(set_, nullptr, &guid_, static_cast<DWORD>(index), &data)) {
      entry.status = GetLastError() == ERROR_NO_MORE_ITEMS ? HidEnumEntry::Status::NoMoreItems
                                                           : HidEnumEntry::Status::EnumFailed;
      return entry;
    }
    entry.status = HidEnumEntry::Status::DetailFailed;
    // A stated size smaller than the fixed header is refused before the call.
    if (detailBufferBytes < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return entry;
    // Zero-filled so the path is terminated within the buffer whatever the call writes.
    std::vector<uint64_t> storage((detailBufferBytes + sizeof(uint64_t) - 1) / sizeof(uint64_t) + 1, 0);
    // With 1024 stated bytes the vector holds (1024 + 7) / 8 + 1 = 129 words, or 1032 bytes:
    // uint64_t keeps the record aligned, and the extra word stays zero beyond the size given to
    // the call.
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // cbSize is the fixed header size, not the buffer size, which goes as the fourth argument.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!api_.GetDeviceInterfaceDetail(set_, &data, detail, static_cast<DWORD>(detailBufferBytes), nullptr, nullptr))
      return entry;
    // Characters that fit after the header: with 1024 bytes and DevicePath at offset 4, (1024 − 4)
    // / 2 = 510, and wcsnlen stops there when the path has no terminator.
    const size_t maxChars = (detailBufferBytes - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / 2;
    const size_t n = wcsnlen(detail->DevicePath, maxChars);
    entry.path.assign(AsUtf16(detail->DevicePath), n);
    entry.status = HidEnumEntry::Status::Ok;
    return entry;
  }

  void EndEnumeration() override {
    std::lock_guard<std::mutex> lock(mutex_);
    EndLocked();
  }

  // Takes neither the mutex nor the loaded check, since CreateFileW is not from the loaded
  // libraries. Access 0 opens the device for queries, and write access asks for GENERIC_WRITE
  // without GENERIC_READ.
  HidHandle Open(const std::u16string& path, bool writeAccess) override {
    HANDLE h = CreateFileW(AsWide(path), writeAccess ? GENERIC_WRITE : 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // INVALID_HANDLE_VALUE becomes kNoHandle (0), the value Close ignores.
    return h == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<HidHandle>(h);
  }

  void Close(HidHandle handle) override {
    if (handle != kNoHandle) CloseHandle(reinterpret_cast<HANDLE>(handle));
  }

  bool GetAttributes(HidHandle handle, HidAttributes& out) override {
    // Ready guards the function pointers, which are null or partial until loading has succeeded.
    if (!Ready()) return false;
    HidAttributesRecord a{};
    a.Size = sizeof a;
    if (!api_.GetAttributes(reinterpret_cast<HANDLE>(handle), &a)) return false;
    out = {a.VendorID, a.ProductID, a.VersionNumber};
    return true;
  }

  bool GetProductString(HidHandle handle, char16_t* buffer, size_t bufferBytes) override {
    if (!Ready() || !buffer) return false;
    return api_.GetProductString(reinterpret_cast<HANDLE>(handle), buffer, static_cast<ULONG>(bufferBytes));
  }

  bool GetManufacturerString(HidHandle handle, char16_t* buffer, size_t bufferBytes) override {
    if (!Ready() || !buffer) return false;
    return api_.GetManufacturerString(reinterpret_cast<HANDLE>(handle), buffer, static_cast<ULONG>(bufferBytes));
  }

  bool GetCaps(HidHandle handle, HidCaps& out) override {
    if (!Ready()) return false;
    PreparsedData data = nullptr;
    if (!api_.GetPreparsedData(reinterpret_cast<HANDLE>(handle), &data)) return false;
    HidCapsRecord caps{};
    // The preparsed data is freed whether or not GetCaps succeeded, and out is left untouched on
    // failure.
    const bool ok = api_.GetCaps(data, &caps) == kHidpStatusSuccess;
    api_.FreePreparsedData(data);
    if (ok) out = {caps.UsagePage, caps.Usage, caps.FeatureReportByteLength};
    return ok;
  }

  bool SetFeature(HidHandle handle, const uint8_t* report, size_t length) override {
    // A null or empty report is refused before hid.dll is called.
    if (!Ready() || !report || length == 0) return false;
    // HidD_SetFeature takes a non-const buffer; hand it a copy.
    std::vector<uint8_t> copy(report, report + length);
    return api_.SetFeature(reinterpret_cast<HANDLE>(handle), copy.data(), static_cast<ULONG>(length));
  }

  bool GetFeature(HidHandle handle, uint8_t* report, size_t length) override {
    if (!Ready() || !report || length == 0) return false;
    return api_.GetFeature(reinterpret_cast<HANDLE>(handle), report, static_cast<ULONG>(length));
  }

  uintptr_t RegisterNotify(uintptr_t window, InterfaceClass cls) override {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // Notices are filtered by the class GUID, and a failed registration returns a null handle,
    // which is 0.
    filter.dbcc_classguid = ClassGuid(cls);
    HDEVNOTIFY h = RegisterDeviceNotificationW(reinterpret_cast<HWND>(window), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return reinterpret_cast<uintptr_t>(h);
  }

  bool UnregisterNotify(uintptr_t registration) override {
    // A zero registration is refused without a system call.
    return registration != 0 && UnregisterDeviceNotification(reinterpret_cast<HDEVNOTIFY>(registration));
  }

 private:
  // Only loaded_ is read under the lock; the api_ call that follows runs outside it.
  bool Ready() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
  }
  void EndLocked() {
    // The caller holds mutex_. DestroyDeviceInfoList is checked for null because the destructor
    // may run when loading failed, and resetting set_ makes a second end harmless.
    if (set_ != INVALID_HANDLE_VALUE && api_.DestroyDeviceInfoList) api_.DestroyDeviceInfoList(set_);
    set_ = INVALID_HANDLE_VALUE;
  }

  mutable std::mutex mutex_;
  HidApi api_;
  bool loaded_ = false;
  // The snapshot from the last successful BeginEnumeration, or invalid when none is open.
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  GUID guid_ = kMouseClass;
};

}  // namespace

HidBackend& Win32HidBackend() {
  // Built once on the first call, since function-local static initialization is thread-safe, and
  // never deleted.
  static Win32Hid* const backend = new Win32Hid();  // outlives the worker threads
  return *backend;
}

const GUID& InterfaceClassGuid(InterfaceClass cls) { return ClassGuid(cls); }

std::unique_ptr<HidBackend> CreateWin32HidBackend() { return std::make_unique<Win32Hid>(); }

}  // namespace pelmo
