#pragma once
// HID calls on worker threads, waited for at most a time limit of the
// injectable clock, so a device that stops answering inside a system call
// can never hold the caller's thread longer than that limit.
//
// Both interfaces of the mouse go through here: the 9-byte command reports
// and the block reports. A call that outlives its limit is abandoned: its
// worker keeps its own copy of the path and the buffer, and whatever it
// delivers later goes nowhere. While such a call has not returned, further
// calls on the same path fail at once without touching the device: a device
// stuck in one call answers no other, and waiting out the limit again for
// every retry would turn one hang into minutes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/clock.h"
#include "device/hid_backend.h"

namespace pelmo {

enum class HidCallOutcome {
  Done,        // opened, the call returned success
  OpenFailed,  // the path could not be opened
  CallFailed,  // opened, the call returned failure
  TimedOut,    // not finished within the limit; abandoned
  Refused,     // not started: an earlier call on the path is still stuck, or no worker
};

class BoundedHid {
 public:
  BoundedHid(HidBackend& backend, Clock& clock);
  ~BoundedHid();
  BoundedHid(const BoundedHid&) = delete;
  BoundedHid& operator=(const BoundedHid&) = delete;

  // Opens `path` for writing, sends `buffer` with SetFeature (send) or reads
  // into it with GetFeature, closes. `buffer` changes only when the call
  // finished in time.
  HidCallOutcome Feature(const std::u16string& path, bool send, uint8_t* buffer, size_t length,
                         uint32_t limitMs);
  // Opens `path` for writing and closes it again.
  HidCallOutcome Touch(const std::u16string& path, uint32_t limitMs);
  // Opens `path` without access rights and accepts it when its ids are
  // (vid, pid) and its capabilities name the block collection. A probe that
  // does not finish is given up (false) without marking the path stuck: it
  // belongs to some other device more often than not.
  bool ProbeBlockInterface(const std::u16string& path, uint16_t vid, uint16_t pid, uint32_t limitMs);

  // Runs `body` with the backend on a worker, for `path`; true when it
  // finished within the limit. `body` must own whatever it touches (captured
  // by value or shared): a call given up on runs on without its caller. One
  // that outlives its limit marks the path stuck.
  bool Call(const std::u16string& path, uint32_t limitMs, std::function<void(HidBackend&)> body);

  // A call on `path` was given up and has not returned yet.
  bool Stuck(const std::u16string& path) const;

  HidBackend& backend() { return backend_; }
  Clock& clock() { return clock_; }

  // Workers abandoned after their limit keep running until their HID call
  // returns; they touch nothing of the caller's except the HidBackend, which
  // must outlive them. True when none is left within `limit`.
  static bool WaitForWorkers(std::chrono::milliseconds limit);
  static int LiveWorkers();

  // For fuzzing only: every call runs on the caller's thread, without a
  // limit. A fuzz backend answers from its input and cannot hang; handing
  // each call to a worker and waiting for it costs more than the call, and
  // the fuzzer would run a few inputs a second instead of thousands.
  static void RunOnCallersThread(bool on);

  struct StuckPaths;  // shared with the workers, which outlive this object

 private:
  HidBackend& backend_;
  Clock& clock_;
  std::shared_ptr<StuckPaths> stuck_;
};

}  // namespace pelmo
