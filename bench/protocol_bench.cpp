// Cost of the device memory protocol on the two kinds of connection, measured
// against the virtual mouse with a FakeClock: feature-report transfers and
// protocol milliseconds (every pause and wait of the protocol), plus the fixed
// steps the main window adds around the fallback's stepwise transfers (the
// 40 ms after "prepare" and one 10 ms timer tick per step).
//
// The virtual mouse answers every command at the first poll here; a device
// that keeps answering busy costs 50 ms per extra poll on the fallback
// connection and nothing on the primary one (see the protocol tests).

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/connect.h"
#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

constexpr int kProfile = 1;
constexpr int kMacroSlot = 7;
constexpr uint32_t kTimerTickMs = 10;
constexpr uint32_t kPrepareWaitMs = 40;

struct Bench {
  Bench(uint16_t version, int busyPolls) : version(version), client(hid), trevi(hid, clock) {
    VirtualMouse::Config config;
    config.identity.version = version;
    config.busyPolls = busyPolls;
    mouse = hid.AddMouse(config);
  }
  // The application's own sequence: the device table, then the connection.
  bool Connect() {
    const MouseSearch search = FindMice(client);
    return search.found && ConnectMouse(client, trevi, 0, search.fallback) == ConnectStep::kConnected;
  }

  uint16_t version;
  VirtualHidBackend hid;
  std::shared_ptr<VirtualMouse> mouse;
  FakeClock clock;
  CHidClient client;
  CIcTrevi trevi;
  // Milliseconds the main window itself waits (prepare pause, timer ticks).
  uint64_t windowMs = 0;
  void WindowWait(uint32_t ms) {
    clock.SleepMs(ms);
    windowMs += ms;
  }
};

struct Row {
  std::string name;
  size_t transfers = 0;
  size_t blockTransfers = 0;
  uint64_t protocolMs = 0;
  uint64_t windowMs = 0;
  bool ok = false;
};

// Runs one operation on a freshly connected mouse after an untimed setup.
Row Measure(const char* name, uint16_t version, int busy, const std::function<bool(Bench&)>& setup,
            const std::function<bool(Bench&)>& op) {
  Row row;
  row.name = name;
  Bench b(version, busy);
  if (!b.Connect() || !setup(b)) return row;
  const size_t traceBefore = b.mouse->TraceSize();
  const uint64_t before = b.clock.NowMs();
  b.windowMs = 0;
  row.ok = op(b);
  const std::vector<VirtualTransfer> trace = b.mouse->Trace();
  row.transfers = trace.size() - traceBefore;
  for (size_t i = traceBefore; i < trace.size(); ++i)
    if (trace[i].iface == VirtualInterface::Block) ++row.blockTransfers;
  row.windowMs = b.windowMs;
  row.protocolMs = b.clock.NowMs() - before - b.windowMs;
  return row;
}

// ---- Edits shared by both connections ----

bool EditProfile(Bench& b) {
  const int base = ProfileBase(kProfile);
  b.trevi.SetCell(base + kOffPowerDelay, 0x08);
  // The name as the main window stores it: length byte, then UTF-16LE.
  const std::u16string name = u"Sniper";
  b.trevi.SetCell(base + kOffNameLength, static_cast<int>(2 * name.size()));
  for (size_t i = 0; i < name.size(); ++i) {
    b.trevi.SetCell(base + kOffName + static_cast<int>(2 * i), name[i] & 0xFF);
    b.trevi.SetCell(base + kOffName + static_cast<int>(2 * i + 1), name[i] >> 8);
  }
  return true;
}

std::array<uint8_t, 256> MacroBlock() {
  std::array<uint8_t, 256> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0x30 + i * 3);
  return block;
}

// ---- The fallback connection's stepwise transfers ----

bool Bracket(Bench& b, uint8_t which) {
  for (int i = 0; i < 10; ++i)
    if (b.trevi.SendControl(kCtlBracket, which, 0)) return true;
  return false;
}

bool Prepare(Bench& b) {
  if (!b.trevi.SendControl(kCtlPrepare, 0, 0)) return false;
  b.WindowWait(kPrepareWaitMs);
  return true;
}

