#pragma once
// CIcTrevi: the device memory protocol and the shadow image of the mouse's
// 0x4000-byte configuration memory.
//
// Layers inside this class, bottom up: one transfer (open, one feature report,
// close) on the command interface; the memory commands with their polls,
// retries and pauses; the block-interface transfers on worker threads; and the
// shadow image with its valid and dirty flags. Byte layouts live in
// device/trevi_reports.h, the meaning of the addresses in device/memory_map.h.
//
// Every operation answers 1/0 (true/false) and keeps the reason of the last
// transport failure in lastError(). The object is used from one thread; the
// block transfers and interface probes run on short-lived workers it waits for.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/hid_backend.h"
#include "device/trevi_reports.h"

namespace pelmo {

struct MemoryCell {
  uint8_t valid = 0;  // read from the device or written to it
  uint8_t dirty = 0;  // changed locally and not yet written
  int32_t value = 0;  // the cell's byte 0..255
};

// lastError codes.
constexpr int32_t kErrLibrariesLoaded = -2;  // initial value with both system libraries
constexpr int32_t kErrNone = 0;              // after Reset, or initial without the libraries
constexpr int32_t kErrEmptyPath = -3;
constexpr int32_t kErrOpenFailed = -4;
constexpr int32_t kErrNoDevice = -5;
constexpr int32_t kErrGetFeature = -6;
constexpr int32_t kErrSetFeature = -7;

// Device kinds (the mouse's HID version number).
constexpr int32_t kKindPrimaryLow = 0x2600;
constexpr int32_t kKindPrimary = 0x2601;
constexpr int32_t kKindFallback = 0xD001;

constexpr int32_t kMemorySize = 0x4000;
constexpr size_t kMaxBlockPaths = 127;
constexpr size_t kMaxProfileNameUnits = 22;

// Retry counts, pauses and limits of the protocol.
struct TreviTiming {
  static constexpr int kPasses = 10;               // ReadByte/ReadDword/WriteByte/WriteDword
  static constexpr int kPollsPerPass = 10;
  static constexpr int kVerifyAttempts = 10;       // ReadByteVerified
  static constexpr int kControlAttempts = 10;      // SendControl
  static constexpr int kCommitPasses = 10;         // SendCommit: passes ...
  static constexpr int kCommitSendsPerPass = 10;   // ... of sends
  static constexpr int kBlockGetAttempts = 10;
  static constexpr uint32_t kAfterTransferMs = 50;
  static constexpr uint32_t kBetweenPassesMs = 120;
  static constexpr uint32_t kHidFailureMs = 120;
  static constexpr uint32_t kControlRetryMs = 120;
  static constexpr uint32_t kCommitPassMs = 100;
  static constexpr uint32_t kBlockRetryMs = 176;
  static constexpr uint32_t kBlockCallLimitMs = 10000;
  static constexpr uint32_t kProbeLimitMs = 30000;
  static constexpr size_t kBlockDetailBytes = 260;
};

class CIcTrevi {
 public:
  explicit CIcTrevi(HidBackend& backend = ApplicationHidBackend(), Clock& clock = DefaultClock());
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
  bool ReadByte(int address, uint8_t& value);
  bool ReadDword(int address, std::array<uint8_t, 4>& values);
  bool WriteByte(int address, uint8_t value);
  bool WriteDword(int address, const std::array<uint8_t, 4>& values);
  bool ReadByteVerified(int address, uint8_t& value);

  // ---- Shadow image ----
  bool SetCell(int address, int value);
  bool FlushCellByte(int address, int value);
  bool FlushCellDword(int address);
  // A value the caller read from the device (ReadByte/ReadDword): valid, clean.
  bool StoreRead(int address, uint8_t value);
  // The cell at an address; an address outside the image gives an invalid,
  // clean cell of value 0.
  MemoryCell Cell(int address) const;
  int CellValue(int address) const { return Cell(address).value; }

