#include "device/bounded_hid.h"

#include <atomic>

#include <condition_variable>
#include <deque>
#include <functional>
#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "device/device_ids.h"

namespace pelmo {

namespace {

// Workers come from a small pool: a thread that finished its call waits for
// the next one, and a new thread is started only when every pooled thread is
// busy (in practice: stuck in a hung HID call). Normal operation thus runs on
// one long-lived thread instead of starting and ending one per report.
class WorkerPool {
 public:
  // False when no thread was free and none could be started.
  bool Submit(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (static_cast<size_t>(idle_) < jobs_.size()) {
      try {
        std::thread([this] { Loop(); }).detach();
      } catch (const std::system_error&) {
        if (idle_ == 0) {
          jobs_.pop_back();
          return false;
        }
      }
    }
    work_.notify_one();
    return true;
  }

  int Live() {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_ + static_cast<int>(jobs_.size());
  }

  bool WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return quiet_.wait_for(lock, limit, [this] { return busy_ == 0 && jobs_.empty(); });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      // The next call of a transfer sequence follows at once; a worker that
      // looks for it a little before sleeping spares the caller a wake-up,
      // which costs hundreds of microseconds on some systems.
      const auto spinUntil = std::chrono::steady_clock::now() + DoneSignal::kSpinBeforeSleep;
      while (jobs_.empty() && std::chrono::steady_clock::now() < spinUntil) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
      }
      work_.wait(lock, [this] { return !jobs_.empty(); });
      --idle_;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
      lock.unlock();
      job();
      job = nullptr;  // drop the job's state before counting it done
      lock.lock();
      --busy_;
      if (busy_ == 0 && jobs_.empty()) quiet_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable quiet_;
  std::deque<std::function<void()>> jobs_;
  int idle_ = 0;
  int busy_ = 0;
};

// Deliberately never destroyed: pooled threads live until the process ends,
// and one may still be inside a hung call while static objects are torn down.
WorkerPool& Pool() {
  static WorkerPool* pool = new WorkerPool;
  return *pool;
}

}  // namespace

// Paths with a call that was given up and has not come back.
struct BoundedHid::StuckPaths {
  mutable std::mutex mutex;
  std::multiset<std::u16string> paths;
};

namespace {

// What a worker owns: everything it reads or writes, so an abandoned worker
// whose call returns late never touches the caller's stack or a destroyed
// object. Its results are read only when it finished within the limit.
struct Job {
  HidBackend* backend = nullptr;
  std::u16string path;
  std::vector<uint8_t> buffer;
  std::function<void(Job&)> body;
  HidCallOutcome outcome = HidCallOutcome::OpenFailed;
  bool accepted = false;
  DoneSignal done;
  // Set by the caller that gave up; the worker then clears the stuck mark.
  std::mutex mutex;
  bool finished = false;
  bool abandoned = false;
};

}  // namespace

BoundedHid::BoundedHid(HidBackend& backend, Clock& clock)
    : backend_(backend), clock_(clock), stuck_(std::make_shared<StuckPaths>()) {}

BoundedHid::~BoundedHid() = default;

bool BoundedHid::Stuck(const std::u16string& path) const {
  std::lock_guard<std::mutex> lock(stuck_->mutex);
  return stuck_->paths.count(path) != 0;
}

namespace {

enum class Run { Finished, NotStarted, TimedOut };

// Runs job.body on a worker and waits for it. A job that does not finish in
// time is abandoned; with `markStuck` its path counts as stuck until the
// worker returns.
std::atomic<bool> g_onCallersThread{false};

Run RunBounded(const std::shared_ptr<Job>& job, Clock& clock, uint32_t limitMs,
                const std::shared_ptr<BoundedHid::StuckPaths>& stuck, bool markStuck) {
  if (g_onCallersThread.load(std::memory_order_relaxed)) {
    job->body(*job);
    job->finished = true;
    return Run::Finished;
  }
  const bool started = Pool().Submit([job, stuck] {
    job->body(*job);
    job->done.Raise();
    std::lock_guard<std::mutex> lock(job->mutex);
    job->finished = true;
    if (job->abandoned) {
      std::lock_guard<std::mutex> stuckLock(stuck->mutex);
      auto it = stuck->paths.find(job->path);
      if (it != stuck->paths.end()) stuck->paths.erase(it);
    }
  });
  if (!started) return Run::NotStarted;
  if (clock.WaitFor(job->done, limitMs)) return Run::Finished;
  std::lock_guard<std::mutex> lock(job->mutex);
  // One that came back just after the limit is late all the same, but stuck no more.
  if (markStuck && !job->finished) {
    job->abandoned = true;
    std::lock_guard<std::mutex> stuckLock(stuck->mutex);
    stuck->paths.insert(job->path);
  }
  return Run::TimedOut;
}

HidCallOutcome Late(Run run) { return run == Run::NotStarted ? HidCallOutcome::Refused : HidCallOutcome::TimedOut; }

}  // namespace

