// The main window's profile-file commands agree with the page: a loaded file
// names the profile everywhere, Apply writes that file and no other, Export
// copies the file of the name shown, Import takes profile files only, and
// names that no file or mouse can hold are refused.
#include <gtest/gtest.h>

#include "app/profile_commands.h"
#include "device/memory_map.h"
#include "app/profile_files.h"
#include "settings/profile_file_test_support.h"
#include "settings/registry_store.h"

namespace pelmo {
namespace {

namespace fs = std::filesystem;
using testing::MemoryFiles;
using testing::MouseRig;
using testing::RecordingSink;

TEST(ProfileNameRules, RefusesWhatNoFileOrMouseCanHold) {
  const struct {
    std::u16string_view name;
    ProfileNameCheck expected;
  } cases[] = {
      {u"Sniper", ProfileNameCheck::kOk},
      {u"Nineteen characters", ProfileNameCheck::kOk},  // exactly 19
      {u"", ProfileNameCheck::kEmpty},
      {u"Twenty characters!!", ProfileNameCheck::kOk},
      {u"Twenty characters!!!", ProfileNameCheck::kTooLong},
      {u"a/b", ProfileNameCheck::kNotAFileName},
      {u"a:b", ProfileNameCheck::kNotAFileName},
      {u"why?", ProfileNameCheck::kNotAFileName},
      {u"trailing.", ProfileNameCheck::kNotAFileName},
      {u"CON", ProfileNameCheck::kNotAFileName},
      {u" ", ProfileNameCheck::kNotAFileName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckProfileName(c.name), c.expected) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(ProfileNameCheckText(c.expected).empty(), c.expected == ProfileNameCheck::kOk);
  }
}

class ProfileCommandsTest : public ::testing::Test {
 protected:
  static constexpr int kEdited = 1;  // profile B, named "Bravo"
  void SetUp() override {
    ASSERT_TRUE(rig.Connect());
    profiles.SetDataFolder(folder);
    for (int p = 0; p < kProfileCount; ++p) ASSERT_TRUE(rig.trevi.ReadProfileBlock(p));
    // Alpha.PF written from profile 3 with its own settings and a name field
    // that differs from its file name (as after a rename outside the program).
    rig.trevi.SetCell(ProfileBase(3) + kOffReportInterval, 0x03);
    profiles.SetProfile(3);
    StoreProfileNameCells(rig.trevi, 3, u"Inside");
    ASSERT_TRUE(profiles.CreateProfileFile(u"Alpha"));
    // Bravo.PF is profile 1's file.
    profiles.SetProfile(kEdited);
    StoreProfileNameCells(rig.trevi, kEdited, u"Bravo");
    profiles.SetProfileName(kEdited, u"Bravo");
    ASSERT_TRUE(profiles.CreateProfileFile(u"Bravo"));
    bravoBefore = *files.File(folder / "Bravo.PF");
  }
  // Apply as the main window runs it: rename after the name field (which
  // shows the name cells), then save under the profile's name.
  void Apply() {
    profiles.RenameProfile(ProfileNameFromCells(rig.trevi, kEdited));
    ASSERT_TRUE(profiles.SaveProfileFile(profiles.ProfileName(kEdited)));
  }

  MemoryFiles files;
  RecordingSink sink;
  MemoryRegistryBackend registry;
  CRegistryStore store{registry};
  MouseRig rig;
  MacroSlotBank bank;
  CProfileFiles profiles{files, rig.trevi, store, bank, sink};
  fs::path folder = "/docs/Wireless Korvo";
  std::vector<uint8_t> bravoBefore;
};

TEST_F(ProfileCommandsTest, LoadingAFileNamesTheProfileAfterItAndApplyWritesThatFile) {
  ASSERT_TRUE(LoadProfileFileAsCurrent(profiles, rig.trevi, u"Alpha"));
  // The list, the name field (name cells) and the name table agree.
  EXPECT_EQ(profiles.List().Current(), u"Alpha");
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, kEdited), u"Alpha");
  EXPECT_EQ(profiles.ProfileName(kEdited), u"Alpha");
  EXPECT_EQ(rig.trevi.CellValue(ProfileBase(kEdited) + kOffReportInterval), 0x03);

