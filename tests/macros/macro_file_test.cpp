/*
 * Tests the macro file functions against real files in a throwaway folder: creating, naming,
 * listing, saving, reading, renaming, copying, deleting, importing and exporting .Mac files. Each
 * MacroFiles test gets its own TempFolder and uses RealFileAccess, or FaultyFileAccess when a
 * short write, a refused create or a failed rename is wanted. Results are checked as raw bytes at
 * fixed offsets of the 265-byte image: byte 12 holds the script length, byte 14 the name length in
 * bytes, bytes 15..54 the UTF-16 name, and the script starts at byte 55. Listing the parent folder
 * shows whether any name reached outside the data folder.
 */
#include "macros/macro_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

#include "macros/macro_script.h"

namespace pelmo {
namespace {

namespace fs = std::filesystem;

// A fresh data folder inside a fresh parent, so a name that escaped the data
// folder would show up in the parent.
class TempFolder {
 public:
  // The seed comes from the steady clock, so separate runs get different parent names and do not
  // share leftover files; create_directories makes both levels at once.
  TempFolder() {
    std::mt19937_64 rng(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    // The parent holds only the data folder, so any other entry found there by FilesIn was created
    // by a name that escaped.
    parent_ = fs::temp_directory_path() / ("pelmo-macros-" + std::to_string(rng()));
    folder_ = parent_ / "Wireless Korvo";
    fs::create_directories(folder_);
  }
  // Removing the parent also takes the data folder. The error_code overload keeps a failed cleanup
  // from throwing out of a destructor.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(parent_, ec);
  }
  const fs::path& path() const { return folder_; }
  const fs::path& parent() const { return parent_; }

