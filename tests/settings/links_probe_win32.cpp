// Started by the link tests: writes its own command line, as the system hands
// it over, to "<its own path>.ran".
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t self[1024] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, 1024);
  if (length == 0 || length >= 1024) return 1;
  std::wstring marker = std::wstring(self) + L".ran";
  FILE* out = _wfopen(marker.c_str(), L"wb");
  if (!out) return 1;
  // The command line in the ANSI code page is enough for the test's ASCII paths.
  std::fputs(GetCommandLineA(), out);
  std::fclose(out);
  return 0;
}