  Apply();
  // Bravo's file is untouched and both stay listed; Alpha's file holds the
  // loaded profile under its own name.
  ASSERT_NE(files.File(folder / "Bravo.PF"), nullptr);
  EXPECT_EQ(*files.File(folder / "Bravo.PF"), bravoBefore);
  EXPECT_GE(profiles.List().Find(u"Alpha"), 0);
  EXPECT_GE(profiles.List().Find(u"Bravo"), 0);
  EXPECT_EQ(profiles.List().Current(), u"Alpha");
  const std::vector<uint8_t>& alpha = *files.File(folder / "Alpha.PF");
  EXPECT_EQ(alpha[6 + kOffReportInterval], 0x03);
  EXPECT_EQ(alpha[6 + kOffNameLength], 10);  // "Alpha" in UTF-16
  EXPECT_EQ(alpha[6 + kOffName], 'A');

  // Export copies the file of the name shown.
  const auto source = ExportSource(files, profiles);
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->filename(), fs::path("Alpha.PF"));
}

TEST_F(ProfileCommandsTest, AFileThatDoesNotLoadChangesNothing) {
  files.Put(folder / "Broken.PF", {0x6D, 0x26, 0x03, 0x10, 0x00, 0x00});
  profiles.ScanProfileFiles();
  profiles.List().Select(u"Bravo");
  EXPECT_FALSE(LoadProfileFileAsCurrent(profiles, rig.trevi, u"Broken"));
  EXPECT_EQ(profiles.ProfileName(kEdited), u"Bravo");
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, kEdited), u"Bravo");
  EXPECT_EQ(profiles.List().Current(), u"Bravo");
}

TEST_F(ProfileCommandsTest, ExportNeedsTheFileOfTheNameShown) {
  ASSERT_TRUE(ExportSource(files, profiles).has_value());
  // A new profile has its name before Apply writes its file.
  profiles.SetProfileName(kEdited, u"NewPF");
  EXPECT_FALSE(ExportSource(files, profiles).has_value());
  profiles.SetProfileName(kEdited, u"");
  EXPECT_FALSE(ExportSource(files, profiles).has_value());
}

TEST_F(ProfileCommandsTest, ImportTakesProfileFilesOnly) {
  const fs::path outside = "/elsewhere";
  files.Put(outside / "Notes.PF", std::vector<uint8_t>(12322, 'x'));
  files.Put(outside / "Short.PF", {0x6D, 0x26, 0x03, 0x80, 0x09, 0x00, 1, 2, 3});
  std::vector<uint8_t> wrongLength = *files.File(folder / "Alpha.PF");
  wrongLength[3] = 0x00;
  files.Put(outside / "Odd.PF", wrongLength);
  files.Put(outside / "Good.PF", *files.File(folder / "Alpha.PF"));
  files.Put(outside / "Bravo.PF", *files.File(folder / "Alpha.PF"));
  files.Put(outside / "Good.txt", *files.File(folder / "Alpha.PF"));
  files.Put(outside / "Far too long a profile name.PF", *files.File(folder / "Alpha.PF"));
  const struct {
    const char* file;
    ImportCheck expected;
  } cases[] = {
      {"Good.PF", ImportCheck::kOk},
      {"Notes.PF", ImportCheck::kNotAProfile},
      {"Short.PF", ImportCheck::kNotAProfile},
      {"Odd.PF", ImportCheck::kNotAProfile},
      {"Missing.PF", ImportCheck::kNotAProfile},
      {"Bravo.PF", ImportCheck::kAlreadyListed},
      {"Good.txt", ImportCheck::kBadFileName},
      {"Far too long a profile name.PF", ImportCheck::kBadFileName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckImportFile(files, profiles, outside / c.file), c.expected) << c.file;
    EXPECT_EQ(ImportCheckText(c.expected).empty(), c.expected == ImportCheck::kOk);
  }
}

}  // namespace
}  // namespace pelmo
