/*
 * Carries the virtual mouse control protocol described in control_channel.h in both directions. On
 * the server side, ExecuteControlRequest parses a text line into a ControlRequest with
 * ParseControlRequest, checks the mouse index against the VirtualHidBackend and runs the operation
 * on that mouse, answering "OK ..." or "ERR ...". On the client side, CVirtualMouseControl builds
 * a ControlRequest, turns it back into a line with FormatControlRequest, sends it through its
 * transport and decodes the answer's body. Both sides share the kOpNames word table, the number
 * and hex helpers, and the trace encoding (FormatTrace / ParseTrace).
 */
#include "sim/control_channel.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace pelmo {
namespace {

struct OpName {
  ControlOp op;
  std::string_view name;
};
// Parsing and formatting both look up this table, so a new ControlOp needs an entry here and a
// larger array size. Names are compared as whole words, so "PEEK" and "PEEKC" cannot be confused.
constexpr std::array<OpName, 18> kOpNames = {{
    {ControlOp::Mice, "MICE"},
    {ControlOp::Plugged, "PLUGGED"},
    {ControlOp::Unplug, "UNPLUG"},
    {ControlOp::Replug, "REPLUG"},
    {ControlOp::Peek, "PEEK"},
    {ControlOp::PeekCommitted, "PEEKC"},
    {ControlOp::Poke, "POKE"},
    {ControlOp::Commits, "COMMITS"},
    {ControlOp::Profile, "PROFILE"},
    {ControlOp::PowerCycle, "POWERCYCLE"},
    {ControlOp::TraceCount, "TRACECOUNT"},
    {ControlOp::Trace, "TRACE"},
    {ControlOp::ClearTrace, "CLEARTRACE"},
    {ControlOp::Busy, "BUSY"},
    {ControlOp::BusyPolls, "BUSYPOLLS"},
    {ControlOp::NoAnswer, "NOANSWER"},
    {ControlOp::Hang, "HANG"},
    {ControlOp::Release, "RELEASE"},
}};

// Returns an empty view for an op missing from the table.
std::string_view NameOf(ControlOp op) {
  for (const auto& entry : kOpNames)
    if (entry.op == op) return entry.name;
  return {};
}

// Splits on every single space and keeps empty words: "A  B" gives "A", "", "B", and a trailing
// space gives a final empty word. Because the loop runs while start <= size, even an empty line
// yields one empty word, so callers may always read words[0].
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t end = line.find(' ', start);
    words.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return words;
}

// Decimal or "0x" hexadecimal, no sign, within max.
std::optional<uint32_t> ParseNumber(std::string_view word, uint32_t max) {
  int base = 10;
  // "0x" needs at least one digit after it; "0x" alone stays decimal and fails because from_chars
  // stops after the "0". from_chars takes no sign or leading space and reports overflow as an
  // error, so "0x1F" gives 31, while "+5", "-1" and "4294967296" give nullopt.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  if (word.empty()) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (ec != std::errc() || end != word.data() + word.size() || value > max) return std::nullopt;
  return value;
}

// Accepts both cases; -1 marks a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rejects zero length and is written as a subtraction so that address + length cannot wrap. With
// address = kVirtualMemorySize - 1, length 1 passes and length 2 fails.
bool InMemory(uint32_t address, size_t length) {
  return length >= 1 && address < kVirtualMemorySize && length <= kVirtualMemorySize - address;
}

std::string Error(std::string_view reason) { return "ERR " + std::string(reason); }

}  // namespace

