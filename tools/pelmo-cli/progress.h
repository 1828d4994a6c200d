// What the fallback connection's slow writes tell the user: one line with
// the number of four-byte groups and the time their pauses take, and, when
// standard error is a terminal, a line that counts them down in place.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "device/clock.h"
#include "mouse_image.h"

namespace pelmo::cli {

// The time one four-byte write takes on the fallback pacing: the pause after
// the transfer and the pause the window leaves between inline writes.
uint32_t FallbackGroupMs();

class FallbackProgress {
 public:
  FallbackProgress(Clock& clock, std::ostream& err, bool terminal) : clock_(clock), err_(err), terminal_(terminal) {}
  WriteProgress Callbacks();
  // Ends the counting line, if one was drawn.
  void Finish();

 private:
  void Start(int total);
  void Step(int done, int total);

  Clock& clock_;
  std::ostream& err_;
  bool terminal_;
  bool drawn_ = false;
  uint64_t firstMs_ = 0;
};

// "about 4 s", "about 1 min 5 s": a duration to the second, at least 1 s.
std::string AboutDuration(uint64_t ms);

}  // namespace pelmo::cli
