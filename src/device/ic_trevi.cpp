#include "device/ic_trevi.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace pelmo {

namespace {

// ---- Worker threads ---------------------------------------------------------
//
// A worker gets its own copy of everything it reads or writes (path, report
// buffer, results) through a shared_ptr, so an abandoned worker whose HID call
// returns late never touches the caller's stack or a destroyed CIcTrevi. Its
// results are copied back only when it finished within the limit.

// Workers come from a small pool: a thread that finished its call waits for
// the next one, and a new thread is started only when every pooled thread is
// busy (in practice: stuck in a hung HID call). Normal operation thus runs on
// one long-lived thread instead of starting and ending one per report.
class WorkerPool {
 public:
  // False when no thread was free and none could be started.
  bool Submit(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (static_cast<size_t>(idle_) < jobs_.size()) {
      try {
        std::thread([this] { Loop(); }).detach();
      } catch (const std::system_error&) {
        if (idle_ == 0) {
          jobs_.pop_back();
          return false;
        }
      }
    }
    work_.notify_one();
    return true;
  }

  int Live() {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_ + static_cast<int>(jobs_.size());
  }

  bool WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return quiet_.wait_for(lock, limit, [this] { return busy_ == 0 && jobs_.empty(); });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      work_.wait(lock, [this] { return !jobs_.empty(); });
      --idle_;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
      lock.unlock();
      job();
      job = nullptr;  // drop the job's state before counting it done
      lock.lock();
      --busy_;
      if (busy_ == 0 && jobs_.empty()) quiet_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable quiet_;
  std::deque<std::function<void()>> jobs_;
  int idle_ = 0;
  int busy_ = 0;
};

// Deliberately never destroyed: pooled threads live until the process ends,
// and one may still be inside a hung call while static objects are torn down.
WorkerPool& Pool() {
  static WorkerPool* pool = new WorkerPool;
  return *pool;
}

template <typename Job, typename Fn>
bool StartWorker(const std::shared_ptr<Job>& job, Fn body) {
  return Pool().Submit([job, body] {
    body(*job);
    job->done.Raise();
  });
}

struct BlockJob {
  HidBackend* backend = nullptr;
  std::u16string path;
  std::vector<uint8_t> buffer;
  bool send = false;
  // Results, read by the caller only after `done` was raised in time.
  bool opened = false;
  bool callOk = false;
  DoneSignal done;
};

void RunBlockJob(BlockJob& job) {
  HidHandle handle = job.backend->Open(job.path, true);
  if (handle == kNoHandle) return;
  job.opened = true;
  job.callOk = job.send ? job.backend->SetFeature(handle, job.buffer.data(), job.buffer.size())
                        : job.backend->GetFeature(handle, job.buffer.data(), job.buffer.size());
  job.backend->Close(handle);
}

// One block-interface call on a worker, waited for at most the call limit.
// Null when no worker could run it or it did not finish in time: a hung call
// is abandoned, and whatever it delivers later goes to its own copy.
std::shared_ptr<BlockJob> RunBlockCall(HidBackend& backend, Clock& clock, std::u16string path,
                                       const uint8_t* buffer, size_t length, bool send) {
  auto job = std::make_shared<BlockJob>();
  job->backend = &backend;
  job->path = std::move(path);
  job->buffer.assign(buffer, buffer + length);
  job->send = send;
  if (!StartWorker(job, RunBlockJob)) return nullptr;
  if (!clock.WaitFor(job->done, TreviTiming::kBlockCallLimitMs)) return nullptr;
  return job;
}

struct ProbeJob {
  HidBackend* backend = nullptr;
  std::u16string path;
  uint16_t vid = 0;
  uint16_t pid = 0;
  bool accepted = false;
  DoneSignal done;
};

constexpr uint16_t kBlockUsagePage = 0x0008;
constexpr uint16_t kBlockUsage = 0x004B;

void RunProbeJob(ProbeJob& job) {
  HidHandle handle = job.backend->Open(job.path, false);
  if (handle == kNoHandle) return;
  HidCaps caps;
  HidAttributes attributes;
  const bool capsOk = job.backend->GetCaps(handle, caps);
  const bool attributesOk = job.backend->GetAttributes(handle, attributes);
  job.accepted = capsOk && attributesOk && attributes.vendorId == job.vid &&
                 attributes.productId == job.pid && caps.usagePage == kBlockUsagePage &&
                 caps.usage == kBlockUsage;
  job.backend->Close(handle);
}

uint8_t Low(int address) { return static_cast<uint8_t>(address & 0xFF); }
uint8_t High(int address) { return static_cast<uint8_t>((address >> 8) & 0xFF); }

bool WritableAddress(int address) { return (address & 0x7FFF) < kMemorySize; }

bool InImage(int address) { return address >= 0 && address < kMemorySize; }

// First cell of profile p's block (p already checked to be 0..4).
int ProfileCells(int profile) { return 0x100 + 0x80 * profile; }

constexpr int kSettingsCells = static_cast<int>(kSettingsReport.dataLength);  // offsets 0..80
constexpr int kNameCells = static_cast<int>(kNameReport.dataLength);          // offsets 81..127
constexpr int kMaxMacroBlock = 59;
constexpr int kMacroAreaFirst = 0x400;
constexpr int kMacroCellsPerBlock = 0x100;

}  // namespace

