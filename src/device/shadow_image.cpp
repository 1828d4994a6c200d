/*
 * Caches the device's memory one cell per address, tracking whether each value is known to match
 * the device and whether it still has to be sent. SetCell records local changes, while StoreRead
 * and StoreWritten record values the device returned or confirmed. StoreWritten also marks the
 * cell as awaiting a commit. CommitSucceeded drops those marks; CommitFailed makes every marked
 * cell dirty again so the next save sends it anew.
 */
#include "device/shadow_image.h"

#include <algorithm>

namespace pelmo {

ShadowImage::ShadowImage() : cells_(kMemorySize), uncommitted_(kMemorySize, 0) {}

void ShadowImage::Clear() {
  std::fill(cells_.begin(), cells_.end(), MemoryCell{});
  std::fill(uncommitted_.begin(), uncommitted_.end(), 0);
  uncommittedCount_ = 0;
}

MemoryCell ShadowImage::Cell(int address) const {
  if (!InImage(address)) return MemoryCell{};
  return cells_[static_cast<size_t>(address)];
}

bool ShadowImage::SetCell(int address, int value) {
  if (!InImage(address)) return false;
  // Only the low byte ever reaches the device; keep the image equal to it.
  value &= 0xFF;
  MemoryCell& cell = cells_[static_cast<size_t>(address)];
  // A changed value becomes dirty whatever its valid flag; 0x1A5 is stored as 0xA5.
  if (cell.value != value) {
    cell.value = value;
    cell.dirty = 1;
    return true;
  }
  // An unread cell set to the value it already holds (0 after Clear) is still sent, since nothing
  // shows the device has it.
  if (!cell.valid) {
    cell.value = value;
    cell.valid = 0;
    cell.dirty = 1;
    return true;
  }
  return cell.dirty != 0;
}

bool ShadowImage::StoreRead(int address, uint8_t value) {
  if (!InImage(address)) return false;
  MemoryCell& cell = cells_[static_cast<size_t>(address)];
  cell.value = value;
  cell.valid = 1;
  cell.dirty = 0;
  return true;
}

void ShadowImage::StoreWritten(int address, uint8_t value) {
  if (!StoreRead(address, value)) return;
  uint8_t& mark = uncommitted_[static_cast<size_t>(address)];
  // uncommittedCount_ grows once per cell, however often that cell is written.
  if (!mark) ++uncommittedCount_;
  mark = 1;
}

void ShadowImage::ForgetUnlike(int first, const uint8_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int address = first + static_cast<int>(i);
    if (!InImage(address)) continue;
    MemoryCell& cell = cells_[static_cast<size_t>(address)];
    // Dirty cells keep their pending value and flags.
    if (cell.valid && !cell.dirty && cell.value != values[i]) cell.valid = 0;
  }
}

bool ShadowImage::Known(int address) const {
  const MemoryCell cell = Cell(address);
  return InImage(address) && (cell.valid || cell.dirty);
}

bool ShadowImage::AllKnown(int first, int count) const {
  for (int i = 0; i < count; ++i)
    if (!Known(first + i)) return false;
  return true;
}

bool ShadowImage::AnyDirty(int first, int count) const {
  for (int i = 0; i < count; ++i)
    if (Cell(first + i).dirty) return true;
  return false;
}

void ShadowImage::CommitSucceeded() {
  std::fill(uncommitted_.begin(), uncommitted_.end(), 0);
  uncommittedCount_ = 0;
}

void ShadowImage::CommitFailed() {
  // The loop stops as soon as every marked cell has been handled.
  for (size_t a = 0; a < uncommitted_.size() && uncommittedCount_ != 0; ++a) {
    if (!uncommitted_[a]) continue;
    uncommitted_[a] = 0;
    --uncommittedCount_;
    cells_[a].dirty = 1;
  }
}

}  // namespace pelmo