HidCallOutcome BoundedHid::Feature(const std::u16string& path, bool send, uint8_t* buffer, size_t length,
                                   uint32_t limitMs) {
  if (Stuck(path)) return HidCallOutcome::Refused;
  auto job = std::make_shared<Job>();
  job->backend = &backend_;
  job->path = path;
  job->buffer.assign(buffer, buffer + length);
  job->body = [send](Job& j) {
    const HidHandle handle = j.backend->Open(j.path, true);
    if (handle == kNoHandle) return;
    const bool ok = send ? j.backend->SetFeature(handle, j.buffer.data(), j.buffer.size())
                         : j.backend->GetFeature(handle, j.buffer.data(), j.buffer.size());
    j.outcome = ok ? HidCallOutcome::Done : HidCallOutcome::CallFailed;
    j.backend->Close(handle);
  };
  const Run run = RunBounded(job, clock_, limitMs, stuck_, true);
  if (run != Run::Finished) return Late(run);
  // Only a completed call's bytes are taken: a transfer cut short must not
  // leave half an answer looking like a good one.
  if (job->outcome == HidCallOutcome::Done && !send) std::copy(job->buffer.begin(), job->buffer.end(), buffer);
  return job->outcome;
}

HidCallOutcome BoundedHid::Touch(const std::u16string& path, uint32_t limitMs) {
  if (Stuck(path)) return HidCallOutcome::Refused;
  auto job = std::make_shared<Job>();
  job->backend = &backend_;
  job->path = path;
  job->body = [](Job& j) {
    const HidHandle handle = j.backend->Open(j.path, true);
    if (handle == kNoHandle) return;
    j.outcome = HidCallOutcome::Done;
    j.backend->Close(handle);
  };
  const Run run = RunBounded(job, clock_, limitMs, stuck_, true);
  if (run != Run::Finished) return Late(run);
  return job->outcome;
}

bool BoundedHid::ProbeBlockInterface(const std::u16string& path, uint16_t vid, uint16_t pid, uint32_t limitMs) {
  auto job = std::make_shared<Job>();
  job->backend = &backend_;
  job->path = path;
  job->body = [vid, pid](Job& j) {
    const HidHandle handle = j.backend->Open(j.path, false);
    if (handle == kNoHandle) return;
    HidCaps caps;
    HidAttributes attributes;
    const bool capsOk = j.backend->GetCaps(handle, caps);
    const bool attributesOk = j.backend->GetAttributes(handle, attributes);
    j.accepted = capsOk && attributesOk && attributes.vendorId == vid && attributes.productId == pid &&
                 caps.usagePage == kBlockUsagePage && caps.usage == kBlockUsage;
    j.backend->Close(handle);
  };
  if (RunBounded(job, clock_, limitMs, stuck_, false) != Run::Finished) return false;
  return job->accepted;
}

bool BoundedHid::Call(const std::u16string& path, uint32_t limitMs, std::function<void(HidBackend&)> body) {
  if (Stuck(path)) return false;
  auto job = std::make_shared<Job>();
  job->backend = &backend_;
  job->path = path;
  job->body = [body = std::move(body)](Job& j) { body(*j.backend); };
  return RunBounded(job, clock_, limitMs, stuck_, true) == Run::Finished;
}

bool BoundedHid::WaitForWorkers(std::chrono::milliseconds limit) { return Pool().WaitIdle(limit); }

void BoundedHid::RunOnCallersThread(bool on) { g_onCallersThread.store(on, std::memory_order_relaxed); }

int BoundedHid::LiveWorkers() { return Pool().Live(); }

}  // namespace pelmo
