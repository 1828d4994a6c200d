#pragma once
// The shadow image of the controller's 0x4000-byte memory: one cell per
// address, each with a valid and a dirty flag.
//
// Besides the flags of the design, the image remembers which cells were
// written to the device since the last commit. The device keeps such writes
// in its working memory only; when the commit fails they are not stored, so
// the cells become dirty again and the next save sends them once more.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/memory_map.h"

namespace pelmo {

struct MemoryCell {
  uint8_t valid = 0;  // read from the device or written to it
  uint8_t dirty = 0;  // changed locally and not yet written
  int32_t value = 0;  // the cell's byte 0..255
};

class ShadowImage {
 public:
  ShadowImage();

  // Every cell invalid, clean, 0; nothing awaits a commit.
  void Clear();

  static bool InImage(int address) { return address >= 0 && address < kMemorySize; }
  // The cell at an address; an address outside the image gives an invalid,
  // clean cell of value 0.
  MemoryCell Cell(int address) const;

  // Cached write (no I/O): 1 when the cell now needs writing.
  bool SetCell(int address, int value);
  // A value read from the device: valid and clean.
  bool StoreRead(int address, uint8_t value);
  // A value the device confirmed: valid, clean, and awaiting the commit.
  void StoreWritten(int address, uint8_t value);
  // After a write whose outcome is unknown: a valid, clean cell whose value
  // differs from what was sent is no longer known to match the device.
  void ForgetUnlike(int first, const uint8_t* values, size_t count);

  // A cell whose value can be sent: read, written, or set by the caller.
  // A cell that is none of these holds no value of the mouse's and is never
  // sent, whatever its neighbours.
  bool Known(int address) const;
  bool AllKnown(int first, int count) const;
  bool AnyDirty(int first, int count) const;

  bool HasUncommittedWrites() const { return uncommittedCount_ != 0; }
  // The commit went through: the written cells are stored in the mouse.
  void CommitSucceeded();
  // The commit failed: every cell written since the last commit becomes
  // dirty again (its value stays).
  void CommitFailed();

 private:
  friend struct CIcTreviTestAccess;
  std::vector<MemoryCell> cells_;
  std::vector<uint8_t> uncommitted_;
  size_t uncommittedCount_ = 0;
};

}  // namespace pelmo
