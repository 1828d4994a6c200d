/*
 * Simulates the HID layer for virtual mice. Each mouse added becomes three interface specs: a
 * mouse-class command interface, a HID-class command interface and a HID-class block interface;
 * AddInterface can add further specs with no mouse behind them. Enumeration runs as
 * BeginEnumeration, then EnumerateAt by index, then EndEnumeration, over a snapshot of the present
 * interfaces of one class. Open turns a path into an integer handle, and the handle calls look up
 * the spec and pass feature reports to the owning VirtualMouse with the spec's role. One mutex
 * guards all shared state, but mouse calls and the notify callback run after it is released, so a
 * hanging or re-entrant mouse does not hold it.
 */
#include <algorithm>
#include <cstdio>

#include "sim/virtual_mouse.h"
#include "platform/text.h"

namespace pelmo {
namespace {

std::u16string Widen(const std::string& ascii) { return Ascii16(ascii); }

// Appended class suffixes keep the mouse-class and HID-class paths of the same collection
// distinct, so Open can tell them apart by path alone.
constexpr const char* kMouseClassSuffix = "#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";
constexpr const char* kHidClassSuffix = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Interface paths shaped like the ones Windows gives HID collections: the
// command interface is the mouse collection of interface 0, the block
// interface the second collection of interface 1.
std::u16string MousePath(const VirtualMouseIdentity& id, size_t index, bool block, const char* suffix) {
  // Paths are rebuilt from identity and index by CommandPath and the others, so they must match
  // what AddMouse stored; both use this one function. snprintf truncates anything past 159
  // characters.
  char text[160];
  // The instance part grows with the index: mouse 0 gives 2d5a1f0, mouse 1 gives 0x2d5a1f0 +
  // 0x1111 = 2d5b301, so two mice with the same identity still get different paths.
  std::snprintf(text, sizeof text, "\\\\?\\hid#vid_%04x&pid_%04x&%s#8&%07zx&0&%04x%s", id.vendorId, id.productId,
                block ? "mi_01&col02" : "mi_00", 0x2d5a1f0 + index * 0x1111, block ? 1u : 0u, suffix);
  return Widen(text);
}

// HID strings as HidD_GetProductString hands them out: at most bufferBytes,
// the terminator only when it fits.
bool CopyHidString(const std::optional<std::u16string>& text, char16_t* buffer, size_t bufferBytes) {
  if (!text || !buffer) return false;
  // Odd byte counts round down: 9 bytes hold 4 characters. With capacity 5, "Mouse" fills it and
  // gets no terminator, while "Pad" is copied as 3 characters plus a terminator at index 3.
  const size_t capacity = bufferBytes / sizeof(char16_t);
  const size_t n = std::min(text->size(), capacity);
  std::copy_n(text->data(), n, buffer);
  if (n < capacity) buffer[n] = u'\0';
  return true;
}

}  // namespace

VirtualHidBackend::VirtualHidBackend() = default;

VirtualHidBackend::~VirtualHidBackend() {
  std::vector<std::shared_ptr<VirtualMouse>> mice;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The list is copied so that each mouse's own mutex, taken by SetUnplugHandler, is never taken
    // while the backend mutex is held.
    mice = mice_;
  }
  // Hung calls are not released here: a worker that a caller gave up on
  // stays blocked inside the mouse (which it keeps alive) instead of coming
  // back into objects that no longer exist. ReleaseHung() ends them.
  for (auto& m : mice) m->SetUnplugHandler(nullptr);
}

std::shared_ptr<VirtualMouse> VirtualHidBackend::AddMouse(VirtualMouse::Config config) {
  auto m = std::make_shared<VirtualMouse>(std::move(config));
  const auto& id = m->identity();
  std::lock_guard<std::mutex> lock(mutex_);
  // The index is the mouse's position in mice_. It names its paths and its unplug notices, and
  // nothing in this file removes a mouse, so it stays valid.
  const size_t index = mice_.size();
  mice_.push_back(m);

  VirtualInterfaceSpec command;
  command.attributes = {id.vendorId, id.productId, id.version};
  command.product = id.product;
  command.manufacturer = id.manufacturer;
  command.mouse = m;
  command.role = VirtualInterface::Command;
  command.caps = {0x0001, 0x0002, static_cast<uint16_t>(kVirtualCommandReportLength)};

  // The three specs share attributes, strings and mouse; the block spec differs only in role, path
  // and capabilities.
  VirtualInterfaceSpec commandMouse = command;
  commandMouse.cls = InterfaceClass::Mouse;
  commandMouse.path = MousePath(id, index, false, kMouseClassSuffix);
  VirtualInterfaceSpec commandHid = command;
  commandHid.cls = InterfaceClass::Hid;
  commandHid.path = MousePath(id, index, false, kHidClassSuffix);
  VirtualInterfaceSpec block = command;
  block.cls = InterfaceClass::Hid;
  block.role = VirtualInterface::Block;
  block.path = MousePath(id, index, true, kHidClassSuffix);
  block.caps = {0x0008, 0x004B, static_cast<uint16_t>(kVirtualMacroReportLength)};

  interfaces_.push_back(std::make_shared<const VirtualInterfaceSpec>(std::move(commandMouse)));
  interfaces_.push_back(std::make_shared<const VirtualInterfaceSpec>(std::move(commandHid)));
  interfaces_.push_back(std::make_shared<const VirtualInterfaceSpec>(std::move(block)));
  // The mouse calls this after its own lock is released, when a counted transfer unplugs it, so
  // the removal notices reach the registered windows.
  m->SetUnplugHandler([this, index] { NotifyMouse(index, false); });
  return m;
}

