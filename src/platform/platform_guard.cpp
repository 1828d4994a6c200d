/*
 * Holds the installed handler in one atomic shared by all threads; a null handler leaves real
 * services allowed.
 */
#include "platform/platform_guard.h"

#include <atomic>

namespace pelmo {
namespace {
std::atomic<PlatformUseHandler> g_handler{nullptr};
}  // namespace

void ForbidPlatformServices(PlatformUseHandler handler) { g_handler = handler; }

bool PlatformServiceForbidden(const char* service) {
  const PlatformUseHandler handler = g_handler;
  if (!handler) return false;
  handler(service);
  return true;
}

}  // namespace pelmo
