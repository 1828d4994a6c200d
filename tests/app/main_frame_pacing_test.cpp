// The pauses, counts and orders the mouse needs from the main window: 40 ms
// after control 0x02 before the next transfer, 50 ms between the status query
// and its answer and 20 ms between attempts (ten of them), 10 ms after each
// inline four-byte write, the 20-group line between an inline and a timed
// save, and the bracket opened before a stepwise load's first command.
#include "main_frame_fixture.h"

namespace pelmo {
namespace mainframe_test {
namespace {

// The mouse's own numbers, written here as the mouse needs them rather than
// taken from the code under test.
constexpr uint32_t kPrepareMs = 40;
constexpr uint32_t kStatusAnswerMs = 50;
constexpr uint32_t kStatusRetryMs = 20;
constexpr int kStatusAttempts = 10;
constexpr uint32_t kInlineWriteMs = 10;

bool IsRequest(const VirtualTransfer& t) {
  return t.direction == VirtualTransfer::Direction::Set && t.iface == VirtualInterface::Command;
}

bool IsCommand(const VirtualTransfer& t, uint8_t command) {
  return IsRequest(t) && t.bytes.size() > 1 && t.bytes[1] == command;
}

// Indexes of the trace's transfers that match.
std::vector<size_t> Find(const std::vector<VirtualTransfer>& trace,
                         const std::function<bool(const VirtualTransfer&)>& match) {
  std::vector<size_t> out;
  for (size_t i = 0; i < trace.size(); ++i) {
    if (match(trace[i])) out.push_back(i);
  }
  return out;
}

// The pauses taken after request `index` (and its answer) and before the next
// request on the command interface.
std::vector<uint32_t> PausesBeforeNextRequest(const std::vector<VirtualTransfer>& trace,
                                              const RecordingClock& clock, size_t index, size_t traceOffset) {
  size_t next = index + 1;
  while (next < trace.size() && !IsRequest(trace[next])) ++next;
  std::vector<uint32_t> out;
  for (const RecordingClock::Pause& p : clock.pauses) {
    if (p.afterTransfers >= traceOffset + index + 1 && p.afterTransfers <= traceOffset + next) out.push_back(p.ms);
  }
  return out;
}

bool Contains(const std::vector<uint32_t>& pauses, uint32_t ms) {
  return std::find(pauses.begin(), pauses.end(), ms) != pauses.end();
}

class PacingTest : public MainFrameTest {
 protected:
  // Clears the trace and the pauses so both count from the same point.
  void StartRecording() {
    Mouse().ClearTrace();
    clock.pauses.clear();
  }
  void ExpectPauseAfterEach(uint8_t command, int sub, uint32_t ms, size_t expectedCount) {
    const auto trace = Mouse().Trace();
    const auto hits = Find(trace, [&](const VirtualTransfer& t) {
      return IsCommand(t, command) && (sub < 0 || (t.bytes.size() > 2 && t.bytes[2] == sub));
    });
    EXPECT_EQ(hits.size(), expectedCount);
    for (size_t i : hits) {
      EXPECT_TRUE(Contains(PausesBeforeNextRequest(trace, clock, i, 0), ms)) << "after transfer " << i;
    }
  }
};

TEST_F(PacingTest, FortyMillisecondsAfterEveryPrepare) {
  // The stepwise load of the fallback connection.
  clock.watched = hid.AddMouse(MouseConfig(kKindFallback));
  MainFrame& f = Make();
  f.Connect();
  RunTimers();
  ExpectPauseAfterEach(kCmdControl, kCtlPrepare, kPrepareMs, 1);

  // A timed save.
  StartRecording();
  view.nameEdit = u"Profile#1";
  for (int group = 0; group < 20; ++group) f.Trevi().SetCell(ProfileBase(0) + 4 * group, 0x42);
  f.SaveProfile();
  RunTimers();
  ASSERT_EQ(f.lastApply(), ApplyOutcome::kSaved);
  ExpectPauseAfterEach(kCmdControl, kCtlPrepare, kPrepareMs, 1);

  // The macro-area read.
  StartRecording();
  f.OnUiNotify(kUiReadMacroArea, kAnswerWindow);
  RunTimers();
  ExpectPauseAfterEach(kCmdControl, kCtlPrepare, kPrepareMs, 1);
  EXPECT_EQ(clock.pauses.front().ms, kPrepareMs);
}

TEST_F(PacingTest, TheStatusQueryWaitsForItsAnswerAndRetriesTenTimes) {
  VirtualMouse::Config config = MouseConfig(kKindPrimary);
  config.status.battery = 0;  // "not reported": asked again
  clock.watched = hid.AddMouse(config);
  MainFrame& f = Make();
  f.Connect();
  ASSERT_TRUE(f.ready());
  ExpectPauseAfterEach(kCmdControl, kCtlStatus, kStatusAnswerMs, kStatusAttempts);
  const auto trace = Mouse().Trace();
  const auto queries = Find(trace, [](const VirtualTransfer& t) { return IsCommand(t, kCmdControl) && t.bytes[2] == kCtlStatus; });
  ASSERT_EQ(queries.size(), size_t(kStatusAttempts));
  // Between one attempt's answer and the next query: 20 ms.
  for (size_t k = 0; k + 1 < queries.size(); ++k) {
    std::vector<uint32_t> between;
    for (const RecordingClock::Pause& p : clock.pauses) {
      if (p.afterTransfers > queries[k] + 1 && p.afterTransfers <= queries[k + 1]) between.push_back(p.ms);
    }
    EXPECT_TRUE(Contains(between, kStatusRetryMs)) << k;
  }
}

TEST_F(PacingTest, TheConfigurationPageShowsWhileTheStatusAnswerIsPrepared) {
  // The page needs the profile, not the status: it goes on screen in the
  // status query's pause, and the pause is still kept whole before the
  // answer is read. The battery follows the answer.
  clock.watched = hid.AddMouse(MouseConfig(kKindPrimary));
  size_t shownAt = 0;
  view.onShowPage = [&](int page) {
    if (page == kViewConfig) shownAt = Mouse().TraceSize();
  };
  MainFrame& f = Make();
  f.Connect();
  ASSERT_TRUE(f.ready());
  const auto trace = Mouse().Trace();
  const auto queries = Find(trace, [](const VirtualTransfer& t) { return IsCommand(t, kCmdControl) && t.bytes[2] == kCtlStatus; });
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(shownAt, queries[0] + 1) << "shown between the query and the reading of its answer";
  EXPECT_TRUE(Contains(PausesBeforeNextRequest(trace, clock, queries[0], 0), kStatusAnswerMs));
  EXPECT_EQ(f.batteryValue(), 62);
  ASSERT_FALSE(view.battery.empty());
  EXPECT_EQ(view.battery.back().level, 4);
}

TEST_F(PacingTest, TenMillisecondsAfterEachInlineWrite) {
  MainFrame& f = Connected(kKindFallback);
  view.nameEdit = u"Profile#1";
  for (int group = 0; group < 3; ++group) f.Trevi().SetCell(ProfileBase(0) + 4 * group, 0x42);
  StartRecording();
  f.SaveProfile();
  ASSERT_EQ(f.lastApply(), ApplyOutcome::kSaved);
  ExpectPauseAfterEach(kCmdWriteDword, -1, kInlineWriteMs, 3);
  // No prepare for an inline save.
  EXPECT_EQ(Count(Mouse(), kCtlPrepare), 0);
}

TEST_F(PacingTest, TwentyGroupsAndMoreGoOnTheTimer) {
  for (int groups : {19, 20}) {
    SCOPED_TRACE(groups);
    VirtualHidBackend local;
    MainFrame& f = ConnectedTo(local, kKindFallback);
    auto mouse = local.mouse(0);
    view.nameEdit = u"Profile#1";
    for (int group = 0; group < groups; ++group) f.Trevi().SetCell(ProfileBase(0) + 4 * group, 0x42);
    const StepwiseSave expected = groups < 20 ? StepwiseSave::kSaved : StepwiseSave::kContinues;
    EXPECT_EQ(f.SaveProfileStepwise(), expected);
    EXPECT_EQ(view.starts.count(kTimerSaveStep) > 0, groups >= 20);
    RunTimers();
    Release(local);
  }
}

TEST_F(PacingTest, TheBracketOpensBeforeAStepwiseLoadAndClosesAfterIt) {
  clock.watched = hid.AddMouse(MouseConfig(kKindFallback));
  MainFrame& f = Make();
  f.Connect();
  RunTimers();
  const auto trace = Mouse().Trace();
  auto control = [&](uint8_t sub, int a1) {
    return Find(trace, [&](const VirtualTransfer& t) { return IsControl(t, sub, a1); });
  };
  const auto opens = control(kCtlBracket, kBracketBegin);
  const auto closes = control(kCtlBracket, kBracketEnd);
  const auto prepares = control(kCtlPrepare, -1);
  const auto reads = Find(trace, [](const VirtualTransfer& t) { return IsCommand(t, kCmdReadDword); });
  // The profile's bracket, then the macro names' own.
  ASSERT_EQ(opens.size(), 2u);
  ASSERT_EQ(closes.size(), 2u);
  ASSERT_EQ(prepares.size(), 1u);
  ASSERT_EQ(reads.size(), 32u + 22u);
  EXPECT_LT(opens[0], prepares[0]);
  EXPECT_LT(prepares[0], reads.front());
  EXPECT_GT(closes[0], reads[31]);
  EXPECT_LT(closes[0], opens[1]);
  EXPECT_LT(opens[1], reads[32]);
  EXPECT_GT(closes[1], reads.back());
  EXPECT_FALSE(Mouse().Running().bracketOpen);
}

}  // namespace
}  // namespace mainframe_test
}  // namespace pelmo
