// Program links and launch slots over an in-memory key, and RunProgram
// starting a real program whose path has spaces.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "settings/links.h"
#include "settings/registry_backend.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace pelmo {
namespace {

// Each test gets a fresh in-memory key and a store over it; registry is declared first because
// members are built in declaration order and the store takes it at construction.
class LinksTest : public ::testing::Test {
 protected:
  MemoryRegistryBackend registry;
  CRegistryStore store{registry};
};

TEST_F(LinksTest, LinkSwitchReadsOnOnlyForOneAndApplyStoresOneOrZero) {
  EXPECT_FALSE(ReadLinkSwitch(store, 2)) << "missing value";
  // Only a stored 1 reads as on: 0, 2, -1 and even 0x101, whose low byte is 1, all read off.
  for (int32_t stored : {0, 2, -1, 0x101}) {
    // Profile indexes count from 0 while the value names count from 1, so profile 2 is "PF3".
    ASSERT_TRUE(store.WriteNumber(u"Enable PF3 Link", stored));
    EXPECT_FALSE(ReadLinkSwitch(store, 2)) << stored;
  }
  ASSERT_TRUE(StoreLinkSwitch(store, 2, true));
  EXPECT_EQ(store.ReadNumber(u"Enable PF3 Link"), 1);
  EXPECT_TRUE(ReadLinkSwitch(store, 2));
  EXPECT_FALSE(ReadLinkSwitch(store, 1)) << "other profiles keep their own switch";

  ASSERT_TRUE(StoreLinkSwitch(store, 2, false));
  EXPECT_EQ(store.ReadNumber(u"Enable PF3 Link"), 0);
  EXPECT_FALSE(ReadLinkSwitch(store, 2));

  ASSERT_TRUE(StoreLinkSwitch(store, 4, true));
  ASSERT_TRUE(DeleteProfileLinks(store, 4));
  EXPECT_FALSE(ReadLinkSwitch(store, 4)) << "a new profile's deleted switch reads off";

  // Only profiles 0 to 4 are accepted; 5 and -1 fail and write nothing.
  EXPECT_FALSE(StoreLinkSwitch(store, 5, true));
  EXPECT_FALSE(StoreLinkSwitch(store, -1, true));
  EXPECT_FALSE(registry.HasValue(u"Enable PF6 Link"));
  EXPECT_EQ(LinkSwitchBitmap(true), 361);
  EXPECT_EQ(LinkSwitchBitmap(false), 362);
}

TEST_F(LinksTest, ChosenProgramIsStoredAtOnceAndCancelChangesNothing) {
  const std::u16string path = u"C:\\Program Files\\Some Game\\Game.exe";
  EXPECT_TRUE(StoreLinkedProgram(store, 0, path));
  EXPECT_EQ(store.ReadText(u"UI PF1 Link", 2048), path);
  EXPECT_EQ(ReadLinkedProgram(store, 0), path);

  // An empty path is what a cancelled chooser gives: the call reports false and the earlier link
  // stays.
  EXPECT_FALSE(StoreLinkedProgram(store, 0, u"")) << "cancelled chooser";
  EXPECT_EQ(ReadLinkedProgram(store, 0), path);
  EXPECT_FALSE(StoreLinkedProgram(store, 5, path));
  EXPECT_FALSE(ReadLinkedProgram(store, 3).has_value());

  // The link is compared exactly by the hook library: its letter case is kept.
  EXPECT_TRUE(StoreLinkedProgram(store, 3, u"c:\\GAMES\\x.EXE"));
  EXPECT_EQ(ReadLinkedProgram(store, 3), u"c:\\GAMES\\x.EXE");
}

// A start path ending in a separator gives only a folder, and a bare name with no folder gives
// neither a folder nor a name.
TEST(LinksChooser, StartFolderAndNameFromStartPath) {
  struct Case {
    std::u16string_view start, folder, name;
  } cases[] = {
      {u"", u"", u""},
      {u"C:\\Games\\Run Me.exe", u"C:\\Games\\", u"Run Me.exe"},
      {u"C:\\Games\\", u"C:\\Games\\", u""},
      {u"Game.exe", u"", u""},
      {u"\\\\server\\share\\a.bat", u"\\\\server\\share\\", u"a.bat"},
  };
  for (const Case& c : cases) {
    const ProgramChooserStart start = ChooserStartFor(c.start);
    EXPECT_EQ(start.folder, c.folder);
    EXPECT_EQ(start.initialName, c.name);
  }
}

// Only the last extension is dropped, dots in folders are ignored, and a name that starts with its
// only dot is kept whole.
TEST(LinksChooser, DisplayNameIsFileNameWithoutExtension) {
  EXPECT_EQ(ProgramDisplayName(u"C:\\Games\\Run Me.exe"), u"Run Me");
  EXPECT_EQ(ProgramDisplayName(u"C:\\a.b\\tool.v2.com"), u"tool.v2");
  EXPECT_EQ(ProgramDisplayName(u"C:\\a.b\\noext"), u"noext");
  EXPECT_EQ(ProgramDisplayName(u"C:\\x\\.profile"), u".profile");
  EXPECT_EQ(ProgramDisplayName(u"plain.exe"), u"plain");
}

// The cases show that only the low seven bits of the index count, and that row = profile * 12 +
// slot - 1. For example, 128 + 3 gives row 3, which is profile 0, slot 4. Rows whose slot would be
// 10 to 12 (9, 11, 57) and rows of 60 or more (60, 127) start nothing.
TEST(LinksLaunch, IndexArithmetic) {
  struct Case {
    uintptr_t index;
    int profile, slot;  // profile -1: nothing starts
  } cases[] = {
      {0, 0, 1},       {8, 0, 9},        {9, -1, 0},  {11, -1, 0}, {12, 1, 1},
      {128 + 3, 0, 4}, {59 - 3, 4, 9},   {57, -1, 0}, {60, -1, 0}, {127, -1, 0},
      {128 + 12 * 4 + 8, 4, 9},          {~uintptr_t{0} - 0x7F + 13, 1, 2},
  };
  for (const Case& c : cases) {
    const auto target = LaunchTargetForIndex(c.index);
    if (c.profile < 0) {
      EXPECT_FALSE(target.has_value()) << c.index;
    } else {
      ASSERT_TRUE(target.has_value()) << c.index;
      EXPECT_EQ(target->profile, c.profile) << c.index;
      EXPECT_EQ(target->slot, c.slot) << c.index;
    }
  }
}

// Records the path instead of starting anything, so a test sees which path LaunchProgramForIndex
// picked.
std::u16string launched;
bool RecordRun(std::u16string_view path) {
  launched = path;
  return true;
}

TEST_F(LinksTest, LaunchStartsTheSlotsProgramWithinTheBufferRules) {
  ASSERT_TRUE(store.WriteText(u"PF0T4 AP", u"C:\\Tools\\slot four.exe"));
  ASSERT_TRUE(store.WriteText(u"PF0T10 AP", u"C:\\Tools\\ten.exe"));
  ASSERT_TRUE(store.WriteText(u"PF2T9 AP", std::u16string(kLaunchPathUnits, u'x')));
  ASSERT_TRUE(store.WriteText(u"PF3T1 AP", std::u16string(kLaunchPathUnits + 1, u'y')));
  ASSERT_TRUE(store.WriteText(u"PF4T2 AP", u""));

  launched.clear();
  // 128 + 3 is row 3, which is profile 0, slot 4: "PF0T4 AP".
  EXPECT_TRUE(LaunchProgramForIndex(store, 128 + 3, &RecordRun));
  EXPECT_EQ(launched, u"C:\\Tools\\slot four.exe");

  launched.clear();
  EXPECT_FALSE(LaunchProgramForIndex(store, 9, &RecordRun)) << "slot 10 is not started";
  EXPECT_FALSE(LaunchProgramForIndex(store, 1, &RecordRun)) << "missing value";
  // Index 36 is profile 3, slot 1, which holds one unit more than kLaunchPathUnits; index 49 is
  // profile 4, slot 2, which is empty.
  EXPECT_FALSE(LaunchProgramForIndex(store, 36, &RecordRun)) << "longer than the buffer";
  EXPECT_FALSE(LaunchProgramForIndex(store, 49, &RecordRun)) << "empty path";
  EXPECT_TRUE(launched.empty());

  // 2 * 12 + 8 is profile 2, slot 9, whose path is exactly kLaunchPathUnits long and is still
  // started.
  EXPECT_TRUE(LaunchProgramForIndex(store, 2 * 12 + 8, &RecordRun)) << "exactly the buffer";
  EXPECT_EQ(launched.size(), kLaunchPathUnits);
}

// --- Starting real programs. ---

std::filesystem::path ScratchFolder() {
  // The clock count keeps parallel runs apart, and the folder name itself holds a space.
  auto dir = std::filesystem::temp_directory_path() /
             ("pelmo links " + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dir / "with spaces");
  return dir;
}

// The started program may still hold its files for a moment.
void RemoveScratch(const std::filesystem::path& dir) {
  // Up to 100 tries 50 ms apart, with errors swallowed; after that the folder is left as it is.
  for (int i = 0; i < 100; ++i) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool WaitForFile(const std::filesystem::path& file) {
  // Waits up to 200 × 50 ms = 10 s; a size above zero is required because the file may exist
  // before anything is written to it.
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::filesystem::path InstallProbe(const std::filesystem::path& dir) {
#ifdef _WIN32
  // A small program that writes its own command line to "<itself>.ran".
  std::string source = PELMO_LINKS_PROBE;
  // A build path starting with '/' is made into a drive path by putting "Z:" before it.
  if (!source.empty() && source[0] == '/') source.insert(0, "Z:");
  const auto probe = dir / "with spaces" / "run me.exe";
  std::filesystem::copy_file(source, probe);
#else
  const auto probe = dir / "with spaces" / "run me.sh";
  // The script writes its own $0 to "$0.ran"; owner_all makes it executable.
  std::ofstream(probe) << "#!/bin/sh\nprintf '%s' \"$0\" > \"$0.ran\"\n";
  std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
#endif
  return probe;
}

TEST(LinksRunProgram, StartsAProgramByAPathWithSpaces) {
  const auto dir = ScratchFolder();
  const auto probe = InstallProbe(dir);
  // A decoy where a split path would lead.
  std::ofstream(dir / "with") << "not a program";

  // If the path were split at its first space it would lead to the decoy "with", which cannot run,
  // and no marker would appear.
  ASSERT_TRUE(RunProgram(probe.u16string()));
  auto marker = probe;
  marker += ".ran";
  ASSERT_TRUE(WaitForFile(marker)) << "the program did not run";
  std::ifstream in(marker, std::ios::binary);
  std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#ifdef _WIN32
  // Windows must hand over exactly the quoted path, with no extra arguments.
  EXPECT_EQ(seen, "\"" + probe.string() + "\"") << "the program sees its whole path, quoted, and nothing else";
#else
  EXPECT_EQ(seen, probe.string());
  // Collects the finished shell child without blocking, so it does not outlive the test as a
  // zombie.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
#endif
  RemoveScratch(dir);
}

TEST(LinksRunProgram, RefusesFoldersMissingFilesAndBadPaths) {
  const auto dir = ScratchFolder();
  // A folder, a missing file, an empty path and a path wrapped in quotes are each refused.
  EXPECT_FALSE(RunProgram((dir / "with spaces").u16string())) << "a folder";
  EXPECT_FALSE(RunProgram((dir / "missing.exe").u16string()));
  EXPECT_FALSE(RunProgram(u""));
  EXPECT_FALSE(RunProgram(u"\"quoted\""));
  RemoveScratch(dir);
}

}  // namespace
}  // namespace pelmo