std::shared_ptr<VirtualMouse> VirtualHidBackend::mouse(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index < mice_.size() ? mice_[index] : nullptr;
}

size_t VirtualHidBackend::mouseCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mice_.size();
}

std::u16string VirtualHidBackend::CommandPath(size_t mouseIndex) const {
  auto m = mouse(mouseIndex);
  // An index with no mouse yields an empty path instead of a lookup failure.
  return m ? MousePath(m->identity(), mouseIndex, false, kMouseClassSuffix) : std::u16string();
}

std::u16string VirtualHidBackend::CommandHidPath(size_t mouseIndex) const {
  auto m = mouse(mouseIndex);
  return m ? MousePath(m->identity(), mouseIndex, false, kHidClassSuffix) : std::u16string();
}

std::u16string VirtualHidBackend::BlockPath(size_t mouseIndex) const {
  auto m = mouse(mouseIndex);
  return m ? MousePath(m->identity(), mouseIndex, true, kHidClassSuffix) : std::u16string();
}

void VirtualHidBackend::AddInterface(VirtualInterfaceSpec spec) {
  std::lock_guard<std::mutex> lock(mutex_);
  interfaces_.push_back(std::make_shared<const VirtualInterfaceSpec>(std::move(spec)));
}

void VirtualHidBackend::Unplug(size_t mouseIndex) {
  auto m = mouse(mouseIndex);
  if (!m) return;
  // The state changes before the notice, so code reacting to it already finds the mouse absent
  // from enumeration and Open.
  m->SetPlugged(false, false);
  NotifyMouse(mouseIndex, false);
}

void VirtualHidBackend::Replug(size_t mouseIndex, bool powerLoss) {
  auto m = mouse(mouseIndex);
  if (!m) return;
  m->SetPlugged(true, powerLoss);
  NotifyMouse(mouseIndex, true);
}

// Each pair of an interface of this mouse and a registration of the same class gives one notice.
// One HID registration therefore gets two notices per mouse (command and block), and a mouse
// registration gets one more.
void VirtualHidBackend::NotifyMouse(size_t mouseIndex, bool arrival) {
  struct Notice {
    uintptr_t window;
    InterfaceClass cls;
    std::u16string path;
  };
  std::vector<Notice> notices;
  VirtualNotifyCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With no callback set, nothing is collected or sent.
    if (mouseIndex >= mice_.size() || !notify_) return;
    for (const auto& itf : interfaces_) {
      if (itf->mouse != mice_[mouseIndex]) continue;
      for (const auto& reg : registrations_)
        if (reg.cls == itf->cls) notices.push_back({reg.window, itf->cls, itf->path});
    }
    // The callback is copied so it runs unlocked and may call back into the backend.
    callback = notify_;
  }
  for (const auto& n : notices) callback(n.window, arrival, n.cls, n.path);
}

void VirtualHidBackend::SetLibrariesLoaded(bool loaded) {
  std::lock_guard<std::mutex> lock(mutex_);
  librariesLoaded_ = loaded;
}

void VirtualHidBackend::SetEnumerationFails(bool fails) {
  std::lock_guard<std::mutex> lock(mutex_);
  enumerationFails_ = fails;
}

void VirtualHidBackend::SetNotifyCallback(VirtualNotifyCallback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  notify_ = std::move(callback);
}

std::vector<VirtualHidBackend::Registration> VirtualHidBackend::Registrations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return registrations_;
}

int VirtualHidBackend::openHandles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(handles_.size());
}

bool VirtualHidBackend::Present(const VirtualInterfaceSpec& spec) const {
  // Specs with no mouse are always present.
  return !spec.mouse || spec.mouse->plugged();
}

VirtualHidBackend::Interface VirtualHidBackend::FindByHandle(HidHandle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second;
}

bool VirtualHidBackend::LibrariesLoaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return librariesLoaded_;
}

bool VirtualHidBackend::BeginEnumeration(InterfaceClass cls) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The snapshot is cleared before the checks, so after a refused begin EnumerateAt answers
  // NoMoreItems.
  snapshot_.clear();
  enumerating_ = false;
  if (!librariesLoaded_ || enumerationFails_) return false;
  // Indices refer to this snapshot, so plug changes during an enumeration do not shift them.
  for (const auto& itf : interfaces_)
    if (itf->cls == cls && Present(*itf)) snapshot_.push_back(itf);
  enumerating_ = true;
  return true;
}

