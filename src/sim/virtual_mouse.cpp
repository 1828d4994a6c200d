#include "sim/virtual_mouse.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "device/memory_map.h"
#include "device/trevi_reports.h"

namespace pelmo {
namespace {

// Answer to an address outside the memory: done, with an error code where
// the read/write echo would be. The host accepts neither.
constexpr uint8_t kEchoAddressError = 0xCE;

// The protocol's numbers come from the device layer's one copy; the
// emulation's independence lies in its behaviour, and the exact bytes are
// pinned by the golden tests of both sides.
static_assert(kVirtualMemorySize == kMemorySize);
static_assert(kVirtualMacroReportLength == kMacroReport.length);
static_assert(kVirtualSettingsReportLength == kSettingsReport.length);
static_assert(kVirtualNameReportLength == kNameReport.length);
static_assert(kVirtualSettingsBytes == kSettingsReport.dataLength);

// Block reports: id, total length, data bytes starting at byte 4.
struct BlockLayout {
  uint8_t reportId;
  size_t length;
  size_t dataBytes;
};
constexpr BlockLayout kBlockLayouts[] = {
    {kMacroReport.reportId, kMacroReport.length, kMacroReport.dataLength},
    {kSettingsReport.reportId, kSettingsReport.length, kSettingsReport.dataLength},
    {kNameReport.reportId, kNameReport.length, kNameReport.dataLength},
};

const BlockLayout* FindLayout(uint8_t reportId) {
  for (const auto& layout : kBlockLayouts)
    if (layout.reportId == reportId) return &layout;
  return nullptr;
}

// Profile p's and macro block n's first cell (p, n already in range).
constexpr uint16_t ProfileCell(int p) { return static_cast<uint16_t>(ProfileBase(p)); }
constexpr uint16_t MacroCell(int n) { return static_cast<uint16_t>(kMacroAreaBase + kMacroBlockSize * n); }

uint8_t Checksum(const uint8_t* data, size_t n) {
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += data[i];
  return static_cast<uint8_t>((256 - (sum % 256)) % 256);
}

// Factory profile defaults, by offset.
bool ReadMemoryFile(const std::filesystem::path& path, VirtualMemory& out) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  if (std::filesystem::file_size(path, ec) != kVirtualMemorySize || ec) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  VirtualMemory data{};
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (in.gcount() != static_cast<std::streamsize>(data.size())) return false;
  out = data;
  return true;
}

}  // namespace

std::array<uint8_t, 5> VirtualRunningState::Button(int slot) const {
  std::array<uint8_t, 5> record{};
  if (slot < 0 || slot >= kButtonSlots) return record;
  std::copy_n(settings.begin() + 0x13 + 5 * slot, 5, record.begin());
  return record;
}

VirtualMemory VirtualMouse::FactoryMemory() {
  VirtualMemory m{};
  m[kCellOptions] = 0x00;
  m[kCellActiveProfile] = 0x50;  // five profiles, profile 0 active
  m[kCellChipIdLow] = kChipIdLow;
  m[kCellChipIdHigh] = kChipIdHigh;
  // Five profiles as a reset to defaults leaves them.
  for (int p = 0; p < kProfileCount; ++p) {
    for (int offset = 0; offset < kProfileBlockSize; ++offset)
      m[static_cast<size_t>(ProfileBase(p) + offset)] = static_cast<uint8_t>(DefaultProfileByte(p, offset));
  }
  // Macro blocks (0x400..0x3FFF) are empty: all zero.
  return m;
}

VirtualMouse::VirtualMouse() : VirtualMouse(Config{}) {}

VirtualMouse::VirtualMouse(Config config) : config_(std::move(config)) {
  if (!ReadMemoryFile(config_.memoryFile, committed_)) committed_ = FactoryMemory();
  // The identification bytes are fixed in the controller, whatever a file says.
  committed_[kCellChipIdLow] = kChipIdLow;
  committed_[kCellChipIdHigh] = kChipIdHigh;
  memory_ = committed_;
  answer_.fill(kStatusNoAnswer);
  answer_[0] = 0x00;
  const int active = memory_[kCellActiveProfile] & 0x0F;
  ReloadRunning(active < std::min(kProfileCount, memory_[kCellActiveProfile] >> 4) ? active : 0);
}