// Uppercase, two characters per byte; zero length gives an empty string. {0x0A, 0xFF} gives
// "0AFF".
std::string HexBytes(const uint8_t* bytes, size_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

// An empty string gives an empty vector, not nullopt; an odd length or any non-hex character
// rejects the whole string.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

// The length check runs before Words, so an empty line never reaches words[0]. Op names are
// case-sensitive. The mouse index is only bounded by kMaxVirtualMice here; whether that mouse
// exists is checked by ExecuteControlRequest.
std::optional<ControlRequest> ParseControlRequest(std::string_view line) {
  if (line.empty() || line.size() > kControlRequestLimit) return std::nullopt;
  const auto words = Words(line);
  ControlRequest request;
  const OpName* found = nullptr;
  for (const auto& entry : kOpNames)
    if (entry.name == words[0]) found = &entry;
  if (!found) return std::nullopt;
  request.op = found->op;
  if (request.op == ControlOp::Mice) {
    if (words.size() != 1) return std::nullopt;
    return request;
  }
  if (words.size() < 2) return std::nullopt;
  const auto mouse = ParseNumber(words[1], kMaxVirtualMice - 1);
  if (!mouse) return std::nullopt;
  request.mouse = static_cast<int>(*mouse);

  switch (request.op) {
    case ControlOp::Replug:
      // With no third word, powerLoss keeps ControlRequest's default of true.
      if (words.size() == 2) return request;
      if (words.size() != 3) return std::nullopt;
      if (words[2] == "POWERLOSS") {
        request.powerLoss = true;
      } else if (words[2] == "KEEP") {
        request.powerLoss = false;
      } else {
        return std::nullopt;
      }
      return request;
    case ControlOp::Peek:
    case ControlOp::PeekCommitted: {
      if (words.size() != 4) return std::nullopt;
      const auto address = ParseNumber(words[2], kVirtualMemorySize - 1);
      // Each number is bounded on its own; InMemory then checks that the pair stays inside memory.
      const auto length = ParseNumber(words[3], kVirtualMemorySize);
      if (!address || !length || !InMemory(*address, *length)) return std::nullopt;
      request.address = *address;
      request.length = *length;
      return request;
    }
    case ControlOp::Poke: {
      if (words.size() != 4) return std::nullopt;
      const auto address = ParseNumber(words[2], kVirtualMemorySize - 1);
      // An empty hex word parses to zero bytes, which InMemory then rejects.
      auto bytes = ParseHexBytes(words[3]);
      if (!address || !bytes || !InMemory(*address, bytes->size())) return std::nullopt;
      request.address = *address;
      request.bytes = std::move(*bytes);
      return request;
    }
    case ControlOp::Trace:
      if (words.size() == 2) return request;
      if (words.size() != 3 || words[2] != "CLEAR") return std::nullopt;
      request.clear = true;
      return request;
    case ControlOp::Busy:
    case ControlOp::BusyPolls:
    case ControlOp::NoAnswer: {
      if (words.size() != 3) return std::nullopt;
      // No sign is accepted, so counts range from 0 to 1000000.
      const auto count = ParseNumber(words[2], 1000000);
      if (!count) return std::nullopt;
      request.count = static_cast<int>(*count);
      return request;
    }
    case ControlOp::Hang:
      if (words.size() != 3 || (words[2] != "C" && words[2] != "B")) return std::nullopt;
      request.iface = words[2] == "C" ? VirtualInterface::Command : VirtualInterface::Block;
      return request;
    // Plugged, Unplug, Commits, Profile, PowerCycle, TraceCount, ClearTrace and Release take only
    // the mouse index.
    default:
      if (words.size() != 2) return std::nullopt;
      return request;
  }
}

// The inverse of ParseControlRequest. Numbers are written in decimal and values are not
// range-checked here; the server's parser does that. REPLUG always writes POWERLOSS or KEEP
// explicitly.
std::string FormatControlRequest(const ControlRequest& request) {
  std::string line(NameOf(request.op));
  if (request.op == ControlOp::Mice) return line;
  line += ' ' + std::to_string(request.mouse);
  switch (request.op) {
    case ControlOp::Replug:
      line += request.powerLoss ? " POWERLOSS" : " KEEP";
      break;
    case ControlOp::Peek:
    case ControlOp::PeekCommitted:
      line += ' ' + std::to_string(request.address) + ' ' + std::to_string(request.length);
      break;
    case ControlOp::Poke:
      line += ' ' + std::to_string(request.address) + ' ' + HexBytes(request.bytes.data(), request.bytes.size());
      break;
    case ControlOp::Trace:
      if (request.clear) line += " CLEAR";
      break;
    case ControlOp::Busy:
    case ControlOp::BusyPolls:
    case ControlOp::NoAnswer:
      line += ' ' + std::to_string(request.count);
      break;
    case ControlOp::Hang:
      line += request.iface == VirtualInterface::Command ? " C" : " B";
      break;
    default:
      break;
  }
  return line;
}

// The count comes first, then one word per transfer. A successful set on the command interface
// with report id 0x05 and bytes {0x01, 0x02} becomes "SC1:05:0102"; an empty trace is just "0".
std::string FormatTrace(const std::vector<VirtualTransfer>& trace) {
  std::string out = std::to_string(trace.size());
  for (const VirtualTransfer& t : trace) {
    out += ' ';
    out += t.direction == VirtualTransfer::Direction::Set ? 'S' : 'G';
    out += t.iface == VirtualInterface::Command ? 'C' : 'B';
    out += t.ok ? '1' : '0';
    out += ':' + HexBytes(&t.reportId, 1) + ':' + HexBytes(t.bytes.data(), t.bytes.size());
  }
  return out;
}

std::optional<std::vector<VirtualTransfer>> ParseTrace(std::string_view body) {
  const auto words = Words(body);
  const auto count = ParseNumber(words[0], 0x7FFFFFFF);
  // The count must equal the number of entry words, which also bounds the reserve below by the
  // real input size.
  if (!count || words.size() != *count + 1) return std::nullopt;
  std::vector<VirtualTransfer> trace;
  trace.reserve(*count);
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view w = words[i];
    // Fixed layout: three flag characters, ':' at index 3, two hex digits for the report id, ':'
    // at index 6, then the bytes. "SC1:05:" is valid and carries no bytes.
    if (w.size() < 7 || w[3] != ':' || w[6] != ':') return std::nullopt;
    VirtualTransfer t;
    if (w[0] != 'S' && w[0] != 'G') return std::nullopt;
    if (w[1] != 'C' && w[1] != 'B') return std::nullopt;
    if (w[2] != '0' && w[2] != '1') return std::nullopt;
    t.direction = w[0] == 'S' ? VirtualTransfer::Direction::Set : VirtualTransfer::Direction::Get;
    t.iface = w[1] == 'C' ? VirtualInterface::Command : VirtualInterface::Block;
    t.ok = w[2] == '1';
    const auto id = ParseHexBytes(w.substr(4, 2));
    auto bytes = ParseHexBytes(w.substr(7));
    if (!id || !bytes) return std::nullopt;
    t.reportId = (*id)[0];
    t.bytes = std::move(*bytes);
    trace.push_back(std::move(t));
  }
  return trace;
}

