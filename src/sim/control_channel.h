#pragma once
// The virtual mouse's control channel: how a test in another process unplugs
// and replugs a virtual mouse, reads and writes its memory, reads its transfer
// trace and injects faults while the application runs on it.
//
// Requests and answers are single text lines ending in '\n'. Words are
// separated by one space; numbers are decimal or hexadecimal with "0x"; byte
// data is hexadecimal, two digits a byte. Every answer starts with "OK" or
// "ERR" followed by a reason.
//
//   MICE                          OK <count>
//   PLUGGED <m>                   OK 0|1
//   UNPLUG <m>                    OK          removal notices reach registered windows
//   REPLUG <m> [POWERLOSS|KEEP]   OK          arrival notices; POWERLOSS (default)
//                                             brings memory back from the committed copy
//   PEEK <m> <address> <length>   OK <hex>    working memory
//   PEEKC <m> <address> <length>  OK <hex>    committed memory
//   POKE <m> <address> <hex>      OK          working memory
//   COMMITS <m>                   OK <count>
//   PROFILE <m>                   OK <profile the mouse runs on>
//   POWERCYCLE <m>                OK
//   TRACECOUNT <m>                OK <count>
//   TRACE <m> [CLEAR]             OK <count> <entry>...
//   CLEARTRACE <m>                OK
//   BUSY <m> <polls>              OK          the next command answers busy this often
//   BUSYPOLLS <m> <polls>         OK          every command from now on
//   NOANSWER <m> <commands>       OK          the next commands are lost
//   HANG <m> <C|B>                OK          every feature-report call on the command
//                                             (C) or block (B) interface hangs in the
//                                             call from now on
//   RELEASE <m>                   OK          hung calls return (failing); every HANG ends
//
// A trace entry is <S|G><C|B><1|0>:<report id, 2 hex digits>:<hex bytes>: set
// or get, command or block interface, whether the call succeeded.
//
// Portable: the Windows transport (a named pipe) is in control_channel_win32.cpp
// and control_channel_client_win32.cpp.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/virtual_mouse.h"

namespace pelmo {

// The longest request line a server accepts (a POKE of the whole memory fits).
constexpr size_t kControlRequestLimit = 2 * kVirtualMemorySize + 64;
// The most mice PELMO_VIRTUAL_MICE can ask for.
constexpr int kMaxVirtualMice = 8;

enum class ControlOp {
  Mice, Plugged, Unplug, Replug, Peek, PeekCommitted, Poke, Commits, Profile, PowerCycle,
  TraceCount, Trace, ClearTrace, Busy, BusyPolls, NoAnswer, Hang, Release,
};

struct ControlRequest {
  ControlOp op = ControlOp::Mice;
  int mouse = 0;
  uint32_t address = 0;
  uint32_t length = 0;      // PEEK, PEEKC
  int count = 0;            // BUSY, BUSYPOLLS, NOANSWER
  bool powerLoss = true;    // REPLUG
  bool clear = false;       // TRACE
  VirtualInterface iface = VirtualInterface::Command;  // HANG
  std::vector<uint8_t> bytes;  // POKE
};

// Nullopt for an unknown command, a missing or extra word, a bad number or a
// range outside the memory.
std::optional<ControlRequest> ParseControlRequest(std::string_view line);
std::string FormatControlRequest(const ControlRequest& request);

// Parses one request line (without its '\n'), carries it out on the backend
// and returns the answer line (without '\n').
std::string ExecuteControlRequest(VirtualHidBackend& backend, std::string_view line);

std::string FormatTrace(const std::vector<VirtualTransfer>& trace);
// The entries of a TRACE answer's words after "OK"; nullopt when malformed.
std::optional<std::vector<VirtualTransfer>> ParseTrace(std::string_view body);

std::string HexBytes(const uint8_t* bytes, size_t length);
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view hex);

// PELMO_VIRTUAL_MICE: how many virtual mice the application starts with (1 when
// unset or not a number from 1 to kMaxVirtualMice).
int VirtualMiceCount(const char* setting);
// Adds mice until the backend has total. Each extra mouse n (2, 3, ...) keeps
// its memory in "<firstMemoryFile>-<n>" when the first keeps it in a file.
void AddVirtualMice(VirtualHidBackend& backend, int total, const std::filesystem::path& firstMemoryFile);

// The client side: typed requests over a transport that sends one request line
// and returns the answer line (nullopt when the channel broke).
using ControlTransport = std::function<std::optional<std::string>(const std::string& request)>;

class CVirtualMouseControl {
 public:
  explicit CVirtualMouseControl(ControlTransport transport) : transport_(std::move(transport)) {}

  std::optional<int> MouseCount();
  std::optional<bool> Plugged(int mouse);
  bool Unplug(int mouse);
  bool Replug(int mouse, bool powerLoss = true);
  std::optional<std::vector<uint8_t>> Peek(int mouse, uint32_t address, uint32_t length);
  std::optional<std::vector<uint8_t>> PeekCommitted(int mouse, uint32_t address, uint32_t length);
  bool Poke(int mouse, uint32_t address, const std::vector<uint8_t>& bytes);
  std::optional<int> Commits(int mouse);
  std::optional<int> RunningProfile(int mouse);
  bool PowerCycle(int mouse);
  std::optional<size_t> TraceCount(int mouse);
  std::optional<std::vector<VirtualTransfer>> Trace(int mouse, bool clear = false);
  bool ClearTrace(int mouse);
  bool InjectBusy(int mouse, int polls);
  bool SetBusyPolls(int mouse, int polls);
  bool InjectNoAnswer(int mouse, int commands);
  bool Hang(int mouse, VirtualInterface iface);
  bool ReleaseHung(int mouse);

  // The answer of the last failed request ("ERR ...", or why it did not arrive).
  const std::string& lastError() const { return lastError_; }

 private:
  // The words after "OK", or nullopt (lastError_ set).
  std::optional<std::string> Call(const ControlRequest& request);
  std::optional<int64_t> CallNumber(const ControlRequest& request);

  ControlTransport transport_;
  std::string lastError_;
};

}  // namespace pelmo