VirtualMouse::~VirtualMouse() { Shutdown(); }

void VirtualMouse::Shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  shutdown_ = true;
  ++hangGeneration_;
  hangCv_.notify_all();
}

void VirtualMouse::ReloadRunning(int profile) {
  running_.profile = profile;
  std::copy_n(memory_.begin() + ProfileCell(profile), kVirtualSettingsBytes, running_.settings.begin());
}

void VirtualMouse::SaveCommitted() {
  if (config_.memoryFile.empty()) return;
  // Write a sibling file and move it over the old one, so a failure half-way
  // never leaves a damaged memory file behind.
  std::error_code ec;
  std::filesystem::path temp = config_.memoryFile;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(reinterpret_cast<const char*>(committed_.data()), static_cast<std::streamsize>(committed_.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, config_.memoryFile, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

void VirtualMouse::Record(VirtualTransfer::Direction dir, VirtualInterface iface, uint8_t reportId,
                          const uint8_t* bytes, size_t length, bool ok) {
  VirtualTransfer t;
  t.direction = dir;
  t.iface = iface;
  t.reportId = reportId;
  if (bytes) t.bytes.assign(bytes, bytes + length);
  t.ok = ok;
  trace_.push_back(std::move(t));
}

// Returns false when a fault makes the call fail (after a hang, if any).
bool VirtualMouse::ApplyFaults(std::unique_lock<std::mutex>& lock, VirtualOp op, VirtualInterface iface,
                               const uint8_t* bytes, size_t length) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (it->iface && *it->iface != iface) continue;
    if (it->match && !it->match(bytes, length)) continue;
    const bool hang = it->hang;
    if (it->count > 0 && --it->count == 0) faults_.erase(it);
    if (hang && !shutdown_) {
      const uint64_t generation = hangGeneration_;
      ++hung_;
      hangCv_.wait(lock, [&] { return hangGeneration_ != generation; });
      --hung_;
    }
    return false;
  }
  return true;
}

void VirtualMouse::CountTransfer(bool& unplugNow) {
  if (unplugAfter_ > 0 && --unplugAfter_ == 0) {
    unplugAfter_ = -1;
    plugged_ = false;
    selection_ = {};
    unplugNow = true;
  }
}

bool VirtualMouse::Open(VirtualInterface iface) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!plugged_) return false;
  if (!ApplyFaults(lock, VirtualOp::Open, iface, nullptr, 0)) return false;
  ++openCount_;
  return true;
}

bool VirtualMouse::SetFeature(VirtualInterface iface, const uint8_t* report, size_t length) {
  bool ok = false;
  bool unplugNow = false;
  std::function<void()> handler;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!report || length == 0) return false;
    if (!plugged_) {
      Record(VirtualTransfer::Direction::Set, iface, report[0], report, length, false);
      return false;
    }
    if (ApplyFaults(lock, VirtualOp::SetFeature, iface, report, length) && plugged_) {
      if (iface == VirtualInterface::Command) {
        // The command collection has one feature report: id 0, 9 bytes.
        if (length == kVirtualCommandReportLength && report[0] == 0x00) {
          HandleCommand(report);
          ok = true;
        }
      } else {
        ok = HandleBlockWrite(report, length);
      }
    }
    Record(VirtualTransfer::Direction::Set, iface, report[0], report, length, ok);
    CountTransfer(unplugNow);
    if (unplugNow) handler = unplugHandler_;
  }
  if (handler) handler();
  return ok;
}

bool VirtualMouse::GetFeature(VirtualInterface iface, uint8_t* report, size_t length) {
  bool ok = false;
  bool unplugNow = false;
  std::function<void()> handler;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!report || length == 0) return false;
    const uint8_t requested = report[0];  // the report id asked for; the answer overwrites it
    if (!plugged_) {
      Record(VirtualTransfer::Direction::Get, iface, requested, report, length, false);
      return false;
    }
    if (ApplyFaults(lock, VirtualOp::GetFeature, iface, report, length) && plugged_) {
      if (iface == VirtualInterface::Command) {
        if (length == kVirtualCommandReportLength && report[0] == 0x00) {
          if (busyLeft_ > 0) {
            // Still working: only the status is meaningful.
            --busyLeft_;
            std::fill(report, report + length, 0x00);
            report[1] = kStatusBusy;
          } else {
            std::copy(answer_.begin(), answer_.end(), report);
          }
          ok = true;
        }
      } else {
        ok = HandleBlockRead(report, length);
      }
    }
    Record(VirtualTransfer::Direction::Get, iface, requested, report, length, ok);
    CountTransfer(unplugNow);
    if (unplugNow) handler = unplugHandler_;
  }
  if (handler) handler();
  return ok;
}

