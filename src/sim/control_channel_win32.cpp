#include "sim/control_channel_win32.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace pelmo {
namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;

// Waits for an overlapped operation or the stop event; false when stopped or
// the operation failed. A stopped operation is cancelled before returning so
// the OVERLAPPED on the caller's stack is no longer in use.
bool Complete(HANDLE pipe, OVERLAPPED& overlapped, HANDLE stop, BOOL started, DWORD* transferred) {
  DWORD dummy = 0;
  if (!transferred) transferred = &dummy;
  if (!started) {
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_CONNECTED) return true;
    if (error != ERROR_IO_PENDING) return false;
  }
  HANDLE events[2] = {overlapped.hEvent, stop};
  const DWORD which = WaitForMultipleObjects(2, events, FALSE, INFINITE);
  if (which != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, transferred, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, transferred, FALSE) != 0;
}

}  // namespace

std::wstring VirtualMouseControlPipeName(DWORD processId) {
  const wchar_t* name = _wgetenv(L"PELMO_VIRTUAL_MOUSE_CONTROL");
  if (name && *name) return name;
  return L"\\\\.\\pipe\\PelmoVirtualMouse-" + std::to_wstring(processId);
}

CVirtualMouseControlServer::~CVirtualMouseControlServer() { Stop(); }

HANDLE CVirtualMouseControlServer::CreateInstance(bool first) {
  // Local clients only; the first instance claims the name so a second server
  // under the same name fails instead of sharing it.
  const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  return CreateNamedPipeW(name_.c_str(), openMode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                                       PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, nullptr);
}

bool CVirtualMouseControlServer::Start(VirtualHidBackend& backend, const std::wstring& pipeName) {
  if (thread_.joinable()) return false;
  backend_ = &backend;
  name_ = pipeName;
  pending_.Reset(CreateInstance(true));
  if (!pending_) return false;
  stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop_) {
    pending_.Reset();
    return false;
  }
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void CVirtualMouseControlServer::Stop() {
  if (!thread_.joinable()) return;
  SetEvent(stop_.Get());
  thread_.join();
  stop_.Reset();
}

void CVirtualMouseControlServer::Serve() {
  const KernelHandle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  KernelHandle pipe(std::move(pending_));
  while (connected && pipe) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.Get();
    ResetEvent(connected.Get());
    const BOOL started = ConnectNamedPipe(pipe.Get(), &overlapped);
    if (Complete(pipe.Get(), overlapped, stop_.Get(), started, nullptr)) ServeClient(pipe.Get());
    DisconnectNamedPipe(pipe.Get());
    if (WaitForSingleObject(stop_.Get(), 0) == WAIT_OBJECT_0) break;
    // A fresh instance for the next client keeps the name alive meanwhile:
    // it exists before the old one is closed.
    pipe = KernelHandle(CreateInstance(false));
  }
}

void CVirtualMouseControlServer::ServeClient(HANDLE pipe) {
  const KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return;
  std::string pending;
  std::vector<char> chunk(4096);
  for (;;) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.Get();
    ResetEvent(done.Get());
    DWORD got = 0;
    const BOOL started = ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), nullptr, &overlapped);
    if (!Complete(pipe, overlapped, stop_.Get(), started, &got) || got == 0) break;
    pending.append(chunk.data(), got);

    bool tooLong = false;
    size_t end;
    std::string answers;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      answers += ExecuteControlRequest(*backend_, line) + '\n';
    }
    if (pending.size() > kControlRequestLimit) {
      answers += "ERR request too long\n";
      tooLong = true;
    }
    size_t sent = 0;
    while (sent < answers.size()) {
      OVERLAPPED write{};
      write.hEvent = done.Get();
      ResetEvent(done.Get());
      DWORD wrote = 0;
      const DWORD part = static_cast<DWORD>(std::min<size_t>(answers.size() - sent, kPipeBuffer));
      const BOOL writing = WriteFile(pipe, answers.data() + sent, part, nullptr, &write);
      if (!Complete(pipe, write, stop_.Get(), writing, &wrote) || wrote == 0) return;
      sent += wrote;
    }
    // A client that sends an endless line is dropped after the answer.
    if (tooLong) {
      FlushFileBuffers(pipe);
      break;
    }
  }
}

bool StartVirtualMouseControl(VirtualHidBackend& backend, const std::filesystem::path& firstMemoryFile) {
  AddVirtualMice(backend, VirtualMiceCount(std::getenv("PELMO_VIRTUAL_MICE")), firstMemoryFile);
  // Lives as long as the process, like the backend it serves.
  static CVirtualMouseControlServer* server = new CVirtualMouseControlServer;
  return server->Start(backend, VirtualMouseControlPipeName());
}

}  // namespace pelmo
