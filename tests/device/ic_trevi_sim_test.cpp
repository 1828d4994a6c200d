// CIcTrevi against the virtual mouse: the connection sequence, whole-profile
// and macro-block round trips on both kinds of connection, injected device
// faults, hung block interfaces, and unplugging in the middle of transfers.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "device/connect.h"
#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

// Real time a worker may take before the fake clock counts it as hung. Long
// enough that a loaded machine running sanitizers never mistakes a working
// call for a hung one; each hung call in these tests costs this much.
constexpr std::chrono::milliseconds kHangGrace(1500);

constexpr uint16_t kVid = 0x264A;
constexpr uint16_t kPid = 0x1002;

struct SimRig {
  explicit SimRig(uint16_t version = 0x2601, int busyPolls = 0,
                  std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
      : version(version), clock(grace), trevi(hid, clock) {
    VirtualMouse::Config config;
    config.identity.version = version;
    config.busyPolls = busyPolls;
    mouse = hid.AddMouse(config);
  }
  ~SimRig() {
    // Abandoned workers must come back before the backend goes away.
    mouse->ReleaseHung();
    EXPECT_TRUE(CIcTrevi::WaitForWorkers(std::chrono::seconds(10)));
  }
  // The main window's connection sequence.
  bool Connect() {
    trevi.Reset();
    if (version != kKindFallback) trevi.SetDeviceKind(version);
    if (!trevi.OpenDevice(hid.CommandPath(0))) return false;
    if (!trevi.FindBlockInterface(kVid, kPid)) return false;
    return trevi.SetDeviceKind(version);
  }
  bool fallback() const { return version == kKindFallback; }

  uint16_t version;
  VirtualHidBackend hid;
  std::shared_ptr<VirtualMouse> mouse;
  FakeClock clock;
  CIcTrevi trevi;
};

// No cell is valid and clean unless the mouse holds its value.
::testing::AssertionResult ImageConsistent(const CIcTrevi& trevi, const VirtualMemory& memory) {
  for (int a = 0; a < kMemorySize; ++a) {
    const MemoryCell c = trevi.Cell(a);
    if (c.valid && !c.dirty && c.value != memory[static_cast<size_t>(a)])
      return ::testing::AssertionFailure() << "cell " << a << " holds " << c.value
                                           << " as valid and clean, the mouse holds "
                                           << int(memory[static_cast<size_t>(a)]);
  }
  return ::testing::AssertionSuccess();
}

// The fallback connection's profile load: 32 four-byte reads, each stored
// valid and clean; the first failure ends it.
bool LoadProfileDwords(CIcTrevi& trevi, int profile) {
  const int base = ProfileBase(profile);
  for (int a = base; a < base + kProfileBlockSize; a += 4) {
    std::array<uint8_t, 4> v{};
    if (!trevi.ReadDword(a, v)) return false;
    for (int i = 0; i < 4; ++i) trevi.StoreRead(a + i, v[static_cast<size_t>(i)]);
  }
  return true;
}

// The fallback connection's save: every four-byte group of [first, last)
// holding a dirty cell, once, ascending; the first failure ends it.
bool FlushDirtyGroups(CIcTrevi& trevi, int first, int last) {
  std::set<int> groups;
  for (int a = first; a < last; ++a)
    if (trevi.Cell(a).dirty) groups.insert(a & ~3);
  for (int g : groups)
    if (!trevi.FlushCellDword(g)) return false;
  return true;
}

TEST(TreviSim, ConnectsOnBothKindsOfConnection) {
  for (uint16_t version : {uint16_t(0x2600), uint16_t(0x2601), uint16_t(0xD001)}) {
    SCOPED_TRACE(version);
    SimRig rig(version);
    ASSERT_TRUE(rig.Connect());
    EXPECT_EQ(rig.trevi.devicePath(), rig.hid.CommandPath(0));
    EXPECT_EQ(rig.trevi.blockPaths(), (std::vector<std::u16string>{rig.hid.BlockPath(0)}));
    EXPECT_EQ(rig.trevi.deviceKind(), version);
    EXPECT_EQ(rig.trevi.pauseAfterTransfer(), version == 0xD001);
  }
}

TEST(TreviSim, ConnectionFailsWithoutTheMouse) {
  SimRig rig;
  rig.hid.Unplug(0);
  EXPECT_FALSE(rig.Connect());
  EXPECT_EQ(rig.trevi.lastError(), kErrOpenFailed);
  EXPECT_TRUE(rig.trevi.devicePath().empty());
}

// The block interface's detail is fetched with a stated length of 260 bytes
// (a four-byte header, then the path and its terminator): a path of 127
// characters fits, one of 128 is skipped and the search goes on.
TEST(TreviSim, BlockInterfaceSearchStatesA260ByteDetailBuffer) {
  SimRig rig;
  auto extraBlock = [&](size_t chars) {
    VirtualInterfaceSpec spec;
    spec.cls = InterfaceClass::Hid;
    spec.path = u"\\\\?\\hid#" + std::u16string(chars - 8, u'b');
    spec.attributes = {kVid, kPid, 0x2601};
    spec.caps = {0x0008, 0x004B, 261};
    spec.mouse = rig.mouse;
    spec.role = VirtualInterface::Block;
    return spec;
  };
  const VirtualInterfaceSpec tooLong = extraBlock(128);
  const VirtualInterfaceSpec longest = extraBlock(127);
  rig.hid.AddInterface(tooLong);
  rig.hid.AddInterface(longest);
  ASSERT_TRUE(rig.Connect());
  EXPECT_EQ(rig.trevi.blockPaths(), (std::vector<std::u16string>{rig.hid.BlockPath(0), longest.path}));
}

TEST(TreviSim, PrimaryProfileRoundTrip) {
  SimRig rig;
  ASSERT_TRUE(rig.Connect());
  ASSERT_TRUE(rig.trevi.ReadProfileBlock(2));
  EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, 2), u"Profile#3");
  EXPECT_EQ(rig.trevi.CellValue(ProfileBase(2) + kOffColour0 + 2), 0xFF);  // profile 2 is blue

  const int base = ProfileBase(2);
  rig.trevi.SetCell(base + kOffPowerDelay, 0x08);
  rig.trevi.SetCell(ButtonRecordAddress(2, 3), 2);
  ASSERT_TRUE(rig.trevi.WriteProfileBlock(2, u"Sniper"));
  ASSERT_TRUE(rig.trevi.SendCommit());
  const VirtualMemory committed = rig.mouse->CommittedMemory();
  EXPECT_EQ(committed[static_cast<size_t>(base + kOffPowerDelay)], 0x08);
  EXPECT_EQ(committed[static_cast<size_t>(ButtonRecordAddress(2, 3))], 2);
  EXPECT_EQ(committed[static_cast<size_t>(base + kOffNameLength)], 12);
  EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));

  // A second object reads back what the first wrote.
  CIcTrevi reader(rig.hid, rig.clock);
  reader.Reset();
  reader.SetDeviceKind(0x2601);
  ASSERT_TRUE(reader.OpenDevice(rig.hid.CommandPath(0)));
  ASSERT_TRUE(reader.FindBlockInterface(kVid, kPid));
  ASSERT_TRUE(reader.ReadProfileBlock(2));
  EXPECT_EQ(ProfileNameFromCells(reader, 2), u"Sniper");
  EXPECT_EQ(reader.CellValue(base + kOffPowerDelay), 0x08);
}