// echoByte: the answer byte holding the address low byte, which a wrong-echo
// fault changes (-1: none).
void VirtualMouse::SetAnswer(const std::array<uint8_t, 9>& answer, int echoByte) {
  answer_ = answer;
  if (injectedWrongEcho_ > 0 && echoByte >= 0) {
    --injectedWrongEcho_;
    answer_[echoByte] = static_cast<uint8_t>(answer_[echoByte] + 1);
  }
  busyLeft_ = config_.busyPolls + injectedBusy_;
  injectedBusy_ = 0;
}

void VirtualMouse::HandleCommand(const uint8_t* r) {
  if (injectedNoAnswer_ > 0) {
    // The command is lost on its way: no effect, and the status stays "no answer".
    --injectedNoAnswer_;
    answer_.fill(kStatusNoAnswer);
    answer_[0] = 0x00;
    busyLeft_ = 0;
    return;
  }
  const uint8_t lo = r[2], hi = r[3];
  // Bit 15 of an address is ignored: the host accepts addresses with it set
  // (0x8005 goes out as 0x05, 0x80) and means the cell without it.
  const uint32_t address = ((static_cast<uint32_t>(hi) << 8) | lo) & 0x7FFF;
  auto inRange = [&](uint32_t width) { return address + width <= kVirtualMemorySize; };
  const std::array<uint8_t, 9> addressError = {0x00, kStatusDone, kEchoAddressError, 0xFF, 0xFF, 0, 0, 0, 0};

  switch (r[1]) {
    case kCmdReadByte:
      if (!inRange(1)) return SetAnswer(addressError, -1);
      return SetAnswer({0x00, kStatusDone, kEchoRead, lo, hi, memory_[address], 0, 0, 0}, 3);
    case kCmdReadDword:
      if (!inRange(4)) return SetAnswer(addressError, -1);
      return SetAnswer({0x00, kStatusDone, kEchoRead, lo, hi, memory_[address], memory_[address + 1],
                        memory_[address + 2], memory_[address + 3]},
                       3);
    case kCmdWriteByte:
      if (!inRange(1)) return SetAnswer(addressError, -1);
      // The identification cells are fixed: the write is acknowledged, nothing changes.
      if (address != kCellChipIdLow && address != kCellChipIdHigh) memory_[address] = r[4];
      return SetAnswer({0x00, kStatusDone, kEchoWriteByte, lo, hi, r[4], 0, 0, 0}, 3);
    case kCmdWriteDword:
      if (!inRange(4)) return SetAnswer(addressError, -1);
      for (uint32_t i = 0; i < 4; ++i)
        if (address + i != kCellChipIdLow && address + i != kCellChipIdHigh) memory_[address + i] = r[4 + i];
      // The four-byte write is answered with the address right after the
      // status (bytes 2 and 3), then the values written.
      return SetAnswer({0x00, kStatusDone, lo, hi, r[4], r[5], r[6], r[7], 0}, 2);
    case kCmdControl:
      return HandleControl(r);
    case kCmdSensorRegister:
      sensorWrites_.emplace_back(r[3], r[4]);
      return SetAnswer({0x00, kStatusDone, kCmdSensorRegister, r[3], r[4], 0, 0, 0, 0}, -1);
    default:
      // Unknown command: the controller ignores it and never answers.
      answer_.fill(kStatusNoAnswer);
      answer_[0] = 0x00;
      busyLeft_ = 0;
      return;
  }
}

