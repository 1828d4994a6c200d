// A second process that loads PelmoHook.dll the way a host does, to show that
// the shared fields are one for all processes. Exit code: the current profile
// it found (SetProfileID with a value that changes nothing) times 16, plus the
// profile it then reads back after setting 1.
#include <windows.h>

int main() {
  HMODULE dll = LoadLibraryW(L"PelmoHook.dll");
  if (dll == nullptr) return 255;
  using SetProfileFn = int(WINAPI*)(unsigned);
  auto setProfile = reinterpret_cast<SetProfileFn>(reinterpret_cast<void*>(GetProcAddress(dll, "SetProfileID")));
  if (setProfile == nullptr) return 254;
  const int seen = setProfile(99);
  const int after = setProfile(1);
  FreeLibrary(dll);
  if (seen < 0 || seen > 5 || after < 0 || after > 5) return 253;
  return seen * 16 + after;
}