// ---- Setup and state --------------------------------------------------------

CIcTrevi::CIcTrevi(HidBackend& backend, Clock& clock)
    : backend_(backend), clock_(clock), cells_(kMemorySize) {
  lastError_ = backend_.LibrariesLoaded() ? kErrLibrariesLoaded : kErrNone;
}

CIcTrevi::~CIcTrevi() = default;

void CIcTrevi::Reset() {
  devicePath_.clear();
  std::fill(cells_.begin(), cells_.end(), MemoryCell{});
  lastError_ = kErrNone;
  deviceKind_ = kKindPrimary;
  memorySize_ = kMemorySize;
  pauseAfterTransfer_ = true;
  pauseBetweenPasses_ = false;
}

bool CIcTrevi::SetDeviceKind(int32_t kind) {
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
    memorySize_ = kMemorySize;
    return true;
  }
  return false;
}

bool CIcTrevi::SetDevicePath(const std::u16string& path) {
  if (path.empty()) {
    lastError_ = kErrEmptyPath;
    devicePath_.clear();
    return false;
  }
  devicePath_ = path;
  return true;
}

bool CIcTrevi::OpenDevice(const std::u16string& path) {
  if (!SetDevicePath(path)) return false;
  HidHandle handle = backend_.Open(devicePath_, true);
  if (handle == kNoHandle) {
    lastError_ = kErrOpenFailed;
    devicePath_.clear();
    return false;
  }
  backend_.Close(handle);
  return CheckChipId();
}

bool CIcTrevi::CheckChipId() {
  constexpr int kChipIdLowCell = 0xEE;
  constexpr int kChipIdHighCell = 0xEF;
  uint8_t value = 0;
  if (!ReadByteVerified(kChipIdLowCell, value) || value != 0x6D) return false;
  if (deviceKind_ != kKindPrimaryLow && deviceKind_ != kKindPrimary && deviceKind_ != kKindFallback)
    return false;
  if (!ReadByteVerified(kChipIdHighCell, value) || value != 0x26) return false;
  return true;
}

bool CIcTrevi::ProbeBlockInterface(const std::u16string& path, uint16_t vid, uint16_t pid) {
  auto job = std::make_shared<ProbeJob>();
  job->backend = &backend_;
  job->path = path;
  job->vid = vid;
  job->pid = pid;
  if (!StartWorker(job, RunProbeJob)) return false;
  if (!clock_.WaitFor(job->done, TreviTiming::kProbeLimitMs)) return false;
  return job->accepted;
}

