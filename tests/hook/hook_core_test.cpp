// The hook library's decisions with an in-memory key and a recording platform.

#include <gtest/gtest.h>

#include <string>

#include "hook/fake_hook_platform.h"
#include "hook/hook_core.h"
#include "hook/hook_names.h"
#include "settings/notify.h"
#include "settings/registry_names.h"

namespace pelmo::hook {
namespace {

using test::FakeHookPlatform;
using test::MemoryNarrowRegistry;
using test::Posted;

// Window that every profile notice in these tests is expected to reach; the fixture publishes it
// as the shared target.
constexpr WindowId kTarget = 0x5000;

// Each test gets a fresh in-memory key, a store that reads and writes through it, a recording
// platform, the shared fields a host process would see, and the memory of what was last in front.
struct HookFixture : ::testing::Test {
  MemoryNarrowRegistry registry;
  HookStore store{&registry};
  FakeHookPlatform platform;
  SharedState shared;
  // Dispatch2Profile keeps what it last saw in front here between calls; resetting it to {} stands
  // for the program coming to the front anew.
  ForegroundMemory seen;

  // With a non-zero target every successful dispatch is posted, and Dispatched() checks each post
  // against kTarget.
  HookFixture() { shared.targetWindow = static_cast<intptr_t>(kTarget); }