 private:
  fs::path parent_, folder_;
};

// Returns the whole file as bytes; a missing file gives an empty vector because the stream fails
// before any byte is read.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file is truncated first, so a shorter byte list fully replaces an earlier, longer file.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Sorted, so comparisons do not depend on directory order; directories are listed too, not only
// files.
std::vector<std::u16string> FilesIn(const fs::path& folder) {
  std::vector<std::u16string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().u16string());
  std::sort(names.begin(), names.end());
  return names;
}

// Builds a zero-padded little-endian UTF-16 field of fixed size. A character is written only if
// both of its bytes fit, so extra characters are dropped; for example "Burst" in 40 bytes gives 10
// bytes of text and 30 zeros.
std::vector<uint8_t> Utf16Field(std::u16string_view name, size_t bytes) {
  std::vector<uint8_t> out(bytes, 0);
  for (size_t i = 0; i < name.size() && 2 * i + 1 < bytes; ++i) {
    out[2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
  }
  return out;
}

// Real files, with chosen steps failing the way a full disk or a locked file
// makes them fail.
class FaultyFileAccess : public RealFileAccess {
 public:
  // With a limit set and more bytes than it, only the first writeLimit bytes reach the disk and
  // failure is reported, which leaves a truncated file; for example a limit of 100 with a 265-byte
  // image leaves 100 bytes. cannotCreate is checked only when the limit did not apply.
  WriteStatus Write(const fs::path& path, std::span<const uint8_t> bytes) override {
    if (writeLimit >= 0 && bytes.size() > static_cast<size_t>(writeLimit)) {
      RealFileAccess::Write(path, bytes.first(static_cast<size_t>(writeLimit)));
      return WriteStatus::kFailed;
    }
    if (cannotCreate) return WriteStatus::kCannotCreate;
    return RealFileAccess::Write(path, bytes);
  }
  // A failed rename touches neither file, so the source stays where it was.
  bool Rename(const fs::path& from, const fs::path& to, bool replace) override {
    if (failRename) return false;
    return RealFileAccess::Rename(from, to, replace);
  }
  // A negative value means no limit; zero or more caps every write at that many bytes.
  long long writeLimit = -1;
  bool cannotCreate = false;
  bool failRename = false;
};

class MacroFiles : public ::testing::Test {
 protected:
  // The on-disk path for a macro: the name plus ".Mac" inside the data folder.
  fs::path File(std::u16string_view name) const {
    return folder.path() / (std::u16string(name) + u".Mac");
  }
  // Each code becomes a one-byte line, using AppendLine's other arguments as their defaults.
  MacroList ListOf(std::initializer_list<uint8_t> codes) {
    MacroList list;
    for (uint8_t c : codes) list.AppendLine(c);
    return list;
  }

  TempFolder folder;
  RealFileAccess files;
};

// A new file is the header, the name "Fire" as 8 bytes of UTF-16 after its length byte, then zeros
// up to 265 bytes.
TEST_F(MacroFiles, NewFileImage) {
  ASSERT_EQ(CreateMacroFile(files, folder.path(), u"Fire").result, 1);
  const std::vector<uint8_t> bytes = ReadAll(File(u"Fire"));
  ASSERT_EQ(bytes.size(), 265u);
  const std::vector<uint8_t> head = {0x6D, 0x26, 0xA1, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                     0x05, 0xFF, 0x01, 0x00, 0x00, 0x08, 'F', 0, 'i', 0,
                                     'r',  0,    'e',  0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  for (size_t i = head.size(); i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;

  // A name longer than 20 characters names the file in full but the block keeps 20.
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_EQ(CreateMacroFile(files, folder.path(), longName).result, 1);
  const std::vector<uint8_t> longBytes = ReadAll(File(longName));
  // 26 characters are cut to 20 in the block, so the length byte reads 40, not 52, while the file
  // on disk keeps all 26.
  EXPECT_EQ(longBytes[14], 40);
  EXPECT_EQ(std::vector<uint8_t>(longBytes.begin() + 15, longBytes.begin() + 55),
            Utf16Field(u"ABCDEFGHIJKLMNOPQRST", 40));
}

// The lowest free suffix wins: removing NewMacro makes the bare name free again even though
// NewMacro_1 still exists. An empty folder path gives no name at all.
TEST_F(MacroFiles, NextNewMacroName) {
  EXPECT_EQ(NextNewMacroName(files, folder.path()), u"NewMacro");
  CreateMacroFile(files, folder.path(), u"NewMacro");
  EXPECT_EQ(NextNewMacroName(files, folder.path()), u"NewMacro_1");
  CreateMacroFile(files, folder.path(), u"NewMacro_1");
  EXPECT_EQ(NextNewMacroName(files, folder.path()), u"NewMacro_2");
  fs::remove(File(u"NewMacro"));
  EXPECT_EQ(NextNewMacroName(files, folder.path()), u"NewMacro");
  EXPECT_FALSE(NextNewMacroName(files, fs::path()).has_value());
}

// Every candidate reports as existing, so a name is only returned if the search gives up instead
// of looping forever.
TEST(MacroFileNames, NoNameWhenEveryCandidateIsTaken) {
  class EverythingExists : public RealFileAccess {
   public:
    bool Exists(const fs::path&) override { return true; }
  } files;
  EXPECT_FALSE(NextNewMacroName(files, fs::path("data")).has_value());
}

// Only regular files whose names end in the extension, matched without regard to case, are listed,
// and the extension is cut off. The expected order ab, b, Fire, LOUD ignores case; a plain ordinal
// sort would put the upper-case names first. A directory named like a macro is skipped, and a
// missing folder gives an empty list.
TEST_F(MacroFiles, ListsMacroFilesByName) {
  for (const char* name : {"abcmac", "Fire.Mac", "LOUD.MAC", "mac", "x.mac.bak", "Notes.txt",
                           "b.mAc"}) {
    WriteAll(folder.path() / name, {1});
  }
  fs::create_directory(folder.path() / "folder.mac");
  EXPECT_EQ(ListMacroNames(files, folder.path()),
            (std::vector<std::u16string>{u"ab", u"b", u"Fire", u"LOUD"}));
  EXPECT_TRUE(ListMacroNames(files, folder.path() / "missing").empty());
}

TEST_F(MacroFiles, SaveAndReadBack) {
  ASSERT_EQ(CreateMacroFile(files, folder.path(), u"Fire").result, 1);
  MacroList list = ListOf({0x04});
  list.AppendLine(kOpDelay, 100);
  list.AppendLine(0x84);
  const MacroFileResult saved =
      SaveMacroFile(files, folder.path(), u"Fire", u"Fire", &list, kRecordDelayFixed, 250);
  EXPECT_EQ(saved.result, 1);
  EXPECT_EQ(saved.name, u"Fire");
  const std::vector<uint8_t> bytes = ReadAll(File(u"Fire"));
  ASSERT_EQ(bytes.size(), 265u);
  EXPECT_EQ(bytes[5], kRecordDelayFixed);
  EXPECT_EQ(bytes[6], 250);
  EXPECT_EQ(bytes[7], 0);
  EXPECT_EQ(bytes[12], 5);  // script length
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 55, bytes.begin() + 60),
            (std::vector<uint8_t>{0x04, 0x01, 0x64, 0x00, 0x84}));

  MacroFileContents contents;
  const MacroFileResult read = ReadMacroFile(files, folder.path(), u"Fire", contents);
  EXPECT_EQ(read.result, 5);
  EXPECT_EQ(read.message, kNoMessage);
  EXPECT_EQ(contents.recordDelayMode, kRecordDelayFixed);
  EXPECT_EQ(contents.recordFixedDelay, 250);
  EXPECT_TRUE(contents.delaysEnabled);
  EXPECT_EQ(contents.shownName, u"Fire");
  MacroList back;
  ReadScript(contents.block, back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.DelayText(0), u"100ms");
}

// The file starts as an old-version image whose header declares only 0x20 block bytes and whose
// script is full of 0x77. Saving keeps the version, the reserved byte and the block's run mode,
// repeat count and flags. It sets the block length in bytes 3 and 4 to 0x0100, that is 256
// little-endian, and clears every old script byte after the new one.
TEST_F(MacroFiles, SaveKeepsHeaderAndBlockFieldsItDoesNotOwn) {
  MacroFileImage image = NewMacroFileImage(u"Fire");
  image.header.version = MacroFileHeader::kVersionOld;
  image.header.reserved = 0x5A;
  image.header.blockLengthLo = 0x20;  // declares only part of the block
  image.header.blockLengthHi = 0x00;
  image.block.runMode = MacroBlock::kRunRepeat;
  image.block.repeatCount = 3;
  image.block.flags = 0x42;
  std::memset(image.block.script, 0x77, sizeof image.block.script);  // old script bytes
  const auto raw = image.Bytes();
  WriteAll(File(u"Fire"), std::vector<uint8_t>(raw.begin(), raw.end()));

  MacroList list = ListOf({0x05});
  ASSERT_EQ(SaveMacroFile(files, folder.path(), u"Fire", u"Fire", &list, kRecordDelayNone, 7).result, 1);
  const std::vector<uint8_t> bytes = ReadAll(File(u"Fire"));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<uint8_t>{0x6D, 0x26, 0x01, 0x00, 0x01, kRecordDelayNone, 7, 0, 0x5A,
                                  MacroBlock::kRunRepeat, 3, 0x42}));
  EXPECT_EQ(bytes[55], 0x05);
  for (size_t i = 56; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;

  MacroFileContents contents;
  EXPECT_EQ(ReadMacroFile(files, folder.path(), u"Fire", contents).result, 1);
  EXPECT_EQ(contents.block.script[0], 0x05);  // the whole block is declared now
  EXPECT_FALSE(contents.delaysEnabled);       // record mode "none"
}

// 209 one-byte lines plus one more make 210 bytes, the largest script; 55 + 210 = 265, so the last
// script byte is the file's last byte, index 264.
TEST_F(MacroFiles, SavedFullScriptReachesTheLastByteOfTheFile) {
  CreateMacroFile(files, folder.path(), u"Full");
  MacroList list;
  for (int i = 0; i < 209; ++i) list.AppendLine(0x04);
  list.AppendLine(0xFF);
  ASSERT_EQ(list.Used(), 210);
  ASSERT_EQ(SaveMacroFile(files, folder.path(), u"Full", u"Full", &list, 0, 0).result, 1);
  const std::vector<uint8_t> bytes = ReadAll(File(u"Full"));
  ASSERT_EQ(bytes.size(), 265u);
  EXPECT_EQ(bytes[12], 210);
  EXPECT_EQ(bytes[264], 0xFF);
}

// A new name that differs from the old one moves the file: the old file goes, the new file carries
// the full typed name, and the block keeps its first 20 characters (length byte 40).
TEST_F(MacroFiles, SaveUnderANewNameMovesTheFile) {
  CreateMacroFile(files, folder.path(), u"Fire");
  MacroList list = ListOf({0x04});
  const std::u16string typed = u"A name typed with more than thirty-nine chars";
  const MacroFileResult r = SaveMacroFile(files, folder.path(), u"Fire", typed, &list, 0, 0);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.name, typed);
  EXPECT_FALSE(fs::exists(File(u"Fire")));
  const std::vector<uint8_t> bytes = ReadAll(File(typed));
  ASSERT_EQ(bytes.size(), 265u);
  EXPECT_EQ(bytes[14], 40);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 15, bytes.begin() + 55),
            Utf16Field(typed.substr(0, 20), 40));
}