bool CIcTrevi::FindBlockInterface(uint16_t vid, uint16_t pid) {
  blockPaths_.clear();
  if (!backend_.LibrariesLoaded()) return false;
  if (!backend_.BeginEnumeration(InterfaceClass::Hid)) return false;
  for (int index = 0; index < static_cast<int>(kMaxBlockPaths); ++index) {
    HidEnumEntry entry = backend_.EnumerateAt(index, TreviTiming::kBlockDetailBytes);
    if (entry.status == HidEnumEntry::Status::NoMoreItems) break;
    // An interface whose detail does not fit (or cannot be listed) is skipped.
    if (entry.status != HidEnumEntry::Status::Ok || entry.path.empty()) continue;
    if (ProbeBlockInterface(entry.path, vid, pid) && blockPaths_.size() < kMaxBlockPaths)
      blockPaths_.push_back(entry.path);
  }
  backend_.EndEnumeration();
  if (blockPaths_.empty()) return false;
  blockVid_ = vid;
  blockPid_ = pid;
  blockPathIndex_ = 0;
  return true;
}

// ---- One transfer on the command interface ----------------------------------

void CIcTrevi::Pause(uint32_t ms) { clock_.SleepMs(ms); }

bool CIcTrevi::Transfer(bool send) {
  if (devicePath_.empty()) {
    lastError_ = kErrNoDevice;
    return false;
  }
  HidHandle handle = backend_.Open(devicePath_, true);
  if (handle == kNoHandle) {
    lastError_ = kErrOpenFailed;
    return false;
  }
  const bool ok = send ? backend_.SetFeature(handle, reportBuffer_.data(), reportBuffer_.size())
                       : backend_.GetFeature(handle, reportBuffer_.data(), reportBuffer_.size());
  if (!ok) {
    lastError_ = send ? kErrSetFeature : kErrGetFeature;
    Pause(TreviTiming::kHidFailureMs);
  }
  backend_.Close(handle);
  return ok;
}

bool CIcTrevi::Poll() {
  reportBuffer_.fill(kStatusNoAnswer);
  reportBuffer_[0] = 0x00;
  return Transfer(false);
}

bool CIcTrevi::SendRequest(const CommandReport& request) {
  reportBuffer_ = request;
  return Transfer(true);
}

namespace {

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

// ---- Memory commands ----------------------------------------------------------

// ReadByte, ReadDword and WriteByte share one exchange: passes of a request
// followed by polls until the device gives a final answer.
//
// When every poll of every pass is busy or unanswered, no value was
// delivered; that ends in failure, since callers take a successful read as a
// value and a successful write as done.
bool CIcTrevi::ReadCommand(uint8_t command, int address, uint8_t* out, size_t count) {
  const bool isWrite = command == kCmdWriteByte;
  const uint8_t echo = isWrite ? kEchoWriteByte : kEchoRead;
  CommandReport request = MemoryRequest(command, address);
  if (isWrite) request[CommandRequest::kValue] = out[0];

  for (int pass = 0; pass < TreviTiming::kPasses; ++pass) {
    const bool sent = SendRequest(request);
    if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);
    if (sent) {
      for (int poll = 0; poll < TreviTiming::kPollsPerPass; ++poll) {
        if (!Poll()) break;
        const uint8_t status = reportBuffer_[CommandAnswer::kStatus];
        if (status != kStatusBusy && status != kStatusNoAnswer) {
          const bool accepted = status == kStatusDone && reportBuffer_[CommandAnswer::kEcho] == echo &&
                                reportBuffer_[CommandAnswer::kAddressLow] == Low(address) &&
                                reportBuffer_[CommandAnswer::kAddressHigh] == High(address);
          if (accepted && !isWrite)
            std::memcpy(out, reportBuffer_.data() + CommandAnswer::kData, count);
          return accepted;
        }
        // The one-byte write always gives the device 50 ms before the next poll.
        if (pauseAfterTransfer_ || isWrite) Pause(TreviTiming::kAfterTransferMs);
      }
    }
    if (pauseBetweenPasses_ && !isWrite) Pause(TreviTiming::kBetweenPassesMs);
  }
  return false;
}

bool CIcTrevi::ReadByte(int address, uint8_t& value) {
  uint8_t byte = 0;
  if (!ReadCommand(kCmdReadByte, address, &byte, 1)) return false;
  value = byte;
  return true;
}

bool CIcTrevi::ReadDword(int address, std::array<uint8_t, 4>& values) {
  std::array<uint8_t, 4> bytes{};
  if (!ReadCommand(kCmdReadDword, address, bytes.data(), bytes.size())) return false;
  values = bytes;
  return true;
}

