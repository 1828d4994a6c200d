#include "device/command_channel.h"

#include <algorithm>
#include <cstring>

#include "device/memory_map.h"

namespace pelmo {

namespace {

uint8_t Low(int address) { return static_cast<uint8_t>(address & 0xFF); }
uint8_t High(int address) { return static_cast<uint8_t>((address >> 8) & 0xFF); }

bool WritableAddress(int address) { return (address & 0x7FFF) < kMemorySize; }

// Request bytes the tables leave unset are sent as zeros, so no byte of an
// earlier answer travels back to the device.
CommandReport MemoryRequest(uint8_t command, int address) {
  CommandReport r{};
  r[CommandRequest::kCommand] = command;
  r[CommandRequest::kAddressLow] = Low(address);
  r[CommandRequest::kAddressHigh] = High(address);
  return r;
}

CommandReport ControlRequest(uint8_t subCommand, uint8_t argument1, uint8_t argument2) {
  CommandReport r{};
  r[CommandRequest::kCommand] = kCmdControl;
  r[CommandRequest::kSubCommand] = subCommand;
  r[CommandRequest::kArgument1] = argument1;
  r[CommandRequest::kArgument2] = argument2;
  return r;
}

}  // namespace

CommandChannel::CommandChannel(BoundedHid& hid, Clock& clock) : hid_(hid), clock_(clock) {}

void CommandChannel::Reset() {
  devicePath_.clear();
  lastError_ = kErrNone;
  deviceKind_ = kKindPrimary;
  pauseAfterTransfer_ = true;
  pauseBetweenPasses_ = false;
}

bool CommandChannel::SetDeviceKind(int32_t kind) {
  struct Pacing {
    int32_t kind;
    bool afterTransfer;
    bool betweenPasses;
  };
  static constexpr Pacing kPacing[] = {
      {kKindPrimaryLow, false, false},
      {kKindPrimary, false, false},
      {kKindFallback, true, true},
  };
  for (const Pacing& p : kPacing) {
    if (p.kind != kind) continue;
    deviceKind_ = kind;
    pauseAfterTransfer_ = p.afterTransfer;
    pauseBetweenPasses_ = p.betweenPasses;
    return true;
  }
  return false;
}

bool CommandChannel::SetDevicePath(const std::u16string& path) {
  if (path.empty()) {
    lastError_ = kErrEmptyPath;
    devicePath_.clear();
    return false;
  }
  devicePath_ = path;
  return true;
}

bool CommandChannel::OpenPath(const std::u16string& path) {
  if (!SetDevicePath(path)) return false;
  const HidCallOutcome outcome = hid_.Touch(devicePath_, TreviTiming::kCommandCallLimitMs);
  if (outcome == HidCallOutcome::Done) return true;
  lastError_ = outcome == HidCallOutcome::OpenFailed ? kErrOpenFailed : kErrHung;
  devicePath_.clear();
  return false;
}

void CommandChannel::PauseAfterTransfer() {
  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);
}

// ---- One transfer ----------------------------------------------------------------

bool CommandChannel::Transfer(bool send) {
  hung_ = false;
  if (devicePath_.empty()) {
    lastError_ = kErrNoDevice;
    return false;
  }
  switch (hid_.Feature(devicePath_, send, reportBuffer_.data(), reportBuffer_.size(),
                       TreviTiming::kCommandCallLimitMs)) {
    case HidCallOutcome::Done:
      return true;
    case HidCallOutcome::OpenFailed:
      lastError_ = kErrOpenFailed;
      return false;
    case HidCallOutcome::CallFailed:
      lastError_ = send ? kErrSetFeature : kErrGetFeature;
      Pause(TreviTiming::kHidFailureMs);
      return false;
    case HidCallOutcome::TimedOut:
    case HidCallOutcome::Refused:
      break;
  }
  lastError_ = kErrHung;
  hung_ = true;
  return false;
}

bool CommandChannel::Poll() {
  reportBuffer_.fill(kStatusNoAnswer);
  reportBuffer_[0] = 0x00;
  return Transfer(false);
}

bool CommandChannel::SendRequest(const CommandReport& request) {
  reportBuffer_ = request;
  return Transfer(true);
}

// ---- Memory commands ---------------------------------------------------------------

// ReadByte, ReadDword and WriteByte share one exchange: passes of a request
// followed by polls until the device gives a final answer.
//
// When every poll of every pass is busy or unanswered, no value was
// delivered; that ends in failure, since callers take a successful read as a
// value and a successful write as done. A hung interface ends it at once:
// every further transfer would be refused.
bool CommandChannel::Exchange(uint8_t command, int address, uint8_t* data, size_t count) {
  NoticedRun run(clock_);
  silent_ = false;
  const bool isWrite = command == kCmdWriteByte;
  const uint8_t echo = isWrite ? kEchoWriteByte : kEchoRead;
  CommandReport request = MemoryRequest(command, address);
  if (isWrite) request[CommandRequest::kValue] = data[0];

  for (int pass = 0; pass < TreviTiming::kPasses; ++pass) {
    const bool sent = SendRequest(request);
    if (hung_) return false;
    PauseAfterTransfer();
    if (sent) {
      for (int poll = 0; poll < TreviTiming::kPollsPerPass; ++poll) {
        if (!Poll()) break;
        const uint8_t status = reportBuffer_[CommandAnswer::kStatus];
        if (status != kStatusBusy && status != kStatusNoAnswer) {
          const bool accepted = status == kStatusDone && reportBuffer_[CommandAnswer::kEcho] == echo &&
                                reportBuffer_[CommandAnswer::kAddressLow] == Low(address) &&
                                reportBuffer_[CommandAnswer::kAddressHigh] == High(address);
          if (accepted && !isWrite) std::memcpy(data, reportBuffer_.data() + CommandAnswer::kData, count);
          return accepted;
        }
        // The one-byte write always gives the device 50 ms before the next poll.
        if (pauseAfterTransfer_ || isWrite) Pause(TreviTiming::kAfterTransferMs);
      }
      if (hung_) return false;
    }
    if (pauseBetweenPasses_ && !isWrite) Pause(TreviTiming::kBetweenPassesMs);
  }
  silent_ = true;
  return false;
}

