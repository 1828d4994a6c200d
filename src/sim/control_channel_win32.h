#pragma once
// The virtual mouse's control channel on Windows: a named pipe served on a
// background thread, and the client end that tests in other processes use.
// The requests are those of control_channel.h, one line each way.

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/handle_win32.h"
#include "sim/control_channel.h"

namespace pelmo {

// PELMO_VIRTUAL_MOUSE_CONTROL when set, else \\.\pipe\PelmoVirtualMouse-<pid>.
std::wstring VirtualMouseControlPipeName(DWORD processId = GetCurrentProcessId());

class CVirtualMouseControlServer {
 public:
  CVirtualMouseControlServer() = default;
  ~CVirtualMouseControlServer();  // stops the server
  CVirtualMouseControlServer(const CVirtualMouseControlServer&) = delete;
  CVirtualMouseControlServer& operator=(const CVirtualMouseControlServer&) = delete;

  // Serves the backend under pipeName, one client at a time. False when the
  // pipe cannot be created (the name is taken, for instance).
  bool Start(VirtualHidBackend& backend, const std::wstring& pipeName);
  void Stop();

 private:
  void Serve();
  void ServeClient(HANDLE pipe);
  HANDLE CreateInstance(bool first);

  VirtualHidBackend* backend_ = nullptr;
  std::wstring name_;
  KernelHandle stop_;
  KernelHandle pending_;  // the first pipe instance, made by Start
  std::thread thread_;
};

// The application's part: adds the mice PELMO_VIRTUAL_MICE asks for and starts
// serving the backend under VirtualMouseControlPipeName() for the rest of the
// process. False when the channel could not start (the mice are added anyway).
bool StartVirtualMouseControl(VirtualHidBackend& backend, const std::filesystem::path& firstMemoryFile);

// The client end: connects to the pipe (waiting up to timeoutMs for it to
// appear) and returns a transport for CVirtualMouseControl, or an empty one.
ControlTransport ConnectVirtualMouseControl(const std::wstring& pipeName, DWORD timeoutMs = 5000);

}  // namespace pelmo