// Loading a profile: bracket, prepare, 32 four-byte reads on timer ticks.
bool LoadProfileStepwise(Bench& b) {
  if (!Bracket(b, kBracketBegin) || !Prepare(b)) return false;
  const int base = ProfileBase(kProfile);
  for (int a = base; a < base + kProfileBlockSize; a += 4) {
    if (a != base) b.WindowWait(kTimerTickMs);
    std::array<uint8_t, 4> v{};
    if (!b.trevi.ReadDword(a, v)) return false;
    for (int i = 0; i < 4; ++i) b.trevi.StoreRead(a + i, v[static_cast<size_t>(i)]);
  }
  return Bracket(b, kBracketEnd) && b.trevi.IsProfileLoaded(kProfile);
}

// Saving: every four-byte group holding a dirty cell, once; fewer than 20
// go out inline with 10 ms between them, more on timer ticks after
// "prepare". The commit that follows is measured on its own.
bool SaveStepwise(Bench& b, int first, int last) {
  std::set<int> groups;
  for (int a = first; a < last; ++a)
    if (b.trevi.Cell(a).dirty) groups.insert(a & ~3);
  if (!Bracket(b, kBracketBegin)) return false;
  const bool onTimer = groups.size() >= 20;
  if (onTimer && !Prepare(b)) return false;
  bool firstGroup = true;
  for (int g : groups) {
    if (onTimer && !firstGroup) b.WindowWait(kTimerTickMs);
    if (!b.trevi.FlushCellDword(g)) return false;
    if (!onTimer) b.WindowWait(kTimerTickMs);
    firstGroup = false;
  }
  return Bracket(b, kBracketEnd);
}

// Reading macro cells one by one, one per timer tick, after "prepare".
bool ReadMacroCells(Bench& b) {
  if (!Prepare(b)) return false;
  for (int i = 0; i < kMacroBlockSize; ++i) {
    b.WindowWait(kTimerTickMs);
    const int a = MacroCellAddress(kProfile, kMacroSlot, i);
    uint8_t v = 0;
    if (!b.trevi.ReadByte(a, v)) return false;
    b.trevi.StoreRead(a, v);
  }
  return true;
}

bool StoreMacroCells(Bench& b) {
  const auto block = MacroBlock();
  for (int i = 0; i < kMacroBlockSize; ++i)
    b.trevi.SetCell(MacroCellAddress(kProfile, kMacroSlot, i), block[static_cast<size_t>(i)]);
  return true;
}

bool Nothing(Bench&) { return true; }

std::vector<Row> PrimaryRows(int busy) {
  const uint16_t v = kKindPrimary;
  const int base = ProfileBase(kProfile);
  const int block = MacroBlockNumber(kProfile, kMacroSlot);
  return {
      Measure("read one profile (reports 5 and 6)", v, busy, Nothing,
              [](Bench& b) { return b.trevi.ReadProfileBlock(kProfile) && b.trevi.IsProfileLoaded(kProfile); }),
      Measure("write settings and name (reports 5 and 6)", v, busy,
              [](Bench& b) { return b.trevi.ReadProfileBlock(kProfile) && EditProfile(b); },
              [](Bench& b) { return b.trevi.WriteProfileBlock(kProfile, std::u16string(u"Sniper")); }),
      Measure("read one macro block (report 4)", v, busy, Nothing,
              [=](Bench& b) {
                std::array<uint8_t, 256> out{};
                return b.trevi.ReadMacroBlock(block, out);
              }),
      Measure("write one macro block (report 4)", v, busy, Nothing,
              [=](Bench& b) { return b.trevi.WriteMacroBlock(block, MacroBlock()); }),
      Measure("flush one dirty cell (one-byte write)", v, busy,
              [=](Bench& b) { return b.trevi.ReadProfileBlock(kProfile) && b.trevi.SetCell(base + kOffPowerLevel, 0x36); },
              [=](Bench& b) { return b.trevi.FlushCellByte(base + kOffPowerLevel, 0x36); }),
      Measure("flush one dirty cell (four-byte write)", v, busy,
              [=](Bench& b) { return b.trevi.ReadProfileBlock(kProfile) && b.trevi.SetCell(base + kOffPowerLevel, 0x36); },
              [=](Bench& b) { return b.trevi.FlushCellDword((base + kOffPowerLevel) & ~3); }),
      Measure("commit", v, busy, Nothing, [](Bench& b) { return b.trevi.SendCommit(); }),
  };
}