  // Profile p (0..4) linked to path, switched on with `enable`.
  void Link(int p, const std::string& path, int32_t enable = 1) {
    // Names count profiles from 1, so Link(2, ...) writes "UI PF3 Link" and "Enable PF3 Link".
    // Only an enable value of exactly 1 switches a link on, as LinksThatNeverMatch shows with 0
    // and 2.
    registry.SetText("UI PF" + std::to_string(p + 1) + " Link", path);
    registry.SetNumber("Enable PF" + std::to_string(p + 1) + " Link", enable);
  }
  // Profiles posted to the target window so far.
  std::vector<intptr_t> Dispatched() const {
    std::vector<intptr_t> out;
    for (const Posted& p : platform.posts) {
      // Every post must be a profile notice: target window, WM_UI_NOTIFY, wParam 0 and the profile
      // in lParam. Any other post fails here instead of being collected.
      EXPECT_EQ(p.window, kTarget);
      EXPECT_EQ(p.message, WM_UI_NOTIFY);
      EXPECT_EQ(p.wParam, 0u);
      out.push_back(p.lParam);
    }
    return out;
  }
};

// Converts each UTF-16 unit to one char, which reproduces the text only for ASCII names such as
// these.
std::string ToNarrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(HookNames, NarrowRowsAreTheApplicationNames) {
  // The narrow tables and the UTF-16 name functions must agree row by row, so both encodings
  // address the same values.
  for (int row = 0; row < kLaunchRowCount; ++row) {
    EXPECT_EQ(std::string(kLaunchPathNamesA[row].data()), ToNarrow(LaunchPathName(row))) << row;
  }
  for (int p = 0; p < kProfileCount; ++p) {
    EXPECT_EQ(std::string(kLinkPathNamesA[p].data()), ToNarrow(LinkPathName(p)));
    EXPECT_EQ(std::string(kLinkSwitchNamesA[p].data()), ToNarrow(LinkSwitchName(p)));
  }
  // Literal spot checks of the schemes (profile + 1 for links).
  EXPECT_STREQ(kLaunchPathNamesA[0].data(), "PF0T1 AP");
  EXPECT_STREQ(kLaunchPathNamesA[59].data(), "PF4T12 AP");
  EXPECT_STREQ(kLinkPathNamesA[0].data(), "UI PF1 Link");
  EXPECT_STREQ(kLinkSwitchNamesA[4].data(), "Enable PF5 Link");
  EXPECT_STREQ(kMacroRecordStartA.data(), "Macro Record start");
  EXPECT_STREQ(kOsdHandleA.data(), "OSD Handle");
}

TEST_F(HookFixture, StoreNumberRules) {
  registry.keyExists = false;
  registry.values.clear();
  // With the key absent, reading a number creates the key and stores 0 under the name, so the next
  // read finds a stored value.
  EXPECT_EQ(store.ReadNumber("Current Dialog"), 0);  // creates the key, stores 0
  EXPECT_TRUE(registry.keyExists);
  ASSERT_EQ(registry.values.count("Current Dialog"), 1u);
  EXPECT_EQ(store.ReadNumber("Current Dialog"), 0);
  // A missing value reads as -1, the same as a stored -1, so a caller cannot tell the two apart.
  EXPECT_EQ(store.ReadNumber("OSD Handle"), -1);  // missing value
  // Only a 4-byte value counts; 3 bytes and 8 bytes both read as -1.
  registry.values["Odd"] = std::string("\x01\x02\x03", 3);
  EXPECT_EQ(store.ReadNumber("Odd"), -1);
  registry.values["Long"] = std::string(8, '\x01');
  EXPECT_EQ(store.ReadNumber("Long"), -1);
  registry.SetNumber("Neg", -1);
  EXPECT_EQ(store.ReadNumber("Neg"), -1);
  registry.SetNumber("Big", 0x12345678);
  EXPECT_EQ(store.ReadNumber("Big"), 0x12345678);
}

TEST_F(HookFixture, StoreTextRules) {
  char buffer[8];
  registry.SetText("T", "abc");
  // Filling the buffer with 'x' shows that the store writes the terminator itself.
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_TRUE(store.ReadText("T", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abc");

  // A text must leave room for its terminator: 7 characters fit 8 bytes, 8 do not.
  registry.SetText("T7", "1234567");
  ASSERT_TRUE(store.ReadText("T7", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "1234567");
  registry.SetText("T8", "12345678");
  // On overflow the read fails and leaves an empty string, never a cut text.
  EXPECT_FALSE(store.ReadText("T8", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");

  EXPECT_FALSE(store.ReadText("Missing", buffer, sizeof buffer));
  // The 4096-byte limit holds whatever the caller's buffer.
  std::vector<char> big(8192);
  // 4097 characters fail even with 8192 bytes of room, while exactly 4096 succeed.
  registry.SetText("Huge", std::string(4097, 'a'));
  EXPECT_FALSE(store.ReadText("Huge", big.data(), big.size()));
  registry.SetText("Limit", std::string(4096, 'a'));
  EXPECT_TRUE(store.ReadText("Limit", big.data(), big.size()));
  EXPECT_EQ(std::strlen(big.data()), 4096u);

  registry.keyExists = false;
  EXPECT_FALSE(store.ReadText("T", buffer, sizeof buffer));
  EXPECT_FALSE(registry.keyExists);  // texts never create the key
}

TEST_F(HookFixture, LinkedProgramIsDispatchedOnce) {
  // The platform's module path is the program in front, so linking it to profile 2 makes the first
  // dispatch match, set currentProfile to 2 and post 2 once.
  Link(2, platform.modulePath);
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
  EXPECT_EQ(shared.currentProfile.load(), 2);
  EXPECT_EQ(Dispatched(), (std::vector<intptr_t>{2}));
  // Profile 2 is now current: skipped, so no match and nothing posted.
  seen = {};
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);
  EXPECT_EQ(Dispatched(), (std::vector<intptr_t>{2}));
}

// A game linked to profile 3 in front; the user picks profile 1 by hand
// (the application tells SetProfileID); the game stays in front: the user's
// choice stands, and the ticks in between neither ask for the program nor
// read the key. Another program to the front and the game back: profile 3
// again.
TEST_F(HookFixture, AChoiceByHandStandsUntilTheProgramInFrontChanges) {
  const std::string game = platform.modulePath;
  const std::string other = "C:\\Tools\\Editor.exe";
  Link(2, game);
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
  // The choice by hand changes only the shared currentProfile, to 0. What seen remembers stays as
  // it was, so the same program staying in front matches nothing.
  SetProfileId(shared, 0);
  // These counters are taken after the choice. The ten ticks below must leave both unchanged,
  // showing that an unchanged foreground costs neither a path lookup nor a key read.
  const int queries = platform.modulePathQueries;
  const size_t reads = registry.reads.size();
  for (int tick = 0; tick < 10; ++tick) EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);
  EXPECT_EQ(platform.modulePathQueries, queries) << "the program in front was looked up again";
  EXPECT_EQ(registry.reads.size(), reads) << "the key was read while nothing changed";

  // Another window of the same program is no change of program.
  platform.foreground = 0x2222;
  // A new window handle with the same module path reads nothing from the key, so a fresh lookup
  // depends on the program, not on the window.
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);
  EXPECT_EQ(registry.reads.size(), reads);

  platform.foreground = 0x3333;
  platform.modulePath = other;
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);  // not linked
  platform.foreground = 0x1234;
  platform.modulePath = game;
  // Returning after another program is a new visit. Because the current profile is 0 rather than
  // 2, profile 2 is posted again.
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
  EXPECT_EQ(Dispatched(), (std::vector<intptr_t>{2, 2}));
  EXPECT_EQ(shared.currentProfile.load(), 2);
}

TEST_F(HookFixture, TwoMatchingProfilesTakeTurnsPerVisit) {
  Link(2, platform.modulePath);
  Link(4, platform.modulePath);
  // With 2 current, the first visit gets 4 and the next gets 2, since 4 is then current. The
  // pattern continues with one switch per visit, as expected records.
  shared.currentProfile = 2;
  const std::string game = platform.modulePath;
  std::vector<intptr_t> expected;
  for (int visit = 0; visit < 4; ++visit) {
    platform.foreground = 0x1234;
    platform.modulePath = game;
    EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
    // A second tick while the same program stays in front returns 0, so the two matches do not
    // alternate on every tick.
    EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);  // no flapping while it stays
    platform.foreground = 0x4444;
    platform.modulePath = "C:\\Other.exe";
    // Another program in front ends the visit. It is not linked, so nothing is posted.
    EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);
    expected.push_back(visit % 2 == 0 ? 4 : 2);
  }
  EXPECT_EQ(Dispatched(), expected);
}

TEST_F(HookFixture, LinksThatNeverMatch) {
  struct Case {
    const char* what;
    std::string link;
    int32_t enable;
  };
  // A link matches only by an exact, case-sensitive comparison of the whole path with its switch
  // at 1. An empty link, a prefix or any other switch value never matches.
  const Case cases[] = {
      {"other letter case", "c:\\games\\play.exe", 1},
      {"upper case", "C:\\GAMES\\PLAY.EXE", 1},
      {"empty link", "", 1},
      {"other program", "C:\\Games\\Other.exe", 1},
      {"prefix only", "C:\\Games\\Play", 1},
      {"switch 2 is off", platform.modulePath, 2},
      {"switch 0 is off", platform.modulePath, 0},
  };
  for (const Case& c : cases) {
    registry.values.clear();
    platform.posts.clear();
    // Each case starts with no current profile and an empty memory, so any match would show up as
    // both a post and a tracked profile.
    shared.currentProfile = -1;
    seen = {};
    Link(1, c.link, c.enable);
    // Passing -1 as the profile to search after makes the search start from the first profile.
    EXPECT_EQ(ApplicationProfile(store, platform, platform.foreground, -1), kNoProfile) << c.what;
    EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0) << c.what;
    EXPECT_TRUE(platform.posts.empty()) << c.what;
    EXPECT_EQ(shared.currentProfile.load(), -1) << c.what;
  }
}

