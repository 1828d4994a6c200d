// CHidClient over the virtual HID backend: table building by both
// identifications, the path filter, strings, accessors, feature reports and
// notification registration.

#include "device/hid_client.h"

#include <gtest/gtest.h>

#include "device/scripted_backend.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

// Turns a null result into the visible text "<null>", so a missing entry fails the comparison with
// a readable value instead of building a string from a null pointer.
std::u16string Str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// Primary build: vendor and product from the id table plus a version range; IdentificationRules
// shows 0x2600 and 0x2601 accepted while 0x25FF and 0x2602 are rejected, so both ends are
// included.
bool FindPrimary(CHidClient& c) {
  return c.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
}
// Fallback build: matches by version list alone, whatever the vendor; the final true asks for
// mouse-class interfaces, while false (used later) asks for keyboard-class ones.
bool FindFallback(CHidClient& c) { return c.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true); }

// Fixed product and maker strings, so the cases below differ only in path, class and identity.
VirtualInterfaceSpec MouseClassInterface(std::u16string path, uint16_t vid, uint16_t pid, uint16_t version) {
  VirtualInterfaceSpec spec;
  spec.cls = InterfaceClass::Mouse;
  spec.path = std::move(path);
  spec.attributes = {vid, pid, version};
  spec.product = u"Extra";
  spec.manufacturer = u"Somebody";
  return spec;
}

// After an empty or failed build every accessor answers as for an out-of-range index: null for
// texts, 0xFFFF for the numbers. Indices -1 and 127 also probe both sides of a full 127-entry
// table.
void ExpectEmptyTable(const CHidClient& c) {
  EXPECT_EQ(c.GetRecognizedDevices(), 0);
  for (int index : {-1, 0, 1, 126, 127}) {
    EXPECT_EQ(c.GetDevice(index), nullptr);
    EXPECT_EQ(c.GetDeviceName(index), nullptr);
    EXPECT_EQ(c.GetVendorName(index), nullptr);
    EXPECT_EQ(c.GetDeviceID(index), nullptr);
    EXPECT_EQ(c.GetDeviceVID(index), 0xFFFF);
    EXPECT_EQ(c.GetDevicePID(index), 0xFFFF);
    EXPECT_EQ(c.GetDeviceVer(index), 0xFFFF);
  }
}

// Id2String prints four uppercase hex digits with leading zeros, e.g. 0x0abc becomes "0ABC".
TEST(HidClient, IdentityTables) {
  EXPECT_EQ(kSupportedIds[0].VendorId, 0x264A);
  EXPECT_EQ(kSupportedIds[0].ProductId, 0x1002);
  EXPECT_EQ(kSupportedIds[1].VendorId, 0x12CF);
  EXPECT_EQ(kSupportedIds[1].ProductId, 0x0219);
  EXPECT_EQ(kPrimaryVersionLow, 0x2600);
  EXPECT_EQ(kPrimaryVersionHigh, 0x2601);
  EXPECT_EQ(kFallbackVersions[0], 0xD001);
  EXPECT_EQ(CHidClient::Id2String(0x264A, 0x1002), u"VID=264A, PID=1002");
  EXPECT_EQ(CHidClient::Id2String(0x0abc, 0x0001), u"VID=0ABC, PID=0001");
}

// The first mouse keeps the default identity (version 0x2601); the second only overrides version
// and product, so its vendor, maker and ids come from the defaults.
TEST(HidClient, TwoMiceAreListedInEnumerationOrder) {
  VirtualHidBackend backend;
  VirtualMouse::Config second;
  second.identity.version = 0x2600;
  second.identity.product = u"Second";
  backend.AddMouse();
  backend.AddMouse(second);
  CHidClient client(backend);
  EXPECT_TRUE(client.librariesLoaded());
  ASSERT_TRUE(FindPrimary(client));
  ASSERT_EQ(client.GetRecognizedDevices(), 2);
  EXPECT_EQ(Str(client.GetDevice(0)), backend.CommandPath(0));
  EXPECT_EQ(Str(client.GetDevice(1)), backend.CommandPath(1));
  EXPECT_EQ(Str(client.GetDeviceName(0)), u"Wireless Korvo Gaming Mouse");
  EXPECT_EQ(Str(client.GetDeviceName(1)), u"Second");
  EXPECT_EQ(Str(client.GetVendorName(1)), u"Zentra");
  EXPECT_EQ(Str(client.GetDeviceID(1)), u"VID=264A, PID=1002");
  EXPECT_EQ(client.GetDeviceVer(0), 0x2601);
  EXPECT_EQ(client.GetDeviceVer(1), 0x2600);
  EXPECT_EQ(client.GetDeviceVID(1), 0x264A);
  EXPECT_EQ(client.GetDevicePID(1), 0x1002);
  EXPECT_EQ(client.GetDeviceVID(5), 0xFFFF);
  EXPECT_EQ(client.GetDevice(5), nullptr);
  EXPECT_EQ(client.GetDevice(-1), nullptr);
  EXPECT_EQ(client.GetDeviceVer(2), 0xFFFF);
  // Enumeration must close every handle it opens, including those of interfaces it does not enter.
  EXPECT_EQ(backend.openHandles(), 0) << "every probe closes its handle";
}

