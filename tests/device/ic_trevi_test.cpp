// Protocol tests of CIcTrevi against a scripted backend: exact request bytes,
// acceptance tests, retries, pauses (read from the FakeClock) and the rules of
// the shadow image.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "device/ic_trevi.h"
#include "device/scripted_backend.h"

namespace pelmo {

struct CIcTreviTestAccess {
  // CellRef hands back a reference into the image's cell array, so a test can plant any valid,
  // dirty and value combination in one assignment. ForceKind writes the command layer's kind
  // directly, which lets CheckChipId run with a kind such as 0x2602 that SetDeviceKind refuses.
  static MemoryCell& CellRef(CIcTrevi& t, int address) { return t.image_.cells_[static_cast<size_t>(address)]; }
  static void ForceKind(CIcTrevi& t, int32_t kind) { t.commands_.deviceKind_ = kind; }
};

namespace {

// Real time a worker may take before the fake clock counts it as hung. Long
// enough that a loaded machine running sanitizers never mistakes a working
// call for a hung one; each hung call in these tests costs this much.
constexpr std::chrono::milliseconds kHangGrace(1500);

using test::ScriptedBackend;
using Op = ScriptedBackend::Op;
using Bytes = std::vector<uint8_t>;

// The paths of the command interface and the block interface. The scripted backend keys its queued
// answers, failures and recorded reports by path, so each test scripts the two interfaces
// separately.
const std::u16string kCmd = u"\\\\?\\hid#vid_264a&pid_1002&mi_00#cmd";
const std::u16string kBlk = u"\\\\?\\hid#vid_264a&pid_1002&mi_01&col02#blk";

// A command answer: report id 0, status, echo, address, data.
Bytes Answer(uint8_t status, uint8_t echo, int address, std::array<uint8_t, 4> data = {}) {
  // The address goes low byte first: 0x1234 gives bytes 0x34 then 0x12. The four data bytes fill
  // bytes 5 to 8 and are zero by default.
  return {0x00, status, echo, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>((address >> 8) & 0xFF),
          data[0], data[1], data[2], data[3]};
}
// A finished read as these tests script it: status 0xB0, echo 0xC0 and the value in byte 5. A
// finished byte write echoes 0xC1 instead.
Bytes ReadDone(int address, uint8_t value) { return Answer(0xB0, 0xC0, address, {value, 0, 0, 0}); }
// Only the report id and status 0xB1. Status 0xB1 makes the device poll again within the same
// pass.
Bytes Busy() { return {0x00, 0xB1}; }

// One device under test wired to a fresh backend and a fresh fake clock. The members are declared
// hid, clock, trevi, so both exist before trevi's constructor takes them and are destroyed after
// it.
struct Rig {
  // A kind of 0 keeps what Reset leaves. Grace is the real time FakeClock lets a worker run before
  // it counts the worker as hung: 2000 ms unless a hang test passes kHangGrace.
  explicit Rig(int32_t kind = kKindPrimary, std::chrono::milliseconds grace = std::chrono::milliseconds(2000))
      : clock(grace), trevi(hid, clock) {
    // Reset runs first so every rig starts with no path and an empty image. The kind cases below
    // show that after Reset the kind reads 0x2601, with a pause after each transfer but none
    // between passes.
    trevi.Reset();
    if (kind != 0) trevi.SetDeviceKind(kind);
    // The path is only set, not opened. The first transfer opens the command interface itself, so
    // its Open is the first call the backend records.
    trevi.SetDevicePath(kCmd);
  }
  ~Rig() {
    // Releasing hung scripted calls lets abandoned workers return. The worker count is shared by
    // all CIcTrevi objects, so waiting here keeps a leftover worker out of the next test's
    // LiveWorkers.
    hid.ReleaseHung();
    EXPECT_TRUE(CIcTrevi::WaitForWorkers(std::chrono::seconds(10)));
  }
  void AddBlockInterface() {
    // This is the entry shape FindBlockInterface accepts throughout these tests: both ids match
    // and the second triple is 0x0008, 0x004B.
    hid.AddInterface({HidEnumEntry::Status::Ok, kBlk, {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
    ASSERT_TRUE(trevi.FindBlockInterface(0x264A, 0x1002));
    // Dropping the search's probe calls lets each test count only the calls of the operation it
    // checks.
    hid.ClearCalls();
  }
  MemoryCell& cell(int address) { return CIcTreviTestAccess::CellRef(trevi, address); }
  std::vector<Bytes> commands() const { return hid.Sent(kCmd); }

  ScriptedBackend hid;
  FakeClock clock;
  CIcTrevi trevi;
};

// A block answer of `length` bytes: 0xB0, report id, number, checksum, data.
Bytes BlockAnswer(uint8_t reportId, uint8_t number, size_t length, const Bytes& data) {
  // Byte 3, the checksum, stays 0, and the reads in these tests still take such answers. Data that
  // does not fit after the 4-byte header is cut off, so an 86-byte answer holds at most 82 data
  // bytes.
  Bytes b(length, 0);
  b[0] = 0xB0;
  b[1] = reportId;
  b[2] = number;
  for (size_t i = 0; i < data.size() && 4 + i < length; ++i) b[4 + i] = data[i];
  return b;
}

Bytes Request(std::initializer_list<uint8_t> bytes1to8) {
  // A 9-byte command report. Byte 0 is report id 0 and the list fills bytes 1 onward, with at most
  // 8 entries. For example, Request({0xDF, 0x34, 0x12, 0x00}) gives 00 DF 34 12 00 00 00 00 00.
  Bytes r(9, 0);
  size_t i = 1;
  for (uint8_t b : bytes1to8) r[i++] = b;
  return r;
}

// The settings cells of a profile as if it had been read: valid and clean.
void ReadSettings(CIcTrevi& trevi, int profile) {
  // Profile p's settings occupy 81 cells starting at 0x100 + 0x80 * p, so profile 1 covers 0x180
  // to 0x1D0. StoreRead marks each cell valid and clean, holding i.
  for (int i = 0; i < 81; ++i) trevi.StoreRead(0x100 + 0x80 * profile + i, static_cast<uint8_t>(i));
}

// ---- Golden request bytes ------------------------------------------------------

struct GoldenCase {
  const char* name;
  // run performs one operation on a fresh rig and returns its result. commandRequests lists, in
  // order, the reports the command interface must have received.
  std::function<bool(Rig&)> run;
  std::vector<Bytes> commandRequests;  // every report sent on the command interface
};

TEST(TreviGolden, EveryCommandSendsItsExactBytes) {
  // The five bytes the live button case sends after its button number 3.
  const std::array<uint8_t, 5> record{0x02, 0x04, 0x00, 0x1E, 0x00};
  const std::vector<GoldenCase> cases = {
      {"ReadByte", [](Rig& r) { r.hid.QueueGet(kCmd, ReadDone(0x1234, 7)); uint8_t v; return r.trevi.ReadByte(0x1234, v); },
       {Request({0xDF, 0x34, 0x12, 0x00})}},
      {"ReadDword", [](Rig& r) { r.hid.QueueGet(kCmd, Answer(0xB0, 0xC0, 0x0180)); std::array<uint8_t, 4> v; return r.trevi.ReadDword(0x0180, v); },
       {Request({0xDD, 0x80, 0x01, 0x00})}},
      {"WriteByte keeps bit 15 of the address", [](Rig& r) { r.hid.QueueGet(kCmd, Answer(0xB0, 0xC1, 0x8005)); return r.trevi.WriteByte(0x8005, 0x5A); },
       {Request({0xDE, 0x05, 0x80, 0x5A})}},
      {"WriteDword", [](Rig& r) { r.hid.QueueGet(kCmd, {0x00, 0xB0, 0x84, 0x01}); return r.trevi.WriteDword(0x0184, {0x11, 0x22, 0x33, 0x44}); },
       {Request({0xDC, 0x84, 0x01, 0x11, 0x22, 0x33, 0x44})}},
      {"prepare", [](Rig& r) { return r.trevi.SendControl(kCtlPrepare, 0, 0); }, {Request({0xC4, 0x02, 0x00, 0x00})}},
      {"LED blink", [](Rig& r) { return r.trevi.SendControl(kCtlLed, kLedArgument, 0x02); }, {Request({0xC4, 0x03, 0x03, 0x02})}},
      {"bracket begin", [](Rig& r) { return r.trevi.SendControl(kCtlBracket, kBracketBegin, 0); }, {Request({0xC4, 0x06, 0x04, 0x00})}},
      {"select profile", [](Rig& r) { return r.trevi.SendControl(kCtlSelectProfile, 3, 0); }, {Request({0xC4, 0x07, 0x03, 0x00})}},
      {"status query", [](Rig& r) { return r.trevi.SendControl(kCtlStatus, 0, 0); }, {Request({0xC4, 0x11, 0x00, 0x00})}},
      {"commit", [](Rig& r) { return r.trevi.SendCommit(); }, {Request({0xC4, 0x00, 0x00, 0x00})}},
      {"live profile byte", [](Rig& r) { return r.trevi.SetProfileByte(0x4F, 0x12); }, {Request({0xC4, 0x0F, 0x00, 0x4F, 0x12})}},
      {"live level", [](Rig& r) { return r.trevi.SelectLevel(2); }, {Request({0xC4, 0x0F, 0x01, 0x02})}},
      {"live button", [&](Rig& r) { return r.trevi.SendLiveButton(3, record); },
       {Request({0xC4, 0x0E, 0x03, 0x02, 0x04, 0x00, 0x1E, 0x00})}},
      {"tuning register", [](Rig& r) { return r.trevi.SetTuningRegister(0x15); }, {Request({0xC5, 0x00, 0x2E, 0x15})}},
      {"raw", [](Rig& r) { return r.trevi.SendRaw({1, 2, 3, 4, 5, 6, 7, 8}); }, {Request({1, 2, 3, 4, 5, 6, 7, 8})}},
      {"profile block read", [](Rig& r) {
         // A profile read fetches settings report 5 (86 bytes) and name report 6 (52 bytes), both
         // for profile 2. Its two select requests differ only in their last byte, 0x00 then 0x02;
         // a profile write sends 0x01 then 0x03.
         r.AddBlockInterface();
         r.hid.QueueGet(kBlk, BlockAnswer(5, 2, 86, {}));
         r.hid.QueueGet(kBlk, BlockAnswer(6, 2, 52, {}));
         return r.trevi.ReadProfileBlock(2); },
       {Request({0xC4, 0x0C, 0x02, 0x00}), Request({0xC4, 0x0C, 0x02, 0x02})}},
      {"profile block write", [](Rig& r) {
         r.AddBlockInterface();
         // The settings are made known before the write, which needs them. The one dirty cell at
         // 0x185 sends the settings report, and the name u"x" adds the second select request.
         ReadSettings(r.trevi, 1);
         r.trevi.SetCell(0x180 + 5, 9);
         return r.trevi.WriteProfileBlock(1, u"x"); },
       {Request({0xC4, 0x0C, 0x01, 0x01}), Request({0xC4, 0x0C, 0x01, 0x03})}},
      {"macro block read", [](Rig& r) {
         r.AddBlockInterface();
         // A macro answer is 261 bytes: the 4-byte header, 256 data bytes and one more byte. Block
         // 59 appears as 0x3B in the request.
         r.hid.QueueGet(kBlk, BlockAnswer(4, 59, 261, {}));
         std::array<uint8_t, 256> b;
         return r.trevi.ReadMacroBlock(59, b); },
       {Request({0xC4, 0x0B, 0x3B, 0x00})}},
      {"macro block write", [](Rig& r) {
         r.AddBlockInterface();
         std::array<uint8_t, 256> b{};
         // A macro write sends one select request ending in 0x01, then its block report.
         return r.trevi.WriteMacroBlock(13, b); },
       {Request({0xC4, 0x0B, 0x0D, 0x01})}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh rig, so neither queued answers nor recorded reports carry over
    // between cases.
    Rig rig;
    EXPECT_TRUE(c.run(rig));
    EXPECT_EQ(rig.commands(), c.commandRequests);
    // Transfers on both interfaces open them for writing (the probes of the
    // block interface search, cleared by AddBlockInterface, ask for nothing).
    for (const auto& call : rig.hid.Calls()) {
      if (call.op == Op::Open) {
        EXPECT_TRUE(call.writeAccess);
      }
    }
  }
}

TEST(TreviGolden, BlockReportsCarryHeaderDataAndChecksum) {
  // Every report on the block interface is checked byte for byte: report id in byte 0, a second
  // header byte, the profile or block number, the checksum, then the data, with zero padding.
  Rig rig;
  rig.AddBlockInterface();

  // Settings of profile 1: offset i holds i; the sum 3240 leaves 0xA8, so 0x58.
  for (int i = 0; i < 81; ++i) rig.trevi.SetCell(0x180 + i, i);
  // The caller set every settings cell, so none is unknown and the write is allowed. No name is
  // given, so only the settings report goes out.
  ASSERT_TRUE(rig.trevi.WriteProfileBlock(1));
  // Name of profile 4.
  ASSERT_TRUE(rig.trevi.WriteProfileName(4, u"Profile#5"));
  // Macro block 13: byte i = i, sum 0x7F80, checksum 0x80.
  std::array<uint8_t, 256> macro;
  for (size_t i = 0; i < macro.size(); ++i) macro[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(rig.trevi.WriteMacroBlock(13, macro));

  const std::vector<Bytes> sent = rig.hid.Sent(kBlk);
  // One report per write, in the order settings, name, macro.
  ASSERT_EQ(sent.size(), 3u);

  Bytes settings(86, 0);
  settings[0] = 5;
  settings[2] = 1;
  settings[3] = 0x58;
  for (int i = 0; i < 81; ++i) settings[4 + i] = static_cast<uint8_t>(i);
  EXPECT_EQ(sent[0], settings);

  Bytes name(52, 0);
  // The length 0x12 is 18 bytes for nine characters. The checksum 0xC5 comes from the 47 name
  // bytes: 18 plus the character codes sum to 827 = 0x33B, whose low byte 0x3B leaves 0x100 - 0x3B
  // = 0xC5.
  const Bytes head = {6, 0, 4, 0xC5, 0x12, 'P', 0, 'r', 0, 'o', 0, 'f', 0, 'i', 0, 'l', 0, 'e', 0, '#', 0, '5', 0};
  std::copy(head.begin(), head.end(), name.begin());
  EXPECT_EQ(sent[1], name);

  // The data ends at byte 259, so byte 260 of the 261-byte macro report stays zero.
  Bytes block(261, 0);
  block[0] = 4;
  block[1] = 1;
  block[2] = 13;
  block[3] = 0x80;
  for (int i = 0; i < 256; ++i) block[4 + i] = static_cast<uint8_t>(i);
  EXPECT_EQ(sent[2], block);
}

// ---- Setup ------------------------------------------------------------------------

TEST(TreviSetup, ConstructionResetAndKinds) {
  // The two backends differ only in whether they report their libraries as loaded.
  test::ScriptedBackend withLibraries;
  test::ScriptedBackend withoutLibraries;
  withoutLibraries.SetLibrariesLoaded(false);
  FakeClock clock;
  CIcTrevi a(withLibraries, clock);
  CIcTrevi b(withoutLibraries, clock);
  // lastError after construction reflects the backend's library state: kErrLibrariesLoaded when
  // loaded, kErrNone when not.
  EXPECT_EQ(a.lastError(), kErrLibrariesLoaded);
  EXPECT_EQ(b.lastError(), kErrNone);
  EXPECT_TRUE(a.devicePath().empty());
  EXPECT_EQ(a.deviceKind(), kKindPrimary);
  EXPECT_EQ(a.memorySize(), 0x4000);

  struct KindCase {
    int32_t kind;
    bool accepted;
    int32_t kindAfter;
    bool afterTransfer;
    bool betweenPasses;
  };
  // Accepted kinds set their own pacing: 0x2600 and 0x2601 pause nowhere, while 0xD001 pauses
  // after each transfer and between passes. A refused kind keeps the kind and pacing that Reset
  // set.
  const KindCase cases[] = {
      {0x2600, true, 0x2600, false, false},
      {0x2601, true, 0x2601, false, false},
      {0xD001, true, 0xD001, true, true},
      {0x2602, false, 0x2601, true, false},  // refused: the pacing of Reset stays
      {0, false, 0x2601, true, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // Reset before each case, so a refused kind shows Reset's state rather than the previous
    // case's kind.
    a.Reset();
    EXPECT_EQ(a.lastError(), kErrNone);
    EXPECT_EQ(a.SetDeviceKind(c.kind), c.accepted);
    EXPECT_EQ(a.deviceKind(), c.kindAfter);
    EXPECT_EQ(a.pauseAfterTransfer(), c.afterTransfer);
    EXPECT_EQ(a.pauseBetweenPasses(), c.betweenPasses);
  }
}

TEST(TreviSetup, ResetForgetsPathAndImage) {
  Rig rig;
  rig.trevi.StoreRead(0x100, 5);
  rig.trevi.SetCell(0x101, 6);
  rig.trevi.Reset();
  EXPECT_TRUE(rig.trevi.devicePath().empty());
  for (int a : {0x100, 0x101}) {
    const MemoryCell c = rig.trevi.Cell(a);
    // A zero sum here stands for valid, dirty and value all cleared by Reset.
    EXPECT_EQ(c.valid + c.dirty + c.value, 0);
  }
}

TEST(TreviSetup, PathErrors) {
  Rig rig;
  // Refusing the empty path also drops the path the rig had set. The next read therefore finds no
  // device and fails with kErrNoDevice before any backend call.
  EXPECT_FALSE(rig.trevi.SetDevicePath(u""));
  EXPECT_EQ(rig.trevi.lastError(), kErrEmptyPath);
  uint8_t v;
  EXPECT_FALSE(rig.trevi.ReadByte(0x19, v));
  EXPECT_EQ(rig.trevi.lastError(), kErrNoDevice);
  EXPECT_TRUE(rig.hid.Calls().empty());

  EXPECT_FALSE(rig.trevi.OpenDevice(u""));
  EXPECT_EQ(rig.trevi.lastError(), kErrEmptyPath);

  // One failed open fails OpenDevice with kErrOpenFailed and leaves no path behind.
  rig.hid.FailOpens(kCmd, 1);
  EXPECT_FALSE(rig.trevi.OpenDevice(kCmd));
  EXPECT_EQ(rig.trevi.lastError(), kErrOpenFailed);
  EXPECT_TRUE(rig.trevi.devicePath().empty());
}

TEST(TreviSetup, OpenDeviceProbesThenChecksTheChip) {
  Rig rig;
  // The chip check reads cell 0xEE and then 0xEF, each as a verified read of two equal values, so
  // two answers are queued per cell.
  for (uint8_t v : {0x6D, 0x6D}) rig.hid.QueueGet(kCmd, ReadDone(0xEE, v));
  for (uint8_t v : {0x26, 0x26}) rig.hid.QueueGet(kCmd, ReadDone(0xEF, v));
  EXPECT_TRUE(rig.trevi.OpenDevice(kCmd));
  const auto calls = rig.hid.Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, Op::Open);
  EXPECT_TRUE(calls[0].writeAccess);
  EXPECT_EQ(calls[1].op, Op::Close);  // the probe opens and closes once
  // Both the probe's handle and the chip check's handles are closed again.
  EXPECT_EQ(rig.hid.openHandles(), 0);
}

struct ChipCase {
  const char* name;
  int32_t kind;
  Bytes eeValues;
  Bytes efValues;
  bool ok;
};

TEST(TreviSetup, CheckChipId) {
  // The two accepted kinds pass with 0x6D at 0xEE and 0x26 at 0xEF. A mismatch in either byte, or
  // a kind outside those two, fails the check.
  const ChipCase cases[] = {
      {"primary", 0x2601, {0x6D, 0x6D}, {0x26, 0x26}, true},
      {"fallback", 0xD001, {0x6D, 0x6D}, {0x26, 0x26}, true},
      {"wrong second byte", 0x2601, {0x6D, 0x6D}, {0x27, 0x27}, false},
      {"wrong first byte", 0x2601, {0x6C, 0x6C}, {}, false},
      {"unknown kind", 0x2602, {0x6D, 0x6D}, {0x26, 0x26}, false},
  };
  for (const ChipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // ForceKind sets 0x2602 directly, since SetDeviceKind would refuse it.
    CIcTreviTestAccess::ForceKind(rig.trevi, c.kind);
    for (uint8_t v : c.eeValues) rig.hid.QueueGet(kCmd, ReadDone(0xEE, v));
    for (uint8_t v : c.efValues) rig.hid.QueueGet(kCmd, ReadDone(0xEF, v));
    EXPECT_EQ(rig.trevi.CheckChipId(), c.ok);
    // A wrong first byte or kind ends before cell 0xEF is asked for.
    const bool asksEf = c.eeValues[0] == 0x6D && (c.kind != 0x2602);
    // For the unknown kind, both 0xEE answers are used and both 0xEF answers stay queued, so
    // PendingGets returns 2. For the wrong first byte nothing was queued for 0xEF, so it returns
    // 0.
    EXPECT_EQ(rig.hid.PendingGets(kCmd), asksEf ? 0u : c.efValues.size());
  }
}

// ---- Reads and writes of the command interface -----------------------------------

TEST(TreviRead, BusyThenDoneGivesTheSecondAnswersByte) {
  Rig rig;
  rig.hid.QueueGet(kCmd, Busy());
  rig.hid.QueueGet(kCmd, ReadDone(0x0019, 0x52));
  uint8_t v = 0;
  EXPECT_TRUE(rig.trevi.ReadByte(0x0019, v));
  EXPECT_EQ(v, 0x52);
  // One send and two polls: a busy answer only makes the device poll again in the same pass; it
  // never resends the request.
  EXPECT_EQ(rig.hid.Count(Op::Set), 1);
  EXPECT_EQ(rig.hid.Count(Op::Get), 2);
}

TEST(TreviRead, ReadDwordDeliversFourBytes) {
  Rig rig;
  rig.hid.QueueGet(kCmd, Answer(0xB0, 0xC0, 0x0104, {1, 2, 3, 4}));
  std::array<uint8_t, 4> v{};
  EXPECT_TRUE(rig.trevi.ReadDword(0x0104, v));
  EXPECT_EQ(v, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

struct FinalAnswerCase {
  const char* name;
  bool write;
  Bytes answer;
};

TEST(TreviRead, AFinalAnswerThatDoesNotEchoEndsAtOnce) {
  const FinalAnswerCase cases[] = {
      {"read, other address", false, ReadDone(0x001A, 1)},
      {"read, write echo", false, Answer(0xB0, 0xC1, 0x0019)},
      {"read, unknown status", false, Answer(0xB2, 0xC0, 0x0019)},
      {"write, read echo", true, Answer(0xB0, 0xC0, 0x0019)},
      {"write, other address", true, Answer(0xB0, 0xC1, 0x0119)},
  };
  for (const FinalAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fallback pacing pauses between passes. The counts below still show that a non-echoing final
    // answer gets no second pass.
    Rig rig(kKindFallback);
    rig.hid.QueueGet(kCmd, c.answer);
    uint8_t v = 0x33;
    EXPECT_FALSE(c.write ? rig.trevi.WriteByte(0x0019, 1) : rig.trevi.ReadByte(0x0019, v));
    // On failure the caller's byte keeps its earlier value.
    EXPECT_EQ(v, 0x33);
    EXPECT_EQ(rig.hid.Count(Op::Set), 1);  // no second pass
    EXPECT_EQ(rig.hid.Count(Op::Get), 1);
  }
}

TEST(TreviRead, EveryPollBusyIsAFailure) {
  // Status 0xFF is treated the same as the busy status 0xB1.
  for (uint8_t status : {0xB1, 0xFF}) {
    SCOPED_TRACE(status);
    Rig rig;
    // The 100 answers are 10 passes of 10 polls each. unscriptedGets shows that no poll goes past
    // them.
    for (int i = 0; i < 100; ++i) rig.hid.QueueGet(kCmd, {0x00, status});
    uint8_t v = 0x33;
    EXPECT_FALSE(rig.trevi.ReadByte(0x0019, v));
    EXPECT_EQ(v, 0x33);
    EXPECT_EQ(rig.hid.Count(Op::Set), 10);
    EXPECT_EQ(rig.hid.Count(Op::Get), 100);
    EXPECT_EQ(rig.hid.unscriptedGets(), 0);
  }
}

TEST(TreviRead, AFailedPollEndsThePass) {
  Rig rig;
  // In the first pass the poll fails, which ends the pass with a 120 ms pause. The second pass
  // sends again and takes the answer.
  rig.hid.QueueGet(kCmd, {}, false);
  rig.hid.QueueGet(kCmd, ReadDone(0x0001, 4));
  uint8_t v = 0;
  EXPECT_TRUE(rig.trevi.ReadByte(0x0001, v));
  EXPECT_EQ(v, 4);
  EXPECT_EQ(rig.hid.Count(Op::Set), 2);
  // lastError keeps the failed poll's code even though the read succeeded.
  EXPECT_EQ(rig.trevi.lastError(), kErrGetFeature);
  EXPECT_EQ(rig.clock.NowMs(), 120u);  // the failed HID call's pause
}

// Protocol time of one read or write by pacing and busy polls.
struct PacingCase {
  const char* name;
  int32_t kind;  // 0: as after Reset
  bool write;
  int busyPolls;
  uint64_t ms;
};

TEST(TreviRead, PacingCostsTheSpecifiedPauses) {
  // A fallback read with 3 busy polls costs 50 after the send plus 3 × 50 after the polls, 200 in
  // all. A primary read pauses nowhere, even after busy polls. A primary write pauses only after
  // each busy poll: 3 × 50 = 150.
  const PacingCase cases[] = {
      {"primary read", 0x2601, false, 0, 0},
      {"primary read, 3 busy", 0x2601, false, 3, 0},
      {"fallback read", 0xD001, false, 0, 50},
      {"fallback read, 3 busy", 0xD001, false, 3, 200},
      {"after Reset, read", 0, false, 0, 50},
      {"after Reset, read, 3 busy", 0, false, 3, 200},
      {"primary write, 3 busy", 0x2601, true, 3, 150},
      {"fallback write, 3 busy", 0xD001, true, 3, 200},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.kind);
    for (int i = 0; i < c.busyPolls; ++i) rig.hid.QueueGet(kCmd, Busy());
    // Writes get echo 0xC1 and reads echo 0xC0 at the same address.
    rig.hid.QueueGet(kCmd, Answer(0xB0, c.write ? 0xC1 : 0xC0, 0x0105));
    uint8_t v;
    EXPECT_TRUE(c.write ? rig.trevi.WriteByte(0x0105, 1) : rig.trevi.ReadByte(0x0105, v));
    EXPECT_EQ(rig.clock.NowMs(), c.ms);
  }
}

TEST(TreviRead, FullyBusyExchangesCostWhatTheirLoopsSay) {
  struct Case {
    const char* name;
    int32_t kind;
    bool write;
    uint64_t ms;
  };
  // Per pass: send pause, ten polls each followed by a pause, pause between passes.
  const Case cases[] = {
      {"primary read", 0x2601, false, 0},
      {"fallback read", 0xD001, false, 10 * (50 + 10 * 50 + 120)},
      {"primary write", 0x2601, true, 10 * (10 * 50)},
      {"fallback write", 0xD001, true, 10 * (50 + 10 * 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.kind);
    // Per the loop: a fallback read pass costs 50 + 500 + 120 = 670, so ten passes cost 6700.
    // Writes have no pause between passes, so a fallback write costs 10 × 550 = 5500.
    for (int i = 0; i < 100; ++i) rig.hid.QueueGet(kCmd, Busy());
    uint8_t v;
    EXPECT_FALSE(c.write ? rig.trevi.WriteByte(0x0105, 1) : rig.trevi.ReadByte(0x0105, v));
    EXPECT_EQ(rig.clock.NowMs(), c.ms);
  }
}

TEST(TreviRead, VerifiedReadNeedsTwoEqualValues) {
  Rig rig;
  // The first attempt reads 0x6D then 0x6C and is rejected. The second reads 0x6D twice and is
  // taken.
  for (uint8_t v : {0x6D, 0x6C, 0x6D, 0x6D}) rig.hid.QueueGet(kCmd, ReadDone(0xEE, v));
  uint8_t v = 0;
  EXPECT_TRUE(rig.trevi.ReadByteVerified(0xEE, v));
  EXPECT_EQ(v, 0x6D);
  EXPECT_EQ(rig.hid.Count(Op::Set), 4);  // two attempts of two reads

  Rig alwaysDiffers;
  // Ten attempts of two reads each, never equal: 20 sends, then failure.
  for (int i = 0; i < 10; ++i) {
    alwaysDiffers.hid.QueueGet(kCmd, ReadDone(0xEE, 1));
    alwaysDiffers.hid.QueueGet(kCmd, ReadDone(0xEE, 2));
  }
  EXPECT_FALSE(alwaysDiffers.trevi.ReadByteVerified(0xEE, v));
  EXPECT_EQ(alwaysDiffers.hid.Count(Op::Set), 20);
}

TEST(TreviWrite, WritesOutsideTheMemoryFailWithoutIo) {
  // 0x4000 is one past the 0x4000-cell memory. -1, 0x7FFF and 0xC000 fail too, while the golden
  // write to 0x8005 succeeds, so bit 15 alone does not put an address out of range.
  for (int address : {0x4000, 0xC000, 0x7FFF, -1}) {
    SCOPED_TRACE(address);
    Rig rig;
    EXPECT_FALSE(rig.trevi.WriteByte(address, 1));
    EXPECT_FALSE(rig.trevi.WriteDword(address, {1, 2, 3, 4}));
    EXPECT_TRUE(rig.hid.Calls().empty());
  }
}

TEST(TreviWrite, FourByteWriteAcceptsTheAddressWhateverItsStatus) {
  // The status byte plays no part in accepting a four-byte write. 0xB1, 0x00 and 0xFF all pass
  // when bytes 2 and 3 echo 0x08 and 0x03.
  for (uint8_t status : {0xB0, 0xB1, 0x00, 0xFF}) {
    SCOPED_TRACE(status);
    Rig rig;
    rig.hid.QueueGet(kCmd, {0x00, status, 0x08, 0x03, 0x77});
    EXPECT_TRUE(rig.trevi.WriteDword(0x0308, {1, 2, 3, 4}));
  }
  Rig wrong;
  // 0x0C in place of 0x08 names another address, so the write fails.
  wrong.hid.QueueGet(kCmd, {0x00, 0xB0, 0x0C, 0x03});
  EXPECT_FALSE(wrong.trevi.WriteDword(0x0308, {1, 2, 3, 4}));
  EXPECT_EQ(wrong.hid.Count(Op::Set), 1);  // a polled answer decides at once
}

// The answer to a four-byte write names the address in bytes 2 (low) and 3
// (high); an answer that gets either wrong is another cell's and fails.
TEST(TreviWrite, FourByteWriteNeedsBothAddressBytesEchoed) {
  struct Case {
    const char* name;
    Bytes answer;
    bool ok;
  };
  // The last case puts the address one byte later, where an answer with an echo byte carries it,
  // and that fails too.
  const Case cases[] = {
      {"both echoed", {0x00, 0xB0, 0x08, 0x03}, true},
      {"high byte of another page", {0x00, 0xB0, 0x08, 0x04}, false},
      {"high byte zero", {0x00, 0xB0, 0x08, 0x00}, false},
      {"low byte wrong", {0x00, 0xB0, 0x09, 0x03}, false},
      {"bytes swapped", {0x00, 0xB0, 0x03, 0x08}, false},
      {"address one byte late, as a read's", {0x00, 0xB0, 0xC1, 0x08, 0x03}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.hid.QueueGet(kCmd, c.answer);
    EXPECT_EQ(rig.trevi.WriteDword(0x0308, {1, 2, 3, 4}), c.ok);
    EXPECT_EQ(rig.hid.Count(Op::Set), 1);
  }
}

TEST(TreviWrite, FourByteWriteRetriesFailedTransfers) {
  // Fallback pacing costs 50 ms after every send, even a failed one, plus 120 ms after each failed
  // HID call: 3 × 50 + 2 × 120 = 390.
  Rig rig(kKindFallback);
  rig.hid.QueueSet(kCmd, false);                 // pass 1: send fails
  rig.hid.QueueGet(kCmd, {}, false);             // pass 2: poll fails
  rig.hid.QueueGet(kCmd, {0x00, 0xB0, 0x08, 0x03});  // pass 3
  EXPECT_TRUE(rig.trevi.WriteDword(0x0308, {1, 2, 3, 4}));
  EXPECT_EQ(rig.hid.Count(Op::Set), 3);
  EXPECT_EQ(rig.clock.NowMs(), 3 * 50u + 2 * 120u);
}

// ---- Transport failures ---------------------------------------------------------------

TEST(TreviTransport, FailedCallsSetLastErrorAndPause) {
  Rig sendFails;
  // Ten failed sends, one per pass, cost 120 ms each under primary pacing: 1200 in all. No poll
  // follows a failed send, and no handle stays open.
  for (int i = 0; i < 10; ++i) sendFails.hid.QueueSet(kCmd, false);
  uint8_t v;
  EXPECT_FALSE(sendFails.trevi.ReadByte(0x19, v));
  EXPECT_EQ(sendFails.trevi.lastError(), kErrSetFeature);
  EXPECT_EQ(sendFails.clock.NowMs(), 10 * 120u);
  EXPECT_EQ(sendFails.hid.Count(Op::Get), 0);
  EXPECT_EQ(sendFails.hid.openHandles(), 0);

  Rig openFails;
  openFails.hid.FailOpens(kCmd, 100);
  // An open that keeps failing ends the read with kErrOpenFailed.
  EXPECT_FALSE(openFails.trevi.ReadByte(0x19, v));
  EXPECT_EQ(openFails.trevi.lastError(), kErrOpenFailed);
  EXPECT_EQ(openFails.clock.NowMs(), 0u);  // no HID call, no pause
}

TEST(TreviControl, RetriesAndPauses) {
  struct Case {
    const char* name;
    bool commit;
    int failures;
    bool ok;
    int sends;
    uint64_t ms;
  };
  // A failed control send costs 240 ms. A commit makes passes of up to ten sends with 100 ms after
  // each pass: 12 failures fill pass 1 and two sends of pass 2, so 12 × 240 + 2 × 100 = 3080.
  // Never succeeding takes 10 passes of 10 sends.
  const Case cases[] = {
      {"control at once", false, 0, true, 1, 0},
      {"control after two failures", false, 2, true, 3, 2 * 240},
      {"control never", false, 10, false, 10, 10 * 240},
      {"commit at once", true, 0, true, 1, 100},
      {"commit in the second pass", true, 12, true, 13, 12 * 240 + 2 * 100},
      {"commit never", true, 100, false, 100, 100 * 240 + 10 * 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    for (int i = 0; i < c.failures; ++i) rig.hid.QueueSet(kCmd, false);
    EXPECT_EQ(c.commit ? rig.trevi.SendCommit() : rig.trevi.SendControl(kCtlPrepare, 0, 0), c.ok);
    EXPECT_EQ(rig.hid.Count(Op::Set), c.sends);
    EXPECT_EQ(rig.clock.NowMs(), c.ms);
  }
}

// A commit to a mouse that is gone (its interface no longer opens) ends
// after one pass instead of ten.
TEST(TreviControl, CommitToAMissingMouseEndsAfterOnePass) {
  Rig gone;
  // Every open fails: ten attempts in pass 1 at 120 ms each, plus that pass's 100 ms, gives 1300.
  // No second pass follows.
  gone.hid.FailOpens(kCmd, 1000);
  EXPECT_FALSE(gone.trevi.SendCommit());
  EXPECT_EQ(gone.hid.Count(Op::Open, kCmd), 10);
  EXPECT_EQ(gone.clock.NowMs(), 10 * 120u + 100u);
  EXPECT_EQ(gone.trevi.lastError(), kErrOpenFailed);

  Rig late;  // a pass that opened the interface once keeps the retries going
  late.hid.FailOpens(kCmd, 9);
  // Nine opens fail and the tenth succeeds, but its send fails. That pass did open the interface,
  // so a second pass runs: two more failures, then success, for 4 sends.
  late.hid.QueueSet(kCmd, false);
  for (int i = 0; i < 2; ++i) late.hid.QueueSet(kCmd, false);
  EXPECT_TRUE(late.trevi.SendCommit());
  EXPECT_EQ(late.hid.Count(Op::Set, kCmd), 4);
}

// The status query: control 0x11, 50 ms for the controller, one read. The
// answer counts only as 0x00, 0xB0, 0xC4; charging needs bytes 3 and 6 both
// 1; byte 5 is the battery measure.
TEST(TreviControl, StatusQueryAcceptsOnlyItsOwnAnswer) {
  struct Case {
    const char* name;
    Bytes answer;
    bool ok;
    bool charging;
    int battery;
  };
  const Case cases[] = {
      {"charging", {0x00, 0xB0, 0xC4, 0x01, 0xFF, 60, 0x01}, true, true, 60},
      {"not charging", {0x00, 0xB0, 0xC4, 0x01, 0xFF, 58, 0x00}, true, false, 58},
      {"busy", {0x00, 0xB1, 0xC4, 0x01, 0xFF, 60, 0x01}, false, false, -1},
      {"a read's echo", {0x00, 0xB0, 0xC0, 0x01, 0xFF, 60, 0x01}, false, false, -1},
      {"another report id", {0x01, 0xB0, 0xC4, 0x01, 0xFF, 60, 0x01}, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.hid.QueueGet(kCmd, c.answer);
    DeviceStatus status;
    // The -1 marks the battery value as untouched, so a rejected answer shows it was never
    // written.
    status.batteryValue = -1;
    EXPECT_EQ(rig.trevi.ReadStatus(status), c.ok);
    EXPECT_EQ(status.charging, c.charging);
    EXPECT_EQ(status.batteryValue, c.battery);
    // One request only, and 50 ms even under primary pacing, which otherwise pauses nowhere on
    // reads.
    EXPECT_EQ(rig.commands(), (std::vector<Bytes>{Request({0xC4, 0x11, 0x00, 0x00})}));
    EXPECT_EQ(rig.clock.NowMs(), 50u);
  }
}

TEST(TreviControl, ReceiveRawReturnsThePrefilledBuffer) {
  Rig rig;
  rig.hid.QueueGet(kCmd, {0x00, 0xB0, 0xC4, 0x01});
  std::array<uint8_t, 9> answer{};
  EXPECT_TRUE(rig.trevi.ReceiveRaw(answer));
  // ReceiveRaw polls once without any send. The bytes past the four scripted ones come back as
  // 0xFF, not the zeros the array held.
  EXPECT_EQ(answer, (std::array<uint8_t, 9>{0x00, 0xB0, 0xC4, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(rig.hid.Count(Op::Set), 0);
}

// ---- Shadow image ------------------------------------------------------------------

struct CellState {
  // A comparable copy of a cell's three fields, so whole cell states compare in one EXPECT_EQ.
  uint8_t valid, dirty;
  int value;
  bool operator==(const CellState&) const = default;
};

TEST(TreviImage, SetCellRules) {
  struct Case {
    const char* name;
    CellState before;
    int newValue;
    bool result;
    CellState after;
  };
  // SetCell returns false only when the cell is valid and clean and already holds the new low
  // byte. Otherwise it stores the value and marks the cell dirty, leaving valid as it was. 0x105
  // keeps low byte 0x05, equal to the stored 5, so nothing changes.
  const Case cases[] = {
      {"valid clean, same value", {1, 0, 5}, 5, false, {1, 0, 5}},
      {"valid clean, new value", {1, 0, 5}, 7, true, {1, 1, 7}},
      {"invalid, same value", {0, 0, 0}, 0, true, {0, 1, 0}},
      {"invalid, new value", {0, 0, 0}, 9, true, {0, 1, 9}},
      {"dirty, same value", {1, 1, 7}, 7, true, {1, 1, 7}},
      {"dirty never read, same value", {0, 1, 3}, 3, true, {0, 1, 3}},
      {"only the low byte counts", {1, 0, 5}, 0x105, false, {1, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    MemoryCell& cell = rig.cell(0x120);
    // The test plants the cell's state directly through the reference.
    cell = MemoryCell{c.before.valid, c.before.dirty, c.before.value};
    EXPECT_EQ(rig.trevi.SetCell(0x120, c.newValue), c.result);
    EXPECT_EQ((CellState{cell.valid, cell.dirty, cell.value}), c.after);
    EXPECT_TRUE(rig.hid.Calls().empty());
  }
  Rig rig;
  // Out-of-range addresses return false.
  EXPECT_FALSE(rig.trevi.SetCell(0x4000, 1));
  EXPECT_FALSE(rig.trevi.SetCell(-1, 1));
}

TEST(TreviImage, FlushCellByteWritesOnlyWhenNeeded) {
  struct Case {
    const char* name;
    CellState before;
    int value;
    bool writes;
  };
  // A flush skips the write only for a valid, clean cell that already holds the value. A written
  // cell ends valid, clean and holding the value.
  const Case cases[] = {
      {"valid clean, same value", {1, 0, 5}, 5, false},
      {"valid clean, other value", {1, 0, 5}, 6, true},
      {"dirty", {1, 1, 5}, 5, true},
      {"never read", {0, 0, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    MemoryCell& cell = rig.cell(0x0019);
    cell = MemoryCell{c.before.valid, c.before.dirty, c.before.value};
    // Only cases that write get a write answer queued.
    if (c.writes) rig.hid.QueueGet(kCmd, Answer(0xB0, 0xC1, 0x0019));
    EXPECT_TRUE(rig.trevi.FlushCellByte(0x0019, c.value));
    EXPECT_EQ(rig.hid.Count(Op::Set), c.writes ? 1 : 0);
    EXPECT_EQ((CellState{cell.valid, cell.dirty, cell.value}), (CellState{c.writes ? uint8_t(1) : c.before.valid,
                                                                         c.writes ? uint8_t(0) : c.before.dirty,
                                                                         c.writes ? c.value : c.before.value}));
  }
  // A failed write leaves the cell dirty.
  Rig rig;
  // SetCell on a never-read cell makes it dirty but not valid. Ten failed sends then fail the
  // flush and leave that state as it was.
  rig.trevi.SetCell(0x0019, 0x53);
  for (int i = 0; i < 10; ++i) rig.hid.QueueSet(kCmd, false);
  EXPECT_FALSE(rig.trevi.FlushCellByte(0x0019, 0x53));
  EXPECT_EQ(rig.trevi.Cell(0x0019).dirty, 1);
  EXPECT_EQ(rig.trevi.Cell(0x0019).valid, 0);

  // A failed write of a new value may still have landed: the old value is no
  // longer known to be the device's.
  Rig unknown;
  // Cell 0x0019 holds a valid, clean 0x50, and 0x53 is flushed. Pass 1 sends, but its poll fails;
  // nine more passes fail to send. The cell ends neither valid nor dirty.
  unknown.trevi.StoreRead(0x0019, 0x50);
  unknown.hid.QueueGet(unknown.trevi.devicePath(), {}, false);
  for (int i = 0; i < 9; ++i) unknown.hid.QueueSet(kCmd, false);
  EXPECT_FALSE(unknown.trevi.FlushCellByte(0x0019, 0x53));
  EXPECT_EQ(unknown.trevi.Cell(0x0019).valid, 0);
  EXPECT_EQ(unknown.trevi.Cell(0x0019).dirty, 0);
}

TEST(TreviImage, FlushCellDword) {
  {
    Rig rig;
    for (int a = 0x3FFC; a < 0x4000; ++a) rig.trevi.SetCell(a, 1);
    // 0x3FFC and -4 are both refused before any backend call, even though the four cells 0x3FFC to
    // 0x3FFF are all set.
    EXPECT_FALSE(rig.trevi.FlushCellDword(0x3FFC));
    EXPECT_FALSE(rig.trevi.FlushCellDword(-4));
    EXPECT_TRUE(rig.hid.Calls().empty());
  }
  {
    Rig rig;  // nothing dirty: nothing to do
    // One valid, clean cell is not dirty, so the group writes nothing and returns true.
    rig.trevi.StoreRead(0x3F8, 1);
    EXPECT_TRUE(rig.trevi.FlushCellDword(0x3F8));
    EXPECT_TRUE(rig.hid.Calls().empty());
  }
  {
    Rig rig;  // one dirty cell writes its group and makes all four valid and clean
    rig.trevi.StoreRead(0x3F8, 0xA0);
    rig.trevi.StoreRead(0x3F9, 0x00);
    rig.trevi.StoreRead(0x3FA, 0x00);
    rig.trevi.StoreRead(0x3FB, 0x00);
    rig.trevi.SetCell(0x3FA, 0xA2);
    // One report carries all four cells of the group from the image: 0xA0, 0x00, the new 0xA2 and
    // 0x00. The answer echoes 0xF8 and 0x03 for address 0x3F8.
    rig.hid.QueueGet(kCmd, {0x00, 0xB0, 0xF8, 0x03});
    EXPECT_TRUE(rig.trevi.FlushCellDword(0x3F8));
    EXPECT_EQ(rig.commands(), (std::vector<Bytes>{Request({0xDC, 0xF8, 0x03, 0xA0, 0x00, 0xA2, 0x00})}));
    for (int a = 0x3F8; a < 0x3FC; ++a) {
      EXPECT_EQ(rig.trevi.Cell(a).valid, 1);
      EXPECT_EQ(rig.trevi.Cell(a).dirty, 0);
    }
  }
  {
    Rig rig;  // a failed write changes nothing
    // All four cells are set so none is unknown. The echo 0x00 0x00 names another address, so the
    // write fails and no cell turns valid.
    for (int a = 0x3F8; a < 0x3FC; ++a) rig.trevi.SetCell(a, 0);
    rig.trevi.SetCell(0x3FA, 0xA2);
    rig.hid.QueueGet(kCmd, {0x00, 0xB0, 0x00, 0x00});
    EXPECT_FALSE(rig.trevi.FlushCellDword(0x3F8));
    EXPECT_EQ(rig.trevi.Cell(0x3FA).dirty, 1);
    EXPECT_EQ(rig.trevi.Cell(0x3F8).valid, 0);
  }
}

// ---- Block interface ---------------------------------------------------------------

TEST(TreviBlock, Checksum) {
  struct Case {
    const char* name;
    Bytes data;
    uint8_t checksum;
  };
  Bytes sum1234(81, 0x39);  // 80 x 0x39 + 0x64 = 0x1234
  sum1234[80] = 0x64;
  Bytes sum256(81, 0);
  for (int i = 0; i < 64; ++i) sum256[static_cast<size_t>(i)] = 4;
  // The checksum is the byte that brings the sum to a multiple of 256. Sum 0x1234 has low byte
  // 0x34, and 0x100 - 0x34 = 0xCC. A sum of 1 gives 0xFF; sums of 0 or 256 give 0x00.
  const Case cases[] = {
      {"sum 0x1234", sum1234, 0xCC},
      {"sum a multiple of 256", sum256, 0x00},
      {"all zero", Bytes(47, 0), 0x00},
      {"single one", Bytes{1}, 0xFF},
      {"empty", Bytes{}, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CIcTrevi::BlockChecksum(c.data.data(), c.data.size()), c.checksum);
  }
}

TEST(TreviBlock, FindBlockInterfaceProbesEachInterface) {
  using S = HidEnumEntry::Status;
  Rig rig;
  // Entry by entry: "mouse" has the wrong second triple, "long" failed its details, "other ids"
  // has another second id, and the EnumFailed entry is skipped. "block" is kept, and "block2"
  // fails to open and is dropped.
  rig.hid.AddInterface({S::Ok, u"mouse", {0x264A, 0x1002, 0x2601}, {0x0001, 0x0002, 0}});
  rig.hid.AddInterface({S::DetailFailed, u"long", {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
  rig.hid.AddInterface({S::Ok, u"other ids", {0x264A, 0x1003, 0x2601}, {0x0008, 0x004B, 0}});
  rig.hid.AddInterface({S::EnumFailed, u"", {}, {}});
  rig.hid.AddInterface({S::Ok, u"block", {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
  rig.hid.FailOpens(u"block2", 1);
  rig.hid.AddInterface({S::Ok, u"block2", {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
  EXPECT_TRUE(rig.trevi.FindBlockInterface(0x264A, 0x1002));
  EXPECT_EQ(rig.trevi.blockPaths(), (std::vector<std::u16string>{u"block"}));
  EXPECT_EQ(rig.trevi.blockPathCount(), 1);
  EXPECT_EQ(rig.trevi.blockVid(), 0x264A);
  EXPECT_EQ(rig.trevi.blockPid(), 0x1002);
  EXPECT_EQ(rig.trevi.blockPathIndex(), 0);
  for (const auto& call : rig.hid.Calls()) {
    if (call.op != Op::Open) continue;
    EXPECT_FALSE(call.writeAccess);  // probes ask for no access rights
  }
  EXPECT_EQ(rig.hid.openHandles(), 0);

  // A search for ids that nothing matches fails and clears the paths of the earlier search.
  EXPECT_FALSE(rig.trevi.FindBlockInterface(0x1111, 0x2222));
  EXPECT_EQ(rig.trevi.blockPathCount(), 0);

  Rig noLibraries;
  noLibraries.hid.SetLibrariesLoaded(false);
  noLibraries.hid.AddInterface({S::Ok, u"block", {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
  // Without loaded libraries the search fails even though a matching entry exists.
  EXPECT_FALSE(noLibraries.trevi.FindBlockInterface(0x264A, 0x1002));
}

TEST(TreviBlock, BlockCallsNeedABlockInterface) {
  Rig rig;
  std::array<uint8_t, 86> buffer{};
  // Without a found block interface, both calls fail before any backend call.
  EXPECT_FALSE(rig.trevi.BlockGet(5, buffer.data(), buffer.size()));
  EXPECT_FALSE(rig.trevi.BlockSet(buffer.data(), buffer.size()));
  EXPECT_TRUE(rig.hid.Calls().empty());
}

TEST(TreviBlock, BlockGetRetriesUntilTheHeaderIsRight) {
  Rig rig;
  rig.AddBlockInterface();
  // A busy byte 0 is rejected, a failed call is rejected, and the third answer is taken. That
  // makes two retries at 176 ms each, 352 in all, with no extra pause for the failed call.
  rig.hid.QueueGet(kBlk, {0xB1, 5});            // busy
  rig.hid.QueueGet(kBlk, BlockAnswer(5, 0, 86, {1}), false);  // the call failed
  rig.hid.QueueGet(kBlk, BlockAnswer(5, 0, 86, {1, 2, 3}));
  std::array<uint8_t, 86> buffer{};
  EXPECT_TRUE(rig.trevi.BlockGet(5, buffer.data(), buffer.size()));
  EXPECT_EQ(buffer[4], 1);
  EXPECT_EQ(buffer[6], 3);
  EXPECT_EQ(rig.clock.NowMs(), 2 * 176u);

  Rig never;
  never.AddBlockInterface();
  // {0x05} lacks status 0xB0 in byte 0. Ten attempts at 176 ms each exhaust the read.
  for (int i = 0; i < 10; ++i) never.hid.QueueGet(kBlk, {0x05});
  EXPECT_FALSE(never.trevi.BlockGet(5, buffer.data(), buffer.size()));
  EXPECT_EQ(never.hid.Count(Op::Get, kBlk), 10);
  EXPECT_EQ(never.clock.NowMs(), 10 * 176u);
}

// A block answer counts only with status 0xB0 in byte 0 and the report id
// asked for in byte 1: an answer to another report (a name part where the
// settings were asked for, a macro block) is not taken, and the read tries
// again 176 ms later.
TEST(TreviBlock, BlockGetTakesOnlyAnAnswerToItsOwnReport) {
  struct Case {
    const char* name;
    uint8_t asked;
    size_t length;
    Bytes wrong;
  };
  const Case cases[] = {
      {"settings asked, name answered", 5, 86, BlockAnswer(6, 0, 86, {0x77})},
      {"settings asked, macro answered", 5, 86, BlockAnswer(4, 0, 86, {0x77})},
      {"name asked, settings answered", 6, 52, BlockAnswer(5, 0, 52, {0x77})},
      {"macro asked, settings answered", 4, 261, BlockAnswer(5, 0, 261, {0x77})},
      {"report id in byte 0", 5, 86, Bytes{0x05, 0x05, 0x00, 0x00, 0x77}},
      {"status busy", 5, 86, Bytes{0xB1, 0x05, 0x00, 0x00, 0x77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.AddBlockInterface();
    rig.hid.QueueGet(kBlk, c.wrong);
    rig.hid.QueueGet(kBlk, BlockAnswer(c.asked, 0, c.length, {0x11}));
    // The buffer is sized to the asked report's length. The wrong answer costs one 176 ms retry
    // before the right one is taken.
    std::vector<uint8_t> buffer(c.length, 0);
    EXPECT_TRUE(rig.trevi.BlockGet(c.asked, buffer.data(), buffer.size()));
    EXPECT_EQ(buffer[1], c.asked);
    EXPECT_EQ(buffer[4], 0x11);
    EXPECT_EQ(rig.hid.Count(Op::Get, kBlk), 2);
    EXPECT_EQ(rig.clock.NowMs(), 176u);

    Rig never;  // ten answers to another report: the read fails
    never.AddBlockInterface();
    for (int i = 0; i < 10; ++i) never.hid.QueueGet(kBlk, c.wrong);
    EXPECT_FALSE(never.trevi.BlockGet(c.asked, buffer.data(), buffer.size()));
    EXPECT_EQ(never.hid.Count(Op::Get, kBlk), 10);
    EXPECT_EQ(never.clock.NowMs(), 10 * 176u);
  }
}

// A profile read whose settings come back as another report's answer leaves
// the settings cells unread; a macro read answered with a settings report
// delivers nothing.
TEST(TreviBlock, AnAnswerToAnotherReportIsNeverTakenAsProfileOrMacro) {
  Rig rig;
  rig.AddBlockInterface();
  // Name answers (id 6) come back to each settings request. BlockGet rejects all ten, so no
  // settings cell becomes valid.
  for (int i = 0; i < 10; ++i) rig.hid.QueueGet(kBlk, BlockAnswer(6, 2, 86, Bytes(81, 0x44)));
  EXPECT_FALSE(rig.trevi.ReadProfileBlock(2));
  for (int i = 0; i < 81; ++i) EXPECT_EQ(rig.trevi.Cell(0x200 + i).valid, 0) << i;

  Rig macro;
  macro.AddBlockInterface();
  // Ten settings reports answer a macro read. All are rejected, and the caller's block keeps its
  // zeros.
  for (int i = 0; i < 10; ++i) macro.hid.QueueGet(kBlk, BlockAnswer(5, 7, 261, Bytes(256, 0x44)));
  std::array<uint8_t, 256> block{};
  EXPECT_FALSE(macro.trevi.ReadMacroBlock(7, block));
  EXPECT_EQ(block[0], 0);
}

Bytes NameData(const std::u16string& name) {
  // The 47-byte name part: byte 0 is the name's length in bytes, two per UTF-16 unit, then each
  // unit low byte first. "Zed" gives 6, 'Z', 0, 'e', 0, 'd', 0, followed by zero fill.
  Bytes d(47, 0);
  d[0] = static_cast<uint8_t>(2 * name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    d[1 + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
    d[2 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
  }
  return d;
}

TEST(TreviProfile, ReadProfileBlockFillsAllCells) {
  Rig rig(kKindFallback);
  rig.AddBlockInterface();
  Bytes settings(81);
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(0x80 + i);
  // Settings for profile 3, then its name; both answers name profile 3.
  rig.hid.QueueGet(kBlk, BlockAnswer(5, 3, 86, settings));
  rig.hid.QueueGet(kBlk, BlockAnswer(6, 3, 52, NameData(u"Zed")));
  EXPECT_FALSE(rig.trevi.IsProfileLoaded(3));
  EXPECT_TRUE(rig.trevi.ReadProfileBlock(3));
  EXPECT_TRUE(rig.trevi.IsProfileLoaded(3));
  // A profile spans 128 cells from 0x100 + 0x80 × 3 = 0x280: 81 settings cells, then 47 name
  // cells. All are valid and clean after the read.
  for (int i = 0; i < 128; ++i) {
    const MemoryCell c = rig.trevi.Cell(0x280 + i);
    EXPECT_EQ(c.valid, 1) << i;
    EXPECT_EQ(c.dirty, 0) << i;
  }
  EXPECT_EQ(rig.trevi.CellValue(0x280), 0x80);
  EXPECT_EQ(rig.trevi.CellValue(0x280 + 80), 0x80 + 80);
  // Cell 81 holds the name's length byte, 6 for "Zed".
  EXPECT_EQ(rig.trevi.CellValue(0x280 + 81), 6);
  EXPECT_EQ(rig.trevi.CellValue(0x280 + 82), 'Z');
  EXPECT_EQ(rig.trevi.Cell(0x27F).valid, 0);  // neighbours untouched
  EXPECT_EQ(rig.trevi.Cell(0x300).valid, 0);
  EXPECT_EQ(rig.clock.NowMs(), 3 * 50u);  // fallback pacing after each command transfer
}

// A profile is read only when both of its parts came back: a settings part
// that did not leaves the whole profile unread, whatever its name part says.
TEST(TreviProfile, AProfileReadNeedsBothParts) {
  struct Case {
    const char* name;
    std::vector<Bytes> settingsAnswers;
  };
  // Single-byte answers without status 0xB0. Ten of them exhaust BlockGet's attempts.
  std::vector<Bytes> neverDone(10, Bytes{0x05});
  // BlockGet takes an answer by status and report id alone, so the settings answer for profile 1
  // gets through. It is the profile read that then turns it down for naming profile 1 instead of
  // 2.
  const Case cases[] = {
      {"answer for another profile", {BlockAnswer(5, 1, 86, Bytes(81, 0x11))}},
      {"never an answer", neverDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.AddBlockInterface();
    for (const Bytes& a : c.settingsAnswers) rig.hid.QueueGet(kBlk, a);
    rig.hid.QueueGet(kBlk, BlockAnswer(6, 2, 52, NameData(u"Ab")));
    EXPECT_FALSE(rig.trevi.ReadProfileBlock(2));
    for (int i = 0; i < 128; ++i) EXPECT_EQ(rig.trevi.Cell(0x200 + i).valid, 0) << i;
    EXPECT_FALSE(rig.trevi.IsProfileLoaded(2));
    // The failed read ends before the name is asked for.
    EXPECT_EQ(rig.hid.PendingGets(kBlk), 1u);
    // Only the settings select request went out on the command interface.
    EXPECT_EQ(rig.hid.Sent(kCmd).size(), 1u);
  }
  Rig nameRejected;
  nameRejected.AddBlockInterface();
  // The settings answer is right, but the name answer is for profile 4. The read fails, and cell
  // 0x251, profile 2's name-length cell, stays unread.
  nameRejected.hid.QueueGet(kBlk, BlockAnswer(5, 2, 86, Bytes(81, 0x11)));
  nameRejected.hid.QueueGet(kBlk, BlockAnswer(6, 4, 52, NameData(u"Ab")));
  EXPECT_FALSE(nameRejected.trevi.ReadProfileBlock(2));
  EXPECT_EQ(nameRejected.trevi.Cell(0x251).valid, 0);
}

TEST(TreviProfile, ProfileRangeIsCheckedBeforeAnyIo) {
  Rig rig;
  rig.AddBlockInterface();
  std::array<uint8_t, 256> block{};
  // The valid ranges are profiles 0 to 4 and macro blocks 0 to 59. A 255-byte or empty macro
  // buffer is refused too, all before any backend call.
  EXPECT_FALSE(rig.trevi.ReadProfileBlock(5));
  EXPECT_FALSE(rig.trevi.ReadProfileBlock(-1));
  EXPECT_FALSE(rig.trevi.WriteProfileBlock(5));
  EXPECT_FALSE(rig.trevi.WriteProfileName(5, u"x"));
  EXPECT_FALSE(rig.trevi.IsProfileLoaded(5));
  EXPECT_FALSE(rig.trevi.ReadMacroBlock(60, block));
  EXPECT_FALSE(rig.trevi.WriteMacroBlock(60, block));
  EXPECT_FALSE(rig.trevi.ReadMacroBlock(0, std::span<uint8_t>(block.data(), 255)));
  EXPECT_FALSE(rig.trevi.WriteMacroBlock(0, std::span<const uint8_t>()));
  EXPECT_TRUE(rig.hid.Calls().empty());
}

TEST(TreviProfile, WriteProfileBlockSendsOnlyWhenSettingsAreDirty) {
  Rig clean;
  clean.AddBlockInterface();
  // Only settings cells decide whether anything is sent. A dirty name cell alone sends nothing,
  // and the call returns true.
  clean.trevi.SetCell(0x100 + 81, 4);  // a dirty name cell does not count
  EXPECT_TRUE(clean.trevi.WriteProfileBlock(0));
  EXPECT_TRUE(clean.hid.Calls().empty());

  Rig dirty(kKindFallback);
  dirty.AddBlockInterface();
  // Under fallback pacing the one select request costs 50 ms. Afterwards the 81 settings cells are
  // valid and clean. Name cell 81 stays unread, since a write without a name leaves it alone.
  ReadSettings(dirty.trevi, 0);
  dirty.trevi.SetCell(0x100 + 0x4F, 0x08);
  EXPECT_TRUE(dirty.trevi.WriteProfileBlock(0));
  for (int i = 0; i < 81; ++i) {
    EXPECT_EQ(dirty.trevi.Cell(0x100 + i).valid, 1);
    EXPECT_EQ(dirty.trevi.Cell(0x100 + i).dirty, 0);
  }
  EXPECT_EQ(dirty.trevi.Cell(0x100 + 81).valid, 0);
  EXPECT_EQ(dirty.clock.NowMs(), 50u);

  Rig fails;  // a block write that fails leaves every cell as it was
  fails.AddBlockInterface();
  ReadSettings(fails.trevi, 0);
  fails.trevi.SetCell(0x100 + 0x4F, 0x08);
  // The block report fails, so the name part never goes out. Only one block report is recorded,
  // the dirty cell stays dirty, and the clean cells stay clean.
  fails.hid.QueueSet(kBlk, false);
  EXPECT_FALSE(fails.trevi.WriteProfileBlock(0, u"never sent"));
  EXPECT_EQ(fails.trevi.Cell(0x100 + 0x4F).dirty, 1);
  EXPECT_EQ(fails.trevi.Cell(0x100).dirty, 0);
  EXPECT_EQ(fails.hid.Sent(kBlk).size(), 1u);
}

// Cells never read hold no value of the mouse's: a write that would carry
// one is refused before any transfer, on both connections' paths.
TEST(TreviProfile, UnreadCellsAreNeverSent) {
  Rig unread;
  unread.AddBlockInterface();
  unread.trevi.SetCell(0x100 + 0x4F, 0x08);  // edited, but its 80 neighbours were never read
  EXPECT_FALSE(unread.trevi.WriteProfileBlock(0, u"Name"));
  // Group 0x14C to 0x14F holds the dirty cell and three unread neighbours, so the group write is
  // refused as well.
  EXPECT_FALSE(unread.trevi.FlushCellDword(0x100 + 0x4C));
  EXPECT_TRUE(unread.hid.Calls().empty());
  EXPECT_EQ(unread.trevi.Cell(0x100 + 0x4F).dirty, 1);  // still waiting to be sent

  // Every cell known, if only because the caller set it: sent.
  Rig allSet;
  allSet.AddBlockInterface();
  for (int i = 0; i < 81; ++i) allSet.trevi.SetCell(0x100 + i, 0);
  allSet.hid.QueueGet(kCmd, {0x00, 0xB0, 0x4C, 0x01});
  // FlushCellDword sends group 0x14C and cleans those four cells. The other 77 cells set by the
  // caller are still dirty, so the block write still sends one report.
  EXPECT_TRUE(allSet.trevi.FlushCellDword(0x100 + 0x4C));
  EXPECT_TRUE(allSet.trevi.WriteProfileBlock(0));
  EXPECT_EQ(allSet.hid.Sent(kBlk).size(), 1u);
}

TEST(TreviProfile, NameLengthLimit) {
  // 21 ASCII letters plus one unit at 0x4E2D: 22 units, or 44 bytes.
  const std::u16string twentyTwo = u"Abcdefghijklmnopqrstu\u4E2D";
  ASSERT_EQ(twentyTwo.size(), 22u);
  Rig rig;
  rig.AddBlockInterface();
  EXPECT_TRUE(rig.trevi.WriteProfileName(0, twentyTwo));
  const auto sent = rig.hid.Sent(kBlk);
  ASSERT_EQ(sent.size(), 1u);
  // Report byte 4 is data byte 0, the length 44. Unit 21 sits at data bytes 43 and 44, which are
  // report bytes 47 and 48. Report bytes 49 and 50 are zero fill.
  EXPECT_EQ(sent[0][4], 44);
  EXPECT_EQ(sent[0][5 + 42], 0x2D);  // last unit, little-endian
  EXPECT_EQ(sent[0][5 + 43], 0x4E);
  EXPECT_EQ(sent[0][49], 0);
  EXPECT_EQ(sent[0][50], 0);
  // A successful name write also stores the name part in the image. Length cell 81 holds 44, and
  // the last name cell, 127, is valid.
  EXPECT_EQ(rig.trevi.CellValue(0x100 + 81), 44);
  EXPECT_EQ(rig.trevi.Cell(0x100 + 127).valid, 1);

  // A name report that fails leaves no clean name cell claiming the old name.
  Rig fails;
  fails.AddBlockInterface();
  // The old name is "A" and the new one "B", both length 2. After the failed report, cells whose
  // value would not change stay valid: the length byte and the zero fill. Cell 82, which would go
  // from 'A' to 'B', becomes unknown.
  for (int i = 0; i < 47; ++i) fails.trevi.StoreRead(0x100 + 81 + i, 0);
  fails.trevi.StoreRead(0x100 + 81, 2);
  fails.trevi.StoreRead(0x100 + 82, 'A');
  fails.hid.QueueSet(kBlk, false);
  EXPECT_FALSE(fails.trevi.WriteProfileName(0, u"B"));
  EXPECT_EQ(fails.trevi.Cell(0x100 + 81).valid, 1);  // same length byte: still right
  EXPECT_EQ(fails.trevi.Cell(0x100 + 82).valid, 0);
  EXPECT_EQ(fails.trevi.Cell(0x100 + 83).valid, 1);

  Rig tooLong;
  tooLong.AddBlockInterface();
  // 23 units are refused before any backend call.
  EXPECT_FALSE(tooLong.trevi.WriteProfileName(0, twentyTwo + u"x"));
  EXPECT_TRUE(tooLong.hid.Calls().empty());
}

TEST(TreviMacro, ReadAndWriteMacroBlocks) {
  Rig rig(kKindFallback);
  rig.AddBlockInterface();
  Bytes data(256);
  // The macro data counts down from 255. The read copies all 256 bytes out and leaves the image
  // untouched.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(255 - i);
  rig.hid.QueueGet(kBlk, BlockAnswer(4, 59, 261, data));
  std::array<uint8_t, 256> block{};
  EXPECT_TRUE(rig.trevi.ReadMacroBlock(59, block));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), data.begin()));
  EXPECT_EQ(rig.trevi.Cell(0x3F00).valid, 0);  // the image is not touched

  // Report id 4 is right, so BlockGet takes this answer. The macro read then fails because the
  // answer names block 58.
  rig.hid.QueueGet(kBlk, BlockAnswer(4, 58, 261, data));  // another block's answer
  EXPECT_FALSE(rig.trevi.ReadMacroBlock(59, block));

  // The block report fails, so the macro write fails.
  rig.hid.QueueSet(kBlk, false);
  EXPECT_FALSE(rig.trevi.WriteMacroBlock(59, block));
}

// ---- Hung and abandoned workers ---------------------------------------------------

TEST(TreviHang, HungBlockCallCostsOneCallLimit) {
  Rig rig(kKindPrimary, kHangGrace);
  rig.AddBlockInterface();
  rig.hid.QueueGetHang(kBlk);
  std::array<uint8_t, 86> buffer{};
  buffer.fill(0x5A);
  EXPECT_FALSE(rig.trevi.BlockGet(5, buffer.data(), buffer.size()));
  // One hung get costs the 10000 ms call limit on the fake clock. Its worker stays blocked, and
  // LiveWorkers counts it.
  EXPECT_EQ(rig.clock.NowMs(), 10000u);
  EXPECT_EQ(rig.hid.Count(Op::Get, kBlk), 1);  // no further attempt
  EXPECT_EQ(CIcTrevi::LiveWorkers(), 1);

  // The interface is still stuck in that call: the next one fails at once.
  EXPECT_FALSE(rig.trevi.BlockSet(buffer.data(), buffer.size()));
  EXPECT_EQ(rig.clock.NowMs(), 10000u);
  // No set reaches the backend while the get is still stuck.
  EXPECT_EQ(rig.hid.Count(Op::Set, kBlk), 0);
  EXPECT_EQ(rig.trevi.lastError(), kErrHung);
}

// A hung command report costs one call limit, not one per pass and poll:
// while the call has not returned, every transfer on the interface fails at
// once. Once it returns, the interface is used again.
TEST(TreviHang, HungCommandCallEndsTheOperationAfterOneLimit) {
  Rig rig(kKindFallback, kHangGrace);
  rig.hid.QueueGetHang(kCmd);
  uint8_t v = 0;
  EXPECT_FALSE(rig.trevi.ReadByteVerified(0xEE, v));
  EXPECT_EQ(rig.clock.NowMs(), 10000u + 50u);  // the send's pause, then one limit
  EXPECT_EQ(rig.trevi.lastError(), kErrHung);
  // One send and one poll only: no further pass and no second read of the verified pair.
  EXPECT_EQ(rig.hid.Count(Op::Get, kCmd), 1);
  EXPECT_EQ(rig.hid.Count(Op::Set, kCmd), 1);

  // Three different operations each fail at once, using no clock time and no send.
  const uint64_t before = rig.clock.NowMs();
  EXPECT_FALSE(rig.trevi.SendControl(kCtlPrepare, 0, 0));
  EXPECT_FALSE(rig.trevi.SendCommit());
  EXPECT_FALSE(rig.trevi.WriteDword(0x100, {1, 2, 3, 4}));
  EXPECT_EQ(rig.clock.NowMs(), before);
  EXPECT_EQ(rig.hid.Count(Op::Set, kCmd), 1);

  // Once the hung call returns and its worker finishes, the command interface works again.
  rig.hid.ReleaseHung();
  ASSERT_TRUE(CIcTrevi::WaitForWorkers(std::chrono::seconds(10)));
  rig.hid.QueueGet(kCmd, ReadDone(0x19, 0x52));
  EXPECT_TRUE(rig.trevi.ReadByte(0x19, v));
  EXPECT_EQ(v, 0x52);
}

TEST(TreviHang, HungSendCostsOneLimit) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "control");
    Rig rig(kKindPrimary, kHangGrace);
    // The third argument makes this send hang instead of returning.
    rig.hid.QueueSet(kCmd, false, true);
    EXPECT_FALSE(commit ? rig.trevi.SendCommit() : rig.trevi.SendControl(kCtlPrepare, 0, 0));
    // One limit and one send, for the commit as well: no retry and no second pass.
    EXPECT_EQ(rig.clock.NowMs(), 10000u);
    EXPECT_EQ(rig.hid.Count(Op::Set, kCmd), 1);
  }
}

TEST(TreviHang, HungProfileReadCostsOneCallLimit) {
  Rig rig(kKindFallback, kHangGrace);
  rig.AddBlockInterface();
  rig.hid.QueueGetHang(kBlk);
  rig.hid.QueueGetHang(kBlk);
  EXPECT_FALSE(rig.trevi.ReadProfileBlock(0));
  // Two hangs are queued, but the read ends after the first: the 50 ms fallback pause after the
  // select request, then one 10000 ms limit. No cell becomes valid.
  EXPECT_EQ(rig.clock.NowMs(), 10000u + 50u);
  EXPECT_EQ(rig.trevi.Cell(0x100).valid, 0);
  EXPECT_EQ(rig.trevi.lastError(), kErrHung);
}

TEST(TreviHang, HungProbeIsGivenUpAfterItsLimit) {
  using S = HidEnumEntry::Status;
  Rig rig(kKindPrimary, kHangGrace);
  // The last field marks this entry's probe as one that hangs.
  ScriptedBackend::Interface hung{S::Ok, u"hung", {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}, true};
  rig.hid.AddInterface(hung);
  rig.hid.AddInterface({S::Ok, u"block", {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
  EXPECT_TRUE(rig.trevi.FindBlockInterface(0x264A, 0x1002));
  EXPECT_EQ(rig.trevi.blockPaths(), (std::vector<std::u16string>{u"block"}));
  // The hung probe is given up after 30000 ms on the fake clock, and the search goes on to find
  // "block".
  EXPECT_EQ(rig.clock.NowMs(), 30000u);
}

TEST(TreviHang, AnAbandonedWorkerOutlivesItsCallerSafely) {
  ScriptedBackend hid;
  FakeClock clock(kHangGrace);
  {
    // The device and the buffer live on the heap, so leaving the scope really frees both while the
    // workers still hold them.
    auto trevi = std::make_unique<CIcTrevi>(hid, clock);
    trevi->SetDevicePath(kCmd);
    hid.AddInterface({HidEnumEntry::Status::Ok, kBlk, {0x264A, 0x1002, 0x2601}, {0x0008, 0x004B, 0}});
    ASSERT_TRUE(trevi->FindBlockInterface(0x264A, 0x1002));
    // The macro read's select send succeeds and its block report hangs. The macro write's select
    // send hangs. Both calls fail after their limit, leaving two workers running.
    hid.QueueGetHang(kBlk);          // the macro read's report
    hid.QueueSet(kCmd, true);        // its select command
    hid.QueueSet(kCmd, true, true);  // the macro write's select command
    auto buffer = std::make_unique<std::array<uint8_t, 256>>();
    EXPECT_FALSE(trevi->ReadMacroBlock(7, *buffer));
    EXPECT_FALSE(trevi->WriteMacroBlock(7, *buffer));
    EXPECT_EQ(CIcTrevi::LiveWorkers(), 2);
  }  // the object and the caller's buffer are gone; the workers still run
  // Once released, both workers return after their owner and buffer are gone. They finish and
  // close every handle they opened.
  hid.ReleaseHung();
  EXPECT_TRUE(CIcTrevi::WaitForWorkers(std::chrono::seconds(10)));
  EXPECT_EQ(CIcTrevi::LiveWorkers(), 0);
  EXPECT_EQ(hid.openHandles(), 0);  // the late workers closed what they opened
}

}  // namespace
}  // namespace pelmo