void VirtualMouse::HandleControl(const uint8_t* r) {
  const uint8_t sub = r[2], arg1 = r[3], arg2 = r[4];
  // Every control request is acknowledged with its sub-command; the host
  // reads an answer only after the status query.
  std::array<uint8_t, 9> ack = {0x00, kStatusDone, kCmdControl, sub, 0, 0, 0, 0, 0};
  switch (sub) {
    case kCtlCommit: {
      committed_ = memory_;
      ++commitCount_;
      SaveCommitted();
      // The controller re-reads its configuration from the stored memory.
      const int active = memory_[kCellActiveProfile] & 0x0F;
      ReloadRunning(active < std::min(kProfileCount, memory_[kCellActiveProfile] >> 4) ? active : running_.profile);
      break;
    }
    case kCtlPrepare:
      ++running_.prepareCount;
      break;
    case kCtlLed:
      if (arg1 == 0x03) running_.ledMode = arg2;
      break;
    case kCtlBracket:
      if (arg1 == 0x04) running_.bracketOpen = true;
      if (arg1 == 0x05) running_.bracketOpen = false;
      break;
    case kCtlSelectProfile:
      // Switches to the stored profile; the host has already updated 0x0019.
      if (arg1 < kProfileCount) ReloadRunning(arg1);
      break;
    case kCtlMacroBlock:
      // Arms the next report-4 transfer; a bad block number or direction
      // disarms, so the transfer that follows is refused.
      selection_ = {};
      if (arg1 < kMacroBlockCount && arg2 <= 1) selection_ = {true, 4, arg1, arg2 == 1};
      break;
    case kCtlProfileBlock:
      // Part 0/1: settings (report 5) read/write; 2/3: name (report 6) read/write.
      selection_ = {};
      if (arg1 < kProfileCount && arg2 <= 3)
        selection_ = {true, static_cast<uint8_t>(arg2 < 2 ? 5 : 6), arg1, (arg2 & 1) != 0};
      break;
    case kLiveButton:
      // Bytes 4..8 are the button record for slot arg1; it runs, unstored.
      if (arg1 < kButtonSlots) std::copy_n(r + 4, 5, running_.settings.begin() + 0x13 + 5 * arg1);
      break;
    case kCtlLiveByte:
      if (arg1 == 0x00 && arg2 < kVirtualSettingsBytes) running_.settings[arg2] = r[5];
      if (arg1 == 0x01 && arg2 <= 3)
        running_.settings[2] = static_cast<uint8_t>((running_.settings[2] & 0xF0) | arg2);
      break;
    case kCtlStatus:
      ack = {0x00,
             kStatusDone,
             kCmdControl,
             config_.status.link,
             0x00,
             config_.status.battery,
             static_cast<uint8_t>(config_.status.charging ? 1 : 0),
             0,
             0};
      return SetAnswer(ack, 2);
    default:
      break;
  }
  SetAnswer(ack, -1);
}

bool VirtualMouse::HandleBlockWrite(const uint8_t* r, size_t length) {
  const BlockLayout* layout = FindLayout(r[0]);
  if (!layout || length != layout->length) return false;
  // Refused: no matching selection, another block or profile than selected,
  // or a checksum that does not match the data. Nothing is stored and the
  // selection stays for another try.
  if (!selection_.armed || selection_.reportId != r[0] || !selection_.write || selection_.index != r[2])
    return false;
  if (Checksum(r + 4, layout->dataBytes) != r[3]) return false;
  uint16_t base = 0;
  switch (r[0]) {
    case 4: base = MacroCell(r[2]); break;
    case 5: base = ProfileCell(r[2]); break;
    default: base = static_cast<uint16_t>(ProfileCell(r[2]) + kVirtualSettingsBytes); break;
  }
  std::copy_n(r + 4, layout->dataBytes, memory_.begin() + base);
  selection_ = {};
  return true;
}

