#include "device/hid_client.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace pelmo {
namespace {

constexpr size_t kDetailBufferBytes = 1024;
constexpr size_t kPathChars = 1024;
constexpr size_t kNameChars = 128;
// HidD_Get*String gets 128 bytes: at most 63 characters and the terminator.
constexpr size_t kHidStringBufferBytes = 128;
constexpr size_t kHidStringChars = kHidStringBufferBytes / 2 - 1;
// A collection of composite devices that must never be taken for the mouse.
constexpr char16_t kExcludedCollection[] = u"&mi_01&col03";

std::u16string Bounded(std::u16string text, size_t maxChars) {
  if (text.size() >= maxChars) text.resize(maxChars - 1);
  return text;
}

}  // namespace

CHidClient::CHidClient(HidBackend& backend)
    : backend_(backend), entries_(std::make_unique<Entry[]>(kMaxHidDevices)) {
  librariesLoaded_ = backend_.LoadLibraries();
}

// The registration, if any, lives on with its window (it ends when the window
// is destroyed), as with the system call it mirrors.
CHidClient::~CHidClient() = default;

bool CHidClient::LoadDll() {
  librariesLoaded_ = backend_.LoadLibraries();
  return librariesLoaded_;
}

template <typename Accept>
bool CHidClient::BuildTable(InterfaceClass cls, bool skipCol03, Accept accept) {
  deviceCount_ = 0;
  if (!librariesLoaded_) return false;
  interfaceClass_ = cls;
  if (!backend_.BeginEnumeration(cls)) return false;
  for (int i = 0; i < kMaxHidDevices; ++i) {
    const HidEnumEntry item = backend_.EnumerateAt(i, kDetailBufferBytes);
    if (item.status == HidEnumEntry::Status::NoMoreItems) break;
    // Without interface data there is nothing to ask the detail of: skip the
    // number rather than read a stale record again.
    if (item.status == HidEnumEntry::Status::EnumFailed) continue;
    if (item.status == HidEnumEntry::Status::DetailFailed) break;
    if (skipCol03 && item.path.find(kExcludedCollection) != std::u16string::npos) continue;

    const HidHandle handle = backend_.Open(item.path, false);
    if (handle == kNoHandle) continue;
    HidAttributes attributes;
    if (backend_.GetAttributes(handle, attributes) && accept(attributes)) {
      Entry& e = entries_[deviceCount_];
      e.path = Bounded(item.path, kPathChars);
      e.product = Bounded(Id2ProductString(handle), kNameChars);
      e.vendor = Bounded(Id2ManufactureString(handle), kNameChars);
      e.idText = Id2String(attributes.vendorId, attributes.productId);
      e.version = attributes.version;
      e.vendorId = attributes.vendorId;
      e.productId = attributes.productId;
      ++deviceCount_;
    }
    backend_.Close(handle);
  }
  backend_.EndEnumeration();
  return deviceCount_ > 0;
}

bool CHidClient::CreateDeviceTable(const SUsbId* ids, int idCount, uint16_t lowestVersion, uint16_t highestVersion) {
  return BuildTable(InterfaceClass::Mouse, true, [&](const HidAttributes& a) {
    if (a.version < lowestVersion || a.version > highestVersion || !ids) return false;
    for (int k = 0; k < idCount; ++k)
      if (ids[k].VendorId == a.vendorId && ids[k].ProductId == a.productId) return true;
    return false;
  });
}

bool CHidClient::CreateDeviceTable(const uint16_t* versions, int count, bool mouseClass) {
  return BuildTable(mouseClass ? InterfaceClass::Mouse : InterfaceClass::Keyboard, false,
                    [&](const HidAttributes& a) {
                      if (!versions) return false;
                      for (int k = 0; k < count; ++k)
                        if (versions[k] == a.version) return true;
                      return false;
                    });
}

int CHidClient::GetRecognizedDevices() const { return deviceCount_; }

const CHidClient::Entry* CHidClient::At(int index) const {
  return (index >= 0 && index < deviceCount_) ? &entries_[index] : nullptr;
}

const char16_t* CHidClient::GetDevice(int index) const {
  const Entry* e = At(index);
  return e ? e->path.c_str() : nullptr;
}

