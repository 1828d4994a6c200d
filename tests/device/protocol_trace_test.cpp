// The protocol's pauses, retries and order, pinned as one recorded sequence:
// every feature report (interface, direction, first bytes) and every pause,
// in the order they happen, for the operations of a connection, a profile
// read and save, macro blocks, the status query and the commit, on both
// pacings. Changing one pause, count or order anywhere changes this trace.

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "device/connect.h"
#include "device/ic_trevi.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

// Wraps the simulated mouse and a fake clock so that every feature report and every sleep is
// appended as a text line to one shared Trace. A fixed series of device operations is then
// replayed, and the whole transcript is compared with a literal. TraceRig wires VirtualHidBackend
// through TracingBackend into both CHidClient and CIcTrevi, and TracingClock into CIcTrevi.
// RecordProtocol runs each operation through a step that drains the Trace under a heading line, so
// every line lands under the operation that produced it. The two tests differ only in the mouse's
// identity version and their expected text.
class Trace {
 public:
  void Add(std::string line) {
    // The lock keeps Add and Take from interleaving, so each line ends up in exactly one batch.
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Hands over the collected lines and leaves the list empty for the next step.
    return std::exchange(lines_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Only SleepMs is traced; NowMs and WaitFor pass straight to the FakeClock and leave no line, so
// waits done through WaitFor never show in the expected text.
class TracingClock final : public Clock {
 public:
  explicit TracingClock(Trace& trace) : trace_(trace) {}
  void SleepMs(uint32_t ms) override {
    trace_.Add("sleep " + std::to_string(ms));
    inner_.SleepMs(ms);
  }
  uint64_t NowMs() override { return inner_.NowMs(); }
  bool WaitFor(DoneSignal& done, uint32_t timeoutMs) override { return inner_.WaitFor(done, timeoutMs); }

 private:
  Trace& trace_;
  FakeClock inner_;
};

// Formats a label followed by count bytes as space-separated, two-digit upper-case hex; for
// example, label set with bytes DF EE 00 00 gives set DF EE 00 00.
std::string Bytes(const char* what, const uint8_t* bytes, size_t count) {
  std::string line = what;
  // Room for a space, two hex digits and the terminating NUL.
  char hex[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    line += hex;
  }
  return line;
}

// The virtual mouse, with its feature reports written into the trace: the
// command interface's requests by their bytes 1..4, block reports by header.
class TracingBackend final : public HidBackend {
 public:
  TracingBackend(VirtualHidBackend& inner, Trace& trace) : inner_(inner), trace_(trace) {}
  bool LibrariesLoaded() const override { return inner_.LibrariesLoaded(); }
  bool BeginEnumeration(InterfaceClass cls) override { return inner_.BeginEnumeration(cls); }
  HidEnumEntry EnumerateAt(int index, size_t bytes) override { return inner_.EnumerateAt(index, bytes); }
  void EndEnumeration() override { inner_.EndEnumeration(); }
  HidHandle Open(const std::u16string& path, bool write) override { return inner_.Open(path, write); }
  void Close(HidHandle handle) override { inner_.Close(handle); }
  bool GetAttributes(HidHandle h, HidAttributes& out) override { return inner_.GetAttributes(h, out); }
  bool GetProductString(HidHandle h, char16_t* b, size_t n) override { return inner_.GetProductString(h, b, n); }
  bool GetManufacturerString(HidHandle h, char16_t* b, size_t n) override {
    return inner_.GetManufacturerString(h, b, n);
  }
  bool GetCaps(HidHandle h, HidCaps& out) override { return inner_.GetCaps(h, out); }
  // Logs before forwarding, so a send that fails still appears, as the three identical prepare
  // lines show.
  bool SetFeature(HidHandle h, const uint8_t* report, size_t length) override {
    // A report of kCommandReportLength is labelled set and any other length set block. A 9-byte
    // report is printed from its second byte, and only four bytes are shown.
    trace_.Add(Bytes(length == kCommandReportLength ? "set" : "set block", report + (length == 9 ? 1 : 0), 4));
    return inner_.SetFeature(h, report, length);
  }
  bool GetFeature(HidHandle h, uint8_t* report, size_t length) override {
    // Logged after the call so the answer's bytes appear, whether or not the read succeeded.
    const bool ok = inner_.GetFeature(h, report, length);
    trace_.Add(Bytes(length == kCommandReportLength ? "get" : "get block", report + (length == 9 ? 1 : 0), 4));
    return ok;
  }
  uintptr_t RegisterNotify(uintptr_t window, InterfaceClass cls) override { return inner_.RegisterNotify(window, cls); }
  bool UnregisterNotify(uintptr_t registration) override { return inner_.UnregisterNotify(registration); }

 private:
  VirtualHidBackend& inner_;
  Trace& trace_;
};

struct TraceRig {
  // trace and sim are declared first because the clock and backend hold references to them; the
  // mouse is added afterwards with the given version in its identity.
  explicit TraceRig(uint16_t version) : clock(trace), hid(sim, trace), client(hid), trevi(hid, clock) {
    VirtualMouse::Config config;
    config.identity.version = version;
    mouse = sim.AddMouse(config);
  }
  Trace trace;
  VirtualHidBackend sim;
  std::shared_ptr<VirtualMouse> mouse;
  TracingClock clock;
  TracingBackend hid;
  CHidClient client;
  CIcTrevi trevi;
};

// Returns every step's heading and lines in order; a failing step is reported by EXPECT_TRUE, but
// recording goes on.
std::vector<std::string> RecordProtocol(uint16_t version) {
  TraceRig r(version);
  const MouseSearch search = FindMice(r.client);
  EXPECT_TRUE(search.found);
  // Drops the lines produced while searching, so the transcript starts at connect.
  r.trace.Take();
  std::vector<std::string> all;
  // Pushes a heading with the step's name, then drains everything the step logged beneath it.
  auto step = [&](const char* name, bool ok) {
    EXPECT_TRUE(ok) << name;
    all.push_back(std::string("== ") + name);
    for (std::string& line : r.trace.Take()) all.push_back(std::move(line));
  };
  step("connect", ConnectMouse(r.client, r.trevi, 0, search.fallback) == ConnectStep::kConnected);
  uint8_t v = 0;
  r.mouse->InjectBusy(2);  // two busy answers first: the polls and their pauses show
  step("read byte, busy twice", r.trevi.ReadByte(kCellActiveProfile, v));
  std::array<uint8_t, 4> four{};
  step("read dword", r.trevi.ReadDword(ProfileBase(0), four));
  step("read profile", r.trevi.ReadProfileBlock(0));
  r.trevi.SetCell(ProfileBase(0) + kOffPowerDelay, 0x02);
  step("write profile and name", r.trevi.WriteProfileBlock(0, std::u16string(u"Ab")));
  r.trevi.SetCell(ProfileBase(0) + kOffPowerLevel, 0x33);
  // The flush sends 33 from the cell just set; the address bytes 50 01 read as 0x150, which is
  // profile 0's base 0x100 plus the offset 0x50.
  step("flush dword", r.trevi.FlushCellDword(ProfileBase(0) + kOffPowerLevel));
  r.mouse->InjectBusy(1);
  // v ^ 1 flips the lowest bit of the value just read: the trace sends 51, so the read gave 0x50,
  // which the memory map decodes as profile 0.
  step("flush byte, busy once", r.trevi.FlushCellByte(kCellActiveProfile, static_cast<uint8_t>(v ^ 1)));
  std::array<uint8_t, 256> block{};
  step("read macro block", r.trevi.ReadMacroBlock(3, block));
  step("write macro block", r.trevi.WriteMacroBlock(3, block));
  step("prepare", r.trevi.SendControl(kCtlPrepare, 0, 0));
  // The next two command-interface sends fail. The trace shows each failure followed by two 120 ms
  // pauses before the same request goes out again, three sends in all.
  r.mouse->FailNext(VirtualOp::SetFeature, 2, VirtualInterface::Command);
  step("prepare, two failed sends", r.trevi.SendControl(kCtlPrepare, 0, 0));
  // One busy block answer (B1) is followed by a 176 ms pause and a second read.
  r.mouse->InjectBlockBusy(1);
  step("read macro block, busy once", r.trevi.ReadMacroBlock(3, block));
  DeviceStatus status;
  step("status", r.trevi.ReadStatus(status));
  // In both pacings the commit is followed by a 100 ms pause.
  step("commit", r.trevi.SendCommit());
  return all;
}

// Ends every line with a newline; the tests prepend one more so the raw literal can start on the
// line after its opening delimiter.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// With version 0x2601, answers are read right after each request. Pauses appear only after the
// busy flush answer, failed sends, the busy block answer, the status request and the commit.
TEST(ProtocolTrace, PrimaryPacing) {
  EXPECT_EQ("\n" + Joined(RecordProtocol(0x2601)), R"(
== connect
set DF EE 00 00
get B0 C0 EE 00
set DF EE 00 00
get B0 C0 EE 00
set DF EF 00 00
get B0 C0 EF 00
set DF EF 00 00
get B0 C0 EF 00
== read byte, busy twice
set DF 19 00 00
get B1 00 00 00
get B1 00 00 00
get B0 C0 19 00
== read dword
set DD 00 01 00
get B0 C0 00 01
== read profile
set C4 0C 00 00
get block B0 05 00 59
set C4 0C 00 02
get block B0 06 00 C9
== write profile and name
set C4 0C 00 01
set block 05 00 00 67
set C4 0C 00 03
set block 06 00 00 59
== flush dword
set DC 50 01 33
get B0 50 01 33
== flush byte, busy once
set DE 19 00 51
get B1 00 00 00
sleep 50
get B0 C1 19 00
== read macro block
set C4 0B 03 00
get block B0 04 03 00
== write macro block
set C4 0B 03 01
set block 04 01 03 00
== prepare
set C4 02 00 00
== prepare, two failed sends
set C4 02 00 00
sleep 120
sleep 120
set C4 02 00 00
sleep 120
sleep 120
set C4 02 00 00
== read macro block, busy once
set C4 0B 03 00
get block B1 04 00 00
sleep 176
get block B0 04 03 00
== status
set C4 11 00 00
sleep 50
get B0 C4 01 00
== commit
set C4 00 00 00
sleep 100
)");
}

// With version 0xD001, the reports are the same, but a 50 ms pause follows every request that gets
// an answer or a block, each busy answer, and the first profile block read. Prepare, status and
// commit pace as in the primary trace.
TEST(ProtocolTrace, FallbackPacing) {
  EXPECT_EQ("\n" + Joined(RecordProtocol(0xD001)), R"(
== connect
set DF EE 00 00
sleep 50
get B0 C0 EE 00
set DF EE 00 00
sleep 50
get B0 C0 EE 00
set DF EF 00 00
sleep 50
get B0 C0 EF 00
set DF EF 00 00
sleep 50
get B0 C0 EF 00
== read byte, busy twice
set DF 19 00 00
sleep 50
get B1 00 00 00
sleep 50
get B1 00 00 00
sleep 50
get B0 C0 19 00
== read dword
set DD 00 01 00
sleep 50
get B0 C0 00 01
== read profile
set C4 0C 00 00
sleep 50
get block B0 05 00 59
sleep 50
set C4 0C 00 02
sleep 50
get block B0 06 00 C9
== write profile and name
set C4 0C 00 01
sleep 50
set block 05 00 00 67
set C4 0C 00 03
sleep 50
set block 06 00 00 59
== flush dword
set DC 50 01 33
sleep 50
get B0 50 01 33
== flush byte, busy once
set DE 19 00 51
sleep 50
get B1 00 00 00
sleep 50
get B0 C1 19 00
== read macro block
set C4 0B 03 00
sleep 50
get block B0 04 03 00
== write macro block
set C4 0B 03 01
sleep 50
set block 04 01 03 00
== prepare
set C4 02 00 00
== prepare, two failed sends
set C4 02 00 00
sleep 120
sleep 120
set C4 02 00 00
sleep 120
sleep 120
set C4 02 00 00
== read macro block, busy once
set C4 0B 03 00
sleep 50
get block B1 04 00 00
sleep 176
get block B0 04 03 00
== status
set C4 11 00 00
sleep 50
get B0 C4 01 00
== commit
set C4 00 00 00
sleep 100
)");
}

}  // namespace
}  // namespace pelmo
