#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "device/clock.h"

namespace pelmo {

TEST(FakeClock, SleepsAdvanceVirtualTimeOnly) {
  FakeClock clock;
  clock.SleepMs(50);
  clock.SleepMs(120);
  EXPECT_EQ(clock.NowMs(), 170u);
  EXPECT_EQ(clock.sleepCount(), 2u);
}

TEST(FakeClock, FinishedWorkerCostsNoProtocolTime) {
  FakeClock clock;
  DoneSignal done;
  std::thread worker([&] { done.Raise(); });
  EXPECT_TRUE(clock.WaitFor(done, 10000));
  worker.join();
  EXPECT_EQ(clock.NowMs(), 0u);
}

TEST(FakeClock, HungWorkerIsChargedTheWholeTimeout) {
  FakeClock clock(std::chrono::milliseconds(20));
  DoneSignal never;
  EXPECT_FALSE(clock.WaitFor(never, 10000));
  EXPECT_EQ(clock.NowMs(), 10000u);
}

// What a waiting thread is told, with the clock's time at each notice.
struct RecordingObserver : WaitObserver {
  void StillWaiting(uint32_t elapsedMs) override {
    notices.push_back(elapsedMs);
    if (clock) times.push_back(clock->NowMs());
    if (during) during();
  }
  void WaitEnded() override { ++ended; }

  std::vector<uint32_t> notices;
  std::vector<uint64_t> times;
  int ended = 0;
  Clock* clock = nullptr;
  std::function<void()> during;
};

TEST(WaitObserver, AHungWorkerIsNoticedAtEveryBeatOfVirtualTime) {
  FakeClock clock(std::chrono::milliseconds(20));
  clock.Advance(1000);
  RecordingObserver observer;
  observer.clock = &clock;
  DoneSignal never;
  {
    WaitObserverScope scope(observer, 100);
    EXPECT_FALSE(clock.WaitFor(never, 10000));
  }
  // 250, 350, ..., 9950: each at its own point of virtual time.
  ASSERT_EQ(observer.notices.size(), 98u);
  for (size_t i = 0; i < observer.notices.size(); ++i) {
    EXPECT_EQ(observer.notices[i], WaitObserver::kFirstNoticeMs + 100 * i);
    EXPECT_EQ(observer.times[i], 1000 + observer.notices[i]);
  }
  EXPECT_EQ(observer.ended, 1);
  EXPECT_EQ(clock.NowMs(), 11000u);

  // A worker that finishes is not a long wait; with the scope gone nothing is told.
  DoneSignal done;
  done.Raise();
  {
    WaitObserverScope scope(observer, 100);
    EXPECT_TRUE(clock.WaitFor(done, 10000));
  }
  EXPECT_FALSE(clock.WaitFor(never, 500));
  EXPECT_EQ(observer.notices.size(), 98u);
  EXPECT_EQ(observer.ended, 1);
}

TEST(WaitObserver, ScopesNestAndAWaitInsideANoticeIsNotNoticed) {
  FakeClock clock(std::chrono::milliseconds(5));
  RecordingObserver outer, inner;
  DoneSignal never;
  WaitObserverScope outerScope(outer, 1000);
  {
    WaitObserverScope innerScope(inner, 1000);
    // The notice itself waits: that wait runs plain, or it would recurse.
    inner.during = [&] { EXPECT_FALSE(clock.WaitFor(never, 2000)); };
    EXPECT_FALSE(clock.WaitFor(never, 2500));
  }
  EXPECT_EQ(inner.notices, (std::vector<uint32_t>{250, 1250, 2250}));
  EXPECT_EQ(inner.ended, 1);
  EXPECT_TRUE(outer.notices.empty());
  EXPECT_FALSE(clock.WaitFor(never, 300));
  EXPECT_EQ(outer.notices, (std::vector<uint32_t>{250}));
  EXPECT_EQ(outer.ended, 1);
}

// In real time: notices at a steady beat from the threshold on, the wait
// ends as soon as the worker is done, and a limit is kept to within a beat.
TEST(WaitObserver, RealWaitsAreToldAtASteadyBeatAndEndOnTime) {
  RealClock clock;
  RecordingObserver observer;
  WaitObserverScope scope(observer, 100);

  DoneSignal done;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    done.Raise();
  });
  EXPECT_TRUE(clock.WaitFor(done, 10000));
  const auto took = std::chrono::steady_clock::now() - start;
  worker.join();
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  ASSERT_GE(observer.notices.size(), 3u);
  // Never before its beat, and never a burst.
  for (size_t i = 0; i < observer.notices.size(); ++i) {
    EXPECT_GE(observer.notices[i], WaitObserver::kFirstNoticeMs + 100 * i);
    if (i > 0) EXPECT_GE(observer.notices[i] - observer.notices[i - 1], 50u);
  }
  EXPECT_EQ(observer.ended, 1);

  observer.notices.clear();
  DoneSignal never;
  const auto limitStart = std::chrono::steady_clock::now();
  EXPECT_FALSE(clock.WaitFor(never, 600));
  const auto waited = std::chrono::steady_clock::now() - limitStart;
  EXPECT_GE(waited, std::chrono::milliseconds(600));
  EXPECT_LT(waited, std::chrono::milliseconds(1200));
  ASSERT_FALSE(observer.notices.empty());
  EXPECT_LT(observer.notices.back(), 600u);
  EXPECT_EQ(observer.ended, 2);
}