bool CIcTrevi::WriteByte(int address, uint8_t value) {
  if (!WritableAddress(address)) return false;
  return ReadCommand(kCmdWriteByte, address, &value, 1);
}

bool CIcTrevi::WriteDword(int address, const std::array<uint8_t, 4>& values) {
  if (!WritableAddress(address)) return false;
  CommandReport request = MemoryRequest(kCmdWriteDword, address);
  std::copy(values.begin(), values.end(), request.begin() + CommandRequest::kValue);
  for (int pass = 0; pass < TreviTiming::kPasses; ++pass) {
    const bool sent = SendRequest(request);
    if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);
    if (!sent || !Poll()) continue;
    // The device answers a four-byte write with the address one byte earlier
    // than other answers, and its status byte means nothing here.
    return reportBuffer_[CommandAnswer::kDwordWriteAddressLow] == Low(address) &&
           reportBuffer_[CommandAnswer::kDwordWriteAddressHigh] == High(address);
  }
  return false;
}

bool CIcTrevi::ReadByteVerified(int address, uint8_t& value) {
  for (int attempt = 0; attempt < TreviTiming::kVerifyAttempts; ++attempt) {
    uint8_t first = 0;
    if (!ReadByte(address, first)) continue;
    uint8_t second = 0;
    if (ReadByte(address, second) && second == first) {
      value = first;
      return true;
    }
  }
  return false;
}

// ---- Shadow image -------------------------------------------------------------

MemoryCell CIcTrevi::Cell(int address) const {
  if (!InImage(address)) return MemoryCell{};
  return cells_[static_cast<size_t>(address)];
}

bool CIcTrevi::StoreRead(int address, uint8_t value) {
  if (!InImage(address)) return false;
  MemoryCell& cell = cells_[static_cast<size_t>(address)];
  cell.value = value;
  cell.valid = 1;
  cell.dirty = 0;
  return true;
}

bool CIcTrevi::SetCell(int address, int value) {
  if (!InImage(address)) return false;
  // Only the low byte ever reaches the device; keep the image equal to it.
  value &= 0xFF;
  MemoryCell& cell = cells_[static_cast<size_t>(address)];
  if (cell.value != value) {
    cell.value = value;
    cell.dirty = 1;
    return true;
  }
  if (!cell.valid) {
    cell.value = value;
    cell.valid = 0;
    cell.dirty = 1;
    return true;
  }
  return cell.dirty != 0;
}

bool CIcTrevi::FlushCellByte(int address, int value) {
  if (!InImage(address)) return false;
  value &= 0xFF;
  MemoryCell& cell = cells_[static_cast<size_t>(address)];
  const bool needsWrite = cell.dirty || !cell.valid || cell.value != value;
  if (!needsWrite) return true;
  if (!WriteByte(address, static_cast<uint8_t>(value))) {
    // The write may have reached the device before the exchange broke off
    // (an unplug between request and answer), so a clean cell holding another
    // value no longer says what the device holds.
    const uint8_t sent = static_cast<uint8_t>(value);
    ForgetCellsUnlike(address, &sent, 1);
    return false;
  }
  cell.value = value;
  cell.valid = 1;
  cell.dirty = 0;
  return true;
}

bool CIcTrevi::FlushCellDword(int address) {
  if (address < 0 || address + 4 >= memorySize_) return false;
  const size_t first = static_cast<size_t>(address);
  bool anyDirty = false;
  std::array<uint8_t, 4> values{};
  for (size_t i = 0; i < 4; ++i) {
    anyDirty = anyDirty || cells_[first + i].dirty;
    values[i] = static_cast<uint8_t>(cells_[first + i].value & 0xFF);
  }
  if (!anyDirty) return true;
  if (!WriteDword(address, values)) return false;
  for (size_t i = 0; i < 4; ++i) {
    cells_[first + i].value = values[i];
    cells_[first + i].valid = 1;
    cells_[first + i].dirty = 0;
  }
  return true;
}

