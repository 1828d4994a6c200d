/*
 * Registers the first Application constructed as the process's current one, and runs the
 * InitInstance-then-ExitInstance sequence.
 */
#include "platform/application_win32.h"

#include <shellapi.h>

#include "platform/window_win32.h"

namespace pelmo {
namespace {
Application* g_current = nullptr;
}

Application::Application(HINSTANCE instance) : instance_(instance) {
  // A later object does not replace the first, and a destructor clears the pointer only for the
  // registered object.
  if (!g_current) g_current = this;
}

Application::~Application() {
  if (g_current == this) g_current = nullptr;
}

Application* Application::Current() { return g_current; }

std::vector<std::wstring> Application::Arguments() const {
  std::vector<std::wstring> out;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return out;
  // Index 0 is the program name and is skipped; LocalFree then releases the array.
  for (int i = 1; i < count; ++i) out.emplace_back(argv[i]);
  LocalFree(argv);
  return out;
}

int Application::Run() {
  EnsureCommonControls();
  bool ok = false;
  try {
    // The result and any exception are ignored; ExitInstance always runs and gives the exit code.
    ok = InitInstance();
  } catch (...) {
    ok = false;
  }
  (void)ok;
  return ExitInstance();
}

}  // namespace pelmo