// A malformed line and an unknown mouse give different ERR reasons; everything else answers OK.
std::string ExecuteControlRequest(VirtualHidBackend& backend, std::string_view line) {
  const auto request = ParseControlRequest(line);
  if (!request) return Error("bad request");
  // MICE is handled before the mouse lookup because it carries no index.
  if (request->op == ControlOp::Mice) return "OK " + std::to_string(backend.mouseCount());
  const auto mouse = backend.mouse(static_cast<size_t>(request->mouse));
  if (!mouse) return Error("no such mouse");
  const size_t index = static_cast<size_t>(request->mouse);

  switch (request->op) {
    case ControlOp::Plugged:
      return mouse->plugged() ? "OK 1" : "OK 0";
    case ControlOp::Unplug:
      // Unplug and Replug go through the backend by index rather than through the mouse object.
      backend.Unplug(index);
      return "OK";
    case ControlOp::Replug:
      backend.Replug(index, request->powerLoss);
      return "OK";
    case ControlOp::Peek:
    case ControlOp::PeekCommitted: {
      const VirtualMemory memory =
          request->op == ControlOp::Peek ? mouse->Memory() : mouse->CommittedMemory();
      // Address and length were checked against kVirtualMemorySize while parsing.
      return "OK " + HexBytes(memory.data() + request->address, request->length);
    }
    case ControlOp::Poke:
      // Bytes are written one at a time at consecutive addresses.
      for (size_t i = 0; i < request->bytes.size(); ++i)
        mouse->Poke(static_cast<uint16_t>(request->address + i), request->bytes[i]);
      return "OK";
    case ControlOp::Commits:
      return "OK " + std::to_string(mouse->commitCount());
    case ControlOp::Profile:
      return "OK " + std::to_string(mouse->Running().profile);
    case ControlOp::PowerCycle:
      mouse->PowerCycle();
      return "OK";
    case ControlOp::TraceCount:
      return "OK " + std::to_string(mouse->TraceSize());
    case ControlOp::Trace: {
      // Read and clear are two steps: a transfer that lands between them is
      // lost to the reader; tests clear while the application is idle.
      const std::string answer = "OK " + FormatTrace(mouse->Trace());
      if (request->clear) mouse->ClearTrace();
      return answer;
    }
    case ControlOp::ClearTrace:
      mouse->ClearTrace();
      return "OK";
    case ControlOp::Busy:
      mouse->InjectBusy(request->count);
      return "OK";
    case ControlOp::BusyPolls:
      mouse->SetBusyPolls(request->count);
      return "OK";
    case ControlOp::NoAnswer:
      mouse->InjectNoAnswer(request->count);
      return "OK";
    case ControlOp::Hang:
      // Installs two faults, one for SetFeature and one for GetFeature, both with hang set and
      // count -1, on the chosen interface.
      for (const VirtualOp op : {VirtualOp::SetFeature, VirtualOp::GetFeature}) {
        VirtualFault fault;
        fault.op = op;
        fault.iface = request->iface;
        fault.count = -1;
        fault.hang = true;
        mouse->AddFault(std::move(fault));
      }
      return "OK";
    case ControlOp::Release:
      // The channel adds no faults but hangs, so all of them go.
      mouse->ClearFaults();
      mouse->ReleaseHung();
      return "OK";
    // MICE already returned above; listing it keeps the switch covering every op.
    case ControlOp::Mice:
      break;
  }
  return Error("bad request");
}