TEST(TreviSim, MacroBlockRoundTrip) {
  SimRig rig;
  ASSERT_TRUE(rig.Connect());
  std::array<uint8_t, 256> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  const int n = MacroBlockNumber(3, 7);
  ASSERT_TRUE(rig.trevi.WriteMacroBlock(n, block));
  std::array<uint8_t, 256> back{};
  ASSERT_TRUE(rig.trevi.ReadMacroBlock(n, back));
  EXPECT_EQ(back, block);
  EXPECT_EQ(rig.mouse->Memory()[static_cast<size_t>(MacroCellAddress(3, 7, 255))], block[255]);
}

TEST(TreviSim, FallbackProfileRoundTrip) {
  SimRig rig(0xD001);
  ASSERT_TRUE(rig.Connect());
  ASSERT_TRUE(LoadProfileDwords(rig.trevi, 1));
  EXPECT_TRUE(rig.trevi.IsProfileLoaded(1));
  EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, 1), u"Profile#2");

  const int base = ProfileBase(1);
  rig.trevi.SetCell(base + kOffLevels, 0x31);
  rig.trevi.SetCell(base + kOffColour1, 0x12);
  ASSERT_TRUE(FlushDirtyGroups(rig.trevi, base, base + kProfileBlockSize));
  ASSERT_TRUE(rig.trevi.SendCommit());
  EXPECT_EQ(rig.mouse->CommittedMemory()[static_cast<size_t>(base + kOffLevels)], 0x31);
  EXPECT_EQ(rig.mouse->CommittedMemory()[static_cast<size_t>(base + kOffColour1)], 0x12);
  EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));
}