void CIcTrevi::ForgetCellsUnlike(int first, const uint8_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int address = first + static_cast<int>(i);
    if (!InImage(address)) continue;
    MemoryCell& cell = cells_[static_cast<size_t>(address)];
    if (cell.valid && !cell.dirty && cell.value != values[i]) cell.valid = 0;
  }
}

// ---- Control commands -----------------------------------------------------------

bool CIcTrevi::SendControl(uint8_t subCommand, uint8_t argument1, uint8_t argument2) {
  const CommandReport request = ControlRequest(subCommand, argument1, argument2);
  for (int attempt = 0; attempt < TreviTiming::kControlAttempts; ++attempt) {
    if (SendRequest(request)) return true;
    Pause(TreviTiming::kControlRetryMs);
  }
  return false;
}

bool CIcTrevi::SendCommit() {
  const CommandReport request = ControlRequest(kCtlCommit, 0x00, 0x00);
  for (int pass = 0; pass < TreviTiming::kCommitPasses; ++pass) {
    bool sent = false;
    for (int attempt = 0; attempt < TreviTiming::kCommitSendsPerPass && !sent; ++attempt) {
      sent = SendRequest(request);
      if (!sent) Pause(TreviTiming::kControlRetryMs);
    }
    // The device needs this pause before anything else follows a commit.
    Pause(TreviTiming::kCommitPassMs);
    if (sent) return true;
  }
  return false;
}

bool CIcTrevi::SendRaw(const std::array<uint8_t, 8>& bytes1to8) {
  CommandReport request{};
  std::copy(bytes1to8.begin(), bytes1to8.end(), request.begin() + 1);
  return SendRequest(request);
}

bool CIcTrevi::ReceiveRaw(std::array<uint8_t, kCommandReportLength>& answer) {
  const bool ok = Poll();
  answer = reportBuffer_;
  return ok;
}

bool CIcTrevi::SetProfileByte(uint8_t offset, uint8_t value) {
  return SendRaw({kCmdControl, kCtlLiveByte, kLiveByteProfileByte, offset, value, 0, 0, 0});
}

bool CIcTrevi::SelectLevel(uint8_t level) {
  return SendRaw({kCmdControl, kCtlLiveByte, kLiveByteSelectLevel, level, 0, 0, 0, 0});
}

bool CIcTrevi::SendLiveButton(uint8_t slot, std::span<const uint8_t, 5> record) {
  return SendRaw({kCmdControl, kLiveButton, slot, record[0], record[1], record[2], record[3], record[4]});
}

bool CIcTrevi::SetTuningRegister(uint8_t value) {
  return SendRaw({kCmdSensorRegister, 0x00, kTuningRegister, value, 0, 0, 0, 0});
}

// ---- Block interface -------------------------------------------------------------

uint8_t CIcTrevi::BlockChecksum(const uint8_t* data, size_t length) {
  unsigned sum = 0;
  for (size_t i = 0; data && i < length; ++i) sum += data[i];
  return static_cast<uint8_t>((256 - (sum % 256)) % 256);
}

bool CIcTrevi::BlockPathUsable() const {
  const size_t count = blockPaths_.size();
  if (count == 0 || count >= kMaxBlockPaths) return false;
  if (blockPathIndex_ < 0 || static_cast<size_t>(blockPathIndex_) >= count) return false;
  return !blockPaths_[static_cast<size_t>(blockPathIndex_)].empty();
}

std::optional<std::u16string> CIcTrevi::BlockPath() const {
  if (!BlockPathUsable()) return std::nullopt;
  return blockPaths_[static_cast<size_t>(blockPathIndex_)];
}

bool CIcTrevi::BlockGet(uint8_t reportId, uint8_t* buffer, size_t length) {
  if (!buffer || length < 2) return false;
  for (int attempt = 0; attempt < TreviTiming::kBlockGetAttempts; ++attempt) {
    std::memset(buffer, 0, length);
    buffer[BlockHeader::kReportId] = reportId;
    std::optional<std::u16string> path = BlockPath();
    if (!path) return false;
    const auto job = RunBlockCall(backend_, clock_, std::move(*path), buffer, length, false);
    if (!job) return false;

    if (!job->opened) {
      lastError_ = kErrOpenFailed;
    } else if (!job->callOk) {
      lastError_ = kErrGetFeature;
    } else {
      // Only a completed call's bytes are taken: a transfer cut short by an
      // unplug must not leave half an answer looking like a good one.
      std::memcpy(buffer, job->buffer.data(), length);
      if (buffer[BlockHeader::kReportId] == kStatusDone && buffer[BlockHeader::kSubId] == reportId)
        return true;
    }
    Pause(TreviTiming::kBlockRetryMs);
  }
  return false;
}