// The target name belongs to another macro, so the content is still saved, but under the old name.
// The result reports the clash with the other name as suffix, the other file keeps its bytes, and
// Fire's own name field still reads 8 bytes.
TEST_F(MacroFiles, SaveDoesNotTakeTheNameOfAnotherMacro) {
  CreateMacroFile(files, folder.path(), u"Fire");
  CreateMacroFile(files, folder.path(), u"Burst");
  const std::vector<uint8_t> burst = ReadAll(File(u"Burst"));
  MacroList list = ListOf({0x04});
  const MacroFileResult r = SaveMacroFile(files, folder.path(), u"Fire", u"Burst", &list, 0, 0);
  EXPECT_EQ(r.result, 1);  // the content is saved ...
  EXPECT_EQ(r.name, u"Fire");  // ... under the name it had
  EXPECT_EQ(r.message, kMsgMacroExist);
  EXPECT_EQ(r.messageSuffix, u"Burst");
  EXPECT_EQ(ReadAll(File(u"Burst")), burst);
  const std::vector<uint8_t> fire = ReadAll(File(u"Fire"));
  EXPECT_EQ(fire[12], 1);
  EXPECT_EQ(fire[14], 8);  // still named Fire inside
}

// Each unsafe new name gives result 0 and keeps the old name, yet the list is still written to
// Fire.Mac (script length 1, where a new file has 0). Both folder listings show that nothing was
// created inside or above the data folder.
TEST_F(MacroFiles, SaveRefusesAnUnsafeNewName) {
  CreateMacroFile(files, folder.path(), u"Fire");
  MacroList list = ListOf({0x04});
  for (const char16_t* bad : {u"..\\Fire", u"../Fire", u"CON", u"a:b", u"Fire."}) {
    const MacroFileResult r = SaveMacroFile(files, folder.path(), u"Fire", bad, &list, 0, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.name, u"Fire");
    ASSERT_TRUE(fs::exists(File(u"Fire")));
    EXPECT_EQ(ReadAll(File(u"Fire"))[12], 1);  // the list was saved under the old name
  }
  EXPECT_EQ(FilesIn(folder.parent()), std::vector<std::u16string>{u"Wireless Korvo"});
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::u16string>{u"Fire.Mac"});
}

