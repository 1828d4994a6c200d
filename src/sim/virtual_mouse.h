#pragma once
// The virtual mouse: an emulation of the mouse's controller behind the
// HidBackend interface, trusted by the tests and the application as a stand-in
// for the hardware.
//
// A VirtualMouse is one controller: its 0x4000-byte memory (the working copy
// the host reads and writes, and the committed copy that survives power loss),
// the state it runs on (active profile, live button and byte changes), its
// answers to command reports (report 0, 9 bytes) on the command interface and
// to block reports 4, 5 and 6 on the block interface, and a set of injectable
// faults. A VirtualHidBackend lists the interfaces of any number of virtual
// mice, plus arbitrary extra interfaces that tests add, and routes each open,
// feature report and notification to them.
//
// Portable: no <windows.h>. Thread-safe: block transfers arrive on worker
// threads while the main thread polls the command interface.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/device_ids.h"
#include "device/hid_backend.h"

namespace pelmo {

constexpr size_t kVirtualMemorySize = 0x4000;
using VirtualMemory = std::array<uint8_t, kVirtualMemorySize>;

constexpr size_t kVirtualCommandReportLength = 9;    // report 0
constexpr size_t kVirtualMacroReportLength = 261;    // report 4
constexpr size_t kVirtualSettingsReportLength = 86;  // report 5
constexpr size_t kVirtualNameReportLength = 52;      // report 6
constexpr size_t kVirtualSettingsBytes = 81;         // profile offsets 0x00..0x50

// Which of a mouse's HID interfaces a transfer went through.
enum class VirtualInterface {
  Command,  // mouse collection: report 0 (9 bytes)
  Block,    // vendor collection, usage page 0x0008 / usage 0x004B: reports 4, 5, 6
};

struct VirtualMouseIdentity {
  uint16_t vendorId = kSupportedIds[0].VendorId;
  uint16_t productId = kSupportedIds[0].ProductId;
  uint16_t version = kKindPrimary;  // 0x2600, 0x2601, or 0xD001 for the fallback kind
  // Absent strings make HidD_Get*String fail, as for a device without them.
  std::optional<std::u16string> product = u"Wireless Korvo Gaming Mouse";
  std::optional<std::u16string> manufacturer = u"Zentra";
};

// What the controller reports to the status query (control 0x11):
// answer bytes 3, 5 and 6.
struct VirtualMouseStatus {
  uint8_t link = 1;       // byte 3
  uint8_t battery = 62;   // byte 5, the battery measure
  bool charging = false;  // byte 6 = 1 while charging
};

// The configuration the controller currently runs on. Live commands change it
// without touching memory; selecting a profile, committing and powering up
// reload it from memory.
struct VirtualRunningState {
  int profile = 0;                                  // profile in use, 0..4
  std::array<uint8_t, kVirtualSettingsBytes> settings{};  // settings part of that profile
  uint8_t ledMode = 0x03;                           // last kCtlLed mode
  int prepareCount = 0;                             // kCtlPrepare requests seen
  bool bracketOpen = false;                         // between kCtlBracket 0x04 and 0x05

  int ActiveLevel() const { return settings[2] & 0x0F; }
  std::array<uint8_t, 5> Button(int slot) const;  // slot 0..8
};

// One entry of the transfer trace.
struct VirtualTransfer {
  enum class Direction { Set, Get };
  Direction direction = Direction::Set;
  VirtualInterface iface = VirtualInterface::Command;
  uint8_t reportId = 0;         // the report sent, or the report asked for
  std::vector<uint8_t> bytes;  // Set: as sent; Get: as answered (or as given, when it failed)
  bool ok = false;             // the HID call succeeded
};

enum class VirtualOp { Open, SetFeature, GetFeature };

// A failing (or hanging) HID call. It matches calls of one kind, on one
// interface or both, optionally only those whose report bytes satisfy the
// predicate (Set: the bytes sent; Get: the buffer as given, byte 0 = report
// id). It applies to the next `count` matching calls, or forever with -1.
struct VirtualFault {
  VirtualOp op = VirtualOp::SetFeature;
  std::optional<VirtualInterface> iface;  // empty: either interface
  int count = 1;
  std::function<bool(const uint8_t* bytes, size_t length)> match;
  // Block the calling thread until ReleaseHung(), then fail. Destroying the
  // backend does not release it: a worker the caller gave up on stays blocked
  // (harmlessly, until the process ends) rather than return into objects the
  // test has already destroyed.
  bool hang = false;
};

class VirtualMouse {
 public:
  struct Config {
    VirtualMouseIdentity identity;
    // When set, the committed memory lives in this file: loaded at start
    // (a missing, short, wrong-size or unreadable file means factory-fresh)
    // and saved on every commit.
    std::filesystem::path memoryFile;
    // Busy answers (status 0xB1) before each command's real answer.
    int busyPolls = 0;
    VirtualMouseStatus status;
  };

