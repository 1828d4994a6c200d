/*
 * Carries block transfers to the mouse's vendor collection. FindBlockInterface walks the HID-class
 * interfaces and keeps the paths whose probe matches the vendor, product and block usage. Read and
 * Write send a control command through CommandChannel, pause for the pacing, then move one feature
 * report over the current path with BoundedHid. Each failure is recorded with NoteError on the
 * command channel. FindBlockInterface must succeed first: until then Path yields nothing and every
 * transfer returns false.
 */
#include "device/block_channel.h"

#include <algorithm>
#include <cstring>

namespace pelmo {

BlockChannel::BlockChannel(BoundedHid& hid, CommandChannel& commands) : hid_(hid), commands_(commands) {}

// Two's-complement byte sum, so the data plus this byte sum to 0 modulo 256. For example, bytes
// 0x10 and 0x20 sum to 48, giving (256 - 48) % 256 = 208 (0xD0). A sum of 0 or 256 gives 0, and so
// does null data.
uint8_t BlockChannel::Checksum(const uint8_t* data, size_t length) {
  unsigned sum = 0;
  for (size_t i = 0; data && i < length; ++i) sum += data[i];
  return static_cast<uint8_t>((256 - (sum % 256)) % 256);
}

bool BlockChannel::FindBlockInterface(uint16_t vid, uint16_t pid) {
  // Cleared first, so a failed search leaves no old paths in use; vid_, pid_ and pathIndex_ change
  // only when at least one path was found.
  paths_.clear();
  HidBackend& backend = hid_.backend();
  if (!backend.LibrariesLoaded()) return false;
  if (!backend.BeginEnumeration(InterfaceClass::Hid)) return false;
  for (int index = 0; index < static_cast<int>(kMaxBlockPaths); ++index) {
    HidEnumEntry entry = backend.EnumerateAt(index, TreviTiming::kBlockDetailBytes);
    if (entry.status == HidEnumEntry::Status::NoMoreItems) break;
    // An interface whose detail does not fit (or cannot be listed) is skipped.
    if (entry.status != HidEnumEntry::Status::Ok || entry.path.empty()) continue;
    // The probe opens the interface without marking its path stuck on a time-out, so a slow
    // interface is only skipped.
    if (hid_.ProbeBlockInterface(entry.path, vid, pid, TreviTiming::kProbeLimitMs) && paths_.size() < kMaxBlockPaths)
      paths_.push_back(entry.path);
  }
  backend.EndEnumeration();
  if (paths_.empty()) return false;
  vid_ = vid;
  pid_ = pid;
  pathIndex_ = 0;
  return true;
}

std::optional<std::u16string> BlockChannel::Path() const {
  const size_t count = paths_.size();
  // A path exists only while the list holds 1 to 126 entries and pathIndex_ points into it.
  if (count == 0 || count >= kMaxBlockPaths) return std::nullopt;
  if (pathIndex_ < 0 || static_cast<size_t>(pathIndex_) >= count) return std::nullopt;
  const std::u16string& path = paths_[static_cast<size_t>(pathIndex_)];
  if (path.empty()) return std::nullopt;
  return path;
}

bool BlockChannel::BlockGet(uint8_t reportId, uint8_t* buffer, size_t length) {
  if (!buffer || length < 2) return false;
  NoticedRun run(hid_.clock());
  // Each attempt starts from a zeroed buffer carrying only the report id. It also looks up the
  // path again, so an emptied list ends the read.
  for (int attempt = 0; attempt < TreviTiming::kBlockGetAttempts; ++attempt) {
    std::memset(buffer, 0, length);
    buffer[BlockHeader::kReportId] = reportId;
    const std::optional<std::u16string> path = Path();
    if (!path) return false;
    switch (hid_.Feature(*path, false, buffer, length, TreviTiming::kBlockCallLimitMs)) {
      case HidCallOutcome::Done:
        // The answer counts only when its first byte is kStatusDone and its sub-id byte echoes the
        // requested report id; any other answer is retried after the pause.
        if (buffer[BlockHeader::kReportId] == kStatusDone && buffer[BlockHeader::kSubId] == reportId) return true;
        break;
      case HidCallOutcome::OpenFailed:
        commands_.NoteError(kErrOpenFailed);
        break;
      case HidCallOutcome::CallFailed:
        commands_.NoteError(kErrGetFeature);
        break;
      case HidCallOutcome::TimedOut:
      case HidCallOutcome::Refused:
        // A hung call, or one that could not be started, ends the read at once.
        commands_.NoteError(kErrHung);
        return false;
    }
    commands_.Pause(TreviTiming::kBlockRetryMs);
  }
  return false;
}

bool BlockChannel::BlockSet(const uint8_t* buffer, size_t length) {
  if (!buffer || length == 0) return false;
  const std::optional<std::u16string> path = Path();
  if (!path) return false;
  // Feature takes a writable buffer, so the caller's const bytes go out through a copy.
  std::vector<uint8_t> copy(buffer, buffer + length);
  switch (hid_.Feature(*path, true, copy.data(), copy.size(), TreviTiming::kBlockCallLimitMs)) {
    case HidCallOutcome::Done:
      return true;
    case HidCallOutcome::OpenFailed:
      commands_.NoteError(kErrOpenFailed);
      return false;
    case HidCallOutcome::CallFailed:
      commands_.NoteError(kErrSetFeature);
      return false;
    case HidCallOutcome::TimedOut:
    case HidCallOutcome::Refused:
      commands_.NoteError(kErrHung);
      return false;
  }
  return false;
}

bool BlockChannel::Read(const BlockReportLayout& layout, const Select& select, std::span<uint8_t> data) {
  if (data.size() < layout.dataLength) return false;
  if (!commands_.SendRaw({kCmdControl, select.subCommand, select.number, select.part, 0, 0, 0, 0})) return false;
  commands_.PauseAfterTransfer();
  std::vector<uint8_t> report(layout.length, 0);
  if (!BlockGet(layout.reportId, report.data(), report.size())) return false;
  // An answer for a different block number is rejected rather than copied.
  if (report[BlockHeader::kNumber] != select.number) return false;
  // Assumes layout.length covers dataOffset plus dataLength.
  std::copy_n(report.begin() + static_cast<std::ptrdiff_t>(layout.dataOffset), layout.dataLength, data.begin());
  return true;
}

bool BlockChannel::Write(const BlockReportLayout& layout, const Select& select, uint8_t subId,
                         std::span<const uint8_t> data) {
  if (data.size() < layout.dataLength) return false;
  if (!commands_.SendRaw({kCmdControl, select.subCommand, select.number, select.part, 0, 0, 0, 0})) return false;
  commands_.PauseAfterTransfer();
  std::vector<uint8_t> report(layout.length, 0);
  report[BlockHeader::kReportId] = layout.reportId;
  report[BlockHeader::kSubId] = subId;
  report[BlockHeader::kNumber] = select.number;
  std::copy_n(data.begin(), layout.dataLength, report.begin() + static_cast<std::ptrdiff_t>(layout.dataOffset));
  // The checksum covers only the data bytes, not the header, and is written into the header's
  // checksum byte after everything else is in place.
  report[BlockHeader::kChecksum] = Checksum(report.data() + layout.dataOffset, layout.dataLength);
  return BlockSet(report.data(), report.size());
}

}  // namespace pelmo
