// Cost of PelmoHook.dll's two recurring paths, measured in the library itself:
// one low-level keyboard hook call for a key it does not forward (every key
// the user types goes through it), and one dispatch step (the once-a-second
// look at the foreground program and the five profile links).

#include <windows.h>

#include <chrono>
#include <cstdio>

#include "hook/hook_win32.h"

namespace {

template <typename F>
double NsPerCall(int calls, F f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

}  // namespace

int main() {
  // A window of this program in front, so that the dispatch step has a
  // foreground program whose path it reads.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PelmoHookBench";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"hook bench", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(window);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);

  CHook hook;
  KBDLLHOOKSTRUCT key{};
  key.vkCode = 'A';
  key.scanCode = 0x1E;
  const LPARAM lParam = reinterpret_cast<LPARAM>(&key);

  const int keyCalls = 50000;
  NsPerCall(1000, [&] { hook.m_LLKbdFilterProc(HC_ACTION, WM_KEYDOWN, lParam); });
  const double keyNs = NsPerCall(keyCalls, [&] { hook.m_LLKbdFilterProc(HC_ACTION, WM_KEYDOWN, lParam); });
  // Handing the event on is most of it: the platform's own call alone.
  const double nextNs = NsPerCall(keyCalls, [&] { CallNextHookEx(nullptr, HC_ACTION, WM_KEYDOWN, lParam); });

  // The dispatch step posts only when the foreground program is linked to a
  // profile other than the current one; reset the current profile each time
  // so a linked bench program is measured with its post.
  const int steps = 2000;
  const bool foreground = GetForegroundWindow() == window;
  const double stepNs = NsPerCall(steps, [&] {
    SetProfileID(5);
    hook.m_Dispatch2Profile();
  });
  char path[260];
  const int havePath = hook.m_GetModulePath4Windowhandle(window, path, sizeof path);
  const double pathNs = NsPerCall(steps, [&] { hook.m_GetModulePath4Windowhandle(window, path, sizeof path); });

  std::printf("PelmoHook.dll                                        calls   ns per call\n");
  std::printf("  keyboard hook, key not forwarded ('A' down)   %9d   %11.0f\n", keyCalls, keyNs);
  std::printf("    of which CallNextHookEx                      %9d   %11.0f\n", keyCalls, nextNs);
  std::printf("  dispatch step (m_Dispatch2Profile)            %9d   %11.0f\n", steps, stepNs);
  std::printf("    of which the foreground program's path      %9d   %11.0f\n", steps, pathNs);
  std::printf("  foreground window is the bench's: %s; its path read: %s\n", foreground ? "yes" : "no",
              havePath ? "yes" : "no");
  DestroyWindow(window);
  return 0;
}