  VirtualMouse();
  explicit VirtualMouse(Config config);
  ~VirtualMouse();
  VirtualMouse(const VirtualMouse&) = delete;
  VirtualMouse& operator=(const VirtualMouse&) = delete;

  // The memory of a factory-fresh mouse: chip id, global cells, five default
  // profiles, empty macro blocks.
  static VirtualMemory FactoryMemory();

  const VirtualMouseIdentity& identity() const { return config_.identity; }

  // --- The controller's side of the HID calls (the backend calls these). ---
  bool Open(VirtualInterface iface);
  bool SetFeature(VirtualInterface iface, const uint8_t* report, size_t length);
  bool GetFeature(VirtualInterface iface, uint8_t* report, size_t length);

  // --- Memory. ---
  uint8_t Peek(uint16_t address) const;  // working memory
  void Poke(uint16_t address, uint8_t value);
  VirtualMemory Memory() const;
  VirtualMemory CommittedMemory() const;
  int commitCount() const;
  // Power loss and power up: working memory and running state come back from
  // the committed memory; pending answers and block selections are lost.
  void PowerCycle();

  // --- Running state and status. ---
  VirtualRunningState Running() const;
  std::vector<std::pair<uint8_t, uint8_t>> SensorWrites() const;  // (register, value) of 0xC5
  void SetStatus(const VirtualMouseStatus& status);
  void SetBusyPolls(int polls);  // for every command from now on

  // --- Faults. ---
  void InjectBusy(int polls);          // the next command: busy for this many polls
  void InjectBlockBusy(int answers);   // the next block reads answer busy (0xB1)
  void InjectNoAnswer(int commands);   // the next commands are lost: status stays 0xFF
  void InjectWrongEcho(int answers);   // the next answers echo another address
  void AddFault(VirtualFault fault);
  void FailNext(VirtualOp op, int count = 1, std::optional<VirtualInterface> iface = std::nullopt);
  void ClearFaults();
  void ReleaseHung();      // hung calls return (failing)
  int hungCalls() const;   // threads blocked in a hung call right now
  // Unplug once this many more feature-report calls have completed (the
  // backend's registered windows get removal notices then); 0 or less
  // unplugs at once, without notices.
  void UnplugAfter(int transfers);

  // --- Plugging (use VirtualHidBackend::Unplug/Replug to get notices). ---
  bool plugged() const;
  void SetPlugged(bool plugged, bool powerLoss);

  // --- Trace. ---
  std::vector<VirtualTransfer> Trace() const;
  size_t TraceSize() const;
  void ClearTrace();
  int openCount() const;

  // Called (outside the lock) when UnplugAfter unplugs the mouse.
  void SetUnplugHandler(std::function<void()> handler);
  // Releases hung calls for good; later hangs fail at once (used on destruction).
  void Shutdown();

 private:
  struct Selection {
    bool armed = false;
    uint8_t reportId = 0;
    uint8_t index = 0;  // block number or profile
    bool write = false;
  };

  bool ApplyFaults(std::unique_lock<std::mutex>& lock, VirtualOp op, VirtualInterface iface,
                   const uint8_t* bytes, size_t length);
  void CountTransfer(bool& unplugNow);
  void HandleCommand(const uint8_t* report);
  void HandleControl(const uint8_t* report);
  bool HandleBlockWrite(const uint8_t* report, size_t length);
  bool HandleBlockRead(uint8_t* report, size_t length);
  void SetAnswer(const std::array<uint8_t, 9>& answer, int echoByte);
  void ReloadRunning(int profile);
  void SaveCommitted();
  void Record(VirtualTransfer::Direction dir, VirtualInterface iface, uint8_t reportId, const uint8_t* bytes,
              size_t length, bool ok);