// Null, "0", non-numbers and values above kMaxVirtualMice all give 1; "0x3" gives 3.
int VirtualMiceCount(const char* setting) {
  if (!setting) return 1;
  const auto count = ParseNumber(setting, kMaxVirtualMice);
  return count && *count >= 1 ? static_cast<int>(*count) : 1;
}

void AddVirtualMice(VirtualHidBackend& backend, int total, const std::filesystem::path& firstMemoryFile) {
  // Numbering starts after the mice the backend already has, so a repeated call adds nothing, and
  // a total at or below the current count adds nothing.
  total = std::min(total, kMaxVirtualMice);
  for (int n = static_cast<int>(backend.mouseCount()) + 1; n <= total; ++n) {
    VirtualMouse::Config config;
    // path += appends without a separator, so "mem.bin" gives "mem.bin-2", "mem.bin-3", and so on.
    // With an empty path each mouse gets a default Config.
    if (!firstMemoryFile.empty()) {
      config.memoryFile = firstMemoryFile;
      config.memoryFile += "-" + std::to_string(n);
    }
    backend.AddMouse(config);
  }
}

// --- Client. ---

std::optional<std::string> CVirtualMouseControl::Call(const ControlRequest& request) {
  // An empty transport function counts as no channel. Only an exact "OK" or a line starting with
  // "OK " succeeds; anything else, including "OKAY", is stored whole in lastError_.
  if (!transport_) {
    lastError_ = "no channel";
    return std::nullopt;
  }
  const auto answer = transport_(FormatControlRequest(request));
  if (!answer) {
    lastError_ = "channel broken";
    return std::nullopt;
  }
  if (*answer == "OK") return std::string();
  if (answer->rfind("OK ", 0) == 0) return answer->substr(3);
  lastError_ = answer->empty() ? "empty answer" : *answer;
  return std::nullopt;
}

std::optional<int64_t> CVirtualMouseControl::CallNumber(const ControlRequest& request) {
  const auto body = Call(request);
  if (!body) return std::nullopt;
  // A bare "OK" gives an empty body, which ParseNumber rejects, so it is reported as malformed.
  const auto number = ParseNumber(*body, 0x7FFFFFFF);
  if (!number) {
    lastError_ = "malformed answer: " + *body;
    return std::nullopt;
  }
  return *number;
}

namespace {
ControlRequest Make(ControlOp op, int mouse) {
  ControlRequest request;
  request.op = op;
  request.mouse = mouse;
  return request;
}
}  // namespace

