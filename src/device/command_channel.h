#pragma once
// The command interface of the mouse: 9-byte feature reports with report id
// 0. One transfer opens the interface, makes one call and closes it again, on
// a bounded worker (see bounded_hid.h); on top of it the polls, passes,
// retries and pauses of the memory commands and the control commands, the
// pacing by device kind, and the last transport error.

#include <array>
#include <cstdint>
#include <string>

#include "device/bounded_hid.h"
#include "device/clock.h"
#include "device/device_ids.h"
#include "device/trevi_reports.h"

namespace pelmo {

// lastError codes.
constexpr int32_t kErrLibrariesLoaded = -2;  // initial value with both system libraries
constexpr int32_t kErrNone = 0;              // after Reset, or initial without the libraries
constexpr int32_t kErrEmptyPath = -3;
constexpr int32_t kErrOpenFailed = -4;
constexpr int32_t kErrNoDevice = -5;
constexpr int32_t kErrGetFeature = -6;
constexpr int32_t kErrSetFeature = -7;
// Not in the original table: a call did not return within its limit, or an
// earlier one on the same interface still has not.
constexpr int32_t kErrHung = -8;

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
  // Command reports get the block reports' limit: a working mouse answers a
  // 9-byte report in milliseconds, so only a hung one ever meets it.
  static constexpr uint32_t kCommandCallLimitMs = kBlockCallLimitMs;
  static constexpr uint32_t kProbeLimitMs = 30000;
  static constexpr size_t kBlockDetailBytes = 260;
};

class CommandChannel {
 public:
  CommandChannel(BoundedHid& hid, Clock& clock);

  // No path, error 0, the pacing of kind 0x2601 with pauses after transfers.
  void Reset();
  bool SetDeviceKind(int32_t kind);
  bool SetDevicePath(const std::u16string& path);
  // Stores the path and opens it once (no transfer).
  bool OpenPath(const std::u16string& path);

  // ---- Memory commands ----
  bool ReadByte(int address, uint8_t& value);
  bool ReadDword(int address, std::array<uint8_t, 4>& values);
  bool WriteByte(int address, uint8_t value);
  bool WriteDword(int address, const std::array<uint8_t, 4>& values);
  bool ReadByteVerified(int address, uint8_t& value);

  // ---- Control commands ----
  bool SendControl(uint8_t subCommand, uint8_t argument1, uint8_t argument2);
  bool SendCommit();
  bool SendRaw(const std::array<uint8_t, 8>& bytes1to8);
  bool ReceiveRaw(CommandReport& answer);

  // The pause the pacing asks for after a request was sent.
  void PauseAfterTransfer();
  void Pause(uint32_t ms) { clock_.SleepMs(ms); }
  void NoteError(int32_t code) { lastError_ = code; }
  // The last transfer found the interface hung.
  bool hung() const { return hung_; }

  int32_t lastError() const { return lastError_; }
  int32_t deviceKind() const { return deviceKind_; }
  bool pauseAfterTransfer() const { return pauseAfterTransfer_; }
  bool pauseBetweenPasses() const { return pauseBetweenPasses_; }
  const std::u16string& devicePath() const { return devicePath_; }
  const CommandReport& reportBuffer() const { return reportBuffer_; }

 private:
  friend struct CIcTreviTestAccess;

  bool Transfer(bool send);
  bool Poll();
  bool SendRequest(const CommandReport& request);
  bool Exchange(uint8_t command, int address, uint8_t* data, size_t count);

  BoundedHid& hid_;
  Clock& clock_;
  CommandReport reportBuffer_{};
  std::u16string devicePath_;
  int32_t lastError_ = kErrNone;
  int32_t deviceKind_ = kKindPrimary;
  bool pauseAfterTransfer_ = true;
  bool pauseBetweenPasses_ = false;
  bool hung_ = false;    // the last transfer was refused or timed out
  bool silent_ = false;  // the last exchange got no final answer in any pass
};

}  // namespace pelmo