// A save never creates a file: a missing file, an empty name and a null list all give 0. A damaged
// header gives -1 with a bad-format message and leaves the bytes exactly as they were; a file cut
// to 13 bytes is refused the same way.
TEST_F(MacroFiles, SaveFailures) {
  MacroList list = ListOf({0x04});
  EXPECT_EQ(SaveMacroFile(files, folder.path(), u"Gone", u"Gone", &list, 0, 0).result, 0);
  EXPECT_FALSE(fs::exists(File(u"Gone")));  // a save never creates the file
  EXPECT_EQ(SaveMacroFile(files, folder.path(), u"", u"", &list, 0, 0).result, 0);
  CreateMacroFile(files, folder.path(), u"Fire");
  EXPECT_EQ(SaveMacroFile(files, folder.path(), u"Fire", u"Fire", nullptr, 0, 0).result, 0);

  std::vector<uint8_t> bad = ReadAll(File(u"Fire"));
  bad[2] = 0x02;
  WriteAll(File(u"Fire"), bad);
  MacroFileResult r = SaveMacroFile(files, folder.path(), u"Fire", u"Fire", &list, 0, 0);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.message, kMsgBadFileFormat);
  EXPECT_EQ(ReadAll(File(u"Fire")), bad);

  WriteAll(File(u"Fire"), std::vector<uint8_t>(bad.begin(), bad.begin() + 13));
  r = SaveMacroFile(files, folder.path(), u"Fire", u"Fire", &list, 0, 0);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.message, kMsgBadFileFormat);
}

