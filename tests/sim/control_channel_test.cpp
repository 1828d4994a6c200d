// The control channel's requests, answers and their effect on a virtual
// backend, without a transport: the client talks to ExecuteControlRequest
// directly.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "sim/control_channel.h"

namespace pelmo {
namespace {

// Each line must parse, and formatting the parse and parsing that again must give a request that
// formats to the same text. This proves formatting keeps every field the parser reads, though not
// that the text matches the input. "PEEK 0 0 16384" is the widest range and ends exactly at
// 0x4000, and "PEEK 0 0x3FFF 1" is the last single byte.
TEST(ControlRequestParse, AcceptsEachCommandAndRoundTrips) {
  const char* good[] = {
      "MICE", "PLUGGED 0", "UNPLUG 1", "REPLUG 0", "REPLUG 0 KEEP", "REPLUG 0 POWERLOSS",
      "PEEK 0 0x19 1", "PEEK 0 0 16384", "PEEKC 0 0x3FFF 1", "POKE 1 0x100 00FFa5",
      "COMMITS 0", "PROFILE 0", "POWERCYCLE 0", "TRACECOUNT 0", "TRACE 0", "TRACE 0 CLEAR",
      "CLEARTRACE 0", "BUSY 0 3", "BUSYPOLLS 0 0", "NOANSWER 0 2",
      "HANG 0 C", "HANG 1 B", "RELEASE 0",
  };
  for (const char* line : good) {
    const auto request = ParseControlRequest(line);
    ASSERT_TRUE(request.has_value()) << line;
    const auto again = ParseControlRequest(FormatControlRequest(*request));
    ASSERT_TRUE(again.has_value()) << line;
    EXPECT_EQ(FormatControlRequest(*again), FormatControlRequest(*request)) << line;
  }
  // POKE data is read two hex digits per byte, in order and in either case, so "00FFa5" gives
  // 0x00, 0xFF and 0xA5.
  const auto poke = ParseControlRequest("POKE 1 0x100 00FFa5");
  EXPECT_EQ(poke->mouse, 1);
  EXPECT_EQ(poke->address, 0x100u);
  EXPECT_EQ(poke->bytes, (std::vector<uint8_t>{0x00, 0xFF, 0xA5}));
  // A REPLUG with no mode counts as power loss, and only KEEP turns it off.
  EXPECT_FALSE(ParseControlRequest("REPLUG 0 KEEP")->powerLoss);
  EXPECT_TRUE(ParseControlRequest("REPLUG 0")->powerLoss);
}

// Refused forms include lower-case commands, missing or extra arguments, doubled or trailing
// spaces and mouse numbers -1 and 8. Also refused: ranges that run past 0x3FFF (0x3FFF plus 2
// bytes would end at 0x4001), a zero length, an address above 32 bits (4294967297), odd-length or
// non-hex POKE data, a BUSY count over 1000000, and hang letters other than upper-case C or B.
TEST(ControlRequestParse, RefusesMalformedAndOutOfRange) {
  const char* bad[] = {
      "", "mice", "MICE 0", "UNKNOWN 0", "UNPLUG", "UNPLUG 0 1", "UNPLUG -1", "UNPLUG 8",
      "UNPLUG x", "UNPLUG  0", "UNPLUG 0 ", "REPLUG 0 SOMETIMES",
      "PEEK 0 0x4000 1", "PEEK 0 0x3FFF 2", "PEEK 0 0 0", "PEEK 0 0 16385", "PEEK 0 0",
      "PEEK 0 0x 1", "PEEK 0 4294967297 1", "PEEK 0 0x1 1 1",
      "POKE 0 0x3FFF 0102", "POKE 0 0 ", "POKE 0 0 0", "POKE 0 0 0G", "POKE 0 0x10",
      "TRACE 0 NOW", "BUSY 0", "BUSY 0 -1", "BUSY 0 1000001",
      "HANG 0", "HANG 0 X", "HANG 0 c", "HANG 0 C B", "RELEASE 0 C",
  };
  for (const char* line : bad) EXPECT_FALSE(ParseControlRequest(line).has_value()) << '"' << line << '"';
  // One character past kControlRequestLimit is refused, whatever the line holds.
  EXPECT_FALSE(ParseControlRequest(std::string(kControlRequestLimit + 1, 'A')).has_value());
}

// The third entry carries 261 bytes and the second carries none, so both a long and an empty
// payload must survive the round trip.
TEST(ControlTrace, FormatAndParseKeepEveryField) {
  std::vector<VirtualTransfer> trace(3);
  trace[0] = {VirtualTransfer::Direction::Set, VirtualInterface::Command, 0x00, {0, 0xC4, 0x11}, true};
  trace[1] = {VirtualTransfer::Direction::Get, VirtualInterface::Block, 0x05, {}, false};
  trace[2] = {VirtualTransfer::Direction::Get, VirtualInterface::Command, 0xAB, std::vector<uint8_t>(261, 0xEE), true};
  const auto parsed = ParseTrace(FormatTrace(trace));
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*parsed)[i].direction, trace[i].direction);
    EXPECT_EQ((*parsed)[i].iface, trace[i].iface);
    EXPECT_EQ((*parsed)[i].reportId, trace[i].reportId);
    EXPECT_EQ((*parsed)[i].bytes, trace[i].bytes);
    EXPECT_EQ((*parsed)[i].ok, trace[i].ok);
  }
  // "0" is a valid empty trace, while an empty string is not. A count that disagrees with its
  // entries is refused, as is any entry with a wrong letter, an odd number of hex digits or a
  // wrong separator.
  EXPECT_EQ(ParseTrace("0")->size(), 0u);
  for (const char* bad : {"", "1", "2 SC1:00:00", "1 XC1:00:00", "1 SC1:0:00", "1 SC1:00:0", "1 SC2:00:",
                          "x", "1 SC1-00:00"})
    EXPECT_FALSE(ParseTrace(bad).has_value()) << bad;
}

