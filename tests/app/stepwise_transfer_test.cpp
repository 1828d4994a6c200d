// The bracket (control 0x06 with 0x04, then 0x05) around the stepwise
// transfers of the fallback connection, against a scripted backend: the
// opening command is repeated until it gets through, at most ten times, and
// a mouse that is gone gets no closing command.
#include <gtest/gtest.h>

#include "app/stepwise_transfer.h"
#include "device/ic_trevi.h"
#include "device/scripted_backend.h"

namespace pelmo {
namespace {

using test::ScriptedBackend;
using Bytes = std::vector<uint8_t>;

const std::u16string kCmd = u"\\\\?\\hid#vid_264a&pid_1002&mi_00#cmd";
const Bytes kOpen = {0x00, 0xC4, 0x06, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kClose = {0x00, 0xC4, 0x06, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};

struct Rig {
  Rig() : trevi(hid, clock) {
    trevi.Reset();
    trevi.SetDeviceKind(kKindFallback);
    trevi.SetDevicePath(kCmd);
  }
  ~Rig() {
    hid.ReleaseHung();
    EXPECT_TRUE(CIcTrevi::WaitForWorkers(std::chrono::seconds(10)));
  }
  int Sent(const Bytes& request) const {
    int n = 0;
    for (const Bytes& b : hid.Sent(kCmd)) n += b == request ? 1 : 0;
    return n;
  }
  ScriptedBackend hid;
  FakeClock clock;
  CIcTrevi trevi;
};

// Each opening command is a control request of up to ten attempts; the
// bracket repeats the command up to ten times, so a mouse that refuses every
// report gets a hundred, and one that takes the n-th gets n.
TEST(TransferBracket, OpeningIsRepeatedUntilItSucceedsAtMostTenTimes) {
  struct Case {
    const char* name;
    int failures;
    int sends;
  };
  const Case cases[] = {
      {"at once", 0, 1},
      {"in the second command", 12, 13},
      {"in the fourth command", 35, 36},
      {"in the tenth command", 99, 100},
      {"never", 1000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    for (int i = 0; i < c.failures; ++i) rig.hid.QueueSet(kCmd, false);
    {
      TransferBracket bracket(rig.trevi);
      EXPECT_EQ(rig.Sent(kOpen), c.sends);
      EXPECT_EQ(rig.hid.Count(ScriptedBackend::Op::Set, kCmd), c.sends);
      bracket.Abandon();
    }
    EXPECT_EQ(rig.Sent(kClose), 0);
  }
}

// Closing sends 0x05 once, whether by Close, by the end of the transfer or
// by going out of scope, and never twice.
TEST(TransferBracket, ClosingSendsTheEndOnce) {
  {
    Rig rig;
    {
      TransferBracket bracket(rig.trevi);
      bracket.Close();
      bracket.Close();
    }
    EXPECT_EQ(rig.hid.Sent(kCmd), (std::vector<Bytes>{kOpen, kClose}));
  }
  {
    Rig rig;
    { TransferBracket bracket(rig.trevi); }
    EXPECT_EQ(rig.hid.Sent(kCmd), (std::vector<Bytes>{kOpen, kClose}));
  }
  {
    Rig rig;
    StepwiseTransfer transfer;
    transfer.Begin(TransferKind::kLoad, 2304, {0x100, 0x104}, std::make_unique<TransferBracket>(rig.trevi));
    EXPECT_TRUE(transfer.Active());
    EXPECT_EQ(transfer.TimerId(), 2304);
    transfer.End();
    EXPECT_FALSE(transfer.Active());
    EXPECT_EQ(rig.hid.Sent(kCmd), (std::vector<Bytes>{kOpen, kClose}));
  }
}

// A transfer that ends because the mouse is gone sends nothing more: the
// closing command would only cost its retries against a missing device.
TEST(TransferBracket, AMouseThatIsGoneGetsNoClosingCommand) {
  Rig rig;
  StepwiseTransfer transfer;
  transfer.Begin(TransferKind::kSave, 2305, {0x100}, std::make_unique<TransferBracket>(rig.trevi));
  ASSERT_EQ(rig.hid.Sent(kCmd), std::vector<Bytes>{kOpen});
  transfer.End(true);
  EXPECT_FALSE(transfer.Active());
  EXPECT_EQ(rig.hid.Sent(kCmd), std::vector<Bytes>{kOpen});
  EXPECT_EQ(rig.hid.Count(ScriptedBackend::Op::Open, kCmd), 1);
}

TEST(StepwiseTransfer, PhasesAndTheQueueLimit) {
  StepwiseTransfer transfer;
  std::vector<int> many(16385);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(i);
  transfer.Begin(TransferKind::kMacroArea, 2316, many);
  EXPECT_EQ(transfer.Count(), 16384u);
  EXPECT_EQ(transfer.Next(), 0);
  transfer.Advance();
  EXPECT_EQ(transfer.Next(), 1);
  transfer.NextPhase(2317, {7, 8});
  EXPECT_EQ(transfer.TimerId(), 2317);
  EXPECT_EQ(transfer.Kind(), TransferKind::kMacroArea);
  EXPECT_EQ(transfer.Position(), 0u);
  EXPECT_EQ(transfer.Next(), 7);
  transfer.Advance();
  transfer.Advance();
  EXPECT_FALSE(transfer.HasNext());
  transfer.End();
  EXPECT_EQ(transfer.TimerId(), 0);
  EXPECT_EQ(transfer.Count(), 0u);
}

}  // namespace
}  // namespace pelmo
