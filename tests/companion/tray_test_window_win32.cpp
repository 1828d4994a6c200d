// A plain visible window of its own process: another program in the
// foreground for the companion's tests and benchmark. Ends on WM_CLOSE.
#include <windows.h>

namespace {
LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = Procedure;
  cls.hInstance = instance;
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  cls.lpszClassName = L"PelmoTrayTestWindow";
  RegisterClassExW(&cls);
  HWND w = CreateWindowExW(0, cls.lpszClassName, L"Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 120, 360,
                           240, nullptr, nullptr, instance, nullptr);
  if (!w) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
