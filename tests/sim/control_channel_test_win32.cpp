// The control channel over its named pipe: in this process, and towards a
// program on the virtual mouse in another process whose window must see the
// unplugging as WM_DEVICECHANGE.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/control_channel_win32.h"

namespace pelmo {
namespace {

// The process id and tag keep pipe names apart between tests and between test runs at the same
// time.
std::wstring UniquePipe(const wchar_t* tag) {
  return L"\\\\.\\pipe\\PelmoControlTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + tag;
}

TEST(ControlPipe, ServesRequestsOneClientAfterAnother) {
  VirtualHidBackend backend;
  backend.AddMouse();
  CVirtualMouseControlServer server;
  const std::wstring name = UniquePipe(L"serve");
  ASSERT_TRUE(server.Start(backend, name));

  {
    // This client is destroyed at the end of the block, which closes its connection. The server
    // must then take the next client on the same name.
    CVirtualMouseControl control(ConnectVirtualMouseControl(name));
    EXPECT_EQ(control.MouseCount(), 1);
    ASSERT_TRUE(control.Poke(0, 0x2000, {1, 2, 3}));
    EXPECT_EQ(backend.mouse(0)->Peek(0x2001), 2);
    // The whole memory: an answer of 32 KiB, larger than one pipe write.
    const auto whole = control.Peek(0, 0, kVirtualMemorySize);
    ASSERT_TRUE(whole.has_value()) << control.lastError();
    const VirtualMemory memory = backend.mouse(0)->Memory();
    EXPECT_TRUE(std::equal(whole->begin(), whole->end(), memory.begin()));
    EXPECT_FALSE(control.Unplug(3));
    EXPECT_EQ(control.lastError(), "ERR no such mouse");
  }
  // The next client after the first went away.
  auto transport = ConnectVirtualMouseControl(name);
  ASSERT_TRUE(transport);
  EXPECT_EQ(transport("PLUGGED 0"), "OK 1");
  EXPECT_EQ(transport("nonsense"), "ERR bad request");
  // A line past the limit is refused; the channel goes on.
  EXPECT_EQ(transport(std::string(kControlRequestLimit + 10, 'A')), "ERR bad request");
  EXPECT_EQ(transport("MICE"), "OK 1");
  server.Stop();
}

TEST(ControlPipe, StopsWhileAClientIsConnected) {
  VirtualHidBackend backend;
  backend.AddMouse();
  auto server = std::make_unique<CVirtualMouseControlServer>();
  const std::wstring name = UniquePipe(L"stop");
  ASSERT_TRUE(server->Start(backend, name));
  auto transport = ConnectVirtualMouseControl(name);
  ASSERT_TRUE(transport);
  EXPECT_EQ(transport("MICE"), "OK 1");
  // Destroying the server while the client is still connected must not block. Afterwards the
  // client's next request gets no answer, and a new connection, waiting 200, finds no server.
  server.reset();  // must not wait for the client
  EXPECT_FALSE(transport("MICE").has_value());
  EXPECT_FALSE(ConnectVirtualMouseControl(name, 200)) << "nothing serves the name any more";
}

std::filesystem::path FromBuildPath(std::string path) {
  // A path starting with '/' gets "Z:" in front, so "/b/host.exe" becomes "Z:/b/host.exe". Any
  // other path is returned unchanged.
  if (!path.empty() && path[0] == '/') path.insert(0, "Z:");
  return path;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  // A file that does not exist yet fails to open and yields no lines, which WaitForLines treats as
  // not ready.
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits until the file has at least count lines.
std::vector<std::string> WaitForLines(const std::filesystem::path& file, size_t count) {
  std::vector<std::string> lines;
  // Up to 200 reads 50 ms apart, about 10 seconds in all. The last read is returned even if it is
  // short, so callers must check the size.
  for (int i = 0; i < 200; ++i) {
    lines = ReadLines(file);
    if (lines.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return lines;
}

TEST(ControlPipe, DrivesTheVirtualMouseOfAnotherProcess) {
  const auto log = std::filesystem::temp_directory_path() /
                   ("pelmo control host " + std::to_string(GetCurrentProcessId()) + ".log");
  std::filesystem::remove(log);
  const std::wstring name = UniquePipe(L"host");
  // CreateProcessW gets a null environment, so the host inherits these variables: the virtual
  // backend, two mice, and this pipe name to serve control on.
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", L"2");
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE_CONTROL", name.c_str());

  const std::wstring host = FromBuildPath(PELMO_CONTROL_HOST).wstring();
  // Both paths are quoted because the log name contains spaces.
  std::wstring commandLine = L"\"" + host + L"\" \"" + log.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(host.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(process.hThread);

  // The host writes its window handle only after its status query, so once this line exists the
  // trace below already holds that query.
  auto lines = WaitForLines(log, 1);
  ASSERT_EQ(lines.size(), 1u) << "the host did not start";
  const HWND window = reinterpret_cast<HWND>(std::stoull(lines[0]));

  CVirtualMouseControl control(ConnectVirtualMouseControl(name));
  EXPECT_EQ(control.MouseCount(), 2);
  // The host's status query: one report out, one answer in.
  const auto trace = control.Trace(0, true);
  ASSERT_TRUE(trace.has_value()) << control.lastError();
  ASSERT_EQ(trace->size(), 2u);
  EXPECT_EQ((*trace)[0].direction, VirtualTransfer::Direction::Set);
  EXPECT_EQ((*trace)[0].bytes, (std::vector<uint8_t>{0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ((*trace)[1].direction, VirtualTransfer::Direction::Get);
  EXPECT_TRUE((*trace)[1].ok);
  EXPECT_EQ(control.TraceCount(0), 0u);

  // The removal has to cross to the host's window as WM_DEVICECHANGE and be logged there as its
  // second line.
  ASSERT_TRUE(control.Unplug(0));
  lines = WaitForLines(log, 2);
  ASSERT_EQ(lines.size(), 2u) << "no notice reached the window";
  EXPECT_EQ(lines[1], "removal");
  EXPECT_EQ(control.Plugged(0), false);
  ASSERT_TRUE(control.Replug(0));
  lines = WaitForLines(log, 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "arrival");

  // Mouse 0 was never poked, so its first bytes still equal the factory memory.
  const auto chip = control.Peek(0, 0, 4);
  ASSERT_TRUE(chip.has_value());
  const VirtualMemory factory = VirtualMouse::FactoryMemory();
  EXPECT_TRUE(std::equal(chip->begin(), chip->end(), factory.begin()));
  ASSERT_TRUE(control.Poke(1, 0x19, {0x52}));
  EXPECT_EQ(control.Peek(1, 0x19, 1), std::vector<uint8_t>{0x52});
  EXPECT_NE(control.Peek(0, 0x19, 1), std::vector<uint8_t>{0x52}) << "each mouse has its own memory";

  // WM_CLOSE ends the host's message loop, and the test waits up to 10 seconds for the process to
  // exit.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(process.hProcess);
  // The variables are cleared so that later tests and processes do not inherit them.
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", nullptr);
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE_CONTROL", nullptr);
  std::error_code ec;
  std::filesystem::remove(log, ec);
}

}  // namespace
}  // namespace pelmo
