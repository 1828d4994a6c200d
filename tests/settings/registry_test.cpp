// The settings store's rules, the value-name tables and the notification
// helpers, against every registry backend of the build.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "registry_harness.h"
#include "settings/notify.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"
#include "support/recording_poster.h"

namespace pelmo {
namespace {

using test::RegistryHarness;

// Runs once for each harness name; SetUp removes the key so that every test starts with no key at
// all, which the key-creation tests depend on.
class RegistryStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    harness = test::MakeHarness(GetParam());
    harness->RemoveKey();
  }
  RegistryBackend& backend() { return harness->backend(); }

  // The raw value as the backend holds it.
  bool RawValue(std::u16string_view name, RegValueType& type, std::string& bytes) {
    // Queries twice: first with no buffer to learn the size, then into a buffer of exactly that
    // size; a key that cannot be opened gives false.
    RegKeyId key = 0;
    if (backend().OpenKey(key) != kRegOk) return false;
    uint32_t size = 0;
    long e = backend().QueryValue(key, name, type, nullptr, size);
    if (e == kRegOk) {
      bytes.assign(size, '\0');
      e = backend().QueryValue(key, name, type, bytes.data(), size);
    }
    backend().CloseKey(key);
    return e == kRegOk;
  }
  // Writes bytes straight to the backend, bypassing the store, to feed values of sizes or shapes
  // the store would not write itself. A failed ASSERT here returns only from this helper.
  void PutRaw(std::u16string_view name, RegValueType type, const std::string& bytes) {
    RegKeyId key = 0;
    ASSERT_EQ(backend().CreateKey(key), kRegOk);
    ASSERT_EQ(backend().SetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size())),
              kRegOk);
    backend().CloseKey(key);
  }

  std::unique_ptr<RegistryHarness> harness;
};

TEST_P(RegistryStoreTest, FirstNumberReadCreatesTheKeyWithZeroUnderThatName) {
  CRegistryStore store(backend());
  ASSERT_FALSE(harness->KeyExists());
  // When the key is missing, reading a number creates it and stores 0 as a four-byte number.
  EXPECT_EQ(store.ReadNumber(u"OSD Handle"), 0);
  EXPECT_TRUE(harness->KeyExists());
  RegValueType type;
  std::string bytes;
  ASSERT_TRUE(RawValue(u"OSD Handle", type, bytes));
  EXPECT_EQ(type, RegValueType::kNumber);
  EXPECT_EQ(bytes, std::string(4, '\0'));
  EXPECT_EQ(store.ReadNumber(u"OSD Handle"), 0);
  // Once the key exists, a missing name reads -1 and is not created.
  EXPECT_EQ(store.ReadNumber(u"Process Handle"), -1);
  EXPECT_EQ(store.LastError(), kRegNotFound);
}

