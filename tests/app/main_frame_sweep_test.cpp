// The rule of Apply: afterwards the mouse's committed memory holds the old
// profile or the new one, never a mix, and Apply reports success exactly when
// it holds the new one. Swept over every feature-report transfer of an Apply
// on both connections, small and large saves, with and without a changed
// macro block: the mouse stops answering from transfer n on, or is unplugged
// at transfer n. Prints the outcome table (runs of n with the same outcome).
#include "main_frame_fixture.h"

#include <cstdio>
#include <string>

#include "macros/macro_block.h"

namespace pelmo {
namespace mainframe_test {
namespace {

struct SweepCase {
  const char* name;
  uint16_t kind;
  int groups;  // four-byte groups of settings changed
  bool macro;  // a changed macro block too
};

enum class Mode { kNone, kDeaf, kUnplug };

struct RunResult {
  int transfers = 0;   // feature-report calls the Apply made
  bool saved = false;  // Apply reported success
  bool commitArrived = false;
  int message = -1;
  VirtualMemory committed{};
  VirtualMemory before{};
};

// One connected window on a fresh mouse, one Apply with the fault given.
class Rig {
 public:
  explicit Rig(const SweepCase& c) {
    deps.registry = &registry;
    deps.clock = &clock;
    deps.files = &files;
    deps.poster = &poster;
    deps.dataFolder = "data";
    mouse = hid.AddMouse(MouseConfig(c.kind));
    frame = std::make_unique<MainFrame>(view, hid, deps);
    frame->Connect();
    RunTimers();
    view.nameEdit = u"Profile#1";
    const int base = ProfileBase(0);
    for (int group = 0; group < c.groups; ++group) {
      const int address = base + 4 * group + 1;
      frame->Trevi().SetCell(address, (frame->Trevi().CellValue(address) + 0x11) & 0xFF);
    }
    if (c.macro) {
      frame->MacroSlots().GetMacroBlock(7, true);
      frame->MacroSlots().SetMacroName(7, u"Swept");
    }
    frame->MarkChanged();
  }
  ~Rig() {
    frame.reset();
    mouse->ReleaseHung();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }

  void RunTimers() {
    for (int limit = 100000; limit > 0; --limit) {
      auto it = std::find_if(view.timers.begin(), view.timers.end(),
                             [](const auto& t) { return IsStepTimer(t.first); });
      if (it == view.timers.end()) return;
      EXPECT_EQ(it->second, 10u) << "period of step timer " << it->first;
      frame->OnTimer(it->first);
    }
  }

  RunResult Apply(Mode mode, int n) {
    RunResult r;
    r.before = mouse->CommittedMemory();
    const int commits = mouse->commitCount();
    auto calls = std::make_shared<int>(0);
    // Counts every feature-report call; from call n on (deaf mode) each fails.
    auto match = [calls, mode, n](const uint8_t*, size_t) { return ++*calls >= n && mode == Mode::kDeaf; };
    mouse->AddFault({VirtualOp::SetFeature, std::nullopt, -1, match});
    mouse->AddFault({VirtualOp::GetFeature, std::nullopt, -1, match});
    if (mode == Mode::kUnplug) mouse->UnplugAfter(n - 1);
    view.messages.clear();
    frame->SaveProfile();
    RunTimers();
    r.transfers = *calls;
    r.saved = frame->lastApply() == ApplyOutcome::kSaved && !frame->changesPending();
    r.commitArrived = mouse->commitCount() > commits;
    r.message = view.messages.empty() ? -1 : view.messages.back();
    r.committed = mouse->CommittedMemory();
    return r;
  }

  VirtualHidBackend hid;
  std::shared_ptr<VirtualMouse> mouse;
  FakeClock clock{std::chrono::milliseconds(2000)};
  MemoryRegistryBackend registry;
  MemoryFiles files;
  RecordingPoster poster;
  FakeView view;
  MainFrameDeps deps;
  std::unique_ptr<MainFrame> frame;
};

class ApplySweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ApplySweep, TheMouseHoldsTheOldOrTheNewProfileAndApplySaysWhich) {
  const SweepCase c = GetParam();
  RunResult clean;
  {
    Rig rig(c);
    clean = rig.Apply(Mode::kNone, 0);
  }
  ASSERT_TRUE(clean.saved);
  ASSERT_NE(clean.committed, clean.before);
  const VirtualMemory& oldMemory = clean.before;
  const VirtualMemory& newMemory = clean.committed;

  std::printf("\n%s: %d transfers without a fault\n", c.name, clean.transfers);
  std::printf("  %-7s %-11s %-22s %-6s %s\n", "mode", "n", "mouse holds", "Apply", "message");
  for (Mode mode : {Mode::kDeaf, Mode::kUnplug}) {
    std::string runText;
    int runFirst = 1;
    auto flush = [&](int last) {
      if (runText.empty()) return;
      const std::string range = runFirst == last ? std::to_string(last)
                                                 : std::to_string(runFirst) + ".." + std::to_string(last);
      std::printf("  %-7s %-11s %s\n", mode == Mode::kDeaf ? "deaf" : "unplug", range.c_str(), runText.c_str());
    };
    for (int n = 1; n <= clean.transfers + 1; ++n) {
      Rig rig(c);
      const RunResult r = rig.Apply(mode, n);
      const bool isOld = r.committed == oldMemory;
      const bool isNew = r.committed == newMemory;
      SCOPED_TRACE(::testing::Message() << (mode == Mode::kDeaf ? "deaf" : "unplug") << " from transfer " << n);
      ASSERT_TRUE(isOld || isNew) << "a mix was committed";
      if (r.saved) {
        EXPECT_TRUE(isNew);
        EXPECT_EQ(r.message, -1);
      } else {
        EXPECT_NE(r.message, -1) << "a failure the user is not told of";
        // New but not confirmed: the commit reached the mouse and its answer
        // was lost; Apply keeps everything pending and says so.
        EXPECT_TRUE(isOld || r.commitArrived);
      }
      if (mode == Mode::kDeaf && !r.saved) {
        // Pending means pending: once the mouse answers again the next Apply
        // brings the new profile.
        rig.mouse->ClearFaults();
        rig.frame->SaveProfile();
        rig.RunTimers();
        EXPECT_EQ(rig.mouse->CommittedMemory(), newMemory);
        EXPECT_EQ(rig.frame->lastApply(), ApplyOutcome::kSaved);
      }
      const std::string holds = isNew ? (r.saved ? "new" : "new (unconfirmed)") : "old";
      char text[80];
      std::snprintf(text, sizeof text, "%-22s %-6s %s", holds.c_str(), r.saved ? "saved" : "failed",
                    r.message < 0 ? "-" : std::to_string(r.message).c_str());
      if (text != runText) {
        flush(n - 1);
        runText = text;
        runFirst = n;
      }
    }
    flush(clean.transfers + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Connections, ApplySweep,
    ::testing::Values(SweepCase{"primary small", kKindPrimary, 3, false},
                      SweepCase{"primary small with macro", kKindPrimary, 3, true},
                      SweepCase{"primary large with macro", kKindPrimary, 20, true},
                      SweepCase{"fallback small (inline)", kKindFallback, 3, false},
                      SweepCase{"fallback small with macro", kKindFallback, 3, true},
                      SweepCase{"fallback large (timed)", kKindFallback, 25, false},
                      SweepCase{"fallback large with macro", kKindFallback, 25, true}),
    [](const ::testing::TestParamInfo<SweepCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) name += *p;
      }
      return name;
    });

}  // namespace
}  // namespace mainframe_test
}  // namespace pelmo
