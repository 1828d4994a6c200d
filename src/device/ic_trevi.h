#pragma once
// CIcTrevi: the device memory protocol and the shadow image of the mouse's
// 0x4000-byte configuration memory, the system's only way to it.
//
// A façade over three parts, each usable alone:
//   CommandChannel  the command interface: one transfer, polls, passes,
//                   retries, pauses, pacing, last error (command_channel.h)
//   BlockChannel    the block interface: one select-then-report exchange
//                   with header and checksum (block_channel.h)
//   ShadowImage     the cells with their valid and dirty flags (shadow_image.h)
// Every HID call runs on a bounded worker (bounded_hid.h). Byte layouts live
// in trevi_reports.h, the meaning of the addresses in memory_map.h, the
// identities and kinds in device_ids.h.
//
// Every operation answers 1/0 (true/false) and keeps the reason of the last
// transport failure in lastError(). The object is used from one thread.
//
// Two rules hold beyond the protocol's own: nothing the device did not give
// is ever sent back (a cell that was neither read, written nor set refuses
// every write that would carry it), and a failed commit puts the cells
// written since the last commit back to dirty, so they are sent again.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/block_channel.h"
#include "device/bounded_hid.h"
#include "device/clock.h"
#include "device/command_channel.h"
#include "device/device_ids.h"
#include "device/hid_backend.h"
#include "device/memory_map.h"
#include "device/shadow_image.h"
#include "device/trevi_reports.h"

namespace pelmo {

constexpr size_t kMaxProfileNameUnits = kMaxProfileNameChars;

// What the status query reports.
struct DeviceStatus {
  bool charging = false;
  int batteryValue = 0;  // 0: not reported
};

class CIcTrevi {
 public:
  // The backend is always named: the device layer has no default of its own
  // (the application's choice lives in backend/hid_backend_select.h, above it).
  explicit CIcTrevi(HidBackend& backend, Clock& clock = DefaultClock());
  virtual ~CIcTrevi();
  CIcTrevi(const CIcTrevi&) = delete;
  CIcTrevi& operator=(const CIcTrevi&) = delete;

  // ---- Setup and state ----
  void Reset();
  bool SetDeviceKind(int32_t kind);
  bool SetDevicePath(const std::u16string& path);
  bool OpenDevice(const std::u16string& path);
  bool CheckChipId();
  bool FindBlockInterface(uint16_t vid, uint16_t pid);

  // ---- Memory access on the command interface ----
  bool ReadByte(int address, uint8_t& value) { return commands_.ReadByte(address, value); }
  bool ReadDword(int address, std::array<uint8_t, 4>& values) { return commands_.ReadDword(address, values); }
  bool WriteByte(int address, uint8_t value) { return commands_.WriteByte(address, value); }
  bool WriteDword(int address, const std::array<uint8_t, 4>& values) { return commands_.WriteDword(address, values); }
  bool ReadByteVerified(int address, uint8_t& value) { return commands_.ReadByteVerified(address, value); }

  // ---- Shadow image ----
  bool SetCell(int address, int value) { return image_.SetCell(address, value); }
  bool FlushCellByte(int address, int value);
  // Refused (false, no I/O) when one of the four cells of a global or profile
  // group holds nothing known.
  bool FlushCellDword(int address);
  // A value the caller read from the device (ReadByte/ReadDword): valid, clean.
  bool StoreRead(int address, uint8_t value) { return image_.StoreRead(address, value); }
  MemoryCell Cell(int address) const { return image_.Cell(address); }
  int CellValue(int address) const { return Cell(address).value; }
  const ShadowImage& Image() const { return image_; }

  // ---- Control commands ----
  bool SendControl(uint8_t subCommand, uint8_t argument1, uint8_t argument2) {
    return commands_.SendControl(subCommand, argument1, argument2);
  }
  // The commit, with its retries. Its result is the whole truth about the
  // save: on failure the cells written since the last commit are dirty again.
  bool SendCommit();
  // Cells were written since the last successful commit.
  bool HasUncommittedWrites() const { return image_.HasUncommittedWrites(); }
  bool SendRaw(const std::array<uint8_t, 8>& bytes1to8) { return commands_.SendRaw(bytes1to8); }
  bool ReceiveRaw(std::array<uint8_t, kCommandReportLength>& answer) { return commands_.ReceiveRaw(answer); }
  // The status query: kCtlStatus, the controller's 50 ms, one read of the
  // answer, which must be 0x00, 0xB0, 0xC4. Nothing changes on failure.
  bool ReadStatus(DeviceStatus& status);

  // Live commands: one transfer each, no retry, no answer.
  bool SetProfileByte(uint8_t offset, uint8_t value);  // kCtlLiveByte 0x00
  bool SelectLevel(uint8_t level);                      // kCtlLiveByte 0x01
  bool SendLiveButton(uint8_t slot, std::span<const uint8_t, 5> record);
  bool SetTuningRegister(uint8_t value);                // 0xC5, register 0x2E

  // ---- Block interface ----
  static uint8_t BlockChecksum(const uint8_t* data, size_t length) { return BlockChannel::Checksum(data, length); }
  bool BlockGet(uint8_t reportId, uint8_t* buffer, size_t length) { return blocks_.BlockGet(reportId, buffer, length); }
  bool BlockSet(const uint8_t* buffer, size_t length) { return blocks_.BlockSet(buffer, length); }
  // Succeeds only when both the settings (report 5) and the name (report 6)
  // were read; a failed settings part ends the read.
  bool ReadProfileBlock(int profile);
  // Refused without I/O while a settings cell to be sent holds nothing known.
  bool WriteProfileBlock(int profile, const std::optional<std::u16string>& name = std::nullopt);
  bool WriteProfileName(int profile, const std::u16string& name);
  bool IsProfileLoaded(int profile) const;
  // Every one of the profile's 128 cells, name part included, was read,
  // written or set: what a profile file may be saved from.
  bool IsProfileKnown(int profile) const;
  bool ReadMacroBlock(int block, std::span<uint8_t> destination);
  bool WriteMacroBlock(int block, std::span<const uint8_t> source);

  // ---- State, for callers and diagnosis ----
  int32_t lastError() const { return commands_.lastError(); }
  int32_t deviceKind() const { return commands_.deviceKind(); }
  int32_t memorySize() const { return kMemorySize; }
  bool pauseAfterTransfer() const { return commands_.pauseAfterTransfer(); }
  bool pauseBetweenPasses() const { return commands_.pauseBetweenPasses(); }
  const std::u16string& devicePath() const { return commands_.devicePath(); }
  int32_t blockPathCount() const { return static_cast<int32_t>(blocks_.paths().size()); }
  const std::vector<std::u16string>& blockPaths() const { return blocks_.paths(); }
  int32_t blockPathIndex() const { return blocks_.pathIndex(); }
  uint16_t blockVid() const { return blocks_.vid(); }
  uint16_t blockPid() const { return blocks_.pid(); }
  const CommandReport& reportBuffer() const { return commands_.reportBuffer(); }

  // Workers abandoned after their time limit keep running until their HID
  // call returns (see bounded_hid.h); a test that injects a hung call
  // releases it and waits here before destroying its backend.
  static bool WaitForWorkers(std::chrono::milliseconds limit) { return BoundedHid::WaitForWorkers(limit); }
  static int LiveWorkers() { return BoundedHid::LiveWorkers(); }

 private:
  friend struct CIcTreviTestAccess;  // lets tests force states no caller can reach

  Clock& clock_;
  BoundedHid hid_;
  CommandChannel commands_;
  BlockChannel blocks_;
  ShadowImage image_;
};

}  // namespace pelmo
