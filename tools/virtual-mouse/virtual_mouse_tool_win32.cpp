// pelmo-virtual-mouse: plugs the virtual mouse of a running Pelmo in and out,
// the way a user pulls the receiver, through the virtual mouse's control
// channel (the pipe Pelmo serves while PELMO_VIRTUAL_MOUSE is set).
//
//   pelmo-virtual-mouse unplug [MOUSE]     the mouse goes away
//   pelmo-virtual-mouse replug [MOUSE]     it comes back with what it committed
//   pelmo-virtual-mouse status [MOUSE]     prints "plugged" or "unplugged"
//
// MOUSE counts from 1 (PELMO_VIRTUAL_MICE adds more than one); 1 by default.
// The pipe is PELMO_VIRTUAL_MOUSE_CONTROL when set, else the one of the
// running Pelmo.exe.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoPelmo = 3;

void Usage() {
  std::fputs(
      "usage: pelmo-virtual-mouse unplug|replug|status [MOUSE]\n"
      "  unplug   the virtual mouse of the running Pelmo goes away\n"
      "  replug   it comes back, with what it had committed\n"
      "  status   prints plugged or unplugged\n"
      "MOUSE counts from 1 (default 1). Pelmo must run with PELMO_VIRTUAL_MOUSE set.\n"
      "exit codes: 0 done, 1 the mouse refused or the channel broke, 2 usage,\n"
      "3 no Pelmo with a virtual mouse runs\n",
      stderr);
}

// The ids of the running Pelmo.exe processes.
std::vector<DWORD> PelmoProcesses() {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, L"Pelmo.exe") == 0) ids.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return ids;
}

std::optional<int> MouseNumber(const wchar_t* text) {
  wchar_t* end = nullptr;
  const long n = std::wcstol(text, &end, 10);
  if (end == text || *end != L'\0' || n < 1 || n > pelmo::kMaxVirtualMice) return std::nullopt;
  return static_cast<int>(n - 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) {
    Usage();
    return kExitUsage;
  }
  const std::wstring command = argv[1];
  if (command != L"unplug" && command != L"replug" && command != L"status") {
    Usage();
    return kExitUsage;
  }
  int mouse = 0;
  if (argc == 3) {
    const auto number = MouseNumber(argv[2]);
    if (!number) {
      std::fprintf(stderr, "MOUSE must be a number from 1 to %d\n", pelmo::kMaxVirtualMice);
      return kExitUsage;
    }
    mouse = *number;
  }

  // A pipe named by the caller, else the pipe of each running Pelmo in turn:
  // a Pelmo started without the virtual mouse serves none.
  std::vector<std::wstring> pipes;
  const wchar_t* named = _wgetenv(L"PELMO_VIRTUAL_MOUSE_CONTROL");
  if (named && *named) {
    pipes.push_back(named);
  } else {
    for (DWORD id : PelmoProcesses()) pipes.push_back(pelmo::VirtualMouseControlPipeName(id));
  }
  pelmo::ControlTransport transport;
  for (const auto& pipe : pipes) {
    transport = pelmo::ConnectVirtualMouseControl(pipe, 5000);
    if (transport) break;
  }
  if (!transport) {
    std::fputs("no Pelmo with a virtual mouse runs (start it with PELMO_VIRTUAL_MOUSE set, e.g. scripts/run.sh)\n",
               stderr);
    return kExitNoPelmo;
  }

  CVirtualMouseControl control(transport);
  if (command == L"status") {
    const auto plugged = control.Plugged(mouse);
    if (!plugged) {
      std::fprintf(stderr, "%s\n", control.lastError().c_str());
      return kExitFailed;
    }
    std::puts(*plugged ? "plugged" : "unplugged");
    return kExitDone;
  }
  const bool done = command == L"unplug" ? control.Unplug(mouse) : control.Replug(mouse);
  if (!done) {
    std::fprintf(stderr, "%s\n", control.lastError().c_str());
    return kExitFailed;
  }
  return kExitDone;
}
