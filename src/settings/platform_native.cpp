// Platform defaults for builds without the Windows registry and window
// messages: one in-memory key for the process, and no windows to post to.
#include "platform/platform_guard.h"
#include "settings/notify.h"
#include "settings/registry_backend.h"

namespace pelmo {

RegistryBackend& PlatformRegistry() {
  static MemoryRegistryBackend quarantine;
  if (PlatformServiceForbidden("per-user registry key")) return quarantine;
  static MemoryRegistryBackend backend;
  return backend;
}

namespace {
class NoWindowPoster final : public WindowPoster {
 public:
  bool Post(WindowValue, uint32_t, uintptr_t, intptr_t) override { return false; }
};
}  // namespace

bool WindowPoster::IsPublishedWindow(WindowValue) { return true; }
void MarkWindowPublished(WindowValue) {}

WindowPoster& PlatformPoster() {
  static NoWindowPoster poster;
  return poster;
}

}  // namespace pelmo
