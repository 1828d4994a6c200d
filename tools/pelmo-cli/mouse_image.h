// The whole of what the mouse keeps, read and written the way the main
// window reads and writes one profile: on the primary connection the
// profile blocks travel in block reports 5 and 6, on the fallback
// connection as four-byte transfers inside the bulk-transfer bracket; macro
// blocks travel in report 4 to be read (on both, as the button slots read
// them) and are written as the window's Apply writes them (report 4, or
// their four-byte groups on the fallback connection). The global cells go
// as single-cell writes.
//
// A write follows Apply's rule: nothing is committed unless every write
// went through, so the mouse's stored memory is either what it was or, once
// the commit is confirmed, all of the new image.
#pragma once

#include <cstdint>

#include "backup_file.h"
#include "device/clock.h"
#include "device/ic_trevi.h"

namespace pelmo::cli {

// Reads every cell of kBackupRanges into `image`, and into the shadow image
// as read (valid, clean). False at the first transfer that fails.
bool ReadMouseImage(CIcTrevi& trevi, bool fallback, Clock& clock, MemoryImage& image);

// The cells a restore may write: kBackupRanges less the controller id.
bool IsWritableCell(int address);

enum class WriteOutcome {
  kNothingToWrite,    // the mouse already holds the image: nothing sent
  kCommitted,         // every write and the commit went through
  kWriteFailed,       // a write failed: no commit was sent, the stored memory is the old one
  kCommitUnconfirmed, // the commit went out but was not confirmed: old or new
};

struct WriteReport {
  WriteOutcome outcome = WriteOutcome::kNothingToWrite;
  int cellsChanged = 0;    // writable cells whose value differed
  int profileBlocks = 0;   // profile blocks written (settings or name)
  int macroBlocks = 0;     // macro blocks written
};

// Writes the cells of `target` that differ from the shadow image (which a
// ReadMouseImage of this connection filled), then commits. When the active
// profile cell changed, the mouse is told to switch to it after the commit.
WriteReport WriteMouseImage(CIcTrevi& trevi, bool fallback, Clock& clock, const MemoryImage& target);

// The first writable cell where the two images differ, or -1.
int FirstDifference(const MemoryImage& a, const MemoryImage& b);

}  // namespace pelmo::cli