TEST_P(RegistryStoreTest, NumbersRoundTripAsLittleEndianDwords) {
  CRegistryStore writer(backend());
  // A second store reads each value, so a result cached in the writer could not pass.
  CRegistryStore reader(backend());
  // The first write creates the missing key.
  for (int32_t n : {0, 1, -1, 0x12345678, INT32_MIN, INT32_MAX}) {
    ASSERT_TRUE(writer.WriteNumber(u"Current Dialog", n));
    EXPECT_EQ(reader.ReadNumber(u"Current Dialog"), n);
  }
  ASSERT_TRUE(writer.WriteNumber(u"Macro Record start", 0x01020304));
  RegValueType type;
  std::string bytes;
  ASSERT_TRUE(RawValue(u"Macro Record start", type, bytes));
  EXPECT_EQ(type, RegValueType::kNumber);
  // 0x01020304 is held as the bytes 04 03 02 01, low byte first.
  EXPECT_EQ(bytes, std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(writer.LastError(), kRegOk);
}

// Every case here has a size other than four bytes and reads -1; only the four-byte number value
// reads back as 2.
TEST_P(RegistryStoreTest, NumberOfTheWrongSizeReadsAsMinusOne) {
  CRegistryStore store(backend());
  const struct {
    const char16_t* name;
    RegValueType type;
    std::string bytes;
  } cases[] = {
      {u"Empty", RegValueType::kBinary, std::string()},
      {u"Two", RegValueType::kBinary, std::string("\x01\x00", 2)},
      {u"Three", RegValueType::kBinary, std::string("\x01\x00\x00", 3)},
      {u"Eight", RegValueType::kBinary, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8)},
      {u"Text", RegValueType::kText, std::string("a\0b\0c\0", 6)},
  };
  for (const auto& c : cases) {
    PutRaw(c.name, c.type, c.bytes);
    EXPECT_EQ(store.ReadNumber(c.name), -1) << std::string(c.name, c.name + 3);
  }
  PutRaw(u"Four", RegValueType::kNumber, std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(store.ReadNumber(u"Four"), 2);
}

TEST_P(RegistryStoreTest, TextIsStoredWithoutTerminatorAndReadIntoAClearedBuffer) {
  CRegistryStore store(backend());
  ASSERT_TRUE(store.WriteText(u"PF0T1 AP", u"abc"));
  RegValueType type;
  std::string bytes;
  ASSERT_TRUE(RawValue(u"PF0T1 AP", type, bytes));
  EXPECT_EQ(type, RegValueType::kText);
  // "abc" takes six bytes, with no terminating zero unit.
  EXPECT_EQ(bytes, std::string("a\0b\0c\0", 6));

  char16_t buffer[260];
  // The '#' filling shows the read writes a terminator after the text and clears the rest, down to
  // buffer[259].
  std::fill(std::begin(buffer), std::end(buffer), u'#');  // a dirty buffer
  ASSERT_TRUE(store.ReadText(u"PF0T1 AP", buffer, sizeof buffer));
  EXPECT_EQ(std::u16string_view(buffer), u"abc");
  EXPECT_EQ(buffer[259], u'\0');
  EXPECT_EQ(store.ReadText(u"PF0T1 AP", 520), u"abc");

  // An empty text is a value of no bytes, and reads back as empty.
  ASSERT_TRUE(store.WriteText(u"UI PF1 Link", u""));
  ASSERT_TRUE(RawValue(u"UI PF1 Link", type, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(store.ReadText(u"UI PF1 Link", 520), u"");
  // Characters beyond ASCII survive.
  ASSERT_TRUE(store.WriteText(u"PF0T1 AP Name", u"Spiel \u00fc\u4e2d"));
  EXPECT_EQ(store.ReadText(u"PF0T1 AP Name", 520), u"Spiel \u00fc\u4e2d");
}

// A text is read when units * 2 fits the buffer, even with no room left for a terminator. For
// example, 260 units fill 520 bytes exactly, while 261 need 522. Reads are also capped at 4096
// bytes, so 2049 units (4098 bytes) fail even with 8192 bytes available.
TEST_P(RegistryStoreTest, TextThatDoesNotFitTheCallersBufferCountsAsNotRead) {
  CRegistryStore store(backend());
  const struct {
    size_t units;
    size_t bufferBytes;
    bool read;
  } cases[] = {
      {260, 520, true},     // a profile-file field filled exactly, no terminator
      {261, 520, false},
      {1024, 2048, true},   // a launch path buffer filled exactly
      {1025, 2048, false},
      {2048, 8192, true},   // the 4096-byte read limit...
      {2049, 8192, false},  // ...holds even for a larger buffer
      {0, 2, true},
  };
  for (const auto& c : cases) {
    std::u16string text(c.units, u'x');
    // A repeating a-to-z pattern makes a shifted or shortened copy fail the comparison.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
    ASSERT_TRUE(store.WriteText(u"Long", text));
    std::vector<char16_t> buffer(c.bufferBytes / 2, u'#');
    const bool read = store.ReadText(u"Long", buffer.data(), c.bufferBytes);
    EXPECT_EQ(read, c.read) << c.units << " units into " << c.bufferBytes << " bytes";
    if (read) {
      EXPECT_EQ(std::u16string(buffer.data(), c.units), text);
      // A terminator is checked only when the buffer has a unit to spare after the text.
      if (c.units < buffer.size()) {
        EXPECT_EQ(buffer[c.units], u'\0');
      }
    } else {
      EXPECT_EQ(std::count(buffer.begin(), buffer.end(), u'\0'),
                static_cast<std::ptrdiff_t>(buffer.size()))
          << "a text not read leaves the buffer cleared";
    }
    EXPECT_EQ(store.ReadText(u"Long", c.bufferBytes).has_value(), c.read);
  }
}

TEST_P(RegistryStoreTest, TextWithTerminatorOrOddSizeFromAnotherWriter) {
  CRegistryStore store(backend());
  // An installer's string usually carries a terminating zero.
  PutRaw(u"Path", RegValueType::kText, std::string("C\0:\0\\\0P\0\0\0", 10));
  // The trailing zero unit is not part of the text returned.
  EXPECT_EQ(store.ReadText(u"Path", 2048), u"C:\\P");
  // Half a character at the end is dropped, without touching the byte after.
  PutRaw(u"Odd", RegValueType::kText, std::string("a\0b\0c", 5));
  // The five bytes hold two whole units; the odd fifth byte is dropped.
  EXPECT_EQ(store.ReadText(u"Odd", 520), u"ab");
  // The buffer is 5 bytes: the fifth is cleared, the sixth stays as it was.
  char16_t small[3] = {u'\u2323', u'\u2323', u'\u2323'};
  EXPECT_TRUE(store.ReadText(u"Odd", small, 5));
  EXPECT_EQ(small[0], u'a');
  EXPECT_EQ(small[1], u'b');
  EXPECT_EQ(small[2], u'\u2300');
}

TEST_P(RegistryStoreTest, MissingKeyOrValue) {
  CRegistryStore store(backend());
  char16_t buffer[16];
  // Reading text and deleting do not create the key, so Open then fails with kRegNotFound.
  EXPECT_FALSE(store.ReadText(u"Path", buffer, sizeof buffer));
  EXPECT_FALSE(store.DeleteValue(u"Path"));
  EXPECT_FALSE(harness->KeyExists()) << "reading text or deleting never creates the key";
  EXPECT_FALSE(store.Open());
  EXPECT_EQ(store.LastError(), kRegNotFound);

  ASSERT_TRUE(store.WriteText(u"Path", u"x"));
  EXPECT_FALSE(store.ReadText(u"Other", buffer, sizeof buffer));
  EXPECT_EQ(store.LastError(), kRegNotFound);
  EXPECT_FALSE(store.DeleteValue(u"Other"));
  EXPECT_TRUE(store.DeleteValue(u"Path"));
  EXPECT_EQ(store.LastError(), kRegOk);
  EXPECT_FALSE(store.ReadText(u"Path", 520).has_value());
  // The key exists now, so a missing number reads -1 and no zero is stored.
  EXPECT_EQ(store.ReadNumber(u"Path"), -1);
}

TEST_P(RegistryStoreTest, EveryOperationSeesTheLatestValueOfAnotherWriter) {
  CRegistryStore application(backend());
  CRegistryStore hook(backend());
  // A reader that has already read sees a later write of another store at
  // once: nothing is cached or kept open.
  ASSERT_TRUE(application.WriteNumber(u"Current Dialog", 1));
  // Each operation opens and closes the key itself, so neither store is left open between calls.
  EXPECT_EQ(hook.ReadNumber(u"Current Dialog"), 1);
  ASSERT_TRUE(application.WriteNumber(u"Current Dialog", 0));
  EXPECT_EQ(hook.ReadNumber(u"Current Dialog"), 0);
  EXPECT_FALSE(application.IsOpen());
  EXPECT_FALSE(hook.IsOpen());
  // Value names compare without regard to case, as in the registry.
  ASSERT_TRUE(application.WriteNumber(u"osd handle", 77));
  EXPECT_EQ(hook.ReadNumber(u"OSD Handle"), 77);
  // Open and Close hold the key explicitly.
  EXPECT_TRUE(hook.Open());
  EXPECT_TRUE(hook.IsOpen());
  hook.Close();
  EXPECT_FALSE(hook.IsOpen());
}

TEST_P(RegistryStoreTest, EnableLinkCountsAsOnOnlyForOne) {
  CRegistryStore store(backend());
  const struct {
    int32_t stored;
    bool on;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    // LinkSwitchName(4) is "Enable PF5 Link", read here by its spelled-out name.
    ASSERT_TRUE(store.WriteNumber(LinkSwitchName(4), c.stored));
    EXPECT_EQ(IsFlagOn(store.ReadNumber(u"Enable PF5 Link")), c.on) << c.stored;
  }
  // A deleted switch reads -1, which counts as off.
  ASSERT_TRUE(store.DeleteValue(LinkSwitchName(4)));
  EXPECT_FALSE(IsFlagOn(store.ReadNumber(LinkSwitchName(4))));
}

// Profile 1 owns "PF1T1 AP" to "PF1T12 AP" and their display names, "PF1 X-Y DPI Enabled", and the
// 1-based "UI PF2 Link" and "Enable PF2 Link". Only those are removed; profile 2's values stay,
// and profile 5 is refused.
TEST_P(RegistryStoreTest, DeleteProfileLinksRemovesOnlyThatProfilesValues) {
  CRegistryStore store(backend());
  EXPECT_TRUE(DeleteProfileLinks(store, 1)) << "nothing to delete is success";
  for (int p : {1, 2}) {
    for (int slot = 1; slot <= 12; ++slot) {
      ASSERT_TRUE(store.WriteText(LaunchPathName(p, slot), u"C:\\game.exe"));
      ASSERT_TRUE(store.WriteText(LaunchDisplayName(p, slot), u"game"));
    }
    ASSERT_TRUE(store.WriteText(LinkPathName(p), u"C:\\linked.exe"));
    ASSERT_TRUE(store.WriteNumber(LinkSwitchName(p), 1));
    ASSERT_TRUE(store.WriteNumber(XYSwitchName(p), 1));
  }
  // A value already absent must not make the clean-up fail.
  ASSERT_TRUE(store.DeleteValue(LaunchPathName(1, 5)));  // already missing: still fine
  EXPECT_TRUE(DeleteProfileLinks(store, 1));
  for (int slot = 1; slot <= 12; ++slot) {
    EXPECT_FALSE(store.ReadText(LaunchPathName(1, slot), 2048).has_value()) << slot;
    EXPECT_FALSE(store.ReadText(LaunchDisplayName(1, slot), 520).has_value()) << slot;
    EXPECT_EQ(store.ReadText(LaunchPathName(2, slot), 2048), u"C:\\game.exe") << slot;
  }
  EXPECT_FALSE(store.ReadText(u"UI PF2 Link", 520).has_value());
  EXPECT_EQ(store.ReadNumber(u"Enable PF2 Link"), -1);
  EXPECT_EQ(store.ReadNumber(u"PF1 X-Y DPI Enabled"), -1);
  EXPECT_EQ(store.ReadText(u"UI PF3 Link", 520), u"C:\\linked.exe");
  EXPECT_EQ(store.ReadNumber(u"Enable PF3 Link"), 1);
  EXPECT_EQ(store.ReadNumber(u"PF2 X-Y DPI Enabled"), 1);
  EXPECT_FALSE(DeleteProfileLinks(store, 5));
}

// Each instance is named after its harness, such as "Backends/RegistryStoreTest.X/Memory".
INSTANTIATE_TEST_SUITE_P(Backends, RegistryStoreTest, ::testing::ValuesIn(test::HarnessNames()),
                         [](const auto& info) { return info.param; });

// What only the in-memory backend can show: open handles and injected
// platform failures.
TEST(RegistryStoreMemory, NoOperationLeavesTheKeyOpen) {
  MemoryRegistryBackend backend;
  CRegistryStore store(backend);
  char16_t buffer[8];
  store.ReadNumber(u"A");  // creates the key
  store.WriteNumber(u"A", 1);
  store.WriteText(u"B", u"b");
  store.ReadText(u"B", buffer, sizeof buffer);
  store.ReadText(u"B", 16);
  store.DeleteValue(u"B");
  store.ReadNumber(u"A");
  EXPECT_EQ(backend.OpenKeyCount(), 0);
  // Seven operations above, each opening the key once and closing it before returning.
  EXPECT_EQ(backend.OpenCallCount(), 7) << "one open per operation";
  store.Open();
  // The count stays at 1 below because the second Open closes the key the first one left open.
  store.Open();  // closes the key left open first
  EXPECT_EQ(backend.OpenKeyCount(), 1);
  {
    CRegistryStore scoped(backend);
    scoped.Open();
    EXPECT_EQ(backend.OpenKeyCount(), 2);
  }
  EXPECT_EQ(backend.OpenKeyCount(), 1) << "a store closes its key when destroyed";
}

TEST(RegistryStoreMemory, PlatformFailuresAreReportedAndKept) {
  MemoryRegistryBackend backend;
  CRegistryStore store(backend);
  // A write that fails is reported as a failure, with the platform's error.
  ASSERT_TRUE(store.WriteNumber(u"A", 1));
  backend.FailNext(MemoryRegistryBackend::Op::kSet, kRegAccessDenied);
  // FailNext makes only the next call of that kind fail: the old value 1 stays, and the next
  // successful read resets LastError to kRegOk.
  EXPECT_FALSE(store.WriteNumber(u"A", 2));
  EXPECT_EQ(store.LastError(), kRegAccessDenied);
  EXPECT_EQ(store.ReadNumber(u"A"), 1);
  EXPECT_EQ(store.LastError(), kRegOk);
  backend.FailNext(MemoryRegistryBackend::Op::kSet, kRegAccessDenied);
  EXPECT_FALSE(store.WriteText(u"T", u"x"));
  EXPECT_EQ(store.LastError(), kRegAccessDenied);

  // Missing key that cannot be created.
  backend.RemoveKey();
  backend.FailNext(MemoryRegistryBackend::Op::kCreate, kRegAccessDenied);
  // With the key missing and its creation refused, a write fails and a read gives -1 without
  // creating the key.
  EXPECT_FALSE(store.WriteNumber(u"A", 1));
  EXPECT_EQ(store.LastError(), kRegAccessDenied);
  backend.FailNext(MemoryRegistryBackend::Op::kCreate, kRegAccessDenied);
  EXPECT_EQ(store.ReadNumber(u"A"), -1);
  EXPECT_FALSE(backend.KeyExists());

  // A key that exists but cannot be opened is not "missing": no zero is
  // written and the read reports -1.
  ASSERT_TRUE(store.WriteNumber(u"A", 5));
  // An open refused on a key that exists leads to neither a zero value nor a key creation.
  backend.FailNext(MemoryRegistryBackend::Op::kOpen, kRegAccessDenied);
  EXPECT_EQ(store.ReadNumber(u"B"), -1);
  EXPECT_FALSE(backend.HasValue(u"B"));
  // A delete that fails for another reason than a missing value fails the
  // clean-up of a profile.
  ASSERT_TRUE(store.WriteText(LaunchPathName(0, 1), u"x"));
  backend.FailNext(MemoryRegistryBackend::Op::kDelete, kRegAccessDenied);
  // A failed delete aborts the profile clean-up, yet the key is still closed afterwards.
  EXPECT_FALSE(DeleteProfileLinks(store, 0));
  EXPECT_EQ(backend.OpenKeyCount(), 0);
}

// Rows follow profile * 12 + slot - 1: (2, 7) is row 30 and (4, 12) is row 59. A profile outside 0
// to 4 or a slot outside 1 to 12 gives row -1 and empty names.
TEST(RegistryNames, RowsAndNamesOfThePerProfileTables) {
  const struct {
    int profile, slot, row;
    const char16_t* path;
    const char16_t* name;
  } launch[] = {
      {0, 1, 0, u"PF0T1 AP", u"PF0T1 AP Name"},
      {0, 12, 11, u"PF0T12 AP", u"PF0T12 AP Name"},
      {2, 7, 30, u"PF2T7 AP", u"PF2T7 AP Name"},
      {4, 12, 59, u"PF4T12 AP", u"PF4T12 AP Name"},
  };
  for (const auto& c : launch) {
    EXPECT_EQ(LaunchRow(c.profile, c.slot), c.row);
    EXPECT_EQ(LaunchPathName(c.profile, c.slot), c.path);
    EXPECT_EQ(LaunchDisplayName(c.row), c.name);
  }
  const struct {
    int profile, slot;
  } outside[] = {{-1, 1}, {5, 1}, {0, 0}, {0, 13}};
  for (const auto& c : outside) {
    EXPECT_EQ(LaunchRow(c.profile, c.slot), -1);
    EXPECT_TRUE(LaunchPathName(c.profile, c.slot).empty());
  }
  EXPECT_TRUE(LaunchPathName(60).empty());
  EXPECT_TRUE(LaunchDisplayName(-1).empty());

  EXPECT_EQ(LinkPathName(0), u"UI PF1 Link");
  EXPECT_EQ(LinkPathName(4), u"UI PF5 Link");
  EXPECT_EQ(LinkSwitchName(0), u"Enable PF1 Link");
  EXPECT_EQ(LinkSwitchName(4), u"Enable PF5 Link");
  EXPECT_EQ(XYSwitchName(0), u"PF0 X-Y DPI Enabled");
  EXPECT_EQ(XYSwitchName(2), u"PF2 X-Y DPI Enabled");
  EXPECT_TRUE(XYSwitchName(5).empty());
  EXPECT_TRUE(LinkPathName(-1).empty());

  // Every name is distinct and fits its 40-unit row with the terminator.
  std::set<std::u16string> all;
  for (int row = 0; row < kLaunchRowCount; ++row) {
    all.emplace(LaunchPathName(row));
    all.emplace(LaunchDisplayName(row));
  }
  for (int p = 0; p < kProfileCount; ++p) {
    all.emplace(LinkPathName(p));
    all.emplace(LinkSwitchName(p));
    all.emplace(XYSwitchName(p));
  }
  // 60 rows × 2 names plus 5 profiles × 3 names gives 135.
  EXPECT_EQ(all.size(), 135u);
  for (const auto& name : all) EXPECT_LT(name.size(), 40u);
}

// The names other processes read: spelling, case and blanks as the hook
// library and the display program use them.
TEST(RegistryNames, BlackboardNamesAndDialogCodes) {
  EXPECT_EQ(kProcessHandle, u"Process Handle");
  EXPECT_EQ(kCurrentDialog, u"Current Dialog");
  EXPECT_EQ(kConfigureHandle, u"Configure Handle");
  EXPECT_EQ(kLedEditHandle, u"LED Edit Handle");
  EXPECT_EQ(kMacroEditHandle, u"Macro Edit Handle");
  EXPECT_EQ(kMacroRecordStart, u"Macro Record start");
  EXPECT_EQ(kPowerControlHandle, u"Power Control Handle");
  EXPECT_EQ(kOsdHandle, u"OSD Handle");
  EXPECT_EQ(kInstallPath, u"Path");
  EXPECT_EQ(kDialogMain, 0);
  EXPECT_EQ(kDialogSensitivity, 1);
  EXPECT_EQ(kDialogMacroEditor, 2);
  EXPECT_EQ(kDialogLighting, 3);
  EXPECT_EQ(kDialogButtonAssign, 4);
  EXPECT_EQ(kDialogPower, 6);
}

// Only codes 0 to 3 lead to a handle name; 4, 5, 6 and -1 lead to none, so nothing is posted for
// them.
TEST(RegistryNames, CurrentDialogRouting) {
  const struct {
    int32_t code;
    const char16_t* handle;
  } cases[] = {
      {0, u"Process Handle"}, {1, u"Configure Handle"}, {2, u"Macro Edit Handle"},
      {3, u"LED Edit Handle"}, {4, u""}, {5, u""}, {6, u""}, {-1, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(HandleNameForDialog(c.code), c.handle) << c.code;
}

TEST(Notify, NothingIsPostedToZeroMinusOneOrAMissingHandle) {
  MemoryRegistryBackend backend;
  CRegistryStore store(backend);
  RecordingPoster poster;
  // Missing key: the read creates it with 0 under the name; no post.
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 2, poster));
  ASSERT_TRUE(store.WriteNumber(kOsdHandle, -1));
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 2, poster));
  ASSERT_TRUE(store.WriteNumber(kOsdHandle, 0));
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 2, poster));
  ASSERT_TRUE(store.DeleteValue(kOsdHandle));
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 2, poster));
  EXPECT_TRUE(poster.posts.empty());
  // Posting nothing changes nothing else in the store.
  EXPECT_FALSE(backend.HasValue(kOsdHandle));
}

