// The client end of the virtual mouse's control channel, for tests in other
// processes.
#include <memory>

#include "platform/handle_win32.h"
#include "sim/control_channel_win32.h"

namespace pelmo {
namespace {

// An answer longer than this (a trace of a very long run) is taken as a
// broken channel rather than grown without bound.
constexpr size_t kAnswerLimit = size_t{256} << 20;

std::optional<std::string> Exchange(HANDLE pipe, const std::string& request) {
  const std::string line = request + '\n';
  DWORD wrote = 0;
  if (!WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr) || wrote != line.size())
    return std::nullopt;
  std::string answer;
  char chunk[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(pipe, chunk, sizeof(chunk), &got, nullptr) || got == 0) return std::nullopt;
    answer.append(chunk, got);
    const size_t end = answer.find('\n');
    if (end != std::string::npos) {
      // One request, one answer: nothing follows the newline.
      answer.resize(end);
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      return answer;
    }
    if (answer.size() > kAnswerLimit) return std::nullopt;
  }
}

}  // namespace

ControlTransport ConnectVirtualMouseControl(const std::wstring& pipeName, DWORD timeoutMs) {
  // Shared by the copies of the transport; the last one closes the pipe.
  auto pipe = std::make_shared<KernelHandle>();
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    pipe->Reset(CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (*pipe) break;
    if (GetTickCount64() >= deadline) return {};
    // Not there yet, or every instance busy: wait a little and try again.
    if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(pipeName.c_str(), 100);
    else Sleep(50);
  }
  return [pipe](const std::string& request) { return Exchange(pipe->Get(), request); };
}

}  // namespace pelmo