const char16_t* CHidClient::GetDeviceName(int index) const {
  const Entry* e = At(index);
  return e ? e->product.c_str() : nullptr;
}

const char16_t* CHidClient::GetVendorName(int index) const {
  const Entry* e = At(index);
  return e ? e->vendor.c_str() : nullptr;
}

const char16_t* CHidClient::GetDeviceID(int index) const {
  const Entry* e = At(index);
  return e ? e->idText.c_str() : nullptr;
}

uint16_t CHidClient::GetDeviceVID(int index) const {
  const Entry* e = At(index);
  return e ? e->vendorId : 0xFFFF;
}

uint16_t CHidClient::GetDevicePID(int index) const {
  const Entry* e = At(index);
  return e ? e->productId : 0xFFFF;
}

uint16_t CHidClient::GetDeviceVer(int index) const {
  const Entry* e = At(index);
  return e ? e->version : 0xFFFF;
}

std::u16string CHidClient::Id2ProductString(HidHandle handle) {
  // A 256-byte scratch string preset to " "; the call may fill its first 128
  // bytes. A device string that fills the buffer may come back without a
  // terminator: it is cut at 63 characters.
  std::array<char16_t, 128> scratch{};
  scratch[0] = u' ';
  backend_.GetProductString(handle, scratch.data(), kHidStringBufferBytes);
  scratch[kHidStringChars] = u'\0';
  return std::u16string(scratch.data());
}

std::u16string CHidClient::Id2ManufactureString(HidHandle handle) {
  std::array<char16_t, 128> scratch{};
  scratch[0] = u' ';
  std::array<char16_t, kHidStringBufferBytes / 2> answer{};
  if (backend_.GetManufacturerString(handle, answer.data(), kHidStringBufferBytes)) {
    answer[kHidStringChars] = u'\0';
    std::copy(answer.begin(), answer.end(), scratch.begin());
  }
  return std::u16string(scratch.data());
}

std::u16string CHidClient::Id2String(uint16_t vid, uint16_t pid) {
  char text[32];
  std::snprintf(text, sizeof text, "VID=%04X, PID=%04X", vid, pid);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

bool CHidClient::SetFeatureReport(int index, uint8_t* report, int length) {
  const Entry* e = At(index);
  if (!e || !report || length <= 0) return false;
  const HidHandle handle = backend_.Open(e->path, true);
  if (handle == kNoHandle) return false;
  // The send's own result is reported: a report the device refused is not
  // a report sent.
  const bool ok = backend_.SetFeature(handle, report, static_cast<size_t>(length));
  backend_.Close(handle);
  return ok;
}

bool CHidClient::GetFeatureReport(int index, uint8_t* report, int length) {
  const Entry* e = At(index);
  if (!e || !report || length <= 0) return false;
  const HidHandle handle = backend_.Open(e->path, true);
  if (handle == kNoHandle) return false;
  const bool ok = backend_.GetFeature(handle, report, static_cast<size_t>(length));
  backend_.Close(handle);
  return ok;
}

bool CHidClient::RegisterNotify(uintptr_t window) {
  const uintptr_t handle = backend_.RegisterNotify(window, interfaceClass_);
  if (handle == 0) return false;
  // One registration per client: the main window registers again on every
  // connection attempt, and a second live registration would deliver every
  // notice twice.
  if (notifyHandle_ != 0) backend_.UnregisterNotify(notifyHandle_);
  notifyHandle_ = handle;
  notifyWindow_ = window;
  return true;
}

bool CHidClient::UnRegisterNotify() {
  if (notifyHandle_ == 0) return false;
  if (!backend_.UnregisterNotify(notifyHandle_)) return false;
  notifyHandle_ = 0;
  notifyWindow_ = 0;
  return true;
}

bool CHidClient::ReRegisterNotify(uintptr_t window) {
  if (notifyHandle_ != 0) UnRegisterNotify();
  return RegisterNotify(window);
}

bool CHidClient::RecoverRegisterNotify() {
  const uintptr_t window = notifyWindow_;
  if (notifyHandle_ != 0) UnRegisterNotify();
  if (window == 0) return true;
  return RegisterNotify(window);
}

}  // namespace pelmo