TEST(TreviSim, BusyPollsCostTheFallbackPacing) {
  SimRig rig(0xD001, 2);
  ASSERT_TRUE(rig.Connect());
  const uint64_t before = rig.clock.NowMs();
  uint8_t v = 0;
  ASSERT_TRUE(rig.trevi.ReadByte(kCellActiveProfile, v));
  EXPECT_EQ(v, rig.mouse->Peek(kCellActiveProfile));
  EXPECT_EQ(rig.clock.NowMs() - before, 50u + 2 * 50u);
}

TEST(TreviSim, InjectedFaults) {
  SimRig rig;
  ASSERT_TRUE(rig.Connect());
  uint8_t v = 0;

  rig.mouse->InjectWrongEcho(1);
  size_t before = rig.mouse->TraceSize();
  EXPECT_FALSE(rig.trevi.ReadByte(kCellActiveProfile, v));
  EXPECT_EQ(rig.mouse->TraceSize() - before, 2u);  // one request, one poll: no second pass

  rig.mouse->InjectNoAnswer(1);  // the first request is lost; the second pass gets through
  EXPECT_TRUE(rig.trevi.ReadByte(kCellActiveProfile, v));

  rig.mouse->FailNext(VirtualOp::SetFeature, 3, VirtualInterface::Command);
  EXPECT_TRUE(rig.trevi.SendControl(kCtlSelectProfile, 1, 0));
  EXPECT_EQ(rig.mouse->Running().profile, 1);

  rig.mouse->InjectBlockBusy(2);
  const uint64_t start = rig.clock.NowMs();
  EXPECT_TRUE(rig.trevi.ReadProfileBlock(0));
  EXPECT_EQ(rig.clock.NowMs() - start, 2 * 176u);
  EXPECT_TRUE(rig.trevi.IsProfileLoaded(0));
}

TEST(TreviSim, LiveCommandsChangeTheRunningMouseOnly) {
  SimRig rig;
  ASSERT_TRUE(rig.Connect());
  const VirtualMemory before = rig.mouse->Memory();
  const std::array<uint8_t, 5> key{2, 0x04, 0, 0, 0};
  EXPECT_TRUE(rig.trevi.SendLiveButton(4, key));
  EXPECT_TRUE(rig.trevi.SelectLevel(1));
  EXPECT_TRUE(rig.trevi.SetProfileByte(kOffPowerLevel, 0x36));
  EXPECT_TRUE(rig.trevi.SetTuningRegister(0x11));
  const VirtualRunningState running = rig.mouse->Running();
  EXPECT_EQ(running.Button(4), key);
  EXPECT_EQ(running.ActiveLevel(), 1);
  EXPECT_EQ(running.settings[kOffPowerLevel], 0x36);
  EXPECT_EQ(rig.mouse->SensorWrites(), (std::vector<std::pair<uint8_t, uint8_t>>{{0x2E, 0x11}}));
  EXPECT_EQ(rig.mouse->Memory(), before);
}

