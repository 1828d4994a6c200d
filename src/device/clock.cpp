#include "device/clock.h"

#include <algorithm>
#include <thread>

namespace pelmo {

void DoneSignal::Raise() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
  }
  cv_.notify_all();
}

bool DoneSignal::IsRaised() {
  std::lock_guard<std::mutex> lock(mutex_);
  return raised_;
}

bool DoneSignal::WaitReal(std::chrono::milliseconds limit) {
  // A HID call usually returns within a fraction of a millisecond. Waking a
  // sleeping thread costs more than that on some systems (hundreds of
  // microseconds under Wine), so look for a while before going to sleep.
  const auto spinUntil = std::chrono::steady_clock::now() + std::min(limit, kSpinBeforeSleep);
  while (std::chrono::steady_clock::now() < spinUntil) {
    if (IsRaised()) return true;
    std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, limit, [this] { return raised_; });
}

void RealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint64_t RealClock::NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool RealClock::WaitFor(DoneSignal& done, uint32_t timeoutMs) {
  return done.WaitReal(std::chrono::milliseconds(timeoutMs));
}

void FakeClock::SleepMs(uint32_t ms) {
  now_ += ms;
  slept_ += ms;
  ++sleeps_;
}

uint64_t FakeClock::NowMs() { return now_; }

bool FakeClock::WaitFor(DoneSignal& done, uint32_t timeoutMs) {
  if (done.WaitReal(grace_)) return true;
  now_ += timeoutMs;
  slept_ += timeoutMs;
  return false;
}

Clock& DefaultClock() {
  static RealClock clock;
  return clock;
}

}  // namespace pelmo
