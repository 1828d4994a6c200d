// A whole profile through every store it passes: edited in profile 0 with
// macros on several buttons, launch programs, a program link and separate
// X-Y sensitivity; saved to its profile file; loaded into profile 3; written
// into the virtual mouse with block reports and committed; read back after a
// power cycle by a fresh protocol object. Every field must arrive unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "app/macro_slots.h"
#include "buttons/vocabulary.h"
#include "device/memory_map.h"
#include "macros/macro_file.h"
#include "macros/macro_script.h"
#include "app/profile_files.h"
#include "settings/profile_file_test_support.h"
#include "settings/registry_names.h"

namespace pelmo {
namespace {

namespace fs = std::filesystem;
using testing::MouseRig;
using testing::RecordingSink;

constexpr int kSource = 0;
constexpr int kTarget = 3;

class TempFolder {
 public:
  TempFolder() {
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    path_ = fs::temp_directory_path() / ("pelmo-roundtrip-" + std::to_string(rng())) / "Wireless Korvo";
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_.parent_path(), ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<uint8_t> ProfileCells(const CIcTrevi& trevi, int profile) {
  std::vector<uint8_t> cells;
  for (int i = 0; i < kProfileBlockSize; ++i) {
    cells.push_back(static_cast<uint8_t>(trevi.CellValue(ProfileBase(profile) + i)));
  }
  return cells;
}

TEST(ProfileRoundTrip, ProfileFileToAnotherProfileInTheMouseAndBack) {
  TempFolder folder;
  RealFileAccess files;
  RecordingSink sink;
  MemoryRegistryBackend registry;
  CRegistryStore store(registry);
  MouseRig rig;
  ASSERT_TRUE(rig.Connect());
  SlotConnection connection{true, kSource, false};
  CMacroSlots slots(rig.trevi, connection, sink, files);
  slots.SetMacroPathLookup([&](std::u16string_view name) { return MacroFilePath(folder.path(), name); });
  CProfileFiles profiles(files, rig.trevi, store, slots.Bank(), sink);
  profiles.SetDataFolder(folder.path());
  profiles.SetProfile(kSource);

  // Profile 0 as the main window has it after loading and editing.
  ASSERT_TRUE(rig.trevi.ReadProfileBlock(kSource));
  ASSERT_TRUE(rig.trevi.ReadProfileBlock(kTarget));
  const int base = ProfileBase(kSource);
  const std::vector<std::pair<int, int>> edits = {
      {kOffReportInterval, 0x02}, {kOffSensorTuning, 0x35}, {kOffLevels, 0x31},
      {kOffSensitivity + 0, 0x12}, {kOffSensitivity + 1, 0x34}, {kOffSensitivity + 4, 0x7F},
      {kOffLightModeA, 0x07}, {kOffColour0, 0x10}, {kOffColour0 + 2, 0xEE},
      {kOffLightModeB, 0x0B}, {kOffColour1 + 1, 0x99}, {kOffPowerDelay, 0x06}, {kOffPowerLevel, 0x32},
      {kOffReserved + 3, 0x5A},
  };
  for (auto [offset, value] : edits) rig.trevi.SetCell(base + offset, value);
  // Buttons: macros on 2, 7 and 8, a program on 5, a key on 4.
  const std::vector<std::pair<int, ButtonRecord>> buttons = {
      {2, {ButtonRecord::kTypeMacro, 0, 0, 0, 0}},
      {4, {ButtonRecord::kTypeKey, 0, 0x1E, 0, 0}},
      {5, {ButtonRecord::kTypeLaunch, 0, 0, 0, 0}},
  };
  for (const auto& [slot, record] : buttons) {
    const uint8_t bytes[5] = {record.type, record.b1, record.b2, record.b3, record.b4};
    for (int i = 0; i < 5; ++i) rig.trevi.SetCell(ButtonRecordAddress(kSource, slot) + i, bytes[i]);
  }
  StoreProfileNameCells(rig.trevi, kSource, u"Round Trip");
  profiles.SetProfileName(kSource, u"Round Trip");

  // Macros: a recorded file on button 2, the mouse's block renamed on 7 and
  // given another run mode on 8.
  ASSERT_EQ(CreateMacroFile(files, folder.path(), u"Burst").result, 1);
  MacroList list;
  for (uint8_t code : {0x04, 0x05, 0x84, 0x85}) list.AppendLine(code);
  list.InsertExtended(kExtGoto, 0, 0);
  ASSERT_EQ(SaveMacroFile(files, folder.path(), u"Burst", u"Burst", &list, 0, 0).result, 1);
  ASSERT_NE(slots.LoadMacroFile(2, u"Burst"), nullptr);
  ASSERT_TRUE(slots.SetMacroHeader(2, MacroBlock::kRunRepeat, 4, 1));
  ASSERT_NE(slots.GetMacroBlock(7, true), nullptr);
  ASSERT_TRUE(slots.SetMacroName(7, u"Seventh"));
  ASSERT_NE(slots.GetMacroBlock(8, true), nullptr);
  ASSERT_TRUE(slots.SetMacroHeader(8, MacroBlock::kRunWhileHeld, 255, 1));

  // What the computer keeps for the profile.
  store.WriteText(LaunchDisplayName(kSource, 6), u"Calculator");
  store.WriteText(LaunchPathName(kSource, 6), u"C:\\Windows\\System32\\calc.exe");
  store.WriteText(LaunchDisplayName(kSource, 1), u"Notepad");
  store.WriteText(LaunchPathName(kSource, 1), u"C:\\Windows\\notepad.exe");
  store.WriteText(LinkPathName(kSource), u"D:\\Games\\Shooter\\shooter.exe");
  store.WriteNumber(LinkSwitchName(kSource), 1);
  store.WriteNumber(XYSwitchName(kSource), 1);
  // Profile 3 starts with something else, which the load must replace.
  store.WriteText(LaunchPathName(kTarget, 2), u"C:\\stale.exe");
  store.WriteNumber(XYSwitchName(kTarget), 0);

  // Apply on profile 0 saves its file.
  ASSERT_EQ(profiles.SaveProfileFile(u"Round Trip"), 1);
  ASSERT_EQ(fs::file_size(folder.path() / "Round Trip.PF"), 12322u);
  const std::vector<uint8_t> sourceCells = ProfileCells(rig.trevi, kSource);
  std::vector<MacroBlock> sourceBlocks;
  for (int k = 0; k < 9; ++k) {
    ASSERT_TRUE(slots.Bank().IsLoaded(k)) << k;  // read from the mouse when the file was made
    sourceBlocks.push_back(*slots.Bank().Block(k));
  }

  // Switch to profile 3 and load the file there.
  connection.currentProfile = kTarget;
  profiles.SetProfile(kTarget);
  slots.Bank().ResetStates();
  // While profile 0 goes by that name, its file is its own: refused.
  if (profiles.ProfileName(kSource) == u"Round Trip") {
    EXPECT_EQ(profiles.LoadProfileFile(u"Round Trip"), -1);
    ASSERT_EQ(sink.shown.size(), 1u);
    sink.shown.clear();
    profiles.SetProfileName(kSource, u"Renamed");
  }
  ASSERT_EQ(profiles.LoadProfileFile(u"Round Trip"), 1);

  // Apply on profile 3: settings block and name, every changed macro block, commit.
  ASSERT_TRUE(rig.trevi.WriteProfileBlock(kTarget, ProfileNameFromCells(rig.trevi, kTarget)));
  for (int k = 0; k < 9; ++k) ASSERT_TRUE(slots.WriteMacroSlot(k)) << k;
  ASSERT_TRUE(rig.trevi.SendCommit());
  EXPECT_TRUE(sink.shown.empty());

  // After a power cycle a fresh protocol object reads profile 3 back.
  rig.mouse->PowerCycle();
  CIcTrevi fresh(rig.hid, rig.clock);
  fresh.SetDeviceKind(0x2601);
  ASSERT_TRUE(fresh.OpenDevice(rig.hid.CommandPath(0)));
  ASSERT_TRUE(fresh.FindBlockInterface(0x264A, 0x1002));
  ASSERT_TRUE(fresh.ReadProfileBlock(kTarget));
  const std::vector<uint8_t> readBack = ProfileCells(fresh, kTarget);
  for (const ProfileField& field : kProfileFields) {
    SCOPED_TRACE(field.name);
    EXPECT_EQ(std::vector<uint8_t>(readBack.begin() + field.offset, readBack.begin() + field.offset + field.width),
              std::vector<uint8_t>(sourceCells.begin() + field.offset,
                                   sourceCells.begin() + field.offset + field.width));
  }
  EXPECT_EQ(ProfileNameFromCells(fresh, kTarget), u"Round Trip");
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE("macro block " + std::to_string(k));
    MacroBlock block;
    ASSERT_TRUE(fresh.ReadMacroBlock(MacroBlockNumber(kTarget, k), block.Bytes()));
    const MacroBlock& want = sourceBlocks[static_cast<size_t>(k)];
    EXPECT_EQ(block.runMode, want.runMode);
    EXPECT_EQ(block.repeatCount, want.repeatCount);
    EXPECT_EQ(block.flags, want.flags);
    EXPECT_EQ(block.ScriptLength(), want.ScriptLength());
    EXPECT_EQ(block.Name(), want.Name());
    EXPECT_EQ(block, want);
  }
  MacroBlock burst;
  ASSERT_TRUE(fresh.ReadMacroBlock(MacroBlockNumber(kTarget, 2), burst.Bytes()));
  MacroList burstLines;
  ReadScript(burst, burstLines);
  EXPECT_EQ(burstLines.Count(), 5);
  EXPECT_EQ(burst.Name(), u"Burst");
  EXPECT_EQ(burst.runMode, MacroBlock::kRunRepeat);

  // The settings store holds profile 0's programs, link and switch under profile 3's names.
  for (int t = 1; t <= 9; ++t) {
    SCOPED_TRACE("launch slot " + std::to_string(t));
    EXPECT_EQ(store.ReadText(LaunchDisplayName(kTarget, t), 520), store.ReadText(LaunchDisplayName(kSource, t), 520));
    EXPECT_EQ(store.ReadText(LaunchPathName(kTarget, t), 520), store.ReadText(LaunchPathName(kSource, t), 520));
  }
  EXPECT_EQ(store.ReadText(LaunchPathName(kTarget, 6), 520), u"C:\\Windows\\System32\\calc.exe");
  EXPECT_EQ(store.ReadText(LinkPathName(kTarget), 520), u"D:\\Games\\Shooter\\shooter.exe");
  EXPECT_EQ(store.ReadNumber(LinkSwitchName(kTarget)), 1);
  EXPECT_EQ(store.ReadNumber(XYSwitchName(kTarget)), 1);

  // The buttons name the same functions in both profiles.
  ButtonNameSources sources;
  sources.readCell = [&](uint16_t address) { return fresh.CellValue(address); };
  ButtonNameSources sourceNames;
  sourceNames.readCell = [&](uint16_t address) {
    const int offset = address - ProfileBase(kSource);
    return offset >= 0 && offset < kProfileBlockSize ? sourceCells[size_t(offset)] : rig.trevi.CellValue(address);
  };
  for (int button = 0; button < 9; ++button) {
    EXPECT_EQ(ButtonFunctionName(button, kTarget, sources), ButtonFunctionName(button, kSource, sourceNames))
        << button;
  }
}

}  // namespace
}  // namespace pelmo