// A command that retries in short calls and pauses (its answers lost) is one
// wait for the observer: noticed from 250 ms into the run at every beat,
// with the time since the run began, and ended once, when the run ends.
TEST(WaitObserver, ShortPausesAndCallsOfOneRunAreNoticedAsOneWait) {
  FakeClock clock(std::chrono::milliseconds(5));
  RecordingObserver observer;
  observer.clock = &clock;
  DoneSignal done;
  done.Raise();
  WaitObserverScope scope(observer, 100);
  {
    NoticedRun run(clock);
    for (int pass = 0; pass < 10; ++pass) {
      EXPECT_TRUE(clock.WaitFor(done, 10000));
      clock.SleepMs(50);
      {
        NoticedRun inner(clock);  // nested: part of the outer run
        clock.SleepMs(70);
      }
      EXPECT_EQ(observer.ended, 0) << "ended inside the run, pass " << pass;
    }
  }
  // 1200 ms in all: 250, 350, ..., 1150, each told at its point in time.
  ASSERT_EQ(observer.notices.size(), 10u);
  for (size_t i = 0; i < observer.notices.size(); ++i) {
    EXPECT_EQ(observer.notices[i], 250 + 100 * i);
    EXPECT_EQ(observer.times[i], observer.notices[i]);
  }
  EXPECT_EQ(observer.ended, 1);

  // Outside a run, pauses shorter than the threshold are never noticed, and
  // a short run is not either.
  for (int i = 0; i < 10; ++i) clock.SleepMs(120);
  {
    NoticedRun run(clock);
    clock.SleepMs(240);
  }
  EXPECT_EQ(observer.notices.size(), 10u);
  EXPECT_EQ(observer.ended, 1);
}

TEST(WaitObserver, RealPausesOfARunAreToldInRealTime) {
  RealClock clock;
  RecordingObserver observer;
  WaitObserverScope scope(observer, 100);
  const auto start = std::chrono::steady_clock::now();
  {
    NoticedRun run(clock);
    for (int i = 0; i < 6; ++i) clock.SleepMs(120);
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(720));
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  ASSERT_GE(observer.notices.size(), 3u);
  for (size_t i = 0; i < observer.notices.size(); ++i) EXPECT_GE(observer.notices[i], 250 + 100 * i);
  EXPECT_LT(observer.notices.back(), 720u);
  EXPECT_EQ(observer.ended, 1);
}

}  // namespace pelmo