TEST(TreviSim, StatusQuery) {
  SimRig rig;
  rig.mouse->SetStatus({1, 60, true});
  ASSERT_TRUE(rig.Connect());
  ASSERT_TRUE(rig.trevi.SendControl(kCtlStatus, 0, 0));
  rig.clock.SleepMs(50);
  std::array<uint8_t, 9> answer{};
  ASSERT_TRUE(rig.trevi.ReceiveRaw(answer));
  EXPECT_EQ(answer[0], 0x00);
  EXPECT_EQ(answer[StatusAnswer::kStatus], kStatusDone);
  EXPECT_EQ(answer[StatusAnswer::kEcho], kCmdControl);
  EXPECT_EQ(answer[StatusAnswer::kBattery], 60);
  EXPECT_EQ(answer[StatusAnswer::kChargingB], 1);
}

// ---- A hung block interface ----------------------------------------------------

TEST(TreviSimHang, HungBlockReadsCostAtMostTheCallLimits) {
  struct Case {
    const char* name;
    uint16_t version;
    int hungCalls;  // -1: every block read hangs
    bool ok;
    uint64_t ms;
  };
  const Case cases[] = {
      // A hung settings read ends the read: one limit, and no name read on
      // an interface still stuck in that call.
      {"primary, one hung read", 0x2601, 1, false, 10000},
      {"primary, all hung", 0x2601, -1, false, 10000},
      {"fallback pacing, all hung", 0xD001, -1, false, 10000 + 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRig rig(c.version, 0, kHangGrace);
    ASSERT_TRUE(rig.Connect());
    VirtualFault hang;
    hang.op = VirtualOp::GetFeature;
    hang.iface = VirtualInterface::Block;
    hang.count = c.hungCalls;
    hang.hang = true;
    rig.mouse->AddFault(hang);
    const uint64_t start = rig.clock.NowMs();
    EXPECT_EQ(rig.trevi.ReadProfileBlock(4), c.ok);
    EXPECT_EQ(rig.clock.NowMs() - start, c.ms);
    for (int i = 0; i < kProfileSettingsSize; ++i) EXPECT_EQ(rig.trevi.Cell(ProfileBase(4) + i).valid, 0);
    EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));
  }
}

TEST(TreviSimHang, HungBlockWriteLeavesTheCellsDirty) {
  SimRig rig(0x2601, 0, kHangGrace);
  ASSERT_TRUE(rig.Connect());
  ASSERT_TRUE(rig.trevi.ReadProfileBlock(0));
  rig.trevi.SetCell(ProfileBase(0) + kOffPowerDelay, 0x02);
  VirtualFault hang;
  hang.op = VirtualOp::SetFeature;
  hang.iface = VirtualInterface::Block;
  hang.hang = true;
  rig.mouse->AddFault(hang);
  const uint64_t start = rig.clock.NowMs();
  EXPECT_FALSE(rig.trevi.WriteProfileBlock(0));
  EXPECT_EQ(rig.clock.NowMs() - start, 10000u);
  EXPECT_EQ(rig.trevi.Cell(ProfileBase(0) + kOffPowerDelay).dirty, 1);
  EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));
}

TEST(TreviSimHang, HungProbeCostsItsLimitAndFindsNothing) {
  SimRig rig(0x2601, 0, kHangGrace);
  rig.trevi.Reset();
  rig.trevi.SetDeviceKind(0x2601);
  ASSERT_TRUE(rig.trevi.OpenDevice(rig.hid.CommandPath(0)));
  VirtualFault hang;
  hang.op = VirtualOp::Open;
  hang.iface = VirtualInterface::Block;
  hang.hang = true;
  rig.mouse->AddFault(hang);
  const uint64_t start = rig.clock.NowMs();
  EXPECT_FALSE(rig.trevi.FindBlockInterface(kVid, kPid));
  EXPECT_EQ(rig.clock.NowMs() - start, 30000u);
}

