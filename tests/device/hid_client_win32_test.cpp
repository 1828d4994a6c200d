// CHidClient on the real Windows HID stack with no mouse attached (Wine
// enumerates no HID devices).

#include <windows.h>

#include <gtest/gtest.h>

#include "device/hid_backend_win32.h"
#include "device/hid_client.h"

namespace pelmo {
namespace {

// With no HID device present, the libraries still load, but neither table build finds anything:
// the primary list with its version bounds fails, and so does the fallback list with either flag.
// Every per-index accessor then returns its empty marker: null for the device and name, and 0xFFFF
// for vendor and version, even at index 5. Feature reports on index 0 fail because there is no
// entry.
TEST(HidClientWin32, NoDeviceAttached) {
  auto backend = CreateWin32HidBackend();
  CHidClient client(*backend);
  EXPECT_TRUE(client.librariesLoaded());
  EXPECT_TRUE(client.LoadDll());
  EXPECT_FALSE(client.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh));
  EXPECT_EQ(client.GetRecognizedDevices(), 0);
  EXPECT_FALSE(client.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true));
  EXPECT_FALSE(client.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, false));
  EXPECT_EQ(client.GetRecognizedDevices(), 0);
  EXPECT_EQ(client.GetDevice(0), nullptr);
  EXPECT_EQ(client.GetDeviceName(0), nullptr);
  EXPECT_EQ(client.GetDeviceVID(0), 0xFFFF);
  EXPECT_EQ(client.GetDeviceVer(5), 0xFFFF);
  uint8_t report[9] = {};
  EXPECT_FALSE(client.SetFeatureReport(0, report, 9));
  EXPECT_FALSE(client.GetFeatureReport(0, report, 9));
}

TEST(HidClientWin32, EnumerationOfTheHidClassEnds) {
  // Whatever the machine has, enumeration stops with "no more items" and
  // every path that comes back is a real string.
  auto backend = CreateWin32HidBackend();
  ASSERT_TRUE(backend->BeginEnumeration(InterfaceClass::Hid));
  int i = 0;
  // The cap of 127 indices makes an enumeration that never reports NoMoreItems fail the check
  // after the loop instead of running forever. Entries with any other status are passed over
  // unchecked.
  for (; i < 127; ++i) {
    HidEnumEntry e = backend->EnumerateAt(i, 260);
    if (e.status == HidEnumEntry::Status::NoMoreItems) break;
    if (e.status == HidEnumEntry::Status::Ok) {
      EXPECT_FALSE(e.path.empty());
    }
  }
  backend->EndEnumeration();
  EXPECT_LT(i, 127);
  // Opening a path for which no device is present returns kNoHandle.
  EXPECT_EQ(backend->Open(u"\\\\?\\hid#vid_264a&pid_1002#none", false), kNoHandle);
}

TEST(HidClientWin32, WindowRegistersForDeviceNotices) {
  auto backend = CreateWin32HidBackend();
  CHidClient client(*backend);
  // HWND_MESSAGE makes a message-only window, which is enough to receive device notices without
  // being shown.
  HWND window = CreateWindowExW(0, L"STATIC", L"notices", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(client.RegisterNotify(reinterpret_cast<uintptr_t>(window)));
  EXPECT_TRUE(client.notifyRegistered());
  EXPECT_TRUE(client.RecoverRegisterNotify());
  EXPECT_TRUE(client.UnRegisterNotify());
  // The second unregister fails because nothing is registered any more, and registering a null
  // window handle fails too.
  EXPECT_FALSE(client.UnRegisterNotify());
  EXPECT_FALSE(client.RegisterNotify(0));
  DestroyWindow(window);
}

}  // namespace
}  // namespace pelmo
