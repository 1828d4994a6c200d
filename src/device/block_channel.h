#pragma once
// The block interface of the mouse: the vendor collection that carries
// feature reports 4 (a macro block), 5 (a profile's settings) and 6 (its
// name). Every block transfer is one exchange: a control command on the
// command interface selects the block and the direction, then one report
// with a four-byte header (id, sub-id, number, checksum) goes out or comes
// back. The six block operations of CIcTrevi are this exchange with their
// own layout and numbers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/bounded_hid.h"
#include "device/command_channel.h"
#include "device/trevi_reports.h"

namespace pelmo {

constexpr size_t kMaxBlockPaths = 127;

class BlockChannel {
 public:
  BlockChannel(BoundedHid& hid, CommandChannel& commands);

  // Finds the block interfaces of (vid, pid) among the HID-class interfaces.
  bool FindBlockInterface(uint16_t vid, uint16_t pid);

  // One report read (up to ten attempts until the answer's header is
  // 0xB0, id) or written, on a bounded worker.
  bool BlockGet(uint8_t reportId, uint8_t* buffer, size_t length);
  bool BlockSet(const uint8_t* buffer, size_t length);

  // The exchange. Read: `select` (sub-command, number, part) on the command
  // interface, the pacing's pause, the report; its data lands in `data` when
  // the answer names `number`. Write: the same with a report built from
  // `subId`, `number`, `data` and its checksum.
  struct Select {
    uint8_t subCommand;
    uint8_t number;
    uint8_t part;
  };
  bool Read(const BlockReportLayout& layout, const Select& select, std::span<uint8_t> data);
  bool Write(const BlockReportLayout& layout, const Select& select, uint8_t subId, std::span<const uint8_t> data);

  static uint8_t Checksum(const uint8_t* data, size_t length);

  const std::vector<std::u16string>& paths() const { return paths_; }
  int32_t pathIndex() const { return pathIndex_; }
  uint16_t vid() const { return vid_; }
  uint16_t pid() const { return pid_; }

 private:
  std::optional<std::u16string> Path() const;

  BoundedHid& hid_;
  CommandChannel& commands_;
  std::vector<std::u16string> paths_;
  int32_t pathIndex_ = 0;
  uint16_t vid_ = 0;
  uint16_t pid_ = 0;
};

}  // namespace pelmo
