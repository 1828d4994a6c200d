// With the machine's services forbidden, the registry store's default backend
// is a quarantined key of the test's own, and every reach for it is reported.
#include <gtest/gtest.h>

#include "platform/platform_guard.h"
#include "settings/registry_backend.h"
#include "settings/registry_store.h"

namespace pelmo {
namespace {

int g_uses = 0;

TEST(PlatformGuard, ForbiddenRegistryIsReportedAndQuarantined) {
  RegistryBackend& real = PlatformRegistry();
  ForbidPlatformServices([](const char*) { ++g_uses; });
  RegistryBackend& guarded = PlatformRegistry();
  CRegistryStore store;  // a test that forgot to pass its fake
  store.WriteNumber(u"Probe", 7);
  ForbidPlatformServices(nullptr);

  EXPECT_NE(&guarded, &real);
  EXPECT_EQ(g_uses, 2);
  CRegistryStore realStore(real);
  EXPECT_NE(realStore.ReadNumber(u"Probe"), 7);  // nothing reached the real key
  EXPECT_EQ(&PlatformRegistry(), &real);
}

}  // namespace
}  // namespace pelmo