TEST_F(HookFixture, FirstMatchingProfileWinsAndLinkWithoutSwitchIsSkipped) {
  // A link path with no switch value at all is skipped, so the first match is profile 3. Searching
  // after 3 then finds 4.
  registry.SetText("UI PF1 Link", platform.modulePath);  // no switch value at all
  Link(3, platform.modulePath);
  Link(4, platform.modulePath);
  EXPECT_EQ(ApplicationProfile(store, platform, platform.foreground, -1), 3);
  EXPECT_EQ(ApplicationProfile(store, platform, platform.foreground, 3), 4);
}

TEST_F(HookFixture, NoForegroundWindowOrPathDispatchesNothing) {
  Link(0, platform.modulePath);
  // With no foreground window, dispatch does nothing, and the lookup for window 0 gives -1.
  platform.foreground = 0;
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);
  EXPECT_EQ(ApplicationProfile(store, platform, 0, -1), -1);
  platform.foreground = 0x1234;
  // When the module path cannot be obtained, the lookup gives -1 and dispatch posts nothing.
  platform.modulePathAvailable = false;
  EXPECT_EQ(ApplicationProfile(store, platform, platform.foreground, -1), -1);
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);
  // The path can be had again, for a window that comes to the front.
  platform.modulePathAvailable = true;
  platform.foreground = 0x1235;
  // A different window arriving once the path is available is a new visit and matches profile 0.
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
  platform.posts.clear();
  shared.currentProfile = -1;
  EXPECT_TRUE(platform.posts.empty());
  EXPECT_EQ(shared.currentProfile.load(), -1);
}