bool CIcTrevi::BlockSet(const uint8_t* buffer, size_t length) {
  if (!buffer || length == 0) return false;
  std::optional<std::u16string> path = BlockPath();
  if (!path) return false;
  const auto job = RunBlockCall(backend_, clock_, std::move(*path), buffer, length, true);
  if (!job) return false;
  if (!job->opened) lastError_ = kErrOpenFailed;
  else if (!job->callOk) lastError_ = kErrSetFeature;
  return job->opened && job->callOk;
}

bool CIcTrevi::ReadProfileBlock(int profile) {
  if (!ProfileInRange(profile)) return false;
  const uint8_t p = static_cast<uint8_t>(profile);
  const int base = ProfileCells(profile);

  if (!SendRaw({kCmdControl, kCtlProfileBlock, p, kProfilePartReadSettings, 0, 0, 0, 0})) return false;
  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);

  std::array<uint8_t, kSettingsReport.length> settings{};
  if (BlockGet(kSettingsReport.reportId, settings.data(), settings.size()) &&
      settings[BlockHeader::kNumber] == p) {
    for (int i = 0; i < kSettingsCells; ++i)
      StoreRead(base + i, settings[kSettingsReport.dataOffset + static_cast<size_t>(i)]);
  }
  // A rejected settings answer leaves those cells as they were; the name is
  // still read, and decides the result.

  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);
  if (!SendRaw({kCmdControl, kCtlProfileBlock, p, kProfilePartReadName, 0, 0, 0, 0})) return false;
  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);

  std::array<uint8_t, kNameReport.length> name{};
  if (!BlockGet(kNameReport.reportId, name.data(), name.size()) || name[BlockHeader::kNumber] != p)
    return false;
  for (int i = 0; i < kNameCells; ++i)
    StoreRead(base + kSettingsCells + i, name[kNameReport.dataOffset + static_cast<size_t>(i)]);
  return true;
}

bool CIcTrevi::WriteProfileBlock(int profile, const std::optional<std::u16string>& name) {
  if (!ProfileInRange(profile)) return false;
  const uint8_t p = static_cast<uint8_t>(profile);
  const size_t base = static_cast<size_t>(ProfileCells(profile));

  bool anyDirty = false;
  for (int i = 0; i < kSettingsCells; ++i) anyDirty = anyDirty || cells_[base + i].dirty;

  if (anyDirty) {
    if (!SendRaw({kCmdControl, kCtlProfileBlock, p, kProfilePartWriteSettings, 0, 0, 0, 0})) return false;
    if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);

    std::array<uint8_t, kSettingsReport.length> report{};
    report[BlockHeader::kReportId] = kSettingsReport.reportId;
    report[BlockHeader::kNumber] = p;
    for (int i = 0; i < kSettingsCells; ++i)
      report[kSettingsReport.dataOffset + static_cast<size_t>(i)] =
          static_cast<uint8_t>(cells_[base + i].value & 0xFF);
    report[BlockHeader::kChecksum] =
        BlockChecksum(report.data() + kSettingsReport.dataOffset, kSettingsReport.dataLength);

    if (!BlockSet(report.data(), report.size())) return false;
    for (int i = 0; i < kSettingsCells; ++i)
      StoreRead(static_cast<int>(base) + i, report[kSettingsReport.dataOffset + static_cast<size_t>(i)]);
  }
  if (name) return WriteProfileName(profile, *name);
  return true;
}