TEST(TreviSimHang, AMouseHungInTheDriverIsLeftOutOfTheTableWithoutHoldingTheCaller) {
  SimRig rig(0x2601, 0, kHangGrace);
  CHidClient client(rig.hid, rig.clock);
  VirtualFault hang;
  hang.op = VirtualOp::Open;
  hang.iface = VirtualInterface::Command;
  hang.hang = true;
  rig.mouse->AddFault(hang);
  uint64_t start = rig.clock.NowMs();
  EXPECT_FALSE(FindMice(client).found);
  EXPECT_EQ(rig.clock.NowMs() - start, CHidClient::kProbeLimitMs) << "one wait, for both tables";
  // While its call has not come back, the mouse is passed over at once.
  start = rig.clock.NowMs();
  EXPECT_FALSE(FindMice(client).found);
  EXPECT_EQ(rig.clock.NowMs() - start, 0u);
  // Once it has come back, it is found again, names and all.
  rig.mouse->ReleaseHung();
  ASSERT_TRUE(CIcTrevi::WaitForWorkers(std::chrono::seconds(10)));
  ASSERT_TRUE(FindMice(client).found);
  EXPECT_EQ(client.GetDeviceVer(0), 0x2601);
  EXPECT_NE(std::u16string(client.GetDeviceName(0)), u" ");
}

// ---- Unplugging in the middle of a transfer -------------------------------------

struct UnplugCase {
  const char* name;
  uint16_t version;
  std::function<void(SimRig&)> prepare;
  std::function<bool(SimRig&)> run;
};

TEST(TreviSimUnplug, EveryCutLeavesTheImageConsistent) {
  const int p = 1;
  const int base = ProfileBase(p);
  auto editProfile = [=](SimRig& r) {
    r.trevi.SetCell(base + kOffLevels, 0x21);
    r.trevi.SetCell(base + kOffSensitivity + 3, 0x50);
    r.trevi.SetCell(base + kOffColour0, 0x01);
    r.trevi.SetCell(ButtonRecordAddress(p, 8) + 1, 0x33);
    r.trevi.SetCell(base + kOffPowerLevel, 0x32);
  };
  auto editMacroCells = [=](SimRig& r) {
    for (int i = 0; i < 46; ++i) r.trevi.SetCell(MacroCellAddress(p, 7, i), 0x40 + i);
  };
  const std::vector<UnplugCase> cases = {
      {"profile block read", 0x2601, [](SimRig&) {}, [=](SimRig& r) { return r.trevi.ReadProfileBlock(p); }},
      {"profile block and name write", 0x2601,
       [=](SimRig& r) { ASSERT_TRUE(r.trevi.ReadProfileBlock(p)); editProfile(r); },
       [=](SimRig& r) { return r.trevi.WriteProfileBlock(p, u"Cut short"); }},
      {"four-byte profile load", 0xD001, [](SimRig&) {}, [=](SimRig& r) { return LoadProfileDwords(r.trevi, p); }},
      {"four-byte profile save", 0xD001,
       [=](SimRig& r) { ASSERT_TRUE(LoadProfileDwords(r.trevi, p)); editProfile(r); },
       [=](SimRig& r) { return FlushDirtyGroups(r.trevi, base, base + kProfileBlockSize); }},
      {"four-byte macro cells", 0xD001, editMacroCells,
       [=](SimRig& r) {
         const int first = MacroCellAddress(p, 7, 0);
         return FlushDirtyGroups(r.trevi, first, first + kMacroBlockSize);
       }},
      {"macro block write over cells read one by one", 0x2601,
       [=](SimRig& r) {
         for (int i = 0; i < kMacroBlockSize; ++i) {
           const int a = MacroCellAddress(p, 7, i);
           r.trevi.StoreRead(a, r.mouse->Peek(static_cast<uint16_t>(a)));
         }
       },
       [=](SimRig& r) {
         std::array<uint8_t, 256> block;
         block.fill(0x5C);
         return r.trevi.WriteMacroBlock(MacroBlockNumber(p, 7), block);
       }},
      {"profile switch byte", 0x2601,
       [](SimRig& r) {
         uint8_t v = 0;
         ASSERT_TRUE(r.trevi.ReadByte(kCellActiveProfile, v));
         r.trevi.StoreRead(kCellActiveProfile, v);
       },
       [](SimRig& r) { return r.trevi.FlushCellByte(kCellActiveProfile, 0x53); }},
  };
  for (const UnplugCase& c : cases) {
    SCOPED_TRACE(c.name);
    size_t transfers = 0;
    {
      SimRig whole(c.version);
      ASSERT_TRUE(whole.Connect());
      c.prepare(whole);
      const size_t before = whole.mouse->TraceSize();
      ASSERT_TRUE(c.run(whole));
      transfers = whole.mouse->TraceSize() - before;
      ASSERT_TRUE(ImageConsistent(whole.trevi, whole.mouse->Memory()));
    }
    ASSERT_GT(transfers, 1u);
    for (size_t cut = 1; cut < transfers; ++cut) {
      SCOPED_TRACE(cut);
      SimRig rig(c.version);
      ASSERT_TRUE(rig.Connect());
      c.prepare(rig);
      rig.mouse->UnplugAfter(static_cast<int>(cut));
      EXPECT_FALSE(c.run(rig));
      EXPECT_FALSE(rig.mouse->plugged());
      EXPECT_TRUE(ImageConsistent(rig.trevi, rig.mouse->Memory()));
    }
  }
}

