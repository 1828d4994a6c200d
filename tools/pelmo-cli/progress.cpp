#include "progress.h"

#include <string>

#include "app/main_frame.h"
#include "device/command_channel.h"

namespace pelmo::cli {

uint32_t FallbackGroupMs() { return TreviTiming::kAfterTransferMs + MainFrame::kInlineWriteMs; }

std::string AboutDuration(uint64_t ms) {
  uint64_t seconds = (ms + 500) / 1000;
  if (seconds == 0) seconds = 1;
  std::string text = "about ";
  if (seconds >= 60) text += std::to_string(seconds / 60) + " min ";
  return text + std::to_string(seconds % 60) + " s";
}

WriteProgress FallbackProgress::Callbacks() {
  WriteProgress progress;
  progress.start = [this](int total) { Start(total); };
  progress.step = [this](int done, int total) { Step(done, total); };
  return progress;
}

void FallbackProgress::Start(int total) {
  const uint64_t ms = uint64_t{FallbackGroupMs()} * static_cast<uint64_t>(total);
  err_ << "pelmo-cli: the fallback connection writes " << total << " four-byte groups one at a time: "
       << AboutDuration(ms) << "\n";
  err_.flush();
}

void FallbackProgress::Step(int done, int total) {
  if (!terminal_) return;
  // What is left, at the pace of the groups since the first (whose time
  // holds the prepare pause); the pacing's figure until there is one.
  const uint64_t now = clock_.NowMs();
  if (done == 1) firstMs_ = now;
  const uint64_t perGroup = done > 1 ? (now - firstMs_) / static_cast<uint64_t>(done - 1) : FallbackGroupMs();
  const uint64_t left = perGroup * static_cast<uint64_t>(total - done);
  // The carriage return redraws the line; the spaces clear a longer one.
  err_ << "\rpelmo-cli: written " << done << " of " << total << " groups";
  if (done < total) err_ << ", " << AboutDuration(left) << " left";
  err_ << "    ";
  err_.flush();
  drawn_ = true;
}

void FallbackProgress::Finish() {
  if (drawn_) err_ << "\n";
  drawn_ = false;
}

}  // namespace pelmo::cli
