#include <windows.h>

#include <atomic>
#include <string>

#include "registry_harness.h"
#include "settings/registry_backend_win32.h"

namespace pelmo::test {

namespace {
// Each harness gets a key of its own under HKCU so that test programs running
// side by side in one Wine prefix do not see each other's values.
std::wstring UniqueTestKey() {
  static std::atomic<int> counter{0};
  return L"Software\\PelmoTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++);
}

class Win32Harness final : public RegistryHarness {
 public:
  Win32Harness() : backend_(UniqueTestKey()) { backend_.DeleteKey(); }
  ~Win32Harness() override { backend_.DeleteKey(); }
  RegistryBackend& backend() override { return backend_; }
  void RemoveKey() override { backend_.DeleteKey(); }

 private:
  Win32RegistryBackend backend_;
};
}  // namespace

std::unique_ptr<RegistryHarness> MakeWin32Harness() { return std::make_unique<Win32Harness>(); }

}  // namespace pelmo::test