TEST(Notify, PostsGoToTheHandleReadJustBefore) {
  MemoryRegistryBackend backend;
  CRegistryStore store(backend);
  RecordingPoster poster;
  ASSERT_TRUE(PublishWindow(store, kOsdHandle, 0x10042));
  // The handle is read just before each post, so a window published later receives the next post.
  EXPECT_TRUE(PostOsdNotify(store, kOsdProfile, 3, poster));
  ASSERT_TRUE(PublishWindow(store, kOsdHandle, 0x20086));  // the display program restarted
  EXPECT_TRUE(PostOsdNotify(store, kOsdDeviceKind, 0x2601, poster));
  ASSERT_TRUE(UnpublishWindow(store, kOsdHandle));
  // Afterwards the handle reads -1, so the next post is refused.
  EXPECT_EQ(store.ReadNumber(kOsdHandle), -1);
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 4, poster));

  ASSERT_TRUE(PublishWindow(store, kConfigureHandle, 0x30010));
  EXPECT_TRUE(PostUiNotify(store, kConfigureHandle, kUiLevelChanged, LevelChangedParam(2, 3), poster));
  // An empty handle name posts nothing.
  EXPECT_FALSE(PostUiNotify(store, u"", kUiProfileSwitch, 0, poster));
  // A number that names no window of ours (the companion crashed and another
  // program's window took the number): a claim not trusted, nothing posted.
  ASSERT_TRUE(PublishWindow(store, kOsdHandle, 0x40040));
  // The poster reports this handle as not one of ours, so the post is dropped.
  poster.foreign = {0x40040};
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 1, poster));

  // Each entry holds the handle, the message number, the code and the parameter. kOsdProfile is 6,
  // kOsdDeviceKind is 7 and kUiLevelChanged is 1, and LevelChangedParam(2, 3) packs to 0x23.
  const std::vector<Posted> expected = {
      {0x10042, 0x9100, 6, 3},
      {0x20086, 0x9100, 7, 0x2601},
      {0x30010, 0x9101, 1, 0x23},
  };
  EXPECT_EQ(poster.posts, expected);
}

