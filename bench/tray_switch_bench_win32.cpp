// From a foreground change to the mouse's profile switch, through the whole
// chain: PelmoHook.dll in PelmoTray.exe (the foreground event, with the
// dispatch timer as the net: first check 5 s after Install, then every
// second), the companion's relay, Pelmo.exe's main window (started hidden by
// the companion) and the virtual mouse. Two programs linked to profiles 2 and
// 3 take turns in the foreground; each switch is timed twice: until Pelmo's
// first transfer to the mouse (the desktop chain), and until the virtual mouse
// runs the linked profile (which adds the mouse protocol's own pauses: the
// profile cell's write, then the select command).
//
//   pelmo_tray_bench [rounds]    (default 10; each round is two switches)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <vector>

#include "companion/tray_harness_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

using namespace pelmo_tray_test;

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
  PelmoValues values;
  values.NoLinks();
  values.Number(L"Process Handle", -1);
  values.Number(L"OSD Handle", -1);

  const std::wstring helper = WinPath(PELMO_TEST_WINDOW_PATH);
  const std::filesystem::path game = std::filesystem::current_path() / "bench-game.exe";
  std::filesystem::remove(game);
  std::filesystem::copy_file(std::filesystem::path(helper), game);
  Process other(helper, L""), linked(game.wstring(), L"");
  HWND otherWindow = nullptr, gameWindow = nullptr;
  if (!WaitUntil([&] {
        otherWindow = FindProcessWindow(other.Id(), L"PelmoTrayTestWindow");
        gameWindow = FindProcessWindow(linked.Id(), L"PelmoTrayTestWindow");
        return otherWindow && gameWindow;
      }, 10000)) {
    std::fprintf(stderr, "test windows did not open\n");
    return 1;
  }
  values.Text(L"UI PF2 Link", other.ImagePath());
  values.Number(L"Enable PF2 Link", 1);
  values.Text(L"UI PF3 Link", linked.ImagePath());
  values.Number(L"Enable PF3 Link", 1);
  Foreground(otherWindow);

  const std::wstring trayPath = WinPath(PELMO_TRAY_PATH);
  Process tray(trayPath, L"/Logon", FolderOf(trayPath));
  if (!WaitUntil([&] { return IsWindow(PelmoValues::Window(L"OSD Handle")) != FALSE; }, 10000)) {
    std::fprintf(stderr, "the companion did not start\n");
    return 1;
  }
  std::optional<pelmo::CVirtualMouseControl> control;
  auto running = [&]() -> int {
    if (!control) {
      const DWORD pid = PelmoProcessId();
      if (!pid) return -1;
      control.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pid), 10000));
    }
    return control->RunningProfile(0).value_or(-1);
  };
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  auto since = [&](const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  };
  double firstTransferMs = -1;
  // One switch: foreground change, then poll the mouse every 5 ms.
  auto timeSwitch = [&](HWND window, int profile, int limitMs) -> double {
    const size_t traced = control ? control->TraceCount(0).value_or(0) : 0;
    Foreground(window);
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    firstTransferMs = -1;
    const bool ok = WaitUntil([&] {
      if (firstTransferMs < 0 && control && control->TraceCount(0).value_or(0) > traced) firstTransferMs = since(start);
      return running() == profile;
    }, limitMs);
    return ok ? since(start) : -1.0;
  };

  std::printf("Foreground change to the mouse's profile switch (PelmoTray + Pelmo.exe hidden, virtual mouse)\n");
  const double cold = timeSwitch(gameWindow, 2, 40000);
  std::printf("  first switch, Pelmo.exe not running (hidden start + connect): %.0f ms\n", cold);
  std::vector<double> samples, chain;
  // A switch found on a tick would otherwise place the next change just after
  // a tick every time; a pause of a varying length spreads the changes over
  // the period, as a user's are.
  unsigned seed = 12345;
  for (int i = 0; i < rounds; ++i) {
    for (auto [window, profile] : {std::pair{otherWindow, 1}, std::pair{gameWindow, 2}}) {
      seed = seed * 1103515245u + 12345u;
      WaitUntil([] { return false; }, static_cast<int>((seed >> 8) % 1000));
      const double ms = timeSwitch(window, profile, 5000);
      if (ms < 0) {
        std::fprintf(stderr, "switch to profile %d did not happen\n", profile + 1);
        return 1;
      }
      samples.push_back(ms);
      if (firstTransferMs >= 0) chain.push_back(firstTransferMs);
    }
  }
  std::sort(samples.begin(), samples.end());
  const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  std::printf("  running: %zu switches, min %.0f ms, median %.0f ms, mean %.0f ms, max %.0f ms\n", samples.size(),
              samples.front(), samples[samples.size() / 2], mean, samples.back());
  if (!chain.empty()) {
    std::sort(chain.begin(), chain.end());
    std::printf("  to Pelmo's first transfer: %zu switches, min %.0f ms, median %.0f ms, max %.0f ms\n", chain.size(),
                chain.front(), chain[chain.size() / 2], chain.back());
  }
  std::printf("  (changes at random moments; the window in front is watched every 100 ms, and the foreground event, where the system sends it, acts at once)\n");

  PostMessageW(PelmoValues::Window(L"OSD Handle"), WM_CLOSE, 0, 0);
  tray.WaitExit(5000);
  if (HWND main = PelmoValues::Window(L"Process Handle"); main && IsWindow(main)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    PostMessageW(main, WM_COMMAND, 57665, 0);
    if (process && WaitForSingleObject(process, 10000) == WAIT_TIMEOUT) TerminateProcess(process, 9);
    if (process) CloseHandle(process);
  }
  return cold < 0 ? 1 : 0;
}