// A backend with two mice, a registered window and the client wired straight
// to the request handler.
class ControlChannelTest : public ::testing::Test {
 protected:
  // The callback records the window and arrival flag of every notice. The registered window 0x1234
  // is the value the unplug test later expects in each notice, and the nonzero result is the
  // registration's success.
  void SetUp() override {
    backend.AddMouse();
    backend.AddMouse();
    backend.SetNotifyCallback([this](uintptr_t window, bool arrival, InterfaceClass, const std::u16string&) {
      notices.push_back({window, arrival});
    });
    ASSERT_NE(backend.RegisterNotify(0x1234, InterfaceClass::Mouse), 0u);
  }

  // One status query and its answer on a mouse's command interface.
  std::vector<std::array<uint8_t, 9>> QueryStatus(size_t mouse, int polls) {
    // The query goes out once, then the answer is polled as many times as asked. The answers keep
    // their order, so the tests can see busy answers come before the real one. Every set and get
    // must succeed.
    std::vector<std::array<uint8_t, 9>> answers;
    const HidHandle h = backend.Open(backend.CommandPath(mouse), true);
    const std::array<uint8_t, 9> query{0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(backend.SetFeature(h, query.data(), query.size()));
    for (int i = 0; i < polls; ++i) {
      std::array<uint8_t, 9> answer{};
      EXPECT_TRUE(backend.GetFeature(h, answer.data(), answer.size()));
      answers.push_back(answer);
    }
    backend.Close(h);
    return answers;
  }

  VirtualHidBackend backend;
  std::vector<std::pair<uintptr_t, bool>> notices;
  // The client's transport records each line in sent and runs it straight against backend. No pipe
  // lies between them, so answers come back in the same call.
  CVirtualMouseControl control{[this](const std::string& line) -> std::optional<std::string> {
    sent.push_back(line);
    return ExecuteControlRequest(backend, line);
  }};
  std::vector<std::string> sent;
};

// Unplugging mouse 1 must give only removal notices, all to 0x1234, and must leave mouse 0
// plugged. The replug's first notice must be an arrival.
TEST_F(ControlChannelTest, UnplugAndReplugReachRegisteredWindows) {
  EXPECT_EQ(control.MouseCount(), 2);
  EXPECT_EQ(control.Plugged(1), true);
  ASSERT_TRUE(control.Unplug(1));
  EXPECT_EQ(control.Plugged(1), false);
  EXPECT_EQ(control.Plugged(0), true);
  ASSERT_FALSE(notices.empty());
  for (const auto& [window, arrival] : notices) {
    EXPECT_EQ(window, 0x1234u);
    EXPECT_FALSE(arrival);
  }
  notices.clear();
  ASSERT_TRUE(control.Replug(1, false));
  EXPECT_EQ(control.Plugged(1), true);
  ASSERT_FALSE(notices.empty());
  EXPECT_TRUE(notices.front().second);

  // With two mice, index 2 is out of range, and the server's error text becomes lastError.
  EXPECT_FALSE(control.Unplug(2));
  EXPECT_EQ(control.lastError(), "ERR no such mouse");
}

TEST_F(ControlChannelTest, PeekPokeAndPowerLoss) {
  const auto mouse = backend.mouse(0);
  const auto before = control.Peek(0, 0x19, 1);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ((*before)[0], mouse->Peek(0x19));

  // 0x3FFE with two bytes touches the last two addresses, which is the widest poke allowed there.
  // One address later the poke is refused, as the end of the test shows.
  ASSERT_TRUE(control.Poke(0, 0x3FFE, {0x52, 0xA7}));
  EXPECT_EQ(mouse->Peek(0x3FFE), 0x52);
  EXPECT_EQ(mouse->Peek(0x3FFF), 0xA7);
  EXPECT_EQ(control.Peek(0, 0x3FFE, 2), (std::vector<uint8_t>{0x52, 0xA7}));
  // PeekCommitted reads the committed copy rather than the working memory, so it is compared with
  // CommittedMemory and not with the bytes just poked.
  EXPECT_EQ(control.PeekCommitted(0, 0x3FFE, 2),
            (std::vector<uint8_t>{mouse->CommittedMemory()[0x3FFE], mouse->CommittedMemory()[0x3FFF]}));
  EXPECT_EQ(control.Peek(1, 0x3FFE, 2), (std::vector<uint8_t>{backend.mouse(1)->Peek(0x3FFE),
                                                              backend.mouse(1)->Peek(0x3FFF)}))
      << "the other mouse is untouched";

  // An unplug and a replug without power loss keep the working memory; with
  // power loss it comes back from the committed copy.
  ASSERT_TRUE(control.Unplug(0));
  ASSERT_TRUE(control.Replug(0, false));
  EXPECT_EQ(mouse->Peek(0x3FFE), 0x52);
  ASSERT_TRUE(control.Unplug(0));
  ASSERT_TRUE(control.Replug(0, true));
  EXPECT_EQ(mouse->Peek(0x3FFE), mouse->CommittedMemory()[0x3FFE]);

  // A peek of kVirtualMemorySize from address 0 must return the whole working memory byte for
  // byte.
  const auto whole = control.Peek(0, 0, kVirtualMemorySize);
  ASSERT_TRUE(whole.has_value());
  const VirtualMemory memory = mouse->Memory();
  EXPECT_TRUE(std::equal(whole->begin(), whole->end(), memory.begin()));
  // Nothing in this test sends a commit, so the count stays 0.
  EXPECT_EQ(control.Commits(0), 0);
  EXPECT_EQ(control.RunningProfile(0), mouse->Running().profile);
  EXPECT_FALSE(control.Poke(0, 0x3FFF, {1, 2}));
}

TEST_F(ControlChannelTest, TraceReadsWhatTheMouseRecordedAndClears) {
  // One query with one poll records exactly two transfers on mouse 0, the set and the get, and
  // none on mouse 1.
  QueryStatus(0, 1);
  const auto recorded = backend.mouse(0)->Trace();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(control.TraceCount(0), 2u);
  EXPECT_EQ(control.TraceCount(1), 0u);

  // Passing true reads and clears in one request, as TRACE 0 CLEAR. The count then drops to 0.
  const auto trace = control.Trace(0, true);
  ASSERT_TRUE(trace.has_value());
  ASSERT_EQ(trace->size(), 2u);
  EXPECT_EQ((*trace)[0].direction, VirtualTransfer::Direction::Set);
  EXPECT_EQ((*trace)[0].bytes, recorded[0].bytes);
  EXPECT_EQ((*trace)[1].direction, VirtualTransfer::Direction::Get);
  EXPECT_EQ((*trace)[1].bytes, recorded[1].bytes);
  EXPECT_TRUE((*trace)[1].ok);
  EXPECT_EQ(control.TraceCount(0), 0u) << "TRACE CLEAR empties the trace";

  // CLEARTRACE empties a fresh trace without reading it.
  QueryStatus(0, 1);
  ASSERT_TRUE(control.ClearTrace(0));
  EXPECT_EQ(backend.mouse(0)->TraceSize(), 0u);
}

TEST_F(ControlChannelTest, InjectedBusyPollsAndLostCommands) {
  // InjectBusy(0, 2) makes the next two polls answer with 0xB1 in byte 1, and the third poll
  // brings the real answer.
  ASSERT_TRUE(control.InjectBusy(0, 2));
  auto answers = QueryStatus(0, 3);
  EXPECT_EQ(answers[0][1], 0xB1);
  EXPECT_EQ(answers[1][1], 0xB1);
  EXPECT_NE(answers[2][1], 0xB1) << "the real answer after the busy polls";

  // SetBusyPolls holds for every later query, so both rounds start with one busy poll. An injected
  // count, by contrast, is used up.
  ASSERT_TRUE(control.SetBusyPolls(1, 1));
  for (int round = 0; round < 2; ++round) {
    answers = QueryStatus(1, 2);
    EXPECT_EQ(answers[0][1], 0xB1) << round;
    EXPECT_NE(answers[1][1], 0xB1) << round;
  }

  // The lost command makes the next query's poll differ from a normal answer. The injection covers
  // one command only, so the query after that answers normally again.
  const auto normal = QueryStatus(0, 1)[0];
  ASSERT_TRUE(control.InjectNoAnswer(0, 1));
  EXPECT_NE(QueryStatus(0, 1)[0], normal) << "the lost command leaves no answer";
  EXPECT_EQ(QueryStatus(0, 1)[0], normal);
}

// HANG holds every feature-report call of one interface inside the call until
// RELEASE, which lets them return failing and ends the hang.
TEST_F(ControlChannelTest, HangHoldsCallsOfOneInterfaceUntilRelease) {
  // HANG's letter B selects the block interface, so C, used next, is the command interface.
  EXPECT_EQ(ParseControlRequest("HANG 1 B")->iface, VirtualInterface::Block);
  ASSERT_TRUE(control.Hang(0, VirtualInterface::Command));
  std::atomic<int> finished{0};
  std::atomic<bool> hungOk{true};
  // This thread's SetFeature should block inside the hung command interface. finished and hungOk
  // are atomics because the main thread reads them while it runs.
  std::thread caller([&] {
    const HidHandle h = backend.Open(backend.CommandPath(0), true);
    const std::array<uint8_t, 9> query{0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0};
    hungOk = backend.SetFeature(h, query.data(), query.size());
    backend.Close(h);
    finished = 1;
  });
  // Waits at most 5 seconds, checking every millisecond, for the call to be held. Without the
  // wait, the checks below could run before the thread reaches the mouse.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (backend.mouse(0)->hungCalls() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(backend.mouse(0)->hungCalls(), 1);
  EXPECT_EQ(finished, 0);
  // The other mouse and the other interface still answer.
  EXPECT_EQ(QueryStatus(1, 1).size(), 1u);
  // Report 4 is read on mouse 0's block interface. It is refused because nothing is selected, but
  // it returns at once and is traced as a block transfer, which shows the hang covers only the
  // command interface.
  const HidHandle block = backend.Open(backend.BlockPath(0), true);
  std::array<uint8_t, 65> report{4};
  backend.GetFeature(block, report.data(), report.size());  // unselected: refused, but at once
  backend.Close(block);
  const auto trace = backend.mouse(0)->Trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().iface, VirtualInterface::Block);

