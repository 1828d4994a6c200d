// The virtual mouse seen from the host side of the HID calls: every exchange
// opens an interface, makes one call and closes it, as the device code does.

#include "sim/virtual_mouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pelmo {
namespace {

using Report9 = std::array<uint8_t, 9>;

// Returns the byte that brings the sum of the n bytes to zero modulo 256. For example, {1, 2} sums
// to 3, giving (256 - 3) % 256 = 253, and 3 + 253 = 256. An empty or zero-sum run gives 0; the
// outer % 256 turns 256 into 0 before the cast.
uint8_t Checksum(const uint8_t* data, size_t n) {
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += data[i];
  return static_cast<uint8_t>((256 - sum % 256) % 256);
}

// Each call opens a fresh handle, makes exactly one transfer and closes the handle again. No
// handle outlives a call, which lets the thread test expect openHandles() to be 0 at the end.
class Host {
 public:
  // The mouse index picks which of the backend's mice this host talks to. Both paths are looked up
  // once, here.
  explicit Host(VirtualHidBackend& backend, size_t mouse = 0)
      : be_(backend), command_(backend.CommandPath(mouse)), block_(backend.BlockPath(mouse)) {}

  // Returns false both when Open fails (for example while unplugged or under an Open fault) and
  // when the transfer fails, so callers cannot tell the two apart. Close runs even after a failed
  // transfer.
  bool SetOn(const std::u16string& path, const uint8_t* bytes, size_t n) {
    HidHandle h = be_.Open(path, true);
    if (!h) return false;
    bool ok = be_.SetFeature(h, bytes, n);
    be_.Close(h);
    return ok;
  }
  bool GetOn(const std::u16string& path, uint8_t* bytes, size_t n) {
    HidHandle h = be_.Open(path, true);
    if (!h) return false;
    bool ok = be_.GetFeature(h, bytes, n);
    be_.Close(h);
    return ok;
  }
  // Command requests always go out as 9-byte reports on the command interface.
  bool Send(Report9 r) { return SetOn(command_, r.data(), r.size()); }
  // A poll: buffer prefilled with 0xFF, byte 0 = 0.
  std::optional<Report9> Poll() {
    Report9 r;
    r.fill(0xFF);
    r[0] = 0;
    // Apart from the report ID, the buffer starts as 0xFF, so any zero in an answer must have been
    // written by the mouse.
    if (!GetOn(command_, r.data(), r.size())) return std::nullopt;
    return r;
  }
  // One Send, then one Poll, each through its own open and close. A failed send returns nullopt
  // without polling. With busy polls configured, the single poll may return a busy answer, which
  // is why the busy test calls Send and Poll separately.
  std::optional<Report9> Exchange(Report9 r) {
    if (!Send(r)) return std::nullopt;
    return Poll();
  }
  // Builds command 0xC4 with the subcommand in byte 2 and the two arguments in bytes 3 and 4. It
  // reports only whether the Set succeeded; no answer is polled.
  bool Control(uint8_t sub, uint8_t a1 = 0, uint8_t a2 = 0) { return Send({0, 0xC4, sub, a1, a2, 0, 0, 0, 0}); }
  // The vector goes out as given, so its byte 0 must be the block report ID and its length must be
  // that report's length. Tests shorten it to check refusal.
  bool BlockSet(std::vector<uint8_t> r) { return SetOn(block_, r.data(), r.size()); }
  // The buffer holds n zeros with the report ID in byte 0. On success the tests read byte 0 as a
  // status (0xB0 for done, 0xB1 for busy) and byte 1 as the report ID.
  std::optional<std::vector<uint8_t>> BlockGet(uint8_t id, size_t n) {
    std::vector<uint8_t> r(n, 0);
    r[0] = id;
    if (!GetOn(block_, r.data(), r.size())) return std::nullopt;
    return r;
  }

  // Public, so tests can call SetOn and GetOn with either path directly.
  VirtualHidBackend& be_;
  std::u16string command_, block_;
};

// Builds a 261-byte report 4. Byte 1 is 1, byte 2 is the block number, and bytes 4..259 count up
// from fill, wrapping at 256. Byte 3 is the checksum over those 256 bytes, and byte 260 stays 0
// outside it. With fill 0x10, byte 4 is 0x10 and byte 259 is 0x0F.
std::vector<uint8_t> MacroReport(uint8_t block, uint8_t fill) {
  std::vector<uint8_t> r(261, 0);
  r[0] = 4;
  r[1] = 1;
  r[2] = block;
  for (int i = 0; i < 256; ++i) r[4 + i] = static_cast<uint8_t>(fill + i);
  // The checksum must be computed after the payload is filled in.
  r[3] = Checksum(r.data() + 4, 256);
  return r;
}

// One backend with one mouse at index 0. The backend is declared first so AddMouse runs on a
// constructed backend, and the host is declared after the mouse so its paths name that mouse. The
// shared_ptr lets tests Peek and inject faults directly, while the host reaches the mouse only
// through backend paths.
struct VirtualMouseTest : ::testing::Test {
  VirtualHidBackend backend;
  std::shared_ptr<VirtualMouse> mouse = backend.AddMouse();
  Host host{backend};
};

// Checks the factory image cell by cell. FactoryMemory is static, so no backend or mouse is
// needed.
TEST(VirtualMouseMemory, FactoryFreshMemoryFollowsTheMemoryMap) {
  const VirtualMemory m = VirtualMouse::FactoryMemory();
  EXPECT_EQ(m[0xEE], 0x6D);
  EXPECT_EQ(m[0xEF], 0x26);
  EXPECT_EQ(m[0x19], 0x50);
  EXPECT_EQ(m[0x01], 0x00);
  const uint8_t colours[5][3] = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0}, {0, 0xFF, 0xFF}};
  const uint8_t buttons[9][2] = {{1, 1}, {1, 2}, {1, 4}, {1, 8}, {1, 0x10}, {9, 0}, {10, 0}, {6, 0}, {6, 0}};
  const uint8_t sens[] = {0x01, 0x26, 0x42, 0x10, 0x10, 0x20, 0x20, 0x40, 0x40, 0x64, 0x64, 0x01};
  for (int p = 0; p < 5; ++p) {
    // Profiles sit 0x80 apart from 0x100, so profile 4 spans 0x300..0x37F. That is why every cell
    // from 0x380 up must be zero.
    const int b = 0x100 + 0x80 * p;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[b + i], sens[i]) << "profile " << p << " offset " << i;
    // Each profile holds two colour triples, at offsets 0x0C and 0x10, and the factory makes them
    // equal.
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(m[b + 0x0C + c], colours[p][c]);
      EXPECT_EQ(m[b + 0x10 + c], colours[p][c]);
    }
    EXPECT_EQ(m[b + 0x0F], 0x02);
    // Nine five-byte button slots start at offset 0x13, so slot s sits at b + 0x13 + 5s. For
    // profile 3 (b = 0x280), slot 8 starts at 0x280 + 0x13 + 0x28.
    for (int s = 0; s < 9; ++s) {
      EXPECT_EQ(m[b + 0x13 + 5 * s], buttons[s][0]);
      EXPECT_EQ(m[b + 0x14 + 5 * s], buttons[s][1]);
      for (int a = 2; a < 5; ++a) EXPECT_EQ(m[b + 0x13 + 5 * s + a], 0);
    }
    // Offsets 0x40..0x4E are zero except 0x40 (0x0D) and 0x4B (0x01).
    for (int o = 0x40; o <= 0x4E; ++o) EXPECT_EQ(m[b + o], o == 0x40 ? 0x0D : o == 0x4B ? 0x01 : 0x00);
    EXPECT_EQ(m[b + 0x4F], 0x10);
    EXPECT_EQ(m[b + 0x50], 0x34);
    EXPECT_EQ(m[b + 0x51], 0x12);
    // The name takes 23 two-byte characters from offset 0x52: an ASCII byte followed by a zero
    // byte. Since 0x52 + 2 * 23 = 0x80, the name runs to the end of the profile.
    const std::string name = "Profile#" + std::to_string(p + 1);
    for (size_t i = 0; i < 23; ++i) {
      EXPECT_EQ(m[b + 0x52 + 2 * i], i < name.size() ? name[i] : 0);
      EXPECT_EQ(m[b + 0x53 + 2 * i], 0);
    }
  }
  // Profile 3, slot 8 lives at 0x2BB..0x2BF.
  EXPECT_EQ(m[0x2BB], 6);
  // ASSERT stops at the first nonzero cell instead of reporting every cell up to
  // kVirtualMemorySize.
  for (size_t a = 0x380; a < kVirtualMemorySize; ++a) ASSERT_EQ(m[a], 0) << std::hex << a;
}