// Both faults leave Fire.Mac byte for byte as the good save made it and the folder holding only
// that file, so neither a partial image nor a Burst.Mac is left behind.
TEST_F(MacroFiles, FailedSaveLeavesTheFileAsItWas) {
  CreateMacroFile(files, folder.path(), u"Fire");
  MacroList first = ListOf({0x04, 0x84});
  ASSERT_EQ(SaveMacroFile(files, folder.path(), u"Fire", u"Fire", &first, 0, 0).result, 1);
  const std::vector<uint8_t> good = ReadAll(File(u"Fire"));

  MacroList second = ListOf({0x05, 0x85, 0x06, 0x86});
  FaultyFileAccess faulty;
  faulty.writeLimit = 100;  // the disk fills up part-way
  EXPECT_EQ(SaveMacroFile(faulty, folder.path(), u"Fire", u"Burst", &second, 1, 5).result, 0);
  EXPECT_EQ(ReadAll(File(u"Fire")), good);
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::u16string>{u"Fire.Mac"});

  FaultyFileAccess lockedTarget;
  lockedTarget.failRename = true;  // the finished image cannot replace the file
  EXPECT_EQ(SaveMacroFile(lockedTarget, folder.path(), u"Fire", u"Fire", &second, 1, 5).result, 0);
  EXPECT_EQ(ReadAll(File(u"Fire")), good);
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::u16string>{u"Fire.Mac"});
}

// Each case changes one byte of a fresh image or cuts it short. Every case gives -1 and leaves
// shownName untouched, so contents are only filled after all checks pass. Bytes 3 and 4 form the
// block length, so 0x01 in byte 3 gives 257. Bytes 12 and 13 form the script length, so 0xFF in
// byte 13 makes it at least 0xFF00. A block shorter than declared is the one case reported as a
// load failure rather than a bad format.
TEST_F(MacroFiles, ReadRefusesBadFiles) {
  const std::vector<uint8_t> good = [] {
    MacroFileImage image = NewMacroFileImage(u"X");
    const auto b = image.Bytes();
    return std::vector<uint8_t>(b.begin(), b.end());
  }();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int message;
  };
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  const Case cases[] = {
      {"third byte 02", with(2, 0x02), kMsgBadFileFormat},
      {"wrong signature", with(0, 0x4D), kMsgBadFileFormat},
      {"wrong second byte", with(1, 0x27), kMsgBadFileFormat},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 8), kMsgBadFileFormat},
      {"empty file", {}, kMsgBadFileFormat},
      {"block length above 256", with(4, 0x02), kMsgBadFileFormat},
      {"block length 257", with(3, 0x01), kMsgBadFileFormat},
      {"block shorter than declared", std::vector<uint8_t>(good.begin(), good.begin() + 200),
       kMsgFailedToLoad},
      {"script length above 210", with(12, 211), kMsgBadFileFormat},
      {"script length 0xFFFF", with(13, 0xFF), kMsgBadFileFormat},
      {"name length above 40", with(14, 42), kMsgBadFileFormat},
  };
  for (const Case& c : cases) {
    WriteAll(File(u"Bad"), c.bytes);
    MacroFileContents contents;
    contents.shownName = u"untouched";
    const MacroFileResult r = ReadMacroFile(files, folder.path(), u"Bad", contents);
    EXPECT_EQ(r.result, -1) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(contents.shownName, u"untouched") << c.what;
  }

  MacroFileContents contents;
  // A missing file names itself in the suffix; an empty name fails without a message; a name with
  // a path separator is reported as not found rather than being looked up outside the folder.
  MacroFileResult r = ReadMacroFile(files, folder.path(), u"Missing", contents);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.message, kMsgCantFindFilePath);
  EXPECT_EQ(r.messageSuffix, u"Missing");
  r = ReadMacroFile(files, folder.path(), u"", contents);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.message, kNoMessage);
  r = ReadMacroFile(files, folder.path(), u"..\\Bad", contents);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.message, kMsgCantFindFilePath);
}