  // The release must come before join: until RELEASE the caller never returns, and join would wait
  // forever.
  ASSERT_TRUE(control.ReleaseHung(0));
  caller.join();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(hungOk) << "a released call fails";
  EXPECT_EQ(backend.mouse(0)->hungCalls(), 0);
  QueryStatus(0, 1);  // answers again, without hanging
}

TEST_F(ControlChannelTest, BadRequestsAnswerErrors) {
  EXPECT_EQ(ExecuteControlRequest(backend, "PEEK 0 0x4000 1"), "ERR bad request");
  EXPECT_EQ(ExecuteControlRequest(backend, "UNPLUG 7"), "ERR no such mouse");
  EXPECT_EQ(ExecuteControlRequest(backend, "MICE"), "OK 2");
  // A transport that returns no answer makes every call fail with "channel broken".
  CVirtualMouseControl broken([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_FALSE(broken.MouseCount().has_value());
  EXPECT_EQ(broken.lastError(), "channel broken");
  // An answer of "OK zz" cannot be read as a count, bytes or a trace, so each call returns
  // nothing.
  CVirtualMouseControl garbled([](const std::string&) -> std::optional<std::string> { return "OK zz"; });
  EXPECT_FALSE(garbled.Peek(0, 0, 1).has_value());
  EXPECT_FALSE(garbled.Trace(0).has_value());
  EXPECT_FALSE(garbled.MouseCount().has_value());
}

TEST(VirtualMiceSetting, CountAndMemoryFilesOfExtraMice) {
  struct Case {
    const char* setting;
    int count;
  } cases[] = {{nullptr, 1}, {"", 1}, {"2", 2}, {"8", 8}, {"9", 1}, {"0", 1}, {"-2", 1}, {"2x", 1}, {"0x3", 3}};
  for (const Case& c : cases) EXPECT_EQ(VirtualMiceCount(c.setting), c.count) << (c.setting ? c.setting : "unset");

  VirtualHidBackend backend;
  backend.AddMouse();
  // AddVirtualMice tops the backend up to the total it is given, so one existing mouse plus this
  // call makes three. The smaller total later leaves all three in place.
  AddVirtualMice(backend, 3, {});
  EXPECT_EQ(backend.mouseCount(), 3u);
  EXPECT_NE(backend.CommandPath(1), backend.CommandPath(2)) << "each mouse has its own interfaces";
  AddVirtualMice(backend, 2, {});
  EXPECT_EQ(backend.mouseCount(), 3u) << "never removes mice";

  // The steady clock's tick count in the name keeps the directory apart from earlier runs.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pelmo_mice_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dir);
  VirtualHidBackend kept;
  VirtualMouse::Config first;
  first.memoryFile = dir / "mouse.bin";
  kept.AddMouse(first);
  // The added mouse takes its memory file from the first mouse's name with "-2" appended.
  AddVirtualMice(kept, 2, first.memoryFile);
  ASSERT_EQ(kept.mouseCount(), 2u);
  // A commit saves the second mouse's memory beside the first's.
  kept.mouse(1)->Poke(0x3000, 0x77);
  const HidHandle h = kept.Open(kept.CommandPath(1), true);
  // This is the commit report, and it goes to mouse 1 only. Its file must therefore appear, while
  // mouse 0's file must not.
  const std::array<uint8_t, 9> commit{0, 0xC4, 0x00, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(kept.SetFeature(h, commit.data(), commit.size()));
  kept.Close(h);
  ASSERT_EQ(kept.mouse(1)->commitCount(), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "mouse.bin-2"));
  EXPECT_FALSE(std::filesystem::exists(dir / "mouse.bin")) << "the first mouse committed nothing";
  // The error_code overload keeps a failed cleanup from throwing.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace pelmo