// Answers start with 0xB0 in byte 1. Read and write-1 answers put a status in byte 2 and the
// little-endian address in bytes 3 and 4. Write-4 answers echo the address in bytes 2 and 3 and
// the four data bytes after it.
TEST_F(VirtualMouseTest, CommandAnswersEchoStatusCommandAndAddress) {
  struct Case {
    const char* what;
    Report9 request;
    Report9 answer;
  };
  // Requests carry the address little-endian in bytes 2 and 3, so {0x00, 0x01} is 0x100; reading
  // four bytes there returns profile 0's first four sensitivity bytes. The cases share one mouse
  // and run in order, so the write at 0x8005 must come before the read. A four-byte access is
  // refused when any of its cells lies past 0x3FFF.
  const Case cases[] = {
      {"read 1 of 0xEE", {0, 0xDF, 0xEE, 0x00, 0, 0xAA, 0xAA, 0xAA, 0xAA}, {0, 0xB0, 0xC0, 0xEE, 0x00, 0x6D, 0, 0, 0}},
      {"read 4 of 0x100", {0, 0xDD, 0x00, 0x01, 0, 0, 0, 0, 0}, {0, 0xB0, 0xC0, 0x00, 0x01, 0x01, 0x26, 0x42, 0x10}},
      {"write 1", {0, 0xDE, 0x34, 0x12, 0x5A, 0, 0, 0, 0}, {0, 0xB0, 0xC1, 0x34, 0x12, 0x5A, 0, 0, 0}},
      {"write 4", {0, 0xDC, 0x00, 0x20, 1, 2, 3, 4, 0}, {0, 0xB0, 0x00, 0x20, 1, 2, 3, 4, 0}},
      // Bit 15 of the address is ignored: 0x8005 is cell 5.
      {"write 1 at 0x8005", {0, 0xDE, 0x05, 0x80, 0x77, 0, 0, 0, 0}, {0, 0xB0, 0xC1, 0x05, 0x80, 0x77, 0, 0, 0}},
      {"read 1 at 0x8005", {0, 0xDF, 0x05, 0x80, 0, 0, 0, 0, 0}, {0, 0xB0, 0xC0, 0x05, 0x80, 0x77, 0, 0, 0}},
      // Outside the memory: an error code where the echo would be.
      {"read 1 at 0x4000", {0, 0xDF, 0x00, 0x40, 0, 0, 0, 0, 0}, {0, 0xB0, 0xCE, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"read 4 at 0x3FFE", {0, 0xDD, 0xFE, 0x3F, 0, 0, 0, 0, 0}, {0, 0xB0, 0xCE, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"write 4 at 0x3FFD", {0, 0xDC, 0xFD, 0x3F, 1, 2, 3, 4, 0}, {0, 0xB0, 0xCE, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"status", {0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0}, {0, 0xB0, 0xC4, 1, 0, 62, 0, 0, 0}},
      {"sensor register", {0, 0xC5, 0x00, 0x2E, 0x15, 0, 0, 0, 0}, {0, 0xB0, 0xC5, 0x2E, 0x15, 0, 0, 0, 0}},
      {"unknown command", {0, 0xA7, 0x00, 0x00, 0, 0, 0, 0, 0}, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  // Exchange yields nullopt only when a transfer fails. An error answer still arrives as a report.
  for (const auto& c : cases) {
    auto answer = host.Exchange(c.request);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(*answer, c.answer) << c.what;
  }
  // These are the side effects of the write cases: 0x1234 from write 1, 0x2000..0x2003 from write
  // 4, and cell 5 from the write at 0x8005.
  EXPECT_EQ(mouse->Peek(0x1234), 0x5A);
  EXPECT_EQ(mouse->Peek(0x2000), 1);
  EXPECT_EQ(mouse->Peek(0x2003), 4);
  EXPECT_EQ(mouse->Peek(0x0005), 0x77);
  EXPECT_EQ(mouse->Peek(0x3FFD), 0);  // the out-of-range write changed nothing
  // Only the sensor register case records anything, as a (register, value) pair taken from request
  // bytes 3 and 4.
  ASSERT_EQ(mouse->SensorWrites().size(), 1u);
  EXPECT_EQ(mouse->SensorWrites()[0], std::make_pair(uint8_t{0x2E}, uint8_t{0x15}));
}

// All three are refused at the interface before any command runs, so cell 0x10 stays zero.
TEST_F(VirtualMouseTest, ReportsOfTheWrongShapeAreRefusedByTheInterface) {
  Report9 r = {0, 0xDE, 0x10, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(host.SetOn(host.command_, r.data(), 8));  // short
  r[0] = 4;
  EXPECT_FALSE(host.SetOn(host.command_, r.data(), 9));  // report 4 is not on the command interface
  r[0] = 0;
  EXPECT_FALSE(host.SetOn(host.block_, r.data(), 9));  // report 0 is not on the block interface
  EXPECT_EQ(mouse->Peek(0x10), 0);
}

// Both writes succeed as transfers, yet 0xEE and 0xEF keep their factory values. Meanwhile 0xEC,
// the first cell of the four-byte write over 0xEC..0xEF, takes the new value.
TEST_F(VirtualMouseTest, ChipIdCellsCannotBeOverwritten) {
  ASSERT_TRUE(host.Exchange({0, 0xDE, 0xEE, 0x00, 0x00, 0, 0, 0, 0}));
  ASSERT_TRUE(host.Exchange({0, 0xDC, 0xEC, 0x00, 9, 9, 9, 9, 0}));
  EXPECT_EQ(mouse->Peek(0xEE), 0x6D);
  EXPECT_EQ(mouse->Peek(0xEF), 0x26);
  EXPECT_EQ(mouse->Peek(0xEC), 9);
}

// SetBusyPolls(2) makes every command answer busy (0xB1) for two polls before its result.
TEST_F(VirtualMouseTest, BusyPollsPrecedeTheAnswer) {
  mouse->SetBusyPolls(2);
  ASSERT_TRUE(host.Send({0, 0xDF, 0xEF, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ((*host.Poll())[1], 0xB1);
  EXPECT_EQ((*host.Poll())[1], 0xB1);
  EXPECT_EQ(*host.Poll(), (Report9{0, 0xB0, 0xC0, 0xEF, 0, 0x26, 0, 0, 0}));
  EXPECT_EQ((*host.Poll())[1], 0xB0);  // the answer stays until the next command

  // InjectBusy(3) applies to the next command only. Its busy answers carry zeros after byte 1, and
  // the command sent at the end answers on the first poll.
  mouse->SetBusyPolls(0);
  mouse->InjectBusy(3);  // one command only
  ASSERT_TRUE(host.Send({0, 0xDF, 0xEF, 0, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 3; ++i) {
    auto busy = host.Poll();
    EXPECT_EQ(*busy, (Report9{0, 0xB1, 0, 0, 0, 0, 0, 0, 0}));
  }
  EXPECT_EQ((*host.Poll())[1], 0xB0);
  ASSERT_TRUE(host.Send({0, 0xDF, 0xEF, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ((*host.Poll())[1], 0xB0);
}

// InjectNoAnswer(1) drops the next command: the poll shows 0xFF in byte 1 and memory is unchanged.
// The same request sent again completes.
TEST_F(VirtualMouseTest, LostCommandHasNoEffectAndNoAnswer) {
  mouse->InjectNoAnswer(1);
  auto a = host.Exchange({0, 0xDE, 0x30, 0x00, 0x42, 0, 0, 0, 0});
  EXPECT_EQ((*a)[1], 0xFF);
  EXPECT_EQ(mouse->Peek(0x30), 0);
  a = host.Exchange({0, 0xDE, 0x30, 0x00, 0x42, 0, 0, 0, 0});
  EXPECT_EQ((*a)[1], 0xB0);
  EXPECT_EQ(mouse->Peek(0x30), 0x42);
}

// InjectWrongEcho(2) adds one to the echoed low address byte for the next two answers while the
// data stays right. The read of 0xEE echoes 0xEF, and the write at 0x0240 echoes 0x0241. The third
// exchange echoes correctly.
TEST_F(VirtualMouseTest, WrongEchoNamesAnotherCell) {
  mouse->InjectWrongEcho(2);
  EXPECT_EQ(*host.Exchange({0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0}), (Report9{0, 0xB0, 0xC0, 0xEF, 0, 0x6D, 0, 0, 0}));
  EXPECT_EQ(*host.Exchange({0, 0xDC, 0x40, 0x02, 1, 2, 3, 4, 0}), (Report9{0, 0xB0, 0x41, 0x02, 1, 2, 3, 4, 0}));
  EXPECT_EQ(*host.Exchange({0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0}), (Report9{0, 0xB0, 0xC0, 0xEE, 0, 0x6D, 0, 0, 0}));
}

// Subcommand 0x0B takes a block number and a mode: 0x01 arms one report-4 write and 0x00 arms one
// report-4 read. Block n is stored at 0x400 + 0x100 * n, so block 7 spans 0xB00..0xBFF.
TEST_F(VirtualMouseTest, MacroBlockTransfersNeedTheirSelection) {
  // Without a selection both directions are refused.
  EXPECT_FALSE(host.BlockSet(MacroReport(7, 0x10)));
  EXPECT_FALSE(host.BlockGet(4, 261));

  ASSERT_TRUE(host.Control(0x0B, 7, 0x01));
  ASSERT_TRUE(host.BlockSet(MacroReport(7, 0x10)));
  // The first payload byte lands at 0x400 + 0x700 = 0xB00 and the last at 0xBFF.
  EXPECT_EQ(mouse->Peek(0x400 + 0x700), 0x10);
  EXPECT_EQ(mouse->Peek(0x400 + 0x7FF), static_cast<uint8_t>(0x10 + 255));
  EXPECT_EQ(mouse->Peek(0x400 + 0x6FF), 0);  // block 6 untouched
  // The successful write used up the selection.
  EXPECT_FALSE(host.BlockSet(MacroReport(7, 0x20))) << "a selection arms one transfer";

  ASSERT_TRUE(host.Control(0x0B, 7, 0x00));
  // A report 5 read with a report-4 selection is refused without using up the selection, because
  // the report-4 read that follows succeeds.
  EXPECT_FALSE(host.BlockGet(5, 86)) << "report 5 after a report-4 selection";
  auto read = host.BlockGet(4, 261);
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0], 0xB0);
  EXPECT_EQ((*read)[1], 4);
  EXPECT_EQ((*read)[2], 7);
  EXPECT_EQ((*read)[3], Checksum(read->data() + 4, 256));
  const auto written = MacroReport(7, 0x10);
  // Only bytes 4..259 are compared; byte 260 of the read is not checked.
  EXPECT_TRUE(std::equal(read->begin() + 4, read->begin() + 260, written.begin() + 4));

  // Selections with bad arguments arm nothing.
  ASSERT_TRUE(host.Control(0x0B, 60, 0x01));
  // Block 60 would start at 0x400 + 0x3C00 = 0x4000, the address that the single read in the
  // command test already refuses.
  EXPECT_FALSE(host.BlockSet(MacroReport(60, 0)));
  // Mode 0x02 arms no macro write either.
  ASSERT_TRUE(host.Control(0x0B, 3, 0x02));
  EXPECT_FALSE(host.BlockSet(MacroReport(3, 0)));
}

// Block 9 is stored at 0xD00. A flipped checksum bit, block 8 in byte 2, and a 260-byte report are
// each refused without storing anything.
TEST_F(VirtualMouseTest, BlockWritesWithBadChecksumOrAnotherBlockAreNotStored) {
  ASSERT_TRUE(host.Control(0x0B, 9, 0x01));
  auto bad = MacroReport(9, 0x33);
  bad[3] ^= 0x01;
  EXPECT_FALSE(host.BlockSet(bad));
  auto other = MacroReport(8, 0x33);
  EXPECT_FALSE(host.BlockSet(other));
  auto shortReport = MacroReport(9, 0x33);
  shortReport.pop_back();
  EXPECT_FALSE(host.BlockSet(shortReport));
  EXPECT_EQ(mouse->Peek(0x400 + 0x900), 0);
  EXPECT_EQ(mouse->Peek(0x400 + 0x800), 0);
  // The refused writes leave the selection armed for a good one.
  EXPECT_TRUE(host.BlockSet(MacroReport(9, 0x33)));
  EXPECT_EQ(mouse->Peek(0x400 + 0x900), 0x33);
}

// Subcommand 0x0C takes a profile and a mode. Mode 0x00 reads settings (report 5, 86 bytes), 0x02
// reads the name (report 6, 52 bytes), 0x01 writes settings and 0x03 writes the name.
TEST_F(VirtualMouseTest, ProfileSettingsAndNameTravelInReports5And6) {
  // Read profile 2's settings and name.
  ASSERT_TRUE(host.Control(0x0C, 2, 0x00));
  // Report 5 bytes 4..84 are profile offsets 0x00..0x50. For profile 2, the blue byte of colour
  // zone 0 is offset 0x0E.
  auto settings = host.BlockGet(5, 86);
  ASSERT_TRUE(settings);
  EXPECT_EQ((*settings)[0], 0xB0);
  EXPECT_EQ((*settings)[1], 5);
  EXPECT_EQ((*settings)[2], 2);
  EXPECT_EQ((*settings)[4 + 0x0E], 0xFF);  // blue zone 0
  EXPECT_EQ((*settings)[4 + 0x50], 0x34);
  ASSERT_TRUE(host.Control(0x0C, 2, 0x02));
  // Report 6 bytes 4..50 are profile offsets 0x51..0x7F. Byte 4 holds offset 0x51, whose factory
  // value is 0x12.
  auto name = host.BlockGet(6, 52);
  ASSERT_TRUE(name);
  EXPECT_EQ((*name)[0], 0xB0);
  EXPECT_EQ((*name)[1], 6);
  EXPECT_EQ((*name)[4], 0x12);
  // Byte 5 + 16 is name character 8, the '3' of "Profile#3".
  EXPECT_EQ((*name)[5 + 16], '3');

  // Write profile 4's settings and name.
  std::vector<uint8_t> r5(86, 0);
  // Byte 2 names the profile, and the checksum covers the 81 settings bytes.
  r5[0] = 5;
  r5[2] = 4;
  for (int i = 0; i < 81; ++i) r5[4 + i] = static_cast<uint8_t>(i * 3);
  r5[3] = Checksum(r5.data() + 4, 81);
  EXPECT_FALSE(host.BlockSet(r5)) << "no selection";
  ASSERT_TRUE(host.Control(0x0C, 4, 0x03));
  EXPECT_FALSE(host.BlockSet(r5)) << "name selected, settings sent";
  ASSERT_TRUE(host.Control(0x0C, 4, 0x01));
  ASSERT_TRUE(host.BlockSet(r5));
  // Profile 4 starts at 0x300, so the 81 bytes fill 0x300..0x350 and stop just before the name
  // part at 0x351.
  for (int i = 0; i < 81; ++i) ASSERT_EQ(mouse->Peek(static_cast<uint16_t>(0x300 + i)), static_cast<uint8_t>(i * 3));
  EXPECT_EQ(mouse->Peek(0x351), 0x12) << "the name part is separate";

  std::vector<uint8_t> r6(52, 0);
  r6[0] = 6;
  r6[2] = 4;
  // The 47 payload bytes of report 6 cover 0x351..0x37F.
  r6[4] = 4;
  r6[5] = 'O';
  r6[7] = 'K';
  // The checksum covers 47 bytes here, against 81 for report 5.
  r6[3] = Checksum(r6.data() + 4, 47);
  ASSERT_TRUE(host.Control(0x0C, 4, 0x03));
  ASSERT_TRUE(host.BlockSet(r6));
  EXPECT_EQ(mouse->Peek(0x351), 4);
  EXPECT_EQ(mouse->Peek(0x352), 'O');
  EXPECT_EQ(mouse->Peek(0x354), 'K');
  // The zeros in the rest of the payload are stored too, clearing the old name up to 0x37F. Cell
  // 0x380, past the profile, is untouched.
  EXPECT_EQ(mouse->Peek(0x356), 0);
  EXPECT_EQ(mouse->Peek(0x37F), 0);
  EXPECT_EQ(mouse->Peek(0x380), 0);
}

// InjectBlockBusy(2) makes the next two block reads answer 0xB1 in byte 0 without using up the
// selection, so the third read returns the data.
TEST_F(VirtualMouseTest, BlockBusyAnswersKeepTheSelection) {
  mouse->InjectBlockBusy(2);
  ASSERT_TRUE(host.Control(0x0C, 0, 0x00));
  for (int i = 0; i < 2; ++i) {
    auto busy = host.BlockGet(5, 86);
    ASSERT_TRUE(busy);
    EXPECT_EQ((*busy)[0], 0xB1);
  }
  auto done = host.BlockGet(5, 86);
  ASSERT_TRUE(done);
  EXPECT_EQ((*done)[0], 0xB0);
}

// PowerCycle brings the working memory back to the last committed image; with no commit yet, that
// is the factory value.
TEST_F(VirtualMouseTest, OnlyCommittedMemorySurvivesPowerLoss) {
  ASSERT_TRUE(host.Exchange({0, 0xDE, 0x19, 0x00, 0x52, 0, 0, 0, 0}));
  mouse->PowerCycle();
  EXPECT_EQ(mouse->Peek(0x19), 0x50);

  ASSERT_TRUE(host.Exchange({0, 0xDE, 0x19, 0x00, 0x52, 0, 0, 0, 0}));
  // Subcommand 0x00 commits the working memory, which the commit count confirms.
  ASSERT_TRUE(host.Control(0x00));
  EXPECT_EQ(mouse->commitCount(), 1);
  // This write lands after the commit, so it exists only in working memory.
  ASSERT_TRUE(host.Exchange({0, 0xDE, 0x01, 0x00, 0x04, 0, 0, 0, 0}));  // after the commit
  EXPECT_EQ(mouse->CommittedMemory()[0x19], 0x52);
  EXPECT_EQ(mouse->CommittedMemory()[0x01], 0x00);

  // Replug takes a flag: without power loss the working memory stays, and with power loss the
  // committed image is reloaded.
  backend.Unplug(0);
  backend.Replug(0, /*powerLoss=*/false);
  EXPECT_EQ(mouse->Peek(0x01), 0x04) << "replug without power loss keeps the working memory";
  backend.Unplug(0);
  // Committed cell 0x19 went from 0x50 to 0x52, and the mouse starts on profile 2. The file test
  // pairs 0x53 with profile 3 in the same way.
  backend.Replug(0, /*powerLoss=*/true);
  EXPECT_EQ(mouse->Peek(0x01), 0x00);
  EXPECT_EQ(mouse->Peek(0x19), 0x52);
  EXPECT_EQ(mouse->Running().profile, 2) << "powers up on the committed active profile";
}

// Subcommand 0x0E sets a running button slot from the five bytes after the slot number. Subcommand
// 0x0F with 0x00 sets a running settings byte at an offset, and with 0x01 sets the active level.
// None of these touch memory.
TEST_F(VirtualMouseTest, LiveCommandsChangeTheRunningStateOnly) {
  const VirtualMemory before = mouse->Memory();
  ASSERT_TRUE(host.Send({0, 0xC4, 0x0E, 3, 0x02, 0x04, 0x00, 0x00, 0x00}));  // slot 3: key
  ASSERT_TRUE(host.Send({0, 0xC4, 0x0F, 0x00, 0x0C, 0x12, 0, 0, 0}));        // offset 0x0C = 0x12
  ASSERT_TRUE(host.Send({0, 0xC4, 0x0F, 0x01, 0x03, 0, 0, 0, 0}));           // level 3
  ASSERT_TRUE(host.Send({0, 0xC4, 0x0F, 0x00, 0x51, 0x99, 0, 0, 0}));        // beyond the settings: ignored
  ASSERT_TRUE(host.Send({0, 0xC4, 0x0E, 9, 1, 1, 1, 1, 1}));                 // no slot 9: ignored
  VirtualRunningState run = mouse->Running();
  EXPECT_EQ(run.Button(3), (std::array<uint8_t, 5>{0x02, 0x04, 0, 0, 0}));
  EXPECT_EQ(run.settings[0x0C], 0x12);
  EXPECT_EQ(run.ActiveLevel(), 3);
  // After level 3 is set, the high nibble of settings byte 2 still equals that of its factory
  // value 0x42.
  EXPECT_EQ(run.settings[2] & 0xF0, 0x40);
  EXPECT_EQ(mouse->Memory(), before);

  // Selecting a profile runs it from memory, dropping the live changes.
  ASSERT_TRUE(host.Control(0x07, 1));
  // Selecting profile 1 reloads its settings and buttons from memory. The colour is green, so 0x0C
  // is 0x00 and 0x0D is 0xFF, and factory slot 3 is {1, 0x08}.
  run = mouse->Running();
  EXPECT_EQ(run.profile, 1);
  EXPECT_EQ(run.settings[0x0C], 0x00);
  EXPECT_EQ(run.settings[0x0D], 0xFF);
  EXPECT_EQ(run.Button(3), (std::array<uint8_t, 5>{1, 0x08, 0, 0, 0}));
  // An out-of-range profile number is ignored, and the running profile stays 1.
  ASSERT_TRUE(host.Control(0x07, 5));  // no profile 5
  EXPECT_EQ(mouse->Running().profile, 1);

  // LED, prepare and bracket are remembered.
  ASSERT_TRUE(host.Control(0x03, 0x03, 0x02));
  // Subcommand 0x02 counts prepares, and subcommand 0x06 opens a bracket with 0x04 and closes it
  // with 0x05.
  ASSERT_TRUE(host.Control(0x02));
  ASSERT_TRUE(host.Control(0x06, 0x04));
  // LED subcommand 0x03 stores its second argument as ledMode.
  run = mouse->Running();
  EXPECT_EQ(run.ledMode, 0x02);
  EXPECT_EQ(run.prepareCount, 1);
  EXPECT_TRUE(run.bracketOpen);
  ASSERT_TRUE(host.Control(0x06, 0x05));
  EXPECT_FALSE(mouse->Running().bracketOpen);
}

// The status answer carries the first field in byte 3, the second in byte 5 and the flag as 0 or 1
// in byte 6. The default status answers 1 and 62.
TEST_F(VirtualMouseTest, StatusQueryReportsChargingAndBattery) {
  mouse->SetStatus({1, 60, true});
  EXPECT_EQ(*host.Exchange({0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0}), (Report9{0, 0xB0, 0xC4, 1, 0, 60, 1, 0, 0}));
  mouse->SetStatus({0, 0, false});
  EXPECT_EQ(*host.Exchange({0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0}), (Report9{0, 0xB0, 0xC4, 0, 0, 0, 0, 0, 0}));
}

TEST_F(VirtualMouseTest, FailingTransfersCountDownAndMatchPredicates) {
  // Faults count down: the next two opens fail and the third succeeds.
  mouse->FailNext(VirtualOp::Open, 2);
  EXPECT_FALSE(host.Send({0, 0xC4, 0x02, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(host.Send({0, 0xC4, 0x02, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(host.Send({0, 0xC4, 0x02, 0, 0, 0, 0, 0, 0}));

  // Only writes to cell 0x19 fail, for ever.
  VirtualFault f;
  // A count of -1 never runs out. The predicate sees the raw request, so only set requests that
  // write cell 0x19 fail.
  f.op = VirtualOp::SetFeature;
  f.count = -1;
  f.match = [](const uint8_t* b, size_t n) { return n == 9 && b[1] == 0xDE && b[2] == 0x19; };
  mouse->AddFault(f);
  // The failing writes never reach memory, so 0x19 keeps its factory 0x50 while 0x18 is written.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(host.Send({0, 0xDE, 0x19, 0, 0x51, 0, 0, 0, 0}));
  EXPECT_TRUE(host.Send({0, 0xDE, 0x18, 0, 0x51, 0, 0, 0, 0}));
  EXPECT_EQ(mouse->Peek(0x19), 0x50);

  // A GetFeature fault on the block interface leaves the command interface alone.
  mouse->ClearFaults();
  // Restricted to the block interface, the fault leaves command polls working and fails only the
  // first block read.
  mouse->FailNext(VirtualOp::GetFeature, 1, VirtualInterface::Block);
  EXPECT_TRUE(host.Poll());
  ASSERT_TRUE(host.Control(0x0C, 0, 0x00));
  EXPECT_FALSE(host.BlockGet(5, 86));
  EXPECT_TRUE(host.BlockGet(5, 86)) << "a failed read leaves the selection armed";

  // The trace keeps failed transfers: the failed block read is second to last, followed by the
  // successful retry.
  const auto trace = mouse->Trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().direction, VirtualTransfer::Direction::Get);
  EXPECT_EQ(trace.back().iface, VirtualInterface::Block);
  EXPECT_EQ(trace.back().reportId, 5);
  EXPECT_EQ(trace.back().bytes[0], 0xB0) << "answers are traced as the host received them";
  EXPECT_TRUE(trace.back().ok);
  EXPECT_FALSE(trace[trace.size() - 2].ok);
}

// A hanging fault blocks the calling thread inside GetFeature until ReleaseHung. The loop waits up
// to 500 × 2 ms for the worker to get stuck, and a result of -1 means the worker has not returned
// yet.
TEST_F(VirtualMouseTest, HungCallBlocksUntilReleased) {
  VirtualFault f;
  f.op = VirtualOp::GetFeature;
  f.iface = VirtualInterface::Block;
  f.hang = true;
  mouse->AddFault(f);
  ASSERT_TRUE(host.Control(0x0C, 0, 0x00));
  std::atomic<int> result{-1};
  std::thread worker([&] { result = host.BlockGet(5, 86).has_value() ? 1 : 0; });
  for (int i = 0; i < 500 && mouse->hungCalls() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(mouse->hungCalls(), 1);
  // The command interface keeps working meanwhile.
  EXPECT_EQ((*host.Exchange({0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0}))[5], 0x6D);
  // While the block call hangs, the command exchange above completes and the worker has not
  // returned.
  EXPECT_EQ(result.load(), -1);
  mouse->ReleaseHung();
  worker.join();
  // A released call returns failure, so BlockGet yields nullopt and the result is 0.
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(mouse->hungCalls(), 0);
}

// The worker holds only a raw backend pointer and a handle, and the mouse shared_ptr keeps the
// mouse alive after the backend is destroyed, so ReleaseHung can still be called.
TEST(VirtualMouseHang, HungCallOutlivesTheBackendUntilReleased) {
  std::atomic<bool> returned{false};
  std::shared_ptr<VirtualMouse> mouse;
  std::thread worker;
  {
    auto backend = std::make_unique<VirtualHidBackend>();
    mouse = backend->AddMouse();
    // The fault hangs one SetFeature on any interface, with no predicate.
    mouse->AddFault({VirtualOp::SetFeature, std::nullopt, 1, nullptr, true});
    HidHandle h = backend->Open(backend->CommandPath(0), true);
    ASSERT_NE(h, kNoHandle);
    worker = std::thread([&returned, b = backend.get(), h] {
      Report9 r = {0, 0xC4, 0x02, 0, 0, 0, 0, 0, 0};
      EXPECT_FALSE(b->SetFeature(h, r.data(), r.size()));
      returned = true;  // touches nothing of the backend after the call
    });
    for (int i = 0; i < 500 && mouse->hungCalls() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(mouse->hungCalls(), 1);
  }
  // The 20 ms gives a wrongly woken worker time to set returned before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(returned) << "destroying the backend does not wake the hung worker";
  mouse->ReleaseHung();
  worker.join();
  EXPECT_TRUE(returned);
  // The request was a prepare (subcommand 0x02), and the prepare count is still 0.
  EXPECT_EQ(mouse->Running().prepareCount, 0) << "the hung request never reached the controller";
}

TEST_F(VirtualMouseTest, UnplugRemovesTheInterfacesAndNotifiesRegisteredWindows) {
  struct Notice {
    uintptr_t window;
    bool arrival;
    InterfaceClass cls;
    std::u16string path;
  };
  std::vector<Notice> notices;
  backend.SetNotifyCallback([&](uintptr_t w, bool a, InterfaceClass c, const std::u16string& p) {
    notices.push_back({w, a, c, p});
  });
  // Window 0 is refused with 0, while any nonzero result is a registration that UnregisterNotify
  // accepts once.
  const uintptr_t reg = backend.RegisterNotify(0x1234, InterfaceClass::Mouse);
  ASSERT_NE(reg, 0u);
  EXPECT_EQ(backend.RegisterNotify(0, InterfaceClass::Mouse), 0u);

  // For the Mouse class, only the command path is listed, so an unplug sends one removal notice
  // naming that path. Opening and enumerating both fail until Replug.
  backend.Unplug(0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, 0x1234u);
  EXPECT_FALSE(notices[0].arrival);
  EXPECT_EQ(notices[0].path, backend.CommandPath(0));
  EXPECT_EQ(backend.Open(backend.CommandPath(0), true), kNoHandle);
  ASSERT_TRUE(backend.BeginEnumeration(InterfaceClass::Mouse));
  EXPECT_EQ(backend.EnumerateAt(0, 1024).status, HidEnumEntry::Status::NoMoreItems);
  backend.EndEnumeration();

  // Replug sends an arrival notice, and the same Host paths work again.
  backend.Replug(0);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(notices[1].arrival);
  EXPECT_TRUE(host.Exchange({0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0}));

  // The second unregister of the same registration fails.
  EXPECT_TRUE(backend.UnregisterNotify(reg));
  EXPECT_FALSE(backend.UnregisterNotify(reg));
  backend.Unplug(0);
  EXPECT_EQ(notices.size(), 2u) << "no notices after unregistering";
}

// UnplugAfter(n) lets n more transfers pass and then unplugs the mouse.
TEST_F(VirtualMouseTest, UnplugAfterNTransfersCutsABlockExchangeInTheMiddle) {
  int removals = 0;
  backend.SetNotifyCallback([&](uintptr_t, bool arrival, InterfaceClass, const std::u16string&) {
    if (!arrival) ++removals;
  });
  backend.RegisterNotify(0x99, InterfaceClass::Hid);
  // The HID class lists both the command interface and the block interface, so the unplug notifies
  // twice. The block write then fails and block 5 at 0x900 stays zero.
  mouse->UnplugAfter(1);
  ASSERT_TRUE(host.Control(0x0B, 5, 0x01));  // the one transfer that still passes
  EXPECT_FALSE(mouse->plugged());
  EXPECT_EQ(removals, 2) << "command and block interfaces of the HID class";
  EXPECT_FALSE(host.BlockSet(MacroReport(5, 1)));
  EXPECT_EQ(mouse->Peek(0x400 + 0x500), 0);

  // A handle opened before the unplug fails its transfer too.
  backend.Replug(0, false);
  // The handle is opened before UnplugAfter(0), and its next transfer still fails.
  HidHandle h = backend.Open(backend.CommandPath(0), true);
  ASSERT_NE(h, kNoHandle);
  mouse->UnplugAfter(0);
  Report9 r = {0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(backend.SetFeature(h, r.data(), r.size()));
  backend.Close(h);
}

// ClearTrace makes the count below cover only the threads' transfers. Each thread uses its own
// Host on the shared backend.
TEST_F(VirtualMouseTest, TraceRecordsEveryTransferFromManyThreads) {
  mouse->ClearTrace();
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Even threads make 50 exchanges, each a Set and a Get. Odd threads make 50 refused block
    // reads, giving 2 × 50 × 2 + 2 × 50 = 300 entries.
    threads.emplace_back([&, t] {
      Host local(backend);
      for (int i = 0; i < kEach; ++i) {
        if (t % 2) {
          local.BlockGet(5, 86);  // refused: nothing selected
        } else {
          local.Exchange({0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0});
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  const auto trace = mouse->Trace();
  // Refused block reads are traced with their full 86-byte buffer and ok false.
  ASSERT_EQ(trace.size(), static_cast<size_t>(2 * kEach * 2 + 2 * kEach));
  int blockGets = 0, commandSets = 0;
  for (const auto& t : trace) {
    if (t.iface == VirtualInterface::Block) {
      ++blockGets;
      EXPECT_FALSE(t.ok);
      EXPECT_EQ(t.reportId, 5);
      EXPECT_EQ(t.bytes.size(), 86u);
    } else if (t.direction == VirtualTransfer::Direction::Set) {
      ++commandSets;
      EXPECT_EQ(t.bytes, (std::vector<uint8_t>{0, 0xDF, 0xEE, 0, 0, 0, 0, 0, 0}));
    }
  }
  EXPECT_EQ(blockGets, 2 * kEach);
  EXPECT_EQ(commandSets, 2 * kEach);
  // Every Host call closes its handle, so none remain open once the threads are done.
  EXPECT_EQ(backend.openHandles(), 0);
}

// Each test gets its own temporary folder, named from the random seed and the test name. The
// folder is removed before and after the test.
class VirtualMouseFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name combines the random seed and the test name.
    dir_ = std::filesystem::temp_directory_path() /
           ("pelmo-vm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "mouse.bin";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_, file_;
};

TEST_F(VirtualMouseFile, CommittedMemoryOutlivesTheProcess) {
  {
    VirtualHidBackend backend;
    VirtualMouse::Config config;
    config.memoryFile = file_;
    auto mouse = backend.AddMouse(config);
    EXPECT_EQ(mouse->Memory(), VirtualMouse::FactoryMemory());
    Host host(backend);
    ASSERT_TRUE(host.Exchange({0, 0xDE, 0x19, 0x00, 0x53, 0, 0, 0, 0}));
    ASSERT_TRUE(host.Control(0x00));
    ASSERT_TRUE(host.Exchange({0, 0xDE, 0x01, 0x00, 0x04, 0, 0, 0, 0}));  // never committed
  }
  // The folder is checked after the scope ends and the mouse is destroyed: the file holds exactly
  // kVirtualMemorySize bytes and no ".tmp" file is left.
  EXPECT_EQ(std::filesystem::file_size(file_), kVirtualMemorySize);
  EXPECT_FALSE(std::filesystem::exists(file_.string() + ".tmp"));
  VirtualMouse::Config config;
  config.memoryFile = file_;
  // The mouse is built without a backend and reads the file directly. It gets the committed 0x53
  // in cell 0x19 and profile 3, while the uncommitted write to 0x01 is lost.
  VirtualMouse again(config);
  EXPECT_EQ(again.Peek(0x19), 0x53);
  EXPECT_EQ(again.Peek(0x01), 0x00);
  EXPECT_EQ(again.Running().profile, 3);
}

// Each case replaces the file with a wrong size or a folder. Every one yields exactly the factory
// image, and SIZE_MAX marks the folder case.
TEST_F(VirtualMouseFile, BadFilesMeanAFactoryFreshMouse) {
  struct Case {
    const char* what;
    size_t size;  // bytes written; SIZE_MAX: make it a folder
  };
  const Case cases[] = {{"empty", 0}, {"short", 100}, {"one byte short", kVirtualMemorySize - 1},
                        {"too long", kVirtualMemorySize + 1}, {"a folder", SIZE_MAX}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(file_);
    if (c.size == SIZE_MAX) {
      std::filesystem::create_directories(file_);
    } else {
      std::ofstream out(file_, std::ios::binary);
      std::vector<char> junk(c.size, '\x5A');
      out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    VirtualMouse::Config config;
    config.memoryFile = file_;
    VirtualMouse mouse(config);
    EXPECT_EQ(mouse.Memory(), VirtualMouse::FactoryMemory()) << c.what;
  }
  // The right size is taken as stored, except the fixed identification cells.
  std::filesystem::remove_all(file_);
  {
    // A file of exactly the memory size is taken as stored, except that 0xEE and 0xEF keep their
    // factory values.
    std::ofstream out(file_, std::ios::binary);
    std::vector<char> junk(kVirtualMemorySize, '\x5A');
    out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  VirtualMouse::Config config;
  config.memoryFile = file_;
  VirtualMouse mouse(config);
  EXPECT_EQ(mouse.Peek(0x100), 0x5A);
  EXPECT_EQ(mouse.Peek(0xEE), 0x6D);
  EXPECT_EQ(mouse.Peek(0xEF), 0x26);
  EXPECT_EQ(mouse.Running().profile, 0) << "0x5A names no valid profile";
}

// Mice are listed in the order added. The Mouse class shows one command path per mouse, and the
// HID class shows a command HID path and then a block path for each.
TEST(VirtualBackend, ListsInterfacesByClassWithTheirCapsAndStrings) {
  VirtualHidBackend backend;
  VirtualMouse::Config second;
  second.identity.version = 0xD001;
  second.identity.product.reset();
  backend.AddMouse();
  backend.AddMouse(second);
  VirtualInterfaceSpec keyboard;
  keyboard.cls = InterfaceClass::Keyboard;
  keyboard.path = u"\\\\?\\hid#vid_1234&pid_0001#kbd";
  backend.AddInterface(keyboard);

  // Stops at the first entry that is not Ok, whether that is the end or a failure.
  auto list = [&](InterfaceClass cls, size_t bytes) {
    std::vector<std::u16string> paths;
    EXPECT_TRUE(backend.BeginEnumeration(cls));
    for (int i = 0;; ++i) {
      HidEnumEntry e = backend.EnumerateAt(i, bytes);
      if (e.status != HidEnumEntry::Status::Ok) break;
      paths.push_back(e.path);
    }
    backend.EndEnumeration();
    return paths;
  };
  EXPECT_EQ(list(InterfaceClass::Mouse, 1024),
            (std::vector<std::u16string>{backend.CommandPath(0), backend.CommandPath(1)}));
  EXPECT_EQ(list(InterfaceClass::Hid, 1024),
            (std::vector<std::u16string>{backend.CommandHidPath(0), backend.BlockPath(0), backend.CommandHidPath(1),
                                         backend.BlockPath(1)}));
  EXPECT_EQ(list(InterfaceClass::Keyboard, 1024), (std::vector<std::u16string>{keyboard.path}));
  EXPECT_NE(backend.CommandPath(0), backend.CommandPath(1));
  // A detail buffer too small for the path fails that interface.
  ASSERT_TRUE(backend.BeginEnumeration(InterfaceClass::Mouse));
  // The detail buffer needs 4 bytes plus the UTF-16 path with its terminator. For a 40-character
  // path, 86 bytes pass and 84 fail.
  EXPECT_EQ(backend.EnumerateAt(0, 4 + 2 * backend.CommandPath(0).size()).status, HidEnumEntry::Status::DetailFailed);
  EXPECT_EQ(backend.EnumerateAt(0, 4 + 2 * (backend.CommandPath(0).size() + 1)).status, HidEnumEntry::Status::Ok);
  backend.EndEnumeration();

  // The second mouse's identity sets version 0xD001 and clears the product string, so the product
  // string query fails.
  HidHandle block = backend.Open(backend.BlockPath(1), false);
  ASSERT_NE(block, kNoHandle);
  HidCaps caps;
  ASSERT_TRUE(backend.GetCaps(block, caps));
  EXPECT_EQ(caps.usagePage, 0x0008);
  EXPECT_EQ(caps.usage, 0x004B);
  HidAttributes attr;
  ASSERT_TRUE(backend.GetAttributes(block, attr));
  EXPECT_EQ(attr.vendorId, 0x264A);
  EXPECT_EQ(attr.productId, 0x1002);
  EXPECT_EQ(attr.version, 0xD001);
  char16_t text[64];
  // String buffer sizes are in bytes, as sizeof text shows.
  EXPECT_FALSE(backend.GetProductString(block, text, sizeof text));
  ASSERT_TRUE(backend.GetManufacturerString(block, text, sizeof text));
  EXPECT_EQ(std::u16string(text), u"Zentra");
  // A buffer too small gets the string cut, without a terminator.
  char16_t small[4] = {u'x', u'x', u'x', u'x'};
  // 6 bytes hold three characters, so the first three are copied and the fourth stays 'x', with no
  // terminator.
  ASSERT_TRUE(backend.GetManufacturerString(block, small, 6));
  EXPECT_EQ(std::u16string(small, 4), u"Zenx");
  backend.Close(block);

  // The command interface reports usage page 0x0001 and usage 0x0002, the standard generic desktop
  // mouse usage.
  HidHandle command = backend.Open(backend.CommandPath(0), false);
  ASSERT_TRUE(backend.GetCaps(command, caps));
  EXPECT_EQ(caps.usagePage, 0x0001);
  EXPECT_EQ(caps.usage, 0x0002);
  backend.Close(command);

  // Either an enumeration failure or unloaded libraries makes BeginEnumeration fail.
  backend.SetEnumerationFails(true);
  EXPECT_FALSE(backend.BeginEnumeration(InterfaceClass::Mouse));
  backend.SetEnumerationFails(false);
  backend.SetLibrariesLoaded(false);
  EXPECT_FALSE(backend.LibrariesLoaded());
  EXPECT_FALSE(backend.BeginEnumeration(InterfaceClass::Mouse));
}

// No mouse is added, so the only interfaces are these three extras.
TEST(VirtualBackend, ExtraInterfacesFailAsConfigured) {
  VirtualHidBackend backend;
  VirtualInterfaceSpec locked;
  locked.path = u"locked";
  locked.openable = false;
  VirtualInterfaceSpec mute;
  mute.path = u"mute";
  mute.attributesReadable = false;
  VirtualInterfaceSpec broken;
  broken.path = u"broken";
  broken.enumerationFails = true;
  backend.AddInterface(locked);
  backend.AddInterface(mute);
  backend.AddInterface(broken);
  // Open fails both for an interface marked unopenable and for an unknown path.
  EXPECT_EQ(backend.Open(u"locked", false), kNoHandle);
  EXPECT_EQ(backend.Open(u"nowhere", false), kNoHandle);
  // The interface opens, but GetAttributes fails and so does a feature transfer, because no device
  // stands behind an extra interface.
  HidHandle h = backend.Open(u"mute", false);
  ASSERT_NE(h, kNoHandle);
  HidAttributes attr;
  EXPECT_FALSE(backend.GetAttributes(h, attr));
  uint8_t report[9] = {};
  EXPECT_FALSE(backend.SetFeature(h, report, sizeof report)) << "no device behind an extra interface";
  backend.Close(h);
  // The three specs are listed in the Mouse class in order, so index 2, the broken one, gives
  // EnumFailed and index 3 is past the end.
  ASSERT_TRUE(backend.BeginEnumeration(InterfaceClass::Mouse));
  EXPECT_EQ(backend.EnumerateAt(2, 1024).status, HidEnumEntry::Status::EnumFailed);
  EXPECT_EQ(backend.EnumerateAt(3, 1024).status, HidEnumEntry::Status::NoMoreItems);
  backend.EndEnumeration();
}

}  // namespace
}  // namespace pelmo