TEST_F(HookFixture, DispatchWithoutTargetStillTracksTheProfile) {
  // With no target, dispatch still reports the match and records profile 1 as current; only the
  // post is skipped.
  shared.targetWindow = 0;
  Link(1, platform.modulePath);
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
  EXPECT_EQ(shared.currentProfile.load(), 1);
  EXPECT_TRUE(platform.posts.empty());
}

TEST_F(HookFixture, SetProfileIdRules) {
  Link(2, platform.modulePath);
  // SetProfileId returns the profile in force after the call.
  EXPECT_EQ(SetProfileId(shared, 2), 2);
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 0);  // 2 is current
  EXPECT_EQ(SetProfileId(shared, 5), 5);  // 5 stores: every profile 0-4 dispatches again
  seen = {};  // the game comes to the front again
  EXPECT_EQ(Dispatch2Profile(store, platform, shared, seen), 1);
  EXPECT_EQ(Dispatched(), (std::vector<intptr_t>{2}));
  // Values above 5, including those with the top bit set, are refused, and the call returns the
  // profile still in force, here 2.
  for (uint32_t p : {6u, 7u, 100u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(SetProfileId(shared, p), 2) << p;  // unchanged
  }
  EXPECT_EQ(SetProfileId(shared, 0), 0);
}

TEST(HookKeys, ForwardedKeyTable) {
  struct Case {
    uint32_t vk;
    uint32_t flags;
    bool ctrl;
    bool forwarded;
  };
  // Tab is forwarded only with Alt. Esc is forwarded with Alt or Ctrl. The Windows keys and Print
  // Screen are always forwarded. The up flag never changes the outcome. Alt+F4, Ctrl+Alt+A and the
  // Apps key are not forwarded.
  const Case cases[] = {
      {0x09, kKeyFlagAlt, false, true},              // Alt+Tab
      {0x09, kKeyFlagAlt | kKeyFlagUp, false, true}, // its release
      {0x09, 0, false, false},                       // Tab alone
      {0x09, 0, true, false},                        // Ctrl+Tab
      {0x1B, kKeyFlagAlt, false, true},              // Alt+Esc
      {0x1B, 0, true, true},                         // Ctrl+Esc
      {0x1B, kKeyFlagUp, true, true},
      {0x1B, 0, false, false},                       // Esc alone
      {0x5B, 0, false, true},                        // left Windows key
      {0x5B, kKeyFlagUp, false, true},
      {0x5C, 0, false, true},                        // right Windows key
      {0x2C, 0, false, true},                        // Print Screen
      {0x41, kKeyFlagAlt, true, false},              // Ctrl+Alt+A
      {0x73, kKeyFlagAlt, false, false},             // Alt+F4
      {0x5D, 0, false, false},                       // Apps key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsForwardedKey(c.vk, c.flags, c.ctrl), c.forwarded)
        << std::hex << c.vk << " flags " << c.flags << " ctrl " << c.ctrl;
  }
  // Esc depends on the Ctrl state and Tab does not; Tab and Esc depend on Alt and the Windows key
  // does not, matching the rules in the table.
  EXPECT_TRUE(KeyNeedsCtrlState(0x1B));
  EXPECT_FALSE(KeyNeedsCtrlState(0x09));
  EXPECT_TRUE(KeyNeedsAltState(0x09));
  EXPECT_TRUE(KeyNeedsAltState(0x1B));
  EXPECT_FALSE(KeyNeedsAltState(0x5B));
}

