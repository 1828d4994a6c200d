// The check that keeps pelmo-cli off the mouse while Pelmo runs, against the
// real named mutex Pelmo creates at start.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "cli.h"
#include "pelmo_presence.h"
#include "platform/text.h"
#include "settings/desktop_contract.h"
#include "sim/virtual_mouse.h"

namespace pelmo::cli {
namespace {

TEST(PelmoPresence, FollowsPelmosSingleInstanceMutex) {
  ASSERT_FALSE(PelmoIsRunning()) << "a Pelmo runs in this session";
  HANDLE mutex = CreateMutexW(nullptr, TRUE, ToWide(kApplicationMutex).c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_TRUE(PelmoIsRunning());

  // The device commands take this check when the caller gives none.
  VirtualHidBackend backend;
  auto mouse = backend.AddMouse();
  DeviceEnv env;
  env.hid = &backend;
  std::ostringstream out, err;
  EXPECT_EQ(cli::Run({u"profile", u"switch", u"2"}, out, err, nullptr, env), kExitPelmoRunning);
  EXPECT_EQ(mouse->TraceSize(), 0u);

  ReleaseMutex(mutex);
  CloseHandle(mutex);
  EXPECT_FALSE(PelmoIsRunning());
}

}  // namespace
}  // namespace pelmo::cli
