// A library named PelmoHook.dll that must never be loaded: planted in the
// current folder or on the PATH of the companion. Loading it leaves a marker
// file beside it.
#include <windows.h>

extern "C" {
__attribute__((dllexport)) int WINAPI Install(HWND) { return 1; }
__attribute__((dllexport)) void WINAPI Uninstall() {}
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  while (n > 0 && path[n - 1] != L'\\') --n;
  lstrcpyW(path + n, L"planted-loaded.txt");
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}