  Config config_;
  mutable std::mutex mutex_;
  std::condition_variable hangCv_;
  VirtualMemory memory_{};
  VirtualMemory committed_{};
  VirtualRunningState running_;
  std::array<uint8_t, 9> answer_{};
  int busyLeft_ = 0;
  int injectedBusy_ = 0;
  int injectedBlockBusy_ = 0;
  int injectedNoAnswer_ = 0;
  int injectedWrongEcho_ = 0;
  Selection selection_;
  std::vector<VirtualFault> faults_;
  std::vector<std::pair<uint8_t, uint8_t>> sensorWrites_;
  std::vector<VirtualTransfer> trace_;
  int commitCount_ = 0;
  int openCount_ = 0;
  bool plugged_ = true;
  int unplugAfter_ = -1;
  uint64_t hangGeneration_ = 0;
  int hung_ = 0;
  bool shutdown_ = false;
  std::function<void()> unplugHandler_;
};

// An extra interface a test adds to the backend: a keyboard, an interface that
// cannot be opened, a collection whose path contains "&mi_01&col03", one with
// version 0x2602, and so on. When `mouse` is set, feature reports go to that
// mouse's `role` interface and the interface comes and goes with it.
struct VirtualInterfaceSpec {
  InterfaceClass cls = InterfaceClass::Mouse;
  std::u16string path;
  HidAttributes attributes;
  HidCaps caps;
  std::optional<std::u16string> product;
  std::optional<std::u16string> manufacturer;
  bool openable = true;
  bool attributesReadable = true;
  bool enumerationFails = false;  // SetupDiEnumDeviceInterfaces fails for it
  std::shared_ptr<VirtualMouse> mouse;
  VirtualInterface role = VirtualInterface::Command;
};

// Device arrival/removal notice: the registered window, arrival (true) or
// removal, the class and path of the interface.
using VirtualNotifyCallback =
    std::function<void(uintptr_t window, bool arrival, InterfaceClass cls, const std::u16string& path)>;

class VirtualHidBackend final : public HidBackend {
 public:
  VirtualHidBackend();
  ~VirtualHidBackend() override;

  // Adds a mouse with a command interface (listed in the mouse class and the
  // HID class) and a block interface (HID class). Returns it; the backend
  // keeps it alive.
  std::shared_ptr<VirtualMouse> AddMouse(VirtualMouse::Config config = {});
  std::shared_ptr<VirtualMouse> mouse(size_t index) const;
  size_t mouseCount() const;
  // Paths of a mouse's interfaces, as CHidClient and FindBlockInterface see them.
  std::u16string CommandPath(size_t mouseIndex) const;     // mouse class
  std::u16string CommandHidPath(size_t mouseIndex) const;  // HID class
  std::u16string BlockPath(size_t mouseIndex) const;       // HID class

  void AddInterface(VirtualInterfaceSpec spec);

  // Unplug and plug a mouse in again; registered windows get removal and
  // arrival notices for its interfaces. Replug with power loss brings the
  // memory back from what was committed.
  void Unplug(size_t mouseIndex);
  void Replug(size_t mouseIndex, bool powerLoss = true);

  void SetLibrariesLoaded(bool loaded);
  void SetEnumerationFails(bool fails);  // SetupDiGetClassDevsW gives an invalid set

  // Notifications: the callback runs on the thread that plugged or unplugged.
  void SetNotifyCallback(VirtualNotifyCallback callback);
  struct Registration {
    uintptr_t handle;
    uintptr_t window;
    InterfaceClass cls;
  };
  std::vector<Registration> Registrations() const;
  int openHandles() const;  // handles opened and not closed

  // HidBackend
  bool LibrariesLoaded() const override;
  bool BeginEnumeration(InterfaceClass cls) override;
  HidEnumEntry EnumerateAt(int index, size_t detailBufferBytes) override;
  void EndEnumeration() override;
  HidHandle Open(const std::u16string& path, bool writeAccess) override;
  void Close(HidHandle handle) override;
  bool GetAttributes(HidHandle handle, HidAttributes& out) override;
  bool GetProductString(HidHandle handle, char16_t* buffer, size_t bufferBytes) override;
  bool GetManufacturerString(HidHandle handle, char16_t* buffer, size_t bufferBytes) override;
  bool GetCaps(HidHandle handle, HidCaps& out) override;
  bool SetFeature(HidHandle handle, const uint8_t* report, size_t length) override;
  bool GetFeature(HidHandle handle, uint8_t* report, size_t length) override;
  uintptr_t RegisterNotify(uintptr_t window, InterfaceClass cls) override;
  bool UnregisterNotify(uintptr_t registration) override;

 private:
  using Interface = std::shared_ptr<const VirtualInterfaceSpec>;
  bool Present(const VirtualInterfaceSpec& spec) const;
  Interface FindByHandle(HidHandle handle) const;
  void NotifyMouse(size_t mouseIndex, bool arrival);

  mutable std::mutex mutex_;
  bool librariesLoaded_ = true;
  bool enumerationFails_ = false;
  std::vector<std::shared_ptr<VirtualMouse>> mice_;
  std::vector<Interface> interfaces_;  // in enumeration order
  std::vector<Interface> snapshot_;
  bool enumerating_ = false;
  std::map<HidHandle, Interface> handles_;
  HidHandle nextHandle_ = 0x100;
  std::vector<Registration> registrations_;
  uintptr_t nextRegistration_ = 0x7000;
  VirtualNotifyCallback notify_;
};

}  // namespace pelmo
