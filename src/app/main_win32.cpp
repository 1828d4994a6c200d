// Pelmo.exe: a Windows desktop program (no console).
#include <windows.h>

#include "app/pelmo_app_win32.h"
#include "platform/dll_search_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  pelmo::RestrictDllSearchToSystem();
  pelmo::CPelmoApp app(instance);
  return app.Run();
}