bool CIcTrevi::WriteProfileName(int profile, const std::u16string& name) {
  if (!ProfileInRange(profile) || name.size() > kMaxProfileNameUnits) return false;
  const uint8_t p = static_cast<uint8_t>(profile);
  if (!SendRaw({kCmdControl, kCtlProfileBlock, p, kProfilePartWriteName, 0, 0, 0, 0})) return false;
  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);

  std::array<uint8_t, kNameReport.length> report{};
  report[BlockHeader::kReportId] = kNameReport.reportId;
  report[BlockHeader::kNumber] = p;
  report[kNameReportLengthByte] = static_cast<uint8_t>(2 * name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    report[kNameReportText + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
    report[kNameReportText + 2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
  }
  report[BlockHeader::kChecksum] =
      BlockChecksum(report.data() + kNameReport.dataOffset, kNameReport.dataLength);

  const int base = ProfileCells(profile) + kSettingsCells;
  if (!BlockSet(report.data(), report.size())) {
    // A hung or broken-off report may still land; see FlushCellByte.
    ForgetCellsUnlike(base, report.data() + kNameReport.dataOffset, kNameReport.dataLength);
    return false;
  }
  for (int i = 0; i < kNameCells; ++i)
    StoreRead(base + i, report[kNameReport.dataOffset + static_cast<size_t>(i)]);
  return true;
}

bool CIcTrevi::IsProfileLoaded(int profile) const {
  if (!ProfileInRange(profile)) return false;
  const size_t base = static_cast<size_t>(ProfileCells(profile));
  for (int i = 0; i < kSettingsCells; ++i) {
    const MemoryCell& cell = cells_[base + i];
    if (!cell.valid && !cell.dirty) return false;
  }
  return true;
}

bool CIcTrevi::ReadMacroBlock(int block, std::span<uint8_t> destination) {
  if (block < 0 || block > kMaxMacroBlock || destination.size() < kMacroReport.dataLength) return false;
  const uint8_t n = static_cast<uint8_t>(block);
  if (!SendRaw({kCmdControl, kCtlMacroBlock, n, kBlockRead, 0, 0, 0, 0})) return false;
  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);

  macroBuffer_.assign(kMacroBufferSize, 0);
  if (!BlockGet(kMacroReport.reportId, macroBuffer_.data(), kMacroReport.length)) return false;
  if (macroBuffer_[BlockHeader::kNumber] != n) return false;
  std::copy_n(macroBuffer_.begin() + kMacroReport.dataOffset, kMacroReport.dataLength, destination.begin());
  return true;
}

bool CIcTrevi::WriteMacroBlock(int block, std::span<const uint8_t> source) {
  if (block < 0 || block > kMaxMacroBlock || source.size() < kMacroReport.dataLength) return false;
  const uint8_t n = static_cast<uint8_t>(block);
  if (!SendRaw({kCmdControl, kCtlMacroBlock, n, kBlockWrite, 0, 0, 0, 0})) return false;
  if (pauseAfterTransfer_) Pause(TreviTiming::kAfterTransferMs);

  macroBuffer_.assign(kMacroBufferSize, 0);
  std::copy_n(source.begin(), kMacroReport.dataLength, macroBuffer_.begin() + kMacroReport.dataOffset);
  macroBuffer_[BlockHeader::kSubId] = 1;
  macroBuffer_[BlockHeader::kNumber] = n;
  macroBuffer_[BlockHeader::kChecksum] =
      BlockChecksum(macroBuffer_.data() + kMacroReport.dataOffset, kMacroReport.dataLength);
  macroBuffer_[BlockHeader::kReportId] = kMacroReport.reportId;
  const bool ok = BlockSet(macroBuffer_.data(), kMacroReport.length);
  // Macro block transfers do not fill the image, but cells of this block
  // read earlier (single-cell reads on the fallback connection) would now
  // contradict the device, whether or not the report was confirmed.
  ForgetCellsUnlike(kMacroAreaFirst + kMacroCellsPerBlock * block, macroBuffer_.data() + kMacroReport.dataOffset,
                    kMacroReport.dataLength);
  return ok;
}

// ---- Workers ---------------------------------------------------------------------

bool CIcTrevi::WaitForWorkers(std::chrono::milliseconds limit) { return Pool().WaitIdle(limit); }

int CIcTrevi::LiveWorkers() { return Pool().Live(); }

}  // namespace pelmo
