/*
 * Picks the registry backend a test runs against by name. On Windows builds "Win32Registry" yields
 * the real-registry harness. Any other name, unknown ones included, gets an in-memory key whose
 * backend memory() exposes.
 */
#include "registry_harness.h"

namespace pelmo::test {

namespace {
class MemoryHarness final : public RegistryHarness {
 public:
  RegistryBackend& backend() override { return backend_; }
  void RemoveKey() override { backend_.RemoveKey(); }
  MemoryRegistryBackend* memory() override { return &backend_; }

 private:
  MemoryRegistryBackend backend_;
};
}  // namespace

#ifdef _WIN32
std::unique_ptr<RegistryHarness> MakeWin32Harness();  // registry_harness_win32.cpp
#endif

std::vector<std::string> HarnessNames() {
#ifdef _WIN32
  return {"Memory", "Win32Registry"};
#else
  return {"Memory"};
#endif
}

std::unique_ptr<RegistryHarness> MakeHarness(const std::string& name) {
#ifdef _WIN32
  if (name == "Win32Registry") return MakeWin32Harness();
#endif
  return std::make_unique<MemoryHarness>();
}

}  // namespace pelmo::test
