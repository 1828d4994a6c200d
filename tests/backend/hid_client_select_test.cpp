// The switch between the system's HID stack and the virtual mouse. This
// program runs three times: without PELMO_VIRTUAL_MOUSE, with "1", and with
// a file name (an absolute Unix path under Wine, as scripts/run.sh gives it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "backend/hid_backend_select.h"
#include "device/hid_client.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

using Setting = std::filesystem::path::string_type;

Setting S(const char* text) {
  Setting s;
  for (const char* p = text; *p; ++p) s.push_back(static_cast<Setting::value_type>(*p));
  return s;
}

TEST(HidBackendChoice, VariableValues) {
  struct Case {
    std::optional<Setting> value;
    bool virtualMouse;
    const char* file;
  };
  const Case cases[] = {
      {std::nullopt, false, ""},
      {S(""), false, ""},
      {S("1"), true, ""},
      {S("mouse.bin"), true, "mouse.bin"},
      {S("11"), true, "11"},
      {S("0"), true, "0"},  // any other value is a file name
  };
  for (const auto& c : cases) {
    const HidBackendChoice choice = ChooseHidBackend(c.value);
    EXPECT_EQ(choice.virtualMouse, c.virtualMouse);
    EXPECT_EQ(choice.memoryFile, std::filesystem::path(c.file));
  }
}

TEST(HidBackendChoice, VirtualMouseBackendKeepsItsFile) {
  // CTest runs this program three times at once: each run needs its own file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("pelmo-select-test-" + std::to_string(std::random_device{}()) + ".bin");
  std::filesystem::remove(file);
  {
    auto backend = MakeVirtualMouseBackend(ChooseHidBackend(file.native()));
    ASSERT_EQ(backend->mouseCount(), 1u);
    CHidClient client(*backend);
    ASSERT_TRUE(client.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh));
    uint8_t write[9] = {0, 0xDE, 0x19, 0x00, 0x54, 0, 0, 0, 0};
    uint8_t commit[9] = {0, 0xC4, 0x00, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(client.SetFeatureReport(0, write, 9));
    ASSERT_TRUE(client.SetFeatureReport(0, commit, 9));
  }
  auto again = MakeVirtualMouseBackend(ChooseHidBackend(file.native()));
  EXPECT_EQ(again->mouse(0)->Peek(0x19), 0x54);
  std::filesystem::remove(file);
}

TEST(HidBackendChoice, EmptyBackendHasNoDevices) {
  EmptyHidBackend backend;
  CHidClient client(backend);
  EXPECT_TRUE(client.librariesLoaded());
  EXPECT_FALSE(client.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh));
  EXPECT_EQ(client.GetRecognizedDevices(), 0);
}

TEST(HidBackendChoice, ApplicationBackendFollowsTheVariable) {
  const HidBackendChoice choice = ChooseHidBackend(VirtualMouseSetting());
  // With a file named, a stored memory is there before the first use.
  VirtualMemory stored = VirtualMouse::FactoryMemory();
  stored[0x19] = 0x53;
  if (!choice.memoryFile.empty()) {
    std::ofstream out(choice.memoryFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    ASSERT_TRUE(out.good()) << choice.memoryFile;
  }
  HidBackend& backend = ApplicationHidBackend();
  EXPECT_EQ(&backend, &ApplicationHidBackend()) << "one backend per process";
  EXPECT_TRUE(backend.LibrariesLoaded());
  auto* simulated = dynamic_cast<VirtualHidBackend*>(&backend);
  EXPECT_EQ(simulated != nullptr, choice.virtualMouse);
  CHidClient client(ApplicationHidBackend());
  const bool found =
      client.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  if (choice.virtualMouse) {
    ASSERT_TRUE(found);
    EXPECT_EQ(client.GetRecognizedDevices(), 1);
    if (choice.memoryFile.empty()) {
      EXPECT_EQ(simulated->mouse(0)->Memory(), VirtualMouse::FactoryMemory());
    } else {
      EXPECT_EQ(simulated->mouse(0)->Memory(), stored);
      uint8_t write[9] = {0, 0xDE, 0x19, 0x00, 0x51, 0, 0, 0, 0};
      uint8_t commit[9] = {0, 0xC4, 0x00, 0, 0, 0, 0, 0, 0};
      ASSERT_TRUE(client.SetFeatureReport(0, write, 9));
      ASSERT_TRUE(client.SetFeatureReport(0, commit, 9));
      std::ifstream in(choice.memoryFile, std::ios::binary);
      std::vector<char> saved(kVirtualMemorySize + 1);
      in.read(saved.data(), static_cast<std::streamsize>(saved.size()));
      ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(kVirtualMemorySize));
      EXPECT_EQ(saved[0x19], 0x51);
      in.close();
      std::filesystem::remove(choice.memoryFile);
    }
  } else {
    // No mouse on a build machine: natively an empty backend, under Wine no HID devices.
    EXPECT_FALSE(found);
  }
}

}  // namespace
}  // namespace pelmo
