// Started by the hook library's launch operation in the tests: writes the
// command line it was given to "<its own path>.ran" (whole, through a
// temporary file, so a reader never sees half of it).
#include <windows.h>

#include <cstring>
#include <string>

int main() {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  const std::string done = std::string(self) + ".ran";
  const std::string temp = done + ".tmp";
  HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 2;
  const char* line = GetCommandLineA();
  DWORD written = 0;
  WriteFile(f, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  CloseHandle(f);
  return MoveFileExA(temp.c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}
