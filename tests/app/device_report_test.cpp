// Pelmo.exe's device report over the virtual mouse.

#include "app/device_report.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "device/clock.h"
#include "device/memory_map.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

// Builds a client over the backend, runs the mouse search, copies the search out when asked, and
// returns the text the report writer produced for that same search, so a test can check both the
// counts and the wording.
std::string Report(VirtualHidBackend& backend, MouseSearch* searchOut = nullptr) {
  CHidClient client(backend);
  const MouseSearch search = FindMice(client);
  if (searchOut) *searchOut = search;
  std::ostringstream out;
  WriteDeviceReport(client, search, out);
  return out.str();
}

// The first mouse carries version 0xD001 and the second keeps the default identity, which the
// primary identification takes. The product name mixes characters of two, three and four UTF-8
// bytes, and the report must show them encoded that way. The single found mouse is listed as [0]
// but lives at backend path 1.
TEST(DeviceReport, PrimaryIdentificationComesFirst) {
  VirtualHidBackend backend;
  VirtualMouse::Config fallback;
  fallback.identity.version = 0xD001;
  backend.AddMouse(fallback);  // ignored while a primary mouse is present
  VirtualMouse::Config named;
  named.identity.product = u"Maus \u00C4 \u20AC \U0001F5B1";
  backend.AddMouse(named);
  MouseSearch search;
  const std::string text = Report(backend, &search);
  EXPECT_TRUE(search.found);
  EXPECT_FALSE(search.fallback);
  EXPECT_EQ(search.count, 1);
  EXPECT_EQ(text,
            "1 mouse found by the primary identification:\n"
            "[0] " + Utf8(backend.CommandPath(1).c_str()) + "\n"
            "    product:      Maus \xC3\x84 \xE2\x82\xAC \xF0\x9F\x96\xB1\n"
            "    manufacturer: Zentra\n"
            "    id:           VID=264A, PID=1002\n"
            "    version:      0x2601\n");
}

// Both mice carry version 0xD001, so nothing matches the primary identification and both are found
// by the fallback. The second also changes its vendor id and drops its manufacturer, and it is
// reported as [1] at backend path 1.
TEST(DeviceReport, FallbackIdentificationWhenNoPrimaryMouse) {
  VirtualHidBackend backend;
  VirtualMouse::Config a, b;
  a.identity.version = 0xD001;
  b.identity.version = 0xD001;
  b.identity.vendorId = 0x1234;
  b.identity.manufacturer.reset();
  backend.AddMouse(a);
  backend.AddMouse(b);
  MouseSearch search;
  const std::string text = Report(backend, &search);
  EXPECT_TRUE(search.fallback);
  EXPECT_EQ(search.count, 2);
  EXPECT_NE(text.find("2 mice found by the fallback identification:\n"), std::string::npos);
  EXPECT_NE(text.find("[1] " + Utf8(backend.CommandPath(1).c_str())), std::string::npos);
  EXPECT_NE(text.find("    manufacturer:  \n"), std::string::npos) << "a missing string shows as one space";
  EXPECT_NE(text.find("VID=1234, PID=1002"), std::string::npos);
  EXPECT_NE(text.find("version:      0xD001"), std::string::npos);
}

// An empty backend gives the two-line prompt and a search with nothing found and a count of zero.
TEST(DeviceReport, NoMouse) {
  VirtualHidBackend backend;
  MouseSearch search;
  EXPECT_EQ(Report(backend, &search),
            "No mouse found.\nPlease plug in the mouse to start configuring it.\n");
  EXPECT_FALSE(search.found);
  EXPECT_EQ(search.count, 0);
}


// Connecting and reporting over the virtual mouse, for both identifications.
std::string Connect(VirtualHidBackend& backend, ConnectionSummary* out = nullptr) {
  // Connects through the same backend as the search, with a fake clock for the trevi, then writes
  // the connection report of the summary.
  CHidClient client(backend);
  const MouseSearch search = FindMice(client);
  FakeClock clock;
  CIcTrevi trevi(backend, clock);
  const ConnectionSummary summary = ConnectFirstMouse(client, trevi, search);
  if (out) *out = summary;
  std::ostringstream text;
  WriteConnectionReport(summary, text);
  return text.str();
}

TEST(ConnectionReport, FactoryFreshMouseOnEitherConnection) {
  // One run per identification; the summary's device kind must echo the version the mouse reports.
  for (uint16_t version : {uint16_t{0x2601}, uint16_t{0xD001}}) {
    SCOPED_TRACE(version);
    VirtualHidBackend backend;
    VirtualMouse::Config config;
    config.identity.version = version;
    auto mouse = backend.AddMouse(config);
    mouse->Poke(kCellActiveProfile, 0x52);  // five profiles, the third active
    // Overwriting the first name byte of profile 2 turns its default name into "Zrofile#3", which
    // shows the name is read from the mouse. The zero-based active profile 2 is reported as "3 of
    // 5".
    mouse->Poke(ProfileBase(2) + kOffName, 'Z');
    ConnectionSummary summary;
    const std::string text = Connect(backend, &summary);
    ASSERT_TRUE(summary.connected) << text;
    EXPECT_EQ(summary.deviceKind, version);
    EXPECT_EQ(summary.activeProfile, 2);
    EXPECT_TRUE(summary.profileRead);
    EXPECT_EQ(summary.profileName, u"Zrofile#3");
    EXPECT_NE(text.find("active profile:  3 of 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("profile name:    Zrofile#3\n"), std::string::npos) << text;
    EXPECT_NE(text.find(Utf8(backend.BlockPath(0).c_str())), std::string::npos) << text;
  }
}

TEST(ConnectionReport, InvalidActiveProfileShowsTheFirst) {
  VirtualHidBackend backend;
  auto mouse = backend.AddMouse();
  // 0x55 is not a valid active-profile cell: the summary gives -1 and the name of the first
  // profile, while the report quotes the cell and its raw value.
  mouse->Poke(kCellActiveProfile, 0x55);
  ConnectionSummary summary;
  const std::string text = Connect(backend, &summary);
  ASSERT_TRUE(summary.connected);
  EXPECT_EQ(summary.activeProfile, -1);
  EXPECT_EQ(summary.profileName, u"Profile#1");
  EXPECT_NE(text.find("none valid (cell 0x0019 = 0x55)"), std::string::npos) << text;
}

TEST(ConnectionReport, WrongControllerIsRefused) {
  VirtualHidBackend backend;
  auto mouse = backend.AddMouse();
  mouse->InjectWrongEcho(1000);  // no read of the chip id is ever accepted
  ConnectionSummary summary;
  const std::string text = Connect(backend, &summary);
  // When the chip id check fails, the report is one line naming mouse [0] and the step that
  // failed.
  EXPECT_FALSE(summary.connected);
  EXPECT_EQ(text, "Connection to mouse [0] failed: controller check (chip id)\n");
}

}  // namespace
}  // namespace pelmo
