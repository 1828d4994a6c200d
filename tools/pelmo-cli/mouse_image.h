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

#include <array>
#include <cstdint>
#include <functional>

#include "backup_file.h"
#include "device/clock.h"
#include "device/ic_trevi.h"

namespace pelmo::cli {

// The part of the memory a command reads, writes and compares: the whole
// backup, or one profile with its button macro blocks.
struct ImageScope {
  bool globals = true;  // the options and active-profile cells
  std::array<bool, kProfileCount> profiles{};
  std::array<bool, kMacroBlockCount> macroBlocks{};

  static ImageScope Everything();
  // Profile p's block and the macro blocks of its nine buttons.
  static ImageScope Profile(int profile);
  bool Holds(int address) const;
};

// Reads every cell of kBackupRanges in `scope` into `image` (the others are
// zero), and into the shadow image as read (valid, clean). The options and
// active-profile cells and the controller id are always read. False at the
// first transfer that fails.
bool ReadMouseImage(CIcTrevi& trevi, bool fallback, Clock& clock, MemoryImage& image,
                    const ImageScope& scope = ImageScope::Everything());

// The cells a restore may write: kBackupRanges less the controller id.
bool IsWritableCell(int address);

// The fallback connection writes cell groups one by one, each after the
// pauses its pacing asks for: `start` is told how many before the first,
// `step` after each one (the number written so far).
struct WriteProgress {
  std::function<void(int total)> start;
  std::function<void(int done, int total)> step;
};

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

// Writes the cells of `target` in `scope` that differ from the shadow image
// (which a ReadMouseImage of this connection and scope filled), then
// commits. When the active profile cell changed, the mouse is told to switch
// to it after the commit.
WriteReport WriteMouseImage(CIcTrevi& trevi, bool fallback, Clock& clock, const MemoryImage& target,
                            const ImageScope& scope = ImageScope::Everything(),
                            const WriteProgress& progress = {});

// The first writable cell in `scope` where the two images differ, or -1.
int FirstDifference(const MemoryImage& a, const MemoryImage& b,
                    const ImageScope& scope = ImageScope::Everything());

}  // namespace pelmo::cli
