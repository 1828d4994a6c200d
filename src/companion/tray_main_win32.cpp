// PelmoTray.exe: the companion program, one per desktop session. It hosts
// the hook library for per-game profiles, shows the on-screen notices and
// keeps an icon in the notification area.
//
//   PelmoTray.exe          start by hand: a short notice says it runs
//   PelmoTray.exe /Logon   start at logon (the installer's entry): quiet
//   PelmoTray.exe /Quit    the companion that runs quits
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "companion/tray_core.h"
#include "companion/tray_window_win32.h"
#include "platform/handle_win32.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace {

// Local\ : one companion per desktop session, whoever the user is.
const std::wstring kMutexName(pelmo::kCompanionMutex.begin(), pelmo::kCompanionMutex.end());

// No library is ever taken from the current folder or the PATH: only the
// system folder, and the files this program names by full path.
void RestrictLibrarySearch() {
  SetDllDirectoryW(L"");
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    auto set = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (set) set(kSearchSystem32);
  }
}

std::vector<std::u16string> Arguments() {
  std::vector<std::u16string> out;
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return out;
  for (int i = 1; i < count; ++i) {
    const std::wstring a = list[i];
    out.emplace_back(a.begin(), a.end());
  }
  LocalFree(list);
  return out;
}

// Asks the companion published as `OSD Handle` to quit; 0 when one was asked.
int AskRunningToQuit() {
  pelmo::CRegistryStore store;
  if (!store.Open()) return 1;
  HWND window = pelmo::OurPublishedWindow(store.ReadNumber(pelmo::kOsdHandle));
  wchar_t cls[64] = {};
  if (!window || !GetClassNameW(window, cls, 64) || std::wstring(cls) != pelmo::CTrayWindow::kClassName) {
    return 1;
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  RestrictLibrarySearch();
  const pelmo::TrayOptions options = pelmo::ParseTrayArguments(Arguments());
  // Held until the program ends: its existence says a companion runs.
  const pelmo::KernelHandle mutex(CreateMutexW(nullptr, FALSE, kMutexName.c_str()));
  const bool anotherRuns = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
  int result = 0;
  switch (pelmo::DecideTrayStart(anotherRuns, options)) {
    case pelmo::TrayStart::kEndQuietly:
      break;
    case pelmo::TrayStart::kAskRunningToQuit:
      result = AskRunningToQuit();
      break;
    case pelmo::TrayStart::kRun: {
      pelmo::CTrayWindow tray(instance, options);
      result = tray.Create() ? tray.Run() : 1;
      break;
    }
  }
  return result;
}