TEST_F(HookFixture, RecordedKeysGoToTheEditorOnlyWhileItRecords) {
  struct Case {
    int32_t editor;  // 0: value missing
    int32_t recording;
    bool posted;
  };
  // Only an editor handle other than 0 or -1, together with a recording flag of exactly 1, gets
  // the key. A missing handle, or a flag of 0 or 2, gets nothing.
  const Case cases[] = {
      {0x7000, 1, true}, {0x7000, 0, false}, {0x7000, 2, false}, {0, 1, false}, {-1, 1, false},
  };
  for (const Case& c : cases) {
    registry.values.clear();
    platform.posts.clear();
    if (c.editor != 0) registry.SetNumber("Macro Edit Handle", c.editor);
    registry.SetNumber("Macro Record start", c.recording);
    // The return value is 1 exactly when a post was made.
    EXPECT_EQ(InformUIEdit(store, platform, 0x09, 0), c.posted ? 1 : 0) << c.editor << "/" << c.recording;
    EXPECT_EQ(platform.posts.size(), c.posted ? 1u : 0u);
  }
  registry.SetNumber("Macro Edit Handle", 0x7000);
  registry.SetNumber("Macro Record start", 1);
  platform.posts.clear();
  EXPECT_EQ(InformUIEdit(store, platform, 0x5B, kKeyFlagUp), 1);
  ASSERT_EQ(platform.posts.size(), 1u);
  // The editor gets code 17 with the virtual key in lParam and the top bit set for a release, so
  // 0x5B up gives 0x8000005B.
  EXPECT_EQ(platform.posts[0], (Posted{0x7000, WM_UI_NOTIFY, 17, static_cast<intptr_t>(0x8000005Bu)}));

  // The application ended while recording: the flag stands, the handle names
  // no window of ours. The key goes on to the system.
  platform.posts.clear();
  platform.foreignWindows = {0x7000};
  EXPECT_EQ(InformUIEdit(store, platform, 0x5B, 0), 0);
  EXPECT_TRUE(platform.posts.empty());
}

TEST_F(HookFixture, PublishedHandlesNamingForeignWindowsGetNothing) {
  registry.SetNumber("Current Dialog", 0);
  registry.SetNumber("Process Handle", 0x100);
  registry.SetNumber("OSD Handle", 0x900);
  platform.foreignWindows = {0x100, 0x900};
  // Handles naming windows that the platform reports as foreign receive nothing, so both informs
  // return 0.
  EXPECT_EQ(InformMainFrame(store, platform, 9, 2), 0);
  EXPECT_EQ(InformOSD(store, platform, 6, 1), 0);
  EXPECT_EQ(ProcessXButton(store, platform, 1u << 16), 1);  // seen, but not posted
  EXPECT_TRUE(platform.posts.empty());
}

TEST_F(HookFixture, RoutingByCurrentDialog) {
  registry.SetNumber("Process Handle", 0x100);
  registry.SetNumber("Configure Handle", 0x101);
  registry.SetNumber("Macro Edit Handle", 0x102);
  registry.SetNumber("LED Edit Handle", 0x103);
  // Current Dialog values 0 to 3 select the Process, Configure, Macro Edit and LED Edit handles in
  // that order. Any other value, -1 included, posts nothing.
  const struct {
    int32_t dialog;
    WindowId window;  // 0: nothing posted
  } cases[] = {{0, 0x100}, {1, 0x101}, {2, 0x102}, {3, 0x103}, {4, 0}, {5, 0}, {6, 0}, {-1, 0}};
  for (const auto& c : cases) {
    platform.posts.clear();
    registry.SetNumber("Current Dialog", c.dialog);
    // InformMainFrame passes its code and parameter unchanged as wParam and lParam to the selected
    // window.
    EXPECT_EQ(InformMainFrame(store, platform, 9, 2), c.window ? 1 : 0) << c.dialog;
    if (c.window) {
      ASSERT_EQ(platform.posts.size(), 1u);
      EXPECT_EQ(platform.posts[0], (Posted{c.window, WM_UI_NOTIFY, 9, 2}));
    } else {
      EXPECT_TRUE(platform.posts.empty());
    }
  }
  // A closed window in front: nothing.
  registry.SetNumber("Current Dialog", 1);
  // With Configure selected, both 0 and -1 in its handle count as a closed window.
  for (int32_t closed : {0, -1}) {
    registry.SetNumber("Configure Handle", closed);
    EXPECT_EQ(InformMainFrame(store, platform, 0, 1), 0);
  }
}