// ---- Nothing unread, half written or uncommitted passes for saved ----------------

// The settings report of a profile is lost while its name report comes back:
// the read fails, the cells stay invalid, and an edit on top of them is
// refused by both save paths instead of committing 81 guessed bytes.
TEST(TreviSimFaults, AProfileWhoseSettingsWereLostIsNeitherReadNorWritten) {
  SimRig rig;
  ASSERT_TRUE(rig.Connect());
  const int p = 2;
  const int base = ProfileBase(p);
  const VirtualMemory before = rig.mouse->CommittedMemory();
  VirtualFault lost;
  lost.op = VirtualOp::GetFeature;
  lost.iface = VirtualInterface::Block;
  lost.count = -1;
  lost.match = [](const uint8_t* bytes, size_t length) { return length > 0 && bytes[0] == kSettingsReport.reportId; };
  rig.mouse->AddFault(lost);

  EXPECT_FALSE(rig.trevi.ReadProfileBlock(p));
  EXPECT_FALSE(rig.trevi.IsProfileLoaded(p));
  EXPECT_FALSE(rig.trevi.IsProfileKnown(p));
  for (int i = 0; i < kProfileBlockSize; ++i) EXPECT_EQ(rig.trevi.Cell(base + i).valid, 0) << i;
  rig.mouse->ClearFaults();
  EXPECT_TRUE(rig.trevi.ReadProfileBlock(p - 1));
  EXPECT_TRUE(rig.trevi.IsProfileKnown(p - 1));

  rig.trevi.SetCell(base + kOffPowerDelay, 0x02);
  const size_t traceBefore = rig.mouse->TraceSize();
  EXPECT_FALSE(rig.trevi.WriteProfileBlock(p, u"Edited"));
  EXPECT_FALSE(FlushDirtyGroups(rig.trevi, base, base + kProfileBlockSize));
  EXPECT_EQ(rig.mouse->TraceSize(), traceBefore);  // nothing went to the mouse
  EXPECT_TRUE(rig.trevi.SendCommit());
  EXPECT_EQ(rig.mouse->CommittedMemory(), before);
  EXPECT_EQ(rig.mouse->CommittedMemory()[static_cast<size_t>(ButtonRecordAddress(p, 0))], 0x01);
  EXPECT_EQ(rig.trevi.Cell(base + kOffPowerDelay).dirty, 1);  // the edit waits for a real read
}