// The old version byte is accepted as well as the current one.
TEST_F(MacroFiles, ReadAcceptsTheOldVersionAndShortDeclaredBlocks) {
  MacroFileImage image = NewMacroFileImage(u"Old");
  image.header.version = MacroFileHeader::kVersionOld;
  image.block.script[0] = 0x04;
  image.block.SetScriptLength(1);
  const auto raw = image.Bytes();
  WriteAll(File(u"Old"), std::vector<uint8_t>(raw.begin(), raw.end()));
  MacroFileContents contents;
  EXPECT_EQ(ReadMacroFile(files, folder.path(), u"Old", contents).result, 1);

  // A header declaring no block bytes gives an empty block, nothing stale.
  std::vector<uint8_t> bytes(raw.begin(), raw.begin() + 9);
  // Bytes 3 and 4 zero declare an empty block. The same contents object was filled by the read
  // above, so comparing with MacroBlock{} shows stale data is cleared; the result 0 is the empty
  // script's length.
  bytes[3] = 0;
  bytes[4] = 0;
  WriteAll(File(u"Empty"), bytes);
  EXPECT_EQ(ReadMacroFile(files, folder.path(), u"Empty", contents).result, 0);
  EXPECT_EQ(contents.block, MacroBlock{});
  EXPECT_EQ(contents.shownName, u"");
}

// The repair applies only when the length byte equals the file name's character count: "Ab" is
// stored as 4 bytes, "Fire" has 4 characters, so the shown name becomes Fire and the length byte
// becomes 8. With "Abc" the byte is 6, not 4, and the stored name stays.
TEST_F(MacroFiles, NameRepairWhenTheLengthByteEqualsTheCharacterCount) {
  // "Ab" is 4 bytes long; the file name "Fire" has 4 characters.
  MacroFileImage image = NewMacroFileImage(u"Ab");
  auto raw = image.Bytes();
  WriteAll(File(u"Fire"), std::vector<uint8_t>(raw.begin(), raw.end()));
  MacroFileContents contents;
  ASSERT_GE(ReadMacroFile(files, folder.path(), u"Fire", contents).result, 0);
  EXPECT_EQ(contents.shownName, u"Fire");
  EXPECT_EQ(contents.block.nameLength, 8);

  // "Abc" (6 bytes) in a file of 4 characters is left alone.
  image = NewMacroFileImage(u"Abc");
  raw = image.Bytes();
  WriteAll(File(u"Fire"), std::vector<uint8_t>(raw.begin(), raw.end()));
  ASSERT_GE(ReadMacroFile(files, folder.path(), u"Fire", contents).result, 0);
  EXPECT_EQ(contents.shownName, u"Abc");
}

// The new name field starts with 0x0A, ten bytes for the five UTF-16 characters of "Burst",
// followed by the padded name, and the old file is gone.
TEST_F(MacroFiles, RenameWritesTheNameFieldAndMovesTheFile) {
  CreateMacroFile(files, folder.path(), u"Fire");
  const MacroFileResult r = RenameMacroFile(files, folder.path(), u"Fire", u"Burst");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.name, u"Burst");
  EXPECT_FALSE(fs::exists(File(u"Fire")));
  const std::vector<uint8_t> bytes = ReadAll(File(u"Burst"));
  ASSERT_EQ(bytes.size(), 265u);
  std::vector<uint8_t> field = {0x0A};
  const std::vector<uint8_t> name = Utf16Field(u"Burst", 40);
  field.insert(field.end(), name.begin(), name.end());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 14, bytes.begin() + 55), field);
}