TEST(HidClient, IdentificationRules) {
  VirtualHidBackend backend;
  // In enumeration order; which tables each one enters.
  struct Case {
    VirtualInterfaceSpec spec;
    bool primary;
    bool fallback;
  };
  // The lowercase path keeps an otherwise matching mouse out of the primary table, while the same
  // path in capitals enters it; the fallback table takes the lowercase one. "vid only" mixes the
  // first id's vendor with the second id's product and is rejected, so both numbers must come from
  // the same id entry.
  const Case cases[] = {
      {MouseClassInterface(u"\\\\?\\hid#vid_264a&pid_1002&mi_01&col03#1", 0x264A, 0x1002, 0x2601), false, false},
      {MouseClassInterface(u"\\\\?\\hid#vid_264a&pid_1002&mi_01&col03#2", 0x264A, 0x1002, 0xD001), false, true},
      // The filter is a case-sensitive substring test.
      {MouseClassInterface(u"\\\\?\\HID#VID_264A&PID_1002&MI_01&COL03#3", 0x264A, 0x1002, 0x2601), true, false},
      {MouseClassInterface(u"v2602", 0x264A, 0x1002, 0x2602), false, false},
      {MouseClassInterface(u"v25ff", 0x264A, 0x1002, 0x25FF), false, false},
      {MouseClassInterface(u"second id", 0x12CF, 0x0219, 0x2600), true, false},
      {MouseClassInterface(u"vid only", 0x264A, 0x0219, 0x2600), false, false},
      {MouseClassInterface(u"other maker, fallback version", 0x1111, 0x2222, 0xD001), false, true},
  };
  for (const auto& c : cases) backend.AddInterface(c.spec);
  // Keyboard class with a fallback version: left out of both mouse-class builds and picked up only
  // by the keyboard-class build further down.
  VirtualInterfaceSpec keyboard = MouseClassInterface(u"keyboard", 0x264A, 0x1002, 0xD001);
  keyboard.cls = InterfaceClass::Keyboard;
  backend.AddInterface(keyboard);

  CHidClient client(backend);
  std::vector<std::u16string> primary, fallback;
  // Expected lists are taken from the flags in enumeration order, so the checks also prove the
  // table keeps that order: primary gets the capitalized path and "second id"; fallback gets the
  // lowercase 0xD001 path and the other maker, whose id is read at index 1.
  for (const auto& c : cases) {
    if (c.primary) primary.push_back(c.spec.path);
    if (c.fallback) fallback.push_back(c.spec.path);
  }
  ASSERT_TRUE(FindPrimary(client));
  ASSERT_EQ(client.GetRecognizedDevices(), static_cast<int>(primary.size()));
  for (size_t i = 0; i < primary.size(); ++i) EXPECT_EQ(Str(client.GetDevice(static_cast<int>(i))), primary[i]);
  EXPECT_EQ(client.interfaceClass(), InterfaceClass::Mouse);

  ASSERT_TRUE(FindFallback(client));
  ASSERT_EQ(client.GetRecognizedDevices(), static_cast<int>(fallback.size()));
  for (size_t i = 0; i < fallback.size(); ++i) EXPECT_EQ(Str(client.GetDevice(static_cast<int>(i))), fallback[i]);
  EXPECT_EQ(Str(client.GetDeviceID(1)), u"VID=1111, PID=2222");

  // interfaceClass follows the most recent build, here switching from Mouse to Keyboard.
  ASSERT_TRUE(client.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, false));
  ASSERT_EQ(client.GetRecognizedDevices(), 1);
  EXPECT_EQ(Str(client.GetDevice(0)), u"keyboard");
  EXPECT_EQ(client.interfaceClass(), InterfaceClass::Keyboard);

  // Empty id table or version list: nothing matches.
  EXPECT_FALSE(client.CreateDeviceTable(kSupportedIds, 0, 0x0000, 0xFFFF));
  // A failed build also empties the table the previous successful build filled.
  EXPECT_FALSE(client.CreateDeviceTable(kFallbackVersions, 0, true));
  ExpectEmptyTable(client);
}

