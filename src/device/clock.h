#pragma once
// Every pause and timeout of the device code goes through a Clock, so tests
// run without real sleeping and can read how much protocol time an
// operation would have cost on the wire.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace pelmo {

// A one-shot flag a worker thread raises when it is done.
class DoneSignal {
 public:
  static constexpr std::chrono::milliseconds kSpinBeforeSleep{2};

  void Raise();
  bool IsRaised();
  // Waits in real time; true when raised before the limit.
  bool WaitReal(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool raised_ = false;
};

// Told on the waiting thread while that thread waits long for a worker (a
// HID call the device takes its time over), so a window thread can keep its
// windows painted and show that it waits. Installed per thread with
// WaitObserverScope; without one a wait is a plain wait.
class WaitObserver {
 public:
  // Notices start this long into a wait: normal calls end well before.
  static constexpr uint32_t kFirstNoticeMs = 250;

  virtual ~WaitObserver() = default;
  // From kFirstNoticeMs on, once per period, with the time waited so far.
  virtual void StillWaiting(uint32_t elapsedMs) = 0;
  // The wait that was noticed has ended, either way.
  virtual void WaitEnded() = 0;
};

// Installs `observer` for the calling thread's waits while it lives; the one
// installed before comes back afterwards. Waits that start inside a notice
// are not noticed again.
class Clock;
class NoticedRun;
class WaitObserverScope {
 public:
  WaitObserverScope(WaitObserver& observer, uint32_t periodMs);
  ~WaitObserverScope();
  WaitObserverScope(const WaitObserverScope&) = delete;
  WaitObserverScope& operator=(const WaitObserverScope&) = delete;

 private:
  friend class NoticedWait;
  friend class NoticedRun;
  WaitObserver& observer_;
  uint32_t periodMs_;
  bool telling_ = false;
  WaitObserverScope* previous_;
  // The run in progress on this thread, if any (see NoticedRun).
  NoticedRun* run_ = nullptr;
};

// One protocol command with its retries: a command whose answers are lost
// retries for seconds in many short calls and pauses, none long on its own.
// While a run lives, the thread's waits and sleeps on `clock` are noticed as
// one wait that began with the run, so the window thread keeps painting and
// says that it waits. Runs nest; the outermost counts.
class NoticedRun {
 public:
  explicit NoticedRun(Clock& clock);
  ~NoticedRun();
  NoticedRun(const NoticedRun&) = delete;
  NoticedRun& operator=(const NoticedRun&) = delete;

 private:
  friend class NoticedWait;
  WaitObserverScope* scope_;
  Clock& clock_;
  uint64_t startMs_ = 0;
  uint32_t nextMs_;
  bool told_ = false;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void SleepMs(uint32_t ms) = 0;
  // Protocol time in milliseconds since an arbitrary start.
  virtual uint64_t NowMs() = 0;
  // Waits for a worker at most timeoutMs of protocol time; true when it
  // finished. A long wait tells the thread's WaitObserver, if any.
  virtual bool WaitFor(DoneSignal& done, uint32_t timeoutMs) = 0;
};

// Wall-clock time; the default for the application.
class RealClock final : public Clock {
 public:
  void SleepMs(uint32_t ms) override;
  uint64_t NowMs() override;
  bool WaitFor(DoneSignal& done, uint32_t timeoutMs) override;
};

// Virtual time for tests and benchmarks: sleeping advances the counter at
// once. A worker that has not finished after a short real grace period is
// treated as hung: the full timeout is charged and the wait gives up, and
// the thread's WaitObserver is told at the virtual times it would have been.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::chrono::milliseconds realGrace = std::chrono::milliseconds(2000))
      : grace_(realGrace) {}
  void SleepMs(uint32_t ms) override;
  uint64_t NowMs() override;
  bool WaitFor(DoneSignal& done, uint32_t timeoutMs) override;

  uint64_t sleptMs() const { return slept_; }
  uint32_t sleepCount() const { return sleeps_; }
  void Advance(uint64_t ms) { now_ += ms; }

 private:
  std::chrono::milliseconds grace_;
  uint64_t now_ = 0;
  uint64_t slept_ = 0;
  uint32_t sleeps_ = 0;
};

Clock& DefaultClock();

}  // namespace pelmo