TEST_F(MacroFiles, RenameRefusals) {
  CreateMacroFile(files, folder.path(), u"Fire");
  CreateMacroFile(files, folder.path(), u"Burst");
  const std::vector<uint8_t> fire = ReadAll(File(u"Fire"));
  MacroFileResult r = RenameMacroFile(files, folder.path(), u"Fire", u"Burst");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, kMsgMacroExist);
  EXPECT_EQ(ReadAll(File(u"Fire")), fire);
  for (const char16_t* bad : {u"..\\x", u"../x", u"sub/x", u"NUL", u"x?", u"x "}) {
    EXPECT_EQ(RenameMacroFile(files, folder.path(), u"Fire", bad).result, 0);
    EXPECT_EQ(ReadAll(File(u"Fire")), fire);
  }
  EXPECT_EQ(RenameMacroFile(files, folder.path(), u"Gone", u"New").result, 0);
  EXPECT_EQ(FilesIn(folder.parent()), std::vector<std::u16string>{u"Wireless Korvo"});
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::u16string>{u"Burst.Mac", u"Fire.Mac"}));
}

// Each refused name gives 0 with the not-found message and the name as suffix: path separators,
// drive prefixes, device names with or without an extension, a trailing dot or space, wildcard and
// quote characters, and the empty name.
TEST_F(MacroFiles, CreateRefusesNamesOutsideTheFolder) {
  for (const char16_t* bad : {u"..\\evil", u"../evil", u"sub/evil", u"C:evil", u"CON", u"com1",
                              u"LPT1.x", u"evil.", u"evil ", u"a*b", u"a\"b", u""}) {
    const MacroFileResult r = CreateMacroFile(files, folder.path(), bad);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.message, kMsgCantFindFilePath);
    EXPECT_EQ(r.messageSuffix, bad);
  }
  EXPECT_EQ(FilesIn(folder.parent()), std::vector<std::u16string>{u"Wireless Korvo"});
  EXPECT_TRUE(FilesIn(folder.path()).empty());
}

// A missing folder is reported with the full file name in the suffix. With writeLimit 9,
// FaultyFileAccess writes 9 bytes and reports failure, yet the folder ends up empty, so a failed
// create leaves no partial file.
TEST_F(MacroFiles, CreateFailures) {
  const MacroFileResult missing = CreateMacroFile(files, folder.path() / "missing", u"Fire");
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.message, kMsgCantFindFilePath);
  EXPECT_NE(missing.messageSuffix.find(u"Fire.Mac"), std::u16string::npos);

  FaultyFileAccess faulty;
  faulty.writeLimit = 9;
  const MacroFileResult shortWrite = CreateMacroFile(faulty, folder.path(), u"Fire");
  EXPECT_EQ(shortWrite.result, 0);
  EXPECT_EQ(shortWrite.message, kMsgFailedToWrite);
  EXPECT_TRUE(FilesIn(folder.path()).empty());
}

// A copy needs the current name to equal the selected one; a mismatch or an empty name gives the
// no-selection message. The copy takes the next free new-macro name, gets that name written into
// its field (16 bytes for eight characters) and keeps the script byte.
TEST_F(MacroFiles, CopyTakesTheNextNewName) {
  CreateMacroFile(files, folder.path(), u"Fire");
  MacroList list = ListOf({0x04});
  SaveMacroFile(files, folder.path(), u"Fire", u"Fire", &list, 0, 0);

  EXPECT_EQ(CopyMacroFile(files, folder.path(), u"Fire", u"Other").message, kMsgNoSelectedItem);
  EXPECT_EQ(CopyMacroFile(files, folder.path(), u"", u"").message, kMsgNoSelectedItem);

  MacroFileResult r = CopyMacroFile(files, folder.path(), u"Fire", u"Fire");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.name, u"NewMacro");
  const std::vector<uint8_t> copy = ReadAll(File(u"NewMacro"));
  ASSERT_EQ(copy.size(), 265u);
  EXPECT_EQ(copy[14], 16);
  EXPECT_EQ(std::vector<uint8_t>(copy.begin() + 15, copy.begin() + 55), Utf16Field(u"NewMacro", 40));
  EXPECT_EQ(copy[55], 0x04);  // the script came along

  r = CopyMacroFile(files, folder.path(), u"Fire", u"Fire");
  EXPECT_EQ(r.name, u"NewMacro_1");

  fs::remove(File(u"Fire"));
  r = CopyMacroFile(files, folder.path(), u"Fire", u"Fire");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, kMsgMacroExist);
}

