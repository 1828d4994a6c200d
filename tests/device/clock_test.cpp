#include <gtest/gtest.h>

#include <thread>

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

}  // namespace pelmo