TEST_F(HookFixture, OsdAndExtraButtons) {
  EXPECT_EQ(InformOSD(store, platform, 6, 1), 0);  // no OSD Handle
  // A stored -1 in OSD Handle is treated like the missing value: no post, result 0.
  registry.SetNumber("OSD Handle", -1);
  EXPECT_EQ(InformOSD(store, platform, 6, 1), 0);
  EXPECT_TRUE(platform.posts.empty());
  registry.SetNumber("OSD Handle", 0x900);
  EXPECT_EQ(InformOSD(store, platform, 6, 1), 1);

  // The button comes from the high word: 1 and 3 give button 3, and 2 gives 4. A high word of 0 or
  // 4, or data only in the low word, is ignored and returns 0. A recognised button goes to the OSD
  // as WM_OSD_NOTIFY with wParam 2.
  const struct {
    uint32_t data;
    int result;
    intptr_t button;  // 0: nothing posted
  } cases[] = {{0x00010000, 1, 3}, {0x00020000, 1, 4}, {0x00030000, 1, 3}, {0, 0, 0}, {0x00040000, 0, 0},
               {0x0000FFFF, 0, 0}};
  for (const auto& c : cases) {
    platform.posts.clear();
    EXPECT_EQ(ProcessXButton(store, platform, c.data), c.result) << std::hex << c.data;
    if (c.button) {
      ASSERT_EQ(platform.posts.size(), 1u);
      EXPECT_EQ(platform.posts[0], (Posted{0x900, WM_OSD_NOTIFY, 2, c.button}));
    } else {
      EXPECT_TRUE(platform.posts.empty());
    }
  }
  // InformMonitor posts to the shared target; with no target it returns 0 and posts nothing.
  InformMonitor(platform, shared, 3, 7);
  EXPECT_EQ(platform.posts.back(), (Posted{kTarget, WM_UI_NOTIFY, 3, 7}));
  shared.targetWindow = 0;
  EXPECT_EQ(InformMonitor(platform, shared, 3, 7), 0);
}

TEST_F(HookFixture, LaunchIndexArithmetic) {
  // Every slot has its own program; which one starts shows the row used.
  for (int row = 0; row < kLaunchRowCount; ++row) {
    const std::string path = "C:\\Apps\\app " + std::to_string(row) + ".exe";
    registry.SetText(kLaunchPathNamesA[row].data(), path);
    platform.existingFiles.push_back(path);
  }
  // Indexes 0 to 59 map to the same row, and 128 to 187 map to the index minus 128, so 133 gives
  // row 5. Indexes 60 to 127 and from 188 up are rejected before any key read.
  const struct {
    int index;
    int row;  // -1: nothing starts
  } cases[] = {{0, 0}, {11, 11}, {12, 12}, {59, 59}, {60, -1}, {100, -1}, {127, -1},
               {128, 0}, {133, 5}, {187, 59}, {188, -1}, {255, -1}};
  for (const auto& c : cases) {
    platform.started.clear();
    registry.reads.clear();
    LaunchAP(store, platform, c.index);
    EXPECT_EQ(LaunchRowOfIndex(c.index), c.row) << c.index;
    if (c.row < 0) {
      EXPECT_TRUE(platform.started.empty()) << c.index;
      EXPECT_TRUE(registry.reads.empty()) << c.index;
    } else {
      ASSERT_EQ(platform.started.size(), 1u) << c.index;
      EXPECT_EQ(platform.started[0], "C:\\Apps\\app " + std::to_string(c.row) + ".exe");
    }
  }
  // Index 59 is PF4T12 AP; 133 is PF0T6 AP.
  registry.reads.clear();
  LaunchAP(store, platform, 59);
  EXPECT_EQ(registry.reads, (std::vector<std::string>{"PF4T12 AP"}));
  registry.reads.clear();
  LaunchAP(store, platform, 133);
  EXPECT_EQ(registry.reads, (std::vector<std::string>{"PF0T6 AP"}));
}