std::vector<Row> FallbackRows(int busy) {
  const uint16_t v = kKindFallback;
  const int base = ProfileBase(kProfile);
  const int macroFirst = MacroCellAddress(kProfile, kMacroSlot, 0);
  return {
      Measure("read one profile (32 four-byte reads)", v, busy, Nothing, LoadProfileStepwise),
      Measure("write settings and name (dirty groups)", v, busy,
              [](Bench& b) { return LoadProfileStepwise(b) && EditProfile(b); },
              [=](Bench& b) { return SaveStepwise(b, base, base + kProfileBlockSize); }),
      Measure("read one macro block (256 one-byte reads)", v, busy, Nothing, ReadMacroCells),
      Measure("write one macro block (64 four-byte writes)", v, busy, StoreMacroCells,
              [=](Bench& b) { return SaveStepwise(b, macroFirst, macroFirst + kMacroBlockSize); }),
      Measure("flush one dirty cell (one-byte write)", v, busy,
              [=](Bench& b) { return LoadProfileStepwise(b) && b.trevi.SetCell(base + kOffPowerLevel, 0x36); },
              [=](Bench& b) { return b.trevi.FlushCellByte(base + kOffPowerLevel, 0x36); }),
      Measure("flush one dirty cell (four-byte write)", v, busy,
              [=](Bench& b) { return LoadProfileStepwise(b) && b.trevi.SetCell(base + kOffPowerLevel, 0x36); },
              [=](Bench& b) { return b.trevi.FlushCellDword((base + kOffPowerLevel) & ~3); }),
      Measure("commit", v, busy, Nothing, [](Bench& b) { return b.trevi.SendCommit(); }),
  };
}

bool Print(const char* title, const std::vector<Row>& rows) {
  std::printf("\n%s\n", title);
  std::printf("  %-46s %9s %7s %11s %11s %9s\n", "operation", "transfers", "(block)", "protocol ms", "window ms",
              "total ms");
  bool allOk = true;
  for (const Row& r : rows) {
    std::printf("  %-46s %9zu %7zu %11llu %11llu %9llu%s\n", r.name.c_str(), r.transfers, r.blockTransfers,
                static_cast<unsigned long long>(r.protocolMs), static_cast<unsigned long long>(r.windowMs),
                static_cast<unsigned long long>(r.protocolMs + r.windowMs), r.ok ? "" : "  FAILED");
    allOk = allOk && r.ok;
  }
  return allOk;
}

// Wall time of one command transfer: every HID call runs on a pooled worker
// the caller waits for, so this is the price of that hand-over plus the
// virtual mouse's own work (a real mouse adds its USB round trip).
void PrintTransferCost() {
  Bench b(kKindPrimary, 0);
  if (!b.Connect()) return;
  constexpr int kReads = 2000;
  const size_t before = b.mouse->TraceSize();
  const auto start = std::chrono::steady_clock::now();
  uint8_t v = 0;
  for (int i = 0; i < kReads; ++i) b.trevi.ReadByte(kCellActiveProfile, v);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const size_t transfers = b.mouse->TraceSize() - before;
  std::printf("\nWall time per command transfer (%zu transfers): %.1f us\n", transfers,
              transfers ? static_cast<double>(us.count()) / static_cast<double>(transfers) : 0.0);
}

}  // namespace
}  // namespace pelmo

int main() {
  const int busy = 0;
  std::printf("Device memory protocol against the virtual mouse (answers at the first poll).\n");
  std::printf("transfers: feature reports sent or read; protocol ms: pauses and waits of the protocol;\n"
              "window ms: the main window's own steps (40 ms after prepare, 10 ms timer ticks).\n");
  const bool primaryOk = pelmo::Print("Primary connection (0x2601)", pelmo::PrimaryRows(busy));
  const bool fallbackOk = pelmo::Print("Fallback connection (0xD001)", pelmo::FallbackRows(busy));
  pelmo::PrintTransferCost();
  if (!primaryOk || !fallbackOk) {
    std::printf("\nSome operations failed.\n");
    return 1;
  }
  return 0;
}
