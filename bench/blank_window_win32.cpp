// The yardstick of the start-up benchmark: a Win32 program that shows one
// empty window of the configuration page's size (960 x 660) and waits to be
// closed. Titled "Blank" so the benchmark finds it.
#include <windows.h>

namespace {
LRESULT CALLBACK Procedure(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wParam, lParam);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = Procedure;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  cls.lpszClassName = L"PelmoBenchBlank";
  RegisterClassW(&cls);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - 960) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - 660) / 2;
  HWND w = CreateWindowExW(0, cls.lpszClassName, L"Blank", WS_POPUP, x, y, 960, 660, nullptr, nullptr, instance,
                           nullptr);
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