// The message numbers and codes are shared with programs outside this one.
TEST(Notify, MessageNumbersAndCodes) {
  EXPECT_EQ(WM_OSD_NOTIFY, 0x9100u);
  EXPECT_EQ(WM_UI_NOTIFY, 0x9101u);
  const struct {
    uint32_t code, number;
  } codes[] = {
      {kUiProfileSwitch, 0}, {kUiLevelChanged, 1},    {kUiLaunchProgram, 3},
      {kUiNoEffect8, 8},     {kUiReportInterval, 9},  {kUiNoEffect10, 10},
      {kUiRescanProfiles, 11}, {kUiReadMacroArea, 12}, {kUiRecordedKey, 17},
      {kUiWirelessStatus, 18}, {kOsdSensitivity, 1},  {kOsdExtraButton, 2},
      {kOsdProfile, 6},      {kOsdDeviceKind, 7},     {kOsdLightingMode, 10},
  };
  for (const auto& c : codes) EXPECT_EQ(c.code, c.number);
}

TEST(Notify, ParameterPacking) {
  // Sensitivity after OK: b << 16 | a << 8 | profile << 4 | level.
  EXPECT_EQ(OsdSensitivityParam(0x20, 0x30, 2, 3), 0x302023u);
  // Maximal inputs stay within 24 bits.
  EXPECT_EQ(OsdSensitivityParam(0xFF, 0xFF, 0x1F, 0x1F), 0xFFFFFFu);
  EXPECT_EQ(LevelChangedParam(4, 1), 0x41u);
  EXPECT_EQ(RecordedKeyParam(0x41, false), 0x41u);
  // A released key sets bit 31 on top of the key code.
  EXPECT_EQ(RecordedKeyParam(0x41, true), 0x80000041u);
  EXPECT_EQ(RecordedKeyOf(0x80000041u), 0x41u);
  EXPECT_TRUE(RecordedKeyReleased(0x80000041u));
  EXPECT_FALSE(RecordedKeyReleased(0x41u));
  // In 0x003F0001 the wireless flag is the low 1 and the battery measure is 0x3F from the third
  // byte.
  EXPECT_EQ(WirelessFlagOf(0x003F0001u), 1u);
  EXPECT_EQ(BatteryMeasureOf(0x003F0001u), 0x3Fu);
  // Only the low seven bits are kept, as with the launch index.
  EXPECT_EQ(LaunchRowOf(0xFFu), 0x7F);
  EXPECT_EQ(LaunchPathName(LaunchRowOf(LaunchRow(3, 4))), u"PF3T4 AP");
  // 0 and -1 are the two values that never count as a published window.
  EXPECT_FALSE(IsPublishedHandle(0));
  EXPECT_FALSE(IsPublishedHandle(-1));
  EXPECT_TRUE(IsPublishedHandle(0x10042));
}

}  // namespace
}  // namespace pelmo