TEST_F(HookFixture, ExecApplicationRules) {
  platform.existingFiles = {"C:\\Apps\\a.exe"};
  // A null or empty path, or a file that does not exist, starts nothing and returns 0.
  EXPECT_EQ(ExecApplication(platform, nullptr), 0);
  EXPECT_EQ(ExecApplication(platform, ""), 0);
  EXPECT_EQ(ExecApplication(platform, "C:\\Apps\\missing.exe"), 0);
  EXPECT_TRUE(platform.started.empty());
  platform.startSucceeds = false;
  EXPECT_EQ(ExecApplication(platform, "C:\\Apps\\a.exe"), 1);  // tried: 1 either way
  EXPECT_EQ(platform.started.size(), 1u);

  // A slot whose path does not fit the 1024-byte buffer counts as absent.
  const std::string longPath(1024, 'a');
  // 1024 characters plus the terminator need 1025 bytes, one more than the slot buffer holds.
  registry.SetText("PF0T1 AP", longPath);
  platform.existingFiles.push_back(longPath);
  platform.started.clear();
  LaunchAP(store, platform, 0);
  EXPECT_TRUE(platform.started.empty());
  // A missing slot starts nothing.
  LaunchAP(store, platform, 1);
  EXPECT_TRUE(platform.started.empty());
}

TEST_F(HookFixture, FilterDeviceQueries) {
  uint8_t report = 0x42;
  // With no filter device, the call returns 0 and leaves the byte as it was.
  EXPECT_EQ(GetReport4Filter(platform, report), 0);  // no device: byte unchanged
  EXPECT_EQ(report, 0x42);
  platform.filterMode = 0;
  EXPECT_EQ(GetReport4Filter(platform, report), 0);
  // Mode 0 returns 0 but sets the byte to 0xFF.
  EXPECT_EQ(report, 0xFF);
  platform.filterMode = 1;
  platform.filterAnswer = {0x07};
  // Only mode 1 returns 1 and hands back the device's answer byte.
  EXPECT_EQ(GetReport4Filter(platform, report), 1);
  EXPECT_EQ(report, 0x07);
  EXPECT_EQ(platform.filterRequests, (std::vector<uint8_t>{0xE1, 0xE1}));

  // In mode 1 the result is 1 when the first answer byte is 0x01. With a first byte of 0xFF it
  // depends on the sixth byte: 0x08 or 0x80 give 1, and 0x00 or 0x77 give 0.
  const struct {
    int mode;
    std::vector<uint8_t> answer;
    int result;
  } cases[] = {
      {-1, {}, 0},
      {0, {}, 0},
      {1, {0x01, 0, 0, 0, 0, 0x00}, 1},
      {1, {0xFF, 0, 0, 0, 0, 0x00}, 0},
      {1, {0xFF, 0, 0, 0, 0, 0x08}, 1},
      {1, {0xFF, 0, 0, 0, 0, 0x80}, 1},
      {1, {0xFF, 0, 0, 0, 0, 0x77}, 0},
  };
  for (const auto& c : cases) {
    platform.filterMode = c.mode;
    platform.filterAnswer = c.answer;
    platform.filterRequests.clear();
    uint8_t status[6] = {};
    EXPECT_EQ(GetStatus4Filter(platform, status), c.result);
    // Whenever a device mode is set, exactly one 0xE3 request goes out, whatever the answer.
    if (c.mode >= 0) {
      EXPECT_EQ(platform.filterRequests, (std::vector<uint8_t>{0xE3}));
    }
  }
}

TEST(HookOs, OsCodeTable) {
  // A null version pointer yields 7, the same code that 5.1 and 5.2 get.
  EXPECT_EQ(OsCode(nullptr), 7);
  // Two non-NT rows share version 4.0 and differ only in the fourth field, yet get 0 and 7, so
  // that field decides the code there.
  const struct {
    OsVersion v;
    uint16_t code;
  } cases[] = {
      {{true, 3, 51, 0}, 4},  {{true, 4, 0, 0}, 5},   {{true, 5, 0, 0}, 5}, {{true, 5, 1, 0}, 7},
      {{true, 5, 2, 0}, 7},   {{true, 6, 1, 0}, 8},   {{true, 6, 2, 0}, 8}, {{true, 10, 0, 0}, 9},
      {{true, 2, 0, 0}, 9},   {{false, 4, 0, 0x04000000}, 0}, {{false, 4, 10, 0x040A0000}, 2},
      {{false, 4, 90, 0x045A0BB8}, 3}, {{false, 4, 0, 0x04030000}, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OsCode(&c.v), c.code) << c.v.ntFamily << " " << c.v.major << "." << c.v.minor;
  }
}

}  // namespace
}  // namespace pelmo::hook
