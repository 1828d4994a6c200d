#pragma once
// The program object: one per process, reached from anywhere through
// Application::Current(). A program derives from it, does its work in
// InitInstance (typically running its main dialog modally) and returns its
// exit code from ExitInstance.

#include <windows.h>

#include <string>
#include <vector>

namespace pelmo {

class Application {
 public:
  explicit Application(HINSTANCE instance);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Current();
  HINSTANCE Instance() const { return instance_; }
  // The command-line arguments after the program name.
  std::vector<std::wstring> Arguments() const;

  // Registers the common controls, then InitInstance, then ExitInstance.
  int Run();

 protected:
  // False ends the program at once with ExitInstance's code.
  virtual bool InitInstance() = 0;
  virtual int ExitInstance() { return 0; }

 private:
  HINSTANCE instance_;
};

}  // namespace pelmo
