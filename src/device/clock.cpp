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

// One wait or sleep as the thread's observer sees it: when the next notice
// is due, and the end of a wait that was noticed. Inside a run on the same
// clock it is part of the run: its times count from the run's start, and
// the run tells the end.
class NoticedWait {
 public:
  NoticedWait(Clock& clock, uint64_t startMs)
      : scope_(t_observerScope && !t_observerScope->telling_ ? t_observerScope : nullptr) {
    if (scope_ && scope_->run_ && &scope_->run_->clock_ == &clock) {
      run_ = scope_->run_;
      offsetMs_ = static_cast<uint32_t>(startMs - run_->startMs_);
    }
  }
  ~NoticedWait() {
    if (told_ && !run_) Telling([this] { scope_->observer_.WaitEnded(); });
  }
  NoticedWait(const NoticedWait&) = delete;
  NoticedWait& operator=(const NoticedWait&) = delete;

  bool Observed() const { return scope_ != nullptr; }
  // Due times and elapsed times count from the start of this wait.
  uint32_t NextMs() const {
    if (!run_) return nextMs_;
    return run_->nextMs_ > offsetMs_ ? run_->nextMs_ - offsetMs_ : 0;
  }
  void Tell(uint32_t elapsedMs) {
    const uint32_t total = offsetMs_ + elapsedMs;
    Telling([this, total] { scope_->observer_.StillWaiting(total); });
    uint32_t& next = run_ ? run_->nextMs_ : nextMs_;
    (run_ ? run_->told_ : told_) = true;
    // A steady beat; beats missed while the observer worked are dropped.
    next += scope_->periodMs_;
    if (next <= total) next = total + scope_->periodMs_;
  }

 private:
  template <typename Call>
  void Telling(Call call) {
    scope_->telling_ = true;
    call();
    scope_->telling_ = false;
  }

  WaitObserverScope* scope_;
  NoticedRun* run_ = nullptr;
  uint32_t offsetMs_ = 0;
  uint32_t nextMs_ = WaitObserver::kFirstNoticeMs;
  bool told_ = false;
};

NoticedRun::NoticedRun(Clock& clock)
    : scope_(t_observerScope && !t_observerScope->telling_ && !t_observerScope->run_ ? t_observerScope : nullptr),
      clock_(clock),
      nextMs_(WaitObserver::kFirstNoticeMs) {
  if (!scope_) return;
  startMs_ = clock.NowMs();
  scope_->run_ = this;
}

NoticedRun::~NoticedRun() {
  if (!scope_) return;
  scope_->run_ = nullptr;
  if (!told_) return;
  scope_->telling_ = true;
  scope_->observer_.WaitEnded();
  scope_->telling_ = false;
}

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

void RealClock::SleepMs(uint32_t ms) {
  using namespace std::chrono;
  NoticedWait wait(*this, NowMs());
  if (!wait.Observed()) {
    std::this_thread::sleep_for(milliseconds(ms));
    return;
  }
  const auto start = steady_clock::now();
  for (;;) {
    const uint32_t slept = static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
    if (slept >= ms) return;
    if (slept >= wait.NextMs()) {
      wait.Tell(slept);
      continue;
    }
    std::this_thread::sleep_for(milliseconds(std::min(wait.NextMs(), ms) - slept));
  }
}

uint64_t RealClock::NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool RealClock::WaitFor(DoneSignal& done, uint32_t timeoutMs) {
  using namespace std::chrono;
  NoticedWait wait(*this, NowMs());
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
  const uint64_t start = now_;
  NoticedWait wait(*this, start);
  while (wait.Observed() && wait.NextMs() < ms) {
    now_ = start + wait.NextMs();
    wait.Tell(wait.NextMs());
  }
  now_ = start + ms;
  slept_ += ms;
  ++sleeps_;
}

uint64_t FakeClock::NowMs() { return now_; }

bool FakeClock::WaitFor(DoneSignal& done, uint32_t timeoutMs) {
  if (done.WaitReal(grace_)) return true;
  const uint64_t start = now_;
  NoticedWait wait(*this, start);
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
