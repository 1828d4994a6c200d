// The main of unit tests that must run on fakes only: any use of the
// machine's per-user registry key or HID stack fails the test that made it.
#include <gtest/gtest.h>

#include "platform/platform_guard.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  pelmo::ForbidPlatformServices([](const char* service) {
    ADD_FAILURE() << "a unit test used the machine's " << service << "; give it a fake instead";
  });
  return RUN_ALL_TESTS();
}
