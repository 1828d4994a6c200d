// A stand-in for the application on the virtual mouse: takes the backend the
// application would (PELMO_VIRTUAL_MOUSE), registers a window for device
// notices, makes one status query, and logs to the file named on its command
// line: first its window handle, then "removal" or "arrival" for every
// WM_DEVICECHANGE. WM_CLOSE ends it.
#include <windows.h>
#include <dbt.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/hid_backend_select.h"
#include "sim/virtual_mouse.h"

namespace {

FILE* logFile = nullptr;

void Log(const char* line) {
  std::fputs(line, logFile);
  std::fputc('\n', logFile);
  std::fflush(logFile);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    Log(wParam == DBT_DEVICEARRIVAL ? "arrival" : wParam == DBT_DEVICEREMOVECOMPLETE ? "removal" : "other");
    return TRUE;
  }
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  logFile = _wfopen(argv[1], L"w");
  if (!logFile) return 2;

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"PelmoControlHost";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, windowClass.hInstance, nullptr);
  if (!window) return 3;

  pelmo::HidBackend& backend = pelmo::ApplicationHidBackend();
  auto* simulated = dynamic_cast<pelmo::VirtualHidBackend*>(&backend);
  if (!simulated) return 4;
  if (!backend.RegisterNotify(reinterpret_cast<uintptr_t>(window), pelmo::InterfaceClass::Mouse)) return 5;

  const pelmo::HidHandle handle = backend.Open(simulated->CommandPath(0), true);
  std::array<uint8_t, 9> report{0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0};
  backend.SetFeature(handle, report.data(), report.size());
  report.fill(0);
  backend.GetFeature(handle, report.data(), report.size());
  backend.Close(handle);

  Log(std::to_string(reinterpret_cast<uintptr_t>(window)).c_str());
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  std::fclose(logFile);
  return 0;
}