// An absent product or maker string is reported as a single space rather than null.
TEST(HidClient, MissingStringsReadAsOneSpaceAndLongOnesAreCut) {
  VirtualHidBackend backend;
  VirtualMouse::Config bare;
  bare.identity.product.reset();
  bare.identity.manufacturer.reset();
  VirtualMouse::Config wordy;
  wordy.identity.product = std::u16string(70, u'P');
  wordy.identity.manufacturer = std::u16string(64, u'M');
  backend.AddMouse(bare);
  backend.AddMouse(wordy);
  CHidClient client(backend);
  ASSERT_TRUE(FindPrimary(client));
  EXPECT_EQ(Str(client.GetDeviceName(0)), u" ");
  EXPECT_EQ(Str(client.GetVendorName(0)), u" ");
  // A 128-byte buffer holds 63 characters and the terminator.
  EXPECT_EQ(Str(client.GetDeviceName(1)), std::u16string(63, u'P'));
  EXPECT_EQ(Str(client.GetVendorName(1)), std::u16string(63, u'M'));
}

// locked cannot be opened, mute has unreadable attributes and lost fails its enumeration step;
// each is skipped, and the default mouse added after them is still the one entry.
TEST(HidClient, InterfacesThatFailAreSkippedOrEndTheEnumeration) {
  VirtualHidBackend backend;
  VirtualInterfaceSpec locked = MouseClassInterface(u"locked", 0x264A, 0x1002, 0x2601);
  locked.openable = false;
  VirtualInterfaceSpec mute = MouseClassInterface(u"mute", 0x264A, 0x1002, 0x2601);
  mute.attributesReadable = false;
  VirtualInterfaceSpec lost = MouseClassInterface(u"lost", 0x264A, 0x1002, 0x2601);
  lost.enumerationFails = true;
  backend.AddInterface(locked);
  backend.AddInterface(mute);
  backend.AddInterface(lost);
  backend.AddMouse();
  CHidClient client(backend);
  ASSERT_TRUE(FindPrimary(client));
  ASSERT_EQ(client.GetRecognizedDevices(), 1);
  EXPECT_EQ(Str(client.GetDevice(0)), backend.CommandPath(0));

  // A path too long for the 1024-byte detail buffer ends the enumeration:
  // what comes after it is not seen.
  VirtualHidBackend longFirst;
  longFirst.AddInterface(MouseClassInterface(std::u16string(600, u'x'), 0x264A, 0x1002, 0x2601));
  longFirst.AddMouse();
  CHidClient second(longFirst);
  // The whole build fails and the table stays empty, although a valid mouse follows the long path:
  // 600 characters need 4 + 601 × 2 = 1206 bytes, more than 1024.
  EXPECT_FALSE(FindPrimary(second));
  ExpectEmptyTable(second);
  // 509 characters still fit: 4 bytes of header and 510 characters with the terminator.
  VirtualHidBackend longest;
  longest.AddInterface(MouseClassInterface(std::u16string(509, u'y'), 0x264A, 0x1002, 0x2601));
  CHidClient third(longest);
  ASSERT_TRUE(FindPrimary(third));
  EXPECT_EQ(Str(third.GetDevice(0)).size(), 509u);
}

// Paths run "mouse Aa" to "mouse Ez". Index 126 is i = 126: 126 / 26 = 4 gives 'E' and 126 % 26 =
// 22 gives 'w', so "mouse Ew"; the last three interfaces are dropped.
TEST(HidClient, TableHoldsAtMost127Entries) {
  VirtualHidBackend backend;
  for (int i = 0; i < 130; ++i) {
    std::u16string path = u"mouse ";
    path += std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) + static_cast<char16_t>(u'a' + i % 26);
    backend.AddInterface(MouseClassInterface(path, 0x264A, 0x1002, 0x2601));
  }
  CHidClient client(backend);
  ASSERT_TRUE(FindPrimary(client));
  EXPECT_EQ(client.GetRecognizedDevices(), kMaxHidDevices);
  EXPECT_EQ(Str(client.GetDevice(126)), u"mouse Ew");  // the 127th interface
  EXPECT_EQ(client.GetDevice(127), nullptr);
}