// An empty name list deletes nothing. A name missing from the list, or an unsafe name even if
// listed, gives the no-selection message. A file that is already gone still counts as deleted.
TEST_F(MacroFiles, Delete) {
  CreateMacroFile(files, folder.path(), u"Fire");
  EXPECT_EQ(DeleteMacroFile(files, folder.path(), u"Fire", {}).result, 0);
  const MacroFileResult notListed = DeleteMacroFile(files, folder.path(), u"Fire", {u"Burst"});
  EXPECT_EQ(notListed.result, 0);
  EXPECT_EQ(notListed.message, kMsgNoSelectedItem);
  EXPECT_TRUE(fs::exists(File(u"Fire")));
  EXPECT_EQ(DeleteMacroFile(files, folder.path(), u"..\\x", {u"..\\x"}).message, kMsgNoSelectedItem);
  EXPECT_EQ(DeleteMacroFile(files, folder.path(), u"Fire", {u"Burst", u"Fire"}).result, 1);
  EXPECT_FALSE(fs::exists(File(u"Fire")));
  // The file already gone: still done.
  EXPECT_EQ(DeleteMacroFile(files, folder.path(), u"Fire", {u"Fire"}).result, 1);
}

// The name comes from the source file name without its extension, and the copy is stored with the
// ".Mac" spelling whatever case the source used. Importing the same file again reports a clash
// with the name as suffix; a device name is reported as not found.
TEST_F(MacroFiles, ImportCopiesUnderTheFileName) {
  const fs::path outside = folder.parent() / "Combo.MAC";
  MacroFileImage image = NewMacroFileImage(u"Combo");
  const auto raw = image.Bytes();
  WriteAll(outside, std::vector<uint8_t>(raw.begin(), raw.end()));

  MacroFileResult r = ImportMacroFile(files, folder.path(), outside);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.name, u"Combo");
  EXPECT_EQ(ReadAll(File(u"Combo")), ReadAll(outside));

  r = ImportMacroFile(files, folder.path(), outside);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, kMsgMacroExist);
  EXPECT_EQ(r.messageSuffix, u"Combo");

  r = ImportMacroFile(files, folder.path(), folder.parent() / "NUL.mac");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, kMsgCantFindFilePath);
  EXPECT_EQ(r.messageSuffix, u"NUL");

  r = ImportMacroFile(files, folder.path(), folder.parent() / "Missing.mac");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, kMsgMacroExist);
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::u16string>{u"Combo.Mac"});
  EXPECT_EQ(ImportMacroFile(files, folder.path(), fs::path()).result, 0);
}

// Export needs the current and selected names to match and a non-empty destination. On success the
// destination holds the same bytes as the macro file. A missing destination folder gives a write
// failure; a failed rename leaves an existing destination unchanged.
TEST_F(MacroFiles, Export) {
  CreateMacroFile(files, folder.path(), u"Fire");
  const fs::path dest = folder.parent() / "out.mac";
  WriteAll(dest, {1, 2, 3});
  EXPECT_EQ(ExportMacroFile(files, folder.path(), u"Fire", u"Burst", dest).message,
            kMsgNoSelectedItem);
  EXPECT_EQ(ReadAll(dest), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ExportMacroFile(files, folder.path(), u"Fire", u"Fire", fs::path()).result, 0);
  EXPECT_EQ(ExportMacroFile(files, folder.path(), u"Fire", u"Fire", dest).result, 1);
  EXPECT_EQ(ReadAll(dest), ReadAll(File(u"Fire")));

  const MacroFileResult r =
      ExportMacroFile(files, folder.path(), u"Fire", u"Fire", folder.parent() / "no" / "x.mac");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.message, kMsgFailedToWrite);

  FaultyFileAccess faulty;
  faulty.failRename = true;
  WriteAll(dest, {1, 2, 3});
  EXPECT_EQ(ExportMacroFile(faulty, folder.path(), u"Fire", u"Fire", dest).result, 0);
  EXPECT_EQ(ReadAll(dest), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace pelmo