bool VirtualMouse::HandleBlockRead(uint8_t* r, size_t length) {
  const BlockLayout* layout = FindLayout(r[0]);
  if (!layout || length != layout->length) return false;
  const uint8_t id = r[0];
  if (!selection_.armed || selection_.reportId != id || selection_.write) return false;
  std::fill(r, r + length, 0x00);
  if (injectedBlockBusy_ > 0) {
    // Not ready yet; the selection stays armed for the next read.
    --injectedBlockBusy_;
    r[0] = kStatusBusy;
    r[1] = id;
    return true;
  }
  uint16_t base = 0;
  switch (id) {
    case 4: base = MacroCell(selection_.index); break;
    case 5: base = ProfileCell(selection_.index); break;
    default: base = static_cast<uint16_t>(ProfileCell(selection_.index) + kVirtualSettingsBytes); break;
  }
  r[0] = kStatusDone;
  r[1] = id;
  r[2] = selection_.index;
  std::copy_n(memory_.begin() + base, layout->dataBytes, r + 4);
  r[3] = Checksum(r + 4, layout->dataBytes);
  if (injectedWrongEcho_ > 0) {
    --injectedWrongEcho_;
    r[2] = static_cast<uint8_t>(r[2] + 1);
  }
  selection_ = {};
  return true;
}

uint8_t VirtualMouse::Peek(uint16_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return address < kVirtualMemorySize ? memory_[address] : 0;
}

void VirtualMouse::Poke(uint16_t address, uint8_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (address < kVirtualMemorySize) memory_[address] = value;
}

VirtualMemory VirtualMouse::Memory() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_;
}

VirtualMemory VirtualMouse::CommittedMemory() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return committed_;
}

int VirtualMouse::commitCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commitCount_;
}

void VirtualMouse::PowerCycle() {
  std::lock_guard<std::mutex> lock(mutex_);
  memory_ = committed_;
  running_ = VirtualRunningState{};
  const int active = memory_[kCellActiveProfile] & 0x0F;
  ReloadRunning(active < std::min(kProfileCount, memory_[kCellActiveProfile] >> 4) ? active : 0);
  answer_.fill(kStatusNoAnswer);
  answer_[0] = 0x00;
  busyLeft_ = 0;
  selection_ = {};
}

VirtualRunningState VirtualMouse::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

std::vector<std::pair<uint8_t, uint8_t>> VirtualMouse::SensorWrites() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sensorWrites_;
}

void VirtualMouse::SetStatus(const VirtualMouseStatus& status) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.status = status;
}

void VirtualMouse::SetBusyPolls(int polls) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.busyPolls = std::max(0, polls);
}

void VirtualMouse::InjectBusy(int polls) {
  std::lock_guard<std::mutex> lock(mutex_);
  injectedBusy_ = std::max(0, polls);
}

void VirtualMouse::InjectBlockBusy(int answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  injectedBlockBusy_ = std::max(0, answers);
}

void VirtualMouse::InjectNoAnswer(int commands) {
  std::lock_guard<std::mutex> lock(mutex_);
  injectedNoAnswer_ = std::max(0, commands);
}

void VirtualMouse::InjectWrongEcho(int answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  injectedWrongEcho_ = std::max(0, answers);
}

void VirtualMouse::AddFault(VirtualFault fault) {
  if (fault.count == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(std::move(fault));
}

void VirtualMouse::FailNext(VirtualOp op, int count, std::optional<VirtualInterface> iface) {
  VirtualFault fault;
  fault.op = op;
  fault.count = count;
  fault.iface = iface;
  AddFault(std::move(fault));
}

void VirtualMouse::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
  injectedBusy_ = injectedBlockBusy_ = injectedNoAnswer_ = injectedWrongEcho_ = 0;
  unplugAfter_ = -1;
}

void VirtualMouse::ReleaseHung() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++hangGeneration_;
  hangCv_.notify_all();
}

int VirtualMouse::hungCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hung_;
}

void VirtualMouse::UnplugAfter(int transfers) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplugAfter_ = transfers > 0 ? transfers : -1;
  if (transfers <= 0) {
    plugged_ = false;
    selection_ = {};
  }
}

bool VirtualMouse::plugged() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return plugged_;
}

void VirtualMouse::SetPlugged(bool plugged, bool powerLoss) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    plugged_ = plugged;
    unplugAfter_ = -1;
    selection_ = {};
  }
  if (plugged && powerLoss) PowerCycle();
}

std::vector<VirtualTransfer> VirtualMouse::Trace() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trace_;
}

size_t VirtualMouse::TraceSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trace_.size();
}

void VirtualMouse::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  trace_.clear();
}

int VirtualMouse::openCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openCount_;
}

void VirtualMouse::SetUnplugHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplugHandler_ = std::move(handler);
}

}  // namespace pelmo