// Each way a build can fail is tried in turn (device gone, enumeration failing, libraries
// unavailable), and each one leaves the table empty. Restoring the condition makes the next build
// succeed again.
TEST(HidClient, FailedBuildLeavesAnEmptyTable) {
  VirtualHidBackend backend;
  backend.AddMouse();
  CHidClient client(backend);
  ASSERT_TRUE(FindPrimary(client));
  backend.Unplug(0);
  EXPECT_FALSE(FindPrimary(client));
  ExpectEmptyTable(client);

  backend.Replug(0);
  ASSERT_TRUE(FindPrimary(client));
  backend.SetEnumerationFails(true);
  EXPECT_FALSE(FindPrimary(client));
  ExpectEmptyTable(client);
  backend.SetEnumerationFails(false);

  ASSERT_TRUE(FindPrimary(client));
  backend.SetLibrariesLoaded(false);
  EXPECT_FALSE(client.LoadDll());
  EXPECT_FALSE(FindPrimary(client));
  ExpectEmptyTable(client);
  backend.SetLibrariesLoaded(true);
  EXPECT_TRUE(client.LoadDll());
  EXPECT_TRUE(FindPrimary(client));

  // Libraries missing from construction on: no build succeeds, even with a mouse present.
  VirtualHidBackend missing;
  missing.SetLibrariesLoaded(false);
  missing.AddMouse();
  CHidClient without(missing);
  EXPECT_FALSE(without.librariesLoaded());
  EXPECT_FALSE(FindFallback(without));
}