HidEnumEntry VirtualHidBackend::EnumerateAt(int index, size_t detailBufferBytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  HidEnumEntry entry;
  if (!enumerating_ || index < 0 || static_cast<size_t>(index) >= snapshot_.size()) {
    entry.status = HidEnumEntry::Status::NoMoreItems;
    return entry;
  }
  const auto& itf = *snapshot_[static_cast<size_t>(index)];
  if (itf.enumerationFails) {
    entry.status = HidEnumEntry::Status::EnumFailed;
    return entry;
  }
  // SP_DEVICE_INTERFACE_DETAIL_DATA_W: a DWORD size, then the path and its terminator.
  const size_t needed = 4 + (itf.path.size() + 1) * sizeof(char16_t);
  if (needed > detailBufferBytes) {
    entry.status = HidEnumEntry::Status::DetailFailed;
    return entry;
  }
  entry.status = HidEnumEntry::Status::Ok;
  entry.path = itf.path;
  return entry;
}

void VirtualHidBackend::EndEnumeration() {
  std::lock_guard<std::mutex> lock(mutex_);
  snapshot_.clear();
  enumerating_ = false;
}

HidHandle VirtualHidBackend::Open(const std::u16string& path, bool /*writeAccess*/) {
  Interface found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!librariesLoaded_) return kNoHandle;
    for (const auto& itf : interfaces_) {
      if (itf->path == path && Present(*itf)) {
        found = itf;
        break;
      }
    }
  }
  // Presence is checked only while searching. An unopenable spec fails like an unknown path.
  if (!found || !found->openable) return kNoHandle;
  // The mouse decides about open faults (and may hang) without the backend's lock.
  if (found->mouse && !found->mouse->Open(found->role)) return kNoHandle;
  // The lock is taken again after the mouse call; handle numbers only increase, so a closed
  // handle's number is not handed out again here.
  std::lock_guard<std::mutex> lock(mutex_);
  const HidHandle handle = nextHandle_++;
  handles_.emplace(handle, found);
  return handle;
}

void VirtualHidBackend::Close(HidHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing an unknown handle does nothing.
  handles_.erase(handle);
}

bool VirtualHidBackend::GetAttributes(HidHandle handle, HidAttributes& out) {
  Interface itf = FindByHandle(handle);
  // Presence is checked on every call, so a handle to an unplugged mouse fails here but stays
  // counted by openHandles until Close.
  if (!itf || !Present(*itf) || !itf->attributesReadable) return false;
  out = itf->attributes;
  return true;
}

bool VirtualHidBackend::GetProductString(HidHandle handle, char16_t* buffer, size_t bufferBytes) {
  Interface itf = FindByHandle(handle);
  if (!itf || !Present(*itf)) return false;
  return CopyHidString(itf->product, buffer, bufferBytes);
}

bool VirtualHidBackend::GetManufacturerString(HidHandle handle, char16_t* buffer, size_t bufferBytes) {
  Interface itf = FindByHandle(handle);
  if (!itf || !Present(*itf)) return false;
  return CopyHidString(itf->manufacturer, buffer, bufferBytes);
}

bool VirtualHidBackend::GetCaps(HidHandle handle, HidCaps& out) {
  Interface itf = FindByHandle(handle);
  if (!itf || !Present(*itf)) return false;
  out = itf->caps;
  return true;
}

bool VirtualHidBackend::SetFeature(HidHandle handle, const uint8_t* report, size_t length) {
  Interface itf = FindByHandle(handle);
  // Extra interfaces have no device behind them: their reports go nowhere.
  if (!itf || !itf->mouse) return false;
  return itf->mouse->SetFeature(itf->role, report, length);
}

bool VirtualHidBackend::GetFeature(HidHandle handle, uint8_t* report, size_t length) {
  Interface itf = FindByHandle(handle);
  if (!itf || !itf->mouse) return false;
  return itf->mouse->GetFeature(itf->role, report, length);
}

uintptr_t VirtualHidBackend::RegisterNotify(uintptr_t window, InterfaceClass cls) {
  // Zero means failure to the caller.
  if (window == 0) return 0;  // RegisterDeviceNotificationW refuses a null window
  std::lock_guard<std::mutex> lock(mutex_);
  const uintptr_t handle = nextRegistration_++;
  registrations_.push_back({handle, window, cls});
  return handle;
}

bool VirtualHidBackend::UnregisterNotify(uintptr_t registration) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the first registration with this handle is removed; an unknown handle returns false.
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [&](const Registration& r) { return r.handle == registration; });
  if (it == registrations_.end()) return false;
  registrations_.erase(it);
  return true;
}

}  // namespace pelmo
