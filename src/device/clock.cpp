#include "device/clock.h"

#include <algorithm>
#include <thread>

namespace pelmo {

namespace {

thread_local WaitObserverScope* t_observerScope = nullptr;

}  // namespace

WaitObserverScope::WaitObserverScope(WaitObserver& observer, uint32_t periodMs)
    : observer_(observer), periodMs_(std::max<uint32_t>(periodMs, 1)), previous_(t_observerScope) {
  t_observerScope = this;
}

WaitObserverScope::~WaitObserverScope() { t_observerScope = previous_; }

// One wait as the thread's observer sees it: when the next notice is due,
// and the end of a wait that was noticed.
class NoticedWait {
 public:
  NoticedWait() : scope_(t_observerScope && !t_observerScope->telling_ ? t_observerScope : nullptr) {}
  ~NoticedWait() {
    if (told_) Telling([this] { scope_->observer_.WaitEnded(); });
  }
  NoticedWait(const NoticedWait&) = delete;
  NoticedWait& operator=(const NoticedWait&) = delete;

  bool Observed() const { return scope_ != nullptr; }
  uint32_t NextMs() const { return nextMs_; }
  void Tell(uint32_t elapsedMs) {
    Telling([this, elapsedMs] { scope_->observer_.StillWaiting(elapsedMs); });
    told_ = true;
    // A steady beat; beats missed while the observer worked are dropped.
    nextMs_ += scope_->periodMs_;
    if (nextMs_ <= elapsedMs) nextMs_ = elapsedMs + scope_->periodMs_;
  }

 private:
  template <typename Call>
  void Telling(Call call) {
    scope_->telling_ = true;
    call();
    scope_->telling_ = false;
  }

  WaitObserverScope* scope_;
  uint32_t nextMs_ = WaitObserver::kFirstNoticeMs;
  bool told_ = false;
};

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
  using namespace std::chrono;
  NoticedWait wait;
  if (!wait.Observed()) return done.WaitReal(milliseconds(timeoutMs));
  // Waited in slices up to each notice; the limit counts from the start, so
  // the time the observer takes is part of it.
  const auto start = steady_clock::now();
  const auto elapsedMs = [start] {
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  };
  for (;;) {
    const uint32_t until = std::min(wait.NextMs(), timeoutMs);
    const uint32_t now = elapsedMs();
    if (done.WaitReal(milliseconds(until > now ? until - now : 0))) return true;
    const uint32_t waited = elapsedMs();
    if (waited >= timeoutMs) return false;
    if (waited >= wait.NextMs()) wait.Tell(waited);
  }
}

void FakeClock::SleepMs(uint32_t ms) {
  now_ += ms;
  slept_ += ms;
  ++sleeps_;
}

uint64_t FakeClock::NowMs() { return now_; }

bool FakeClock::WaitFor(DoneSignal& done, uint32_t timeoutMs) {
  if (done.WaitReal(grace_)) return true;
  NoticedWait wait;
  const uint64_t start = now_;
  while (wait.Observed() && wait.NextMs() < timeoutMs) {
    now_ = start + wait.NextMs();
    wait.Tell(wait.NextMs());
  }
  now_ = start + timeoutMs;
  slept_ += timeoutMs;
  return false;
}

Clock& DefaultClock() {
  static RealClock clock;
  return clock;
}

}  // namespace pelmo