bool CommandChannel::ReadByte(int address, uint8_t& value) {
  uint8_t byte = 0;
  if (!Exchange(kCmdReadByte, address, &byte, 1)) return false;
  value = byte;
  return true;
}

bool CommandChannel::ReadDword(int address, std::array<uint8_t, 4>& values) {
  std::array<uint8_t, 4> bytes{};
  if (!Exchange(kCmdReadDword, address, bytes.data(), bytes.size())) return false;
  values = bytes;
  return true;
}

bool CommandChannel::WriteByte(int address, uint8_t value) {
  if (!WritableAddress(address)) return false;
  return Exchange(kCmdWriteByte, address, &value, 1);
}

bool CommandChannel::WriteDword(int address, const std::array<uint8_t, 4>& values) {
  if (!WritableAddress(address)) return false;
  NoticedRun run(clock_);
  CommandReport request = MemoryRequest(kCmdWriteDword, address);
  std::copy(values.begin(), values.end(), request.begin() + CommandRequest::kValue);
  for (int pass = 0; pass < TreviTiming::kPasses; ++pass) {
    const bool sent = SendRequest(request);
    if (hung_) return false;
    PauseAfterTransfer();
    if (!sent || !Poll()) {
      if (hung_) return false;
      continue;
    }
    // The device answers a four-byte write with the address one byte earlier
    // than other answers, and its status byte means nothing here.
    return reportBuffer_[CommandAnswer::kDwordWriteAddressLow] == Low(address) &&
           reportBuffer_[CommandAnswer::kDwordWriteAddressHigh] == High(address);
  }
  return false;
}

// Attempts repeat reads the device answered with differing or rejected
// values. A read that got no final answer in any of its passes (a silent or
// always-busy device, or one that is gone) has already been retried a hundred
// times: nine more attempts would only hold the caller for most of a minute
// on the slow pacing, so it ends the verification.
bool CommandChannel::ReadByteVerified(int address, uint8_t& value) {
  NoticedRun run(clock_);
  for (int attempt = 0; attempt < TreviTiming::kVerifyAttempts; ++attempt) {
    uint8_t first = 0;
    if (!ReadByte(address, first)) {
      if (hung_ || silent_) return false;
      continue;
    }
    uint8_t second = 0;
    if (ReadByte(address, second) && second == first) {
      value = first;
      return true;
    }
    if (hung_ || silent_) return false;
  }
  return false;
}

// ---- Control commands ----------------------------------------------------------------

bool CommandChannel::SendControl(uint8_t subCommand, uint8_t argument1, uint8_t argument2) {
  NoticedRun run(clock_);
  const CommandReport request = ControlRequest(subCommand, argument1, argument2);
  for (int attempt = 0; attempt < TreviTiming::kControlAttempts; ++attempt) {
    if (SendRequest(request)) return true;
    if (hung_) return false;
    Pause(TreviTiming::kControlRetryMs);
  }
  return false;
}

// A pass in which the interface could not even be opened once means the
// mouse is gone (unplugged between the writes and the commit): nine more
// passes would only hold the caller for another twelve seconds before the
// same failure.
bool CommandChannel::SendCommit() {
  NoticedRun run(clock_);
  const CommandReport request = ControlRequest(kCtlCommit, 0x00, 0x00);
  for (int pass = 0; pass < TreviTiming::kCommitPasses; ++pass) {
    bool sent = false;
    bool opened = false;
    for (int attempt = 0; attempt < TreviTiming::kCommitSendsPerPass && !sent; ++attempt) {
      sent = SendRequest(request);
      if (!sent && hung_) return false;
      opened = opened || sent || lastError_ != kErrOpenFailed;
      if (!sent) Pause(TreviTiming::kControlRetryMs);
    }
    // The device needs this pause before anything else follows a commit.
    Pause(TreviTiming::kCommitPassMs);
    if (sent) return true;
    if (!opened) return false;
  }
  return false;
}

bool CommandChannel::SendRaw(const std::array<uint8_t, 8>& bytes1to8) {
  CommandReport request{};
  std::copy(bytes1to8.begin(), bytes1to8.end(), request.begin() + 1);
  return SendRequest(request);
}

bool CommandChannel::ReceiveRaw(CommandReport& answer) {
  const bool ok = Poll();
  answer = reportBuffer_;
  return ok;
}

}  // namespace pelmo
