#include "device/hid_client.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "device/bounded_hid.h"
#include "device/clock.h"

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

std::u16string ProductString(HidBackend& backend, HidHandle handle) {
  // A 256-byte scratch string preset to " "; the call may fill its first 128
  // bytes. A device string that fills the buffer may come back without a
  // terminator: it is cut at 63 characters.
  std::array<char16_t, 128> scratch{};
  scratch[0] = u' ';
  backend.GetProductString(handle, scratch.data(), kHidStringBufferBytes);
  scratch[kHidStringChars] = u'\0';
  return std::u16string(scratch.data());
}

std::u16string ManufacturerString(HidBackend& backend, HidHandle handle) {
  std::array<char16_t, 128> scratch{};
  scratch[0] = u' ';
  std::array<char16_t, kHidStringBufferBytes / 2> answer{};
  if (backend.GetManufacturerString(handle, answer.data(), kHidStringBufferBytes)) {
    answer[kHidStringChars] = u'\0';
    std::copy(answer.begin(), answer.end(), scratch.begin());
  }
  return std::u16string(scratch.data());
}

}  // namespace

CHidClient::CHidClient(HidBackend& backend) : CHidClient(backend, DefaultClock()) {}

CHidClient::CHidClient(HidBackend& backend, Clock& clock)
    : backend_(backend),
      bounded_(std::make_unique<BoundedHid>(backend, clock)),
      entries_(std::make_unique<Entry[]>(kMaxHidDevices)) {
  librariesLoaded_ = backend_.LoadLibraries();
}

// The registration, if any, lives on with its window (it ends when the window
// is destroyed), as with the system call it mirrors.
CHidClient::~CHidClient() = default;

bool CHidClient::LoadDll() {
  librariesLoaded_ = backend_.LoadLibraries();
  return librariesLoaded_;
}

bool CHidClient::BuildTable(InterfaceClass cls, bool skipCol03, const std::function<bool(const HidAttributes&)>& accept) {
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

    // The worker owns what it reads and fills in (a copy of the acceptance
    // test too); its answer is read only when it came back in time.
    struct Identity {
      bool accepted = false;
      HidAttributes attributes;
      std::u16string product, vendor;
    };
    auto identity = std::make_shared<Identity>();
    const bool answered =
        bounded_->Call(item.path, kProbeLimitMs, [identity, accept, path = item.path](HidBackend& backend) {
          const HidHandle handle = backend.Open(path, false);
          if (handle == kNoHandle) return;
          if (backend.GetAttributes(handle, identity->attributes) && accept(identity->attributes)) {
            identity->accepted = true;
            identity->product = ProductString(backend, handle);
            identity->vendor = ManufacturerString(backend, handle);
          }
          backend.Close(handle);
        });
    if (!answered || !identity->accepted) continue;
    const HidAttributes& attributes = identity->attributes;
    Entry& e = entries_[deviceCount_];
    e.path = Bounded(item.path, kPathChars);
    e.product = Bounded(identity->product, kNameChars);
    e.vendor = Bounded(identity->vendor, kNameChars);
    e.idText = Id2String(attributes.vendorId, attributes.productId);
    e.version = attributes.version;
    e.vendorId = attributes.vendorId;
    e.productId = attributes.productId;
    ++deviceCount_;
  }
  backend_.EndEnumeration();
  return deviceCount_ > 0;
}

// The tests own copies of the tables: a probe given up on may still run them.
bool CHidClient::CreateDeviceTable(const SUsbId* ids, int idCount, uint16_t lowestVersion, uint16_t highestVersion) {
  std::vector<SUsbId> table;
  if (ids && idCount > 0) table.assign(ids, ids + idCount);
  return BuildTable(InterfaceClass::Mouse, true, [table, lowestVersion, highestVersion](const HidAttributes& a) {
    if (a.version < lowestVersion || a.version > highestVersion) return false;
    return std::any_of(table.begin(), table.end(), [&](const SUsbId& id) {
      return id.VendorId == a.vendorId && id.ProductId == a.productId;
    });
  });
}

bool CHidClient::CreateDeviceTable(const uint16_t* versions, int count, bool mouseClass) {
  std::vector<uint16_t> table;
  if (versions && count > 0) table.assign(versions, versions + count);
  return BuildTable(mouseClass ? InterfaceClass::Mouse : InterfaceClass::Keyboard, false,
                    [table](const HidAttributes& a) {
                      return std::find(table.begin(), table.end(), a.version) != table.end();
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

std::u16string CHidClient::Id2ProductString(HidHandle handle) { return ProductString(backend_, handle); }

std::u16string CHidClient::Id2ManufactureString(HidHandle handle) { return ManufacturerString(backend_, handle); }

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