  // ---- Control commands ----
  bool SendControl(uint8_t subCommand, uint8_t argument1, uint8_t argument2);
  bool SendCommit();
  bool SendRaw(const std::array<uint8_t, 8>& bytes1to8);
  bool ReceiveRaw(std::array<uint8_t, kCommandReportLength>& answer);

  // Live commands: one transfer each, no retry, no answer.
  bool SetProfileByte(uint8_t offset, uint8_t value);  // kCtlLiveByte 0x00
  bool SelectLevel(uint8_t level);                      // kCtlLiveByte 0x01
  bool SendLiveButton(uint8_t slot, std::span<const uint8_t, 5> record);
  bool SetTuningRegister(uint8_t value);                // 0xC5, register 0x2E

  // ---- Block interface ----
  static uint8_t BlockChecksum(const uint8_t* data, size_t length);
  bool BlockGet(uint8_t reportId, uint8_t* buffer, size_t length);
  bool BlockSet(const uint8_t* buffer, size_t length);
  bool ReadProfileBlock(int profile);
  bool WriteProfileBlock(int profile, const std::optional<std::u16string>& name = std::nullopt);
  bool WriteProfileName(int profile, const std::u16string& name);
  bool IsProfileLoaded(int profile) const;
  bool ReadMacroBlock(int block, std::span<uint8_t> destination);
  bool WriteMacroBlock(int block, std::span<const uint8_t> source);

  // ---- State, for callers and diagnosis ----
  int32_t lastError() const { return lastError_; }
  int32_t deviceKind() const { return deviceKind_; }
  int32_t memorySize() const { return memorySize_; }
  bool pauseAfterTransfer() const { return pauseAfterTransfer_; }
  bool pauseBetweenPasses() const { return pauseBetweenPasses_; }
  const std::u16string& devicePath() const { return devicePath_; }
  int32_t blockPathCount() const { return static_cast<int32_t>(blockPaths_.size()); }
  const std::vector<std::u16string>& blockPaths() const { return blockPaths_; }
  int32_t blockPathIndex() const { return blockPathIndex_; }
  uint16_t blockVid() const { return blockVid_; }
  uint16_t blockPid() const { return blockPid_; }
  const CommandReport& reportBuffer() const { return reportBuffer_; }

  // Workers abandoned after their time limit keep running until their HID
  // call returns. They own everything they touch except the HidBackend, which
  // must outlive them; a test that injects a hung call releases it and waits
  // here before destroying its backend. True when none is left.
  static bool WaitForWorkers(std::chrono::milliseconds limit);
  static int LiveWorkers();

 private:
  friend struct CIcTreviTestAccess;  // lets tests force states no caller can reach

  bool Transfer(bool send);
  bool Poll();
  void Pause(uint32_t ms);
  bool SendRequest(const CommandReport& request);
  bool ReadCommand(uint8_t command, int address, uint8_t* out, size_t count);
  bool ProfileInRange(int profile) const { return profile >= 0 && profile <= 4; }
  bool BlockPathUsable() const;
  std::optional<std::u16string> BlockPath() const;
  bool ProbeBlockInterface(const std::u16string& path, uint16_t vid, uint16_t pid);
  // After a write whose outcome is unknown: a valid, clean cell whose value
  // differs from what was sent is no longer known to match the device.
  void ForgetCellsUnlike(int first, const uint8_t* values, size_t count);

  HidBackend& backend_;
  Clock& clock_;

  std::vector<MemoryCell> cells_;
  CommandReport reportBuffer_{};
  std::u16string devicePath_;
  int32_t lastError_ = kErrNone;
  int32_t deviceKind_ = kKindPrimary;
  bool pauseBetweenPasses_ = false;
  int32_t memorySize_ = kMemorySize;
  bool pauseAfterTransfer_ = true;
  std::vector<std::u16string> blockPaths_;
  int32_t blockPathIndex_ = 0;
  uint16_t blockVid_ = 0;
  uint16_t blockPid_ = 0;
  std::vector<uint8_t> macroBuffer_;
};

}  // namespace pelmo
