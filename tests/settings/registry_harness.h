#pragma once
// The registry tests run against every backend the build has: the in-memory
// key everywhere and, on Windows, the real per-user registry.

#include <memory>
#include <string>
#include <vector>

#include "settings/registry_backend.h"

namespace pelmo::test {

class RegistryHarness {
 public:
  virtual ~RegistryHarness() = default;
  virtual RegistryBackend& backend() = 0;
  // Removes the key and all its values.
  virtual void RemoveKey() = 0;
  // The in-memory backend when this harness uses it (for its counters and
  // failure injection), else null.
  virtual MemoryRegistryBackend* memory() { return nullptr; }

  bool KeyExists() {
    RegKeyId key = 0;
    const long e = backend().OpenKey(key);
    if (e == kRegOk) backend().CloseKey(key);
    return e == kRegOk;
  }
};

// Names of the harnesses built into this test program.
std::vector<std::string> HarnessNames();
std::unique_ptr<RegistryHarness> MakeHarness(const std::string& name);

}  // namespace pelmo::test