// The mouse's status fills the answer: after command 0xC4 the reply echoes it behind 0xB0, with 1
// and 57 in bytes 3 and 5 and the flag as 1 in byte 6.
TEST(HidClient, FeatureReportsOpenAndCloseTheEntryEachTime) {
  VirtualHidBackend backend;
  auto mouse = backend.AddMouse();
  mouse->SetStatus({1, 57, true});
  CHidClient client(backend);
  ASSERT_TRUE(FindPrimary(client));
  const int opensBefore = mouse->openCount();

  uint8_t request[9] = {0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(client.SetFeatureReport(0, request, 9));
  uint8_t answer[9] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(client.GetFeatureReport(0, answer, 9));
  EXPECT_EQ(std::vector<uint8_t>(answer, answer + 9), (std::vector<uint8_t>{0, 0xB0, 0xC4, 1, 0, 57, 1, 0, 0}));
  // One open per transfer: the path is opened and closed again for each call instead of a handle
  // being held.
  EXPECT_EQ(mouse->openCount() - opensBefore, 2);
  EXPECT_EQ(backend.openHandles(), 0);

  // Rejected before or during the transfer: an index beyond the one entry, a negative index, a
  // null buffer, zero length, a length of 8 the device refuses, a failed open and an unplugged
  // device.
  EXPECT_FALSE(client.SetFeatureReport(1, request, 9));
  EXPECT_FALSE(client.GetFeatureReport(-1, answer, 9));
  EXPECT_FALSE(client.SetFeatureReport(0, nullptr, 9));
  EXPECT_FALSE(client.SetFeatureReport(0, request, 0));
  // A report the device refuses is a failure, not a report sent.
  EXPECT_FALSE(client.SetFeatureReport(0, request, 8));
  mouse->FailNext(VirtualOp::Open);
  EXPECT_FALSE(client.SetFeatureReport(0, request, 9));
  backend.Unplug(0);
  EXPECT_FALSE(client.GetFeatureReport(0, answer, 9));
}

// Enumeration opens each interface with no access rights; the feature-report
// transfers open the entry's path for writing.
TEST(HidClient, AccessRightsOfEachOpen) {
  // Scripted interfaces with no strings: both are opened during enumeration, but only "mouse"
  // matches an id and enters the table, named " ".
  test::ScriptedBackend backend;
  backend.AddInterface({HidEnumEntry::Status::Ok, u"mouse", {0x264A, 0x1002, 0x2601}, {}});
  backend.AddInterface({HidEnumEntry::Status::Ok, u"other", {0x1111, 0x2222, 0x2601}, {}});
  CHidClient client(backend);
  ASSERT_TRUE(FindPrimary(client));
  EXPECT_EQ(Str(client.GetDeviceName(0)), u" ");
  auto opens = [&] {
    std::vector<std::pair<std::u16string, bool>> out;
    for (const auto& call : backend.Calls())
      if (call.op == test::ScriptedBackend::Op::Open) out.emplace_back(call.path, call.writeAccess);
    return out;
  };
  EXPECT_EQ(opens(), (std::vector<std::pair<std::u16string, bool>>{{u"mouse", false}, {u"other", false}}));
  EXPECT_EQ(backend.openHandles(), 0);

  backend.ClearCalls();
  uint8_t report[9] = {0, 0xC4, 0x11, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(client.SetFeatureReport(0, report, 9));
  // Scripts the answer the next feature read of "mouse" returns.
  backend.QueueGet(u"mouse", {0x00, 0xB0});
  EXPECT_TRUE(client.GetFeatureReport(0, report, 9));
  EXPECT_EQ(opens(), (std::vector<std::pair<std::u16string, bool>>{{u"mouse", true}, {u"mouse", true}}));
  EXPECT_EQ(backend.openHandles(), 0);
}

// Notices reach the callback with the registered window value and true for arrival, false for
// removal.
TEST(HidClient, NotificationRegistration) {
  VirtualHidBackend backend;
  backend.AddMouse();
  std::vector<std::pair<uintptr_t, bool>> notices;
  backend.SetNotifyCallback(
      [&](uintptr_t window, bool arrival, InterfaceClass, const std::u16string&) { notices.emplace_back(window, arrival); });
  CHidClient client(backend);

  // Recovering with no remembered window succeeds without registering anything, and window 0 is
  // refused.
  EXPECT_FALSE(client.UnRegisterNotify()) << "nothing registered";
  EXPECT_TRUE(client.RecoverRegisterNotify()) << "no window remembered";
  EXPECT_TRUE(backend.Registrations().empty());
  EXPECT_FALSE(client.RegisterNotify(0));
  EXPECT_FALSE(client.notifyRegistered());

  ASSERT_TRUE(client.RegisterNotify(0x55));
  // A second registration for the same window still leaves a single backend registration.
  ASSERT_TRUE(client.RegisterNotify(0x55));
  ASSERT_EQ(backend.Registrations().size(), 1u) << "registering again replaces the registration";
  EXPECT_EQ(backend.Registrations()[0].cls, InterfaceClass::Mouse);
  backend.Unplug(0);
  backend.Replug(0);
  EXPECT_EQ(notices, (std::vector<std::pair<uintptr_t, bool>>{{0x55, false}, {0x55, true}}));

  ASSERT_TRUE(client.ReRegisterNotify(0x66));
  ASSERT_EQ(backend.Registrations().size(), 1u);
  EXPECT_EQ(backend.Registrations()[0].window, 0x66u);
  const uintptr_t before = backend.Registrations()[0].handle;
  // Recovery registers again for the remembered window 0x66 under a new handle, replacing the old
  // one rather than adding a second.
  ASSERT_TRUE(client.RecoverRegisterNotify());
  ASSERT_EQ(backend.Registrations().size(), 1u);
  EXPECT_EQ(backend.Registrations()[0].window, 0x66u);
  EXPECT_NE(backend.Registrations()[0].handle, before);

  // Unregistering forgets the window as well, so a later recovery has nothing to register.
  ASSERT_TRUE(client.UnRegisterNotify());
  EXPECT_EQ(client.notifyWindow(), 0u);
  EXPECT_TRUE(backend.Registrations().empty());
  EXPECT_FALSE(client.UnRegisterNotify());
  EXPECT_TRUE(client.RecoverRegisterNotify()) << "the window was forgotten";
  EXPECT_TRUE(backend.Registrations().empty());

  // Notices follow the class of the last enumeration.
  client.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, false);
  ASSERT_TRUE(client.RegisterNotify(0x77));
  EXPECT_EQ(backend.Registrations()[0].cls, InterfaceClass::Keyboard);
}

}  // namespace
}  // namespace pelmo