// Unplugged between the writes and the commit: the commit fails, the mouse
// keeps the old profile, and the written cells are dirty again, so the next
// save after the mouse is back sends them once more.
TEST(TreviSimFaults, ACommitCutByAnUnplugFailsAndKeepsTheWritesPending) {
  for (uint16_t version : {uint16_t{0x2601}, uint16_t{0xD001}}) {
    SCOPED_TRACE(version);
    SimRig rig(version);
    ASSERT_TRUE(rig.Connect());
    const int p = 1;
    const int base = ProfileBase(p);
    auto save = [&] {
      return rig.fallback() ? FlushDirtyGroups(rig.trevi, base, base + kProfileBlockSize)
                            : rig.trevi.WriteProfileBlock(p);
    };
    ASSERT_TRUE(rig.fallback() ? LoadProfileDwords(rig.trevi, p) : rig.trevi.ReadProfileBlock(p));
    const VirtualMemory before = rig.mouse->CommittedMemory();
    rig.trevi.SetCell(base + kOffPowerDelay, 0x02);
    ASSERT_TRUE(save());
    EXPECT_TRUE(rig.trevi.HasUncommittedWrites());
    EXPECT_EQ(rig.trevi.Cell(base + kOffPowerDelay).dirty, 0);

    rig.hid.Unplug(0);
    EXPECT_FALSE(rig.trevi.SendCommit());
    EXPECT_EQ(rig.mouse->CommittedMemory(), before);
    EXPECT_EQ(rig.trevi.Cell(base + kOffPowerDelay).dirty, 1);
    EXPECT_FALSE(rig.trevi.HasUncommittedWrites());

    rig.hid.Replug(0, true);  // back, with what it had committed
    ASSERT_TRUE(save());
    EXPECT_TRUE(rig.trevi.SendCommit());
    EXPECT_EQ(rig.mouse->CommittedMemory()[static_cast<size_t>(base + kOffPowerDelay)], 0x02);
    EXPECT_FALSE(rig.trevi.HasUncommittedWrites());
  }
}

// A mouse that hangs inside a call, never answers, or answers busy forever
// fails the connection within seconds of protocol time, on both kinds.
TEST(TreviSimHang, AHungSilentOrBusyMouseFailsTheConnectionWithinSeconds) {
  struct Case {
    const char* name;
    std::function<void(VirtualMouse&)> fault;
    uint64_t limitMs;
  };
  const Case cases[] = {
      {"hung command call",
       [](VirtualMouse& m) {
         VirtualFault hang;
         hang.op = VirtualOp::GetFeature;
         hang.iface = VirtualInterface::Command;
         hang.count = -1;
         hang.hang = true;
         m.AddFault(hang);
       },
       10000 + 50},
      {"silent", [](VirtualMouse& m) { m.InjectNoAnswer(100000); }, 5500},
      {"always busy", [](VirtualMouse& m) { m.SetBusyPolls(1000000); }, 5500},
  };
  for (uint16_t version : {uint16_t{0x2601}, uint16_t{0xD001}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (version == 0xD001 ? ", fallback" : ", primary"));
      SimRig rig(version, 0, kHangGrace);
      CHidClient client(rig.hid);
      const MouseSearch search = FindMice(client);
      ASSERT_TRUE(search.found);
      c.fault(*rig.mouse);
      const uint64_t start = rig.clock.NowMs();
      EXPECT_EQ(ConnectMouse(client, rig.trevi, 0, search.fallback), ConnectStep::kChipId);
      EXPECT_LE(rig.clock.NowMs() - start, c.limitMs);
    }
  }
}

// A one-byte write whose answers are all lost retries for about six seconds
// in short polls and pauses. The window thread hears of it as one wait, from
// a quarter second on and to its end, so it keeps painting and says why it
// waits; a write that gets through at once is no wait at all.
TEST(TreviSimWait, AWriteWithLostAnswersIsOneNoticedWait) {
  struct Window : WaitObserver {
    void StillWaiting(uint32_t elapsedMs) override { notices.push_back(elapsedMs); }
    void WaitEnded() override { ++ended; }
    std::vector<uint32_t> notices;
    int ended = 0;
  } window;
  SimRig rig;
  ASSERT_TRUE(rig.Connect());
  WaitObserverScope scope(window, 100);
  ASSERT_TRUE(rig.trevi.WriteByte(0x101, 0x01));
  EXPECT_TRUE(window.notices.empty());

  rig.mouse->InjectNoAnswer(100000);
  const uint64_t start = rig.clock.NowMs();
  EXPECT_FALSE(rig.trevi.WriteByte(0x101, 0x02));
  const uint64_t took = rig.clock.NowMs() - start;
  EXPECT_GE(took, 5000u);
  ASSERT_FALSE(window.notices.empty());
  EXPECT_EQ(window.notices.front(), 250u);
  EXPECT_GE(window.notices.back() + 100, took);
  for (size_t i = 1; i < window.notices.size(); ++i) EXPECT_EQ(window.notices[i] - window.notices[i - 1], 100u);
  EXPECT_EQ(window.ended, 1);
}

}  // namespace
}  // namespace pelmo