std::optional<int> CVirtualMouseControl::MouseCount() {
  // The index 0 is a placeholder; FormatControlRequest writes no index for MICE.
  const auto n = CallNumber(Make(ControlOp::Mice, 0));
  return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

std::optional<bool> CVirtualMouseControl::Plugged(int mouse) {
  const auto n = CallNumber(Make(ControlOp::Plugged, mouse));
  // Any number other than 1 reads as unplugged.
  return n ? std::optional<bool>(*n == 1) : std::nullopt;
}

bool CVirtualMouseControl::Unplug(int mouse) { return Call(Make(ControlOp::Unplug, mouse)).has_value(); }

bool CVirtualMouseControl::Replug(int mouse, bool powerLoss) {
  ControlRequest request = Make(ControlOp::Replug, mouse);
  request.powerLoss = powerLoss;
  return Call(request).has_value();
}

std::optional<std::vector<uint8_t>> CVirtualMouseControl::Peek(int mouse, uint32_t address, uint32_t length) {
  ControlRequest request = Make(ControlOp::Peek, mouse);
  request.address = address;
  request.length = length;
  const auto body = Call(request);
  if (!body) return std::nullopt;
  auto bytes = ParseHexBytes(*body);
  // The decoded byte count must equal the requested length, so a short answer is rejected instead
  // of being returned.
  if (!bytes || bytes->size() != length) {
    lastError_ = "malformed answer";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<uint8_t>> CVirtualMouseControl::PeekCommitted(int mouse, uint32_t address,
                                                                        uint32_t length) {
  ControlRequest request = Make(ControlOp::PeekCommitted, mouse);
  request.address = address;
  request.length = length;
  const auto body = Call(request);
  if (!body) return std::nullopt;
  auto bytes = ParseHexBytes(*body);
  // Same check as Peek, against committed memory.
  if (!bytes || bytes->size() != length) {
    lastError_ = "malformed answer";
    return std::nullopt;
  }
  return bytes;
}

bool CVirtualMouseControl::Poke(int mouse, uint32_t address, const std::vector<uint8_t>& bytes) {
  ControlRequest request = Make(ControlOp::Poke, mouse);
  request.address = address;
  request.bytes = bytes;
  return Call(request).has_value();
}

std::optional<int> CVirtualMouseControl::Commits(int mouse) {
  const auto n = CallNumber(Make(ControlOp::Commits, mouse));
  return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

std::optional<int> CVirtualMouseControl::RunningProfile(int mouse) {
  const auto n = CallNumber(Make(ControlOp::Profile, mouse));
  return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

bool CVirtualMouseControl::PowerCycle(int mouse) { return Call(Make(ControlOp::PowerCycle, mouse)).has_value(); }

std::optional<size_t> CVirtualMouseControl::TraceCount(int mouse) {
  const auto n = CallNumber(Make(ControlOp::TraceCount, mouse));
  return n ? std::optional<size_t>(static_cast<size_t>(*n)) : std::nullopt;
}

std::optional<std::vector<VirtualTransfer>> CVirtualMouseControl::Trace(int mouse, bool clear) {
  ControlRequest request = Make(ControlOp::Trace, mouse);
  request.clear = clear;
  const auto body = Call(request);
  if (!body) return std::nullopt;
  auto trace = ParseTrace(*body);
  // lastError_ explains the failure, and the nullopt from ParseTrace is returned as is.
  if (!trace) lastError_ = "malformed answer";
  return trace;
}

bool CVirtualMouseControl::ClearTrace(int mouse) { return Call(Make(ControlOp::ClearTrace, mouse)).has_value(); }

bool CVirtualMouseControl::InjectBusy(int mouse, int polls) {
  ControlRequest request = Make(ControlOp::Busy, mouse);
  request.count = polls;
  return Call(request).has_value();
}

bool CVirtualMouseControl::SetBusyPolls(int mouse, int polls) {
  ControlRequest request = Make(ControlOp::BusyPolls, mouse);
  request.count = polls;
  return Call(request).has_value();
}

bool CVirtualMouseControl::InjectNoAnswer(int mouse, int commands) {
  ControlRequest request = Make(ControlOp::NoAnswer, mouse);
  request.count = commands;
  return Call(request).has_value();
}

bool CVirtualMouseControl::Hang(int mouse, VirtualInterface iface) {
  ControlRequest request = Make(ControlOp::Hang, mouse);
  request.iface = iface;
  return Call(request).has_value();
}

bool CVirtualMouseControl::ReleaseHung(int mouse) { return Call(Make(ControlOp::Release, mouse)).has_value(); }

}  // namespace pelmo
