// Profile files: the 12322-byte layout, listing, loading into the image and
// the settings store, saving (only changed macro blocks, all or nothing),
// creating, renaming, free names, delete, import and export, and names that
// must not become paths.
#include "app/profile_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>

#include "device/memory_map.h"
#include "macros/safe_name.h"
#include "settings/messages.h"
#include "settings/profile_file_test_support.h"
#include "settings/registry_names.h"

namespace pelmo {
namespace {

using testing::MemoryFiles;
using testing::MouseRig;
using testing::RecordingSink;
using testing::SampleBlock;
using testing::Utf16Bytes;
namespace fs = std::filesystem;

// Every profile path in these tests is built under this folder by File(); files put beside it or
// in a subfolder (as in the scan test) are there to stay unlisted.
const fs::path kFolder = fs::path("docs") / "Wireless Korvo";
// Profile the fixture selects with SetProfile; store names and cells of other profiles act as
// bystanders that loads and saves must leave alone.
constexpr int kProfile = 2;
constexpr int kBase = 0x200;  // B(2)

// A profile file as another installation could have written it.
ProfileFileImage SampleImage() {
  ProfileFileImage image;
  // 0x30 + i gives each settings byte its own non-zero value, so a load that shifts or skips a
  // cell fails the per-cell comparison.
  for (int i = 0; i < kProfileSettingsSize; ++i) image.profileArea[i] = static_cast<uint8_t>(0x30 + i);
  // Byte length of the UTF-16 name: "Delta" is 5 characters of 2 bytes, giving 10.
  image.profileArea[kOffNameLength] = 10;
  // 46 bytes are the name field's 23 UTF-16 characters, file offsets 88 to 133.
  SetTextField(std::span<uint8_t>(image.profileArea + kOffName, 46), u"Delta");
  // Each of the nine blocks gets its own name and number (Macro0 with 1 up to Macro8 with 9), so a
  // block stored in the wrong slot is caught.
  for (size_t k = 0; k < 9; ++k) {
    image.macroBlocks[k] = SampleBlock(u"Macro" + std::u16string(1, char16_t(u'0' + k)), uint8_t(k + 1));
  }
  // launch[0] is launch slot 1 in the store and launch[8] is slot 9; a file carries nine launch
  // slots only.
  SetTextField(image.launch[0].name, u"Notepad");
  SetTextField(image.launch[0].path, u"C:\\Windows\\notepad.exe");
  SetTextField(image.launch[8].name, u"Game");
  SetTextField(image.launch[8].path, u"D:\\Games\\game.exe");
  // Both switches on and a link path set, so the deletion test can turn them off and see stored
  // values removed.
  SetSwitchWord(image.xySwitch, true);
  SetSwitchWord(image.linkSwitch, true);
  SetTextField(image.linkPath, u"D:\\Games\\linked.exe");
  return image;
}

// Copies the image's byte view into a vector, the form MemoryFiles::Put and the byte comparisons
// take.
std::vector<uint8_t> BytesOf(const ProfileFileImage& image) {
  return std::vector<uint8_t>(image.Bytes().begin(), image.Bytes().end());
}

// offset + size must not pass bytes.size(); the casts turn the unsigned offsets into iterator
// differences.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

std::vector<uint8_t> BlockBytes(const MacroBlock& block) {
  return std::vector<uint8_t>(block.Bytes().begin(), block.Bytes().end());
}

class ProfileFiles : public ::testing::Test {
 protected:
  // The default argument gives the plain fixture a rig without a mouse, and ProfileFilesWithMouse
  // passes true; members are built in declaration order, so files, sink, rig, registry, store and
  // bank exist before pf takes references to them.
  explicit ProfileFiles(bool withMouse = false)
      : rig(0x2601, withMouse), store(registry), pf(files, rig.trevi, store, bank, sink) {
    // Every test then works in kFolder on profile 2, whose cells start at kBase.
    pf.SetDataFolder(kFolder);
    pf.SetProfile(kProfile);
  }

  // For example File(u"Delta") gives docs/Wireless Korvo/Delta.PF, with the upper-case extension.
  fs::path File(std::u16string_view name) const { return kFolder / (std::u16string(name) + u".PF"); }

  // Every value the profile's file carries, and the states around it, as
  // one comparable text.
  std::string Snapshot() {
    std::string s;
    std::vector<std::u16string_view> names;
    // Launch slots 1 to 12 are all captured, including 10 to 12 which files do not carry, so a
    // load that touches them changes the snapshot.
    for (int t = 1; t <= 12; ++t) {
      names.push_back(LaunchPathName(kProfile, t));
      names.push_back(LaunchDisplayName(kProfile, t));
    }
    names.push_back(XYSwitchName(kProfile));
    names.push_back(LinkSwitchName(kProfile));
    names.push_back(LinkPathName(kProfile));
    for (auto name : names) {
      MemoryRegistryBackend::Value v;
      s += registry.GetValue(name, v) ? v.bytes : std::string("<none>");
      s += '|';
    }
    for (int i = 0; i < kProfileBlockSize; ++i) {
      const MemoryCell c = rig.trevi.Cell(kBase + i);
      // Value plus "v" for valid and "d" for dirty: a load that only marks a cell dirty, without
      // changing its value, still alters the text.
      s += std::to_string(c.value) + (c.valid ? "v" : "") + (c.dirty ? "d" : "") + ",";
    }
    // Nine slot states as digits, so a state change in any slot shows.
    for (int k = 0; k < 9; ++k) s += std::to_string(bank.State(k));
    return s;
  }

  std::u16string Text(std::u16string_view name) {
    return store.ReadText(name, 520).value_or(u"<none>");
  }

  MemoryFiles files;
  RecordingSink sink;
  MouseRig rig;
  MemoryRegistryBackend registry;
  CRegistryStore store;
  MacroSlotBank bank;
  CProfileFiles pf;
};

class ProfileFilesWithMouse : public ProfileFiles {
 protected:
  // The mouse is connected after the base constructor has set folder and profile.
  ProfileFilesWithMouse() : ProfileFiles(true) { EXPECT_TRUE(rig.Connect()); }
};

TEST_F(ProfileFilesWithMouse, CreateWritesTheWholeLayout) {
  // Slot 3's block is in the mouse; slot 5's buffer was changed by the user.
  const MacroBlock inMouse = SampleBlock(u"FromMouse", 9, 30);
  // Writes the block byte by byte into the mouse at slot 3's cell address, so Create has something
  // to read for a slot the bank has not loaded.
  for (size_t i = 0; i < MacroBlock::kSize; ++i) {
    rig.mouse->Poke(static_cast<uint16_t>(MacroCellAddress(kProfile, 3, 0) + i), inMouse.Bytes()[i]);
  }
  *bank.Allocate(5) = SampleBlock(u"Edited", 5);
  // Slot 5 counts as edited: Create must take its buffer, not the mouse.
  bank.SetState(5, kSlotChanged);
  rig.trevi.SetCell(kBase + kOffReportInterval, 0x08);
  rig.trevi.SetCell(kBase + kOffPowerLevel, 0x36);
  store.WriteText(LaunchDisplayName(kProfile, 1), u"Notepad");
  store.WriteText(LaunchPathName(kProfile, 1), u"C:\\Windows\\notepad.exe");
  store.WriteText(LaunchPathName(kProfile, 9), u"C:\\nine.exe");
  store.WriteText(LaunchPathName(kProfile, 10), u"C:\\ten.exe");  // not kept in the file
  store.WriteNumber(XYSwitchName(kProfile), 1);
  store.WriteNumber(LinkSwitchName(kProfile), 2);  // only 1 is on
  store.WriteText(LinkPathName(kProfile), u"C:\\Games\\game.exe");

  // 1 means success; the failure cases below return 0.
  ASSERT_EQ(pf.CreateProfileFile(u"Alpha"), 1);
  const std::vector<uint8_t>& bytes = *files.File(File(u"Alpha"));
  ASSERT_EQ(bytes.size(), 12322u);
  // Magic 6D 26 03, then little-endian 0x0980 = 2432, the 128-byte settings area plus nine
  // 256-byte blocks (128 + 2304), then a zero byte.
  EXPECT_EQ(Slice(bytes, 0, 6), (std::vector<uint8_t>{0x6D, 0x26, 0x03, 0x80, 0x09, 0x00}));
  EXPECT_EQ(bytes[6 + kOffReportInterval], 0x08);
  EXPECT_EQ(bytes[6 + kOffPowerLevel], 0x36);
  // File offset 87 is kOffNameLength past the 6-byte header; 10 is "Alpha" in UTF-16, so Create
  // writes the file's name, not the name cells.
  EXPECT_EQ(bytes[87], 10);
  EXPECT_EQ(Slice(bytes, 88, 46), Utf16Bytes(u"Alpha", 46));
  // Macro blocks from offset 134: read from the mouse for a slot not loaded,
  // the buffer for a changed one; a slot the mouse could not give is 0xFF.
  EXPECT_EQ(ProfileFileMacroBlockOffset(0), 134u);
  // Slot 3 at 134 + 3*256 = 902 holds what was poked into the mouse, and the read leaves the slot
  // marked loaded.
  EXPECT_EQ(Slice(bytes, 134 + 3 * 256, 256), BlockBytes(inMouse));
  EXPECT_EQ(bank.State(3), kSlotLoaded);
  EXPECT_EQ(Slice(bytes, 134 + 5 * 256, 256), BlockBytes(SampleBlock(u"Edited", 5)));
  // A changed slot stays changed after Create, so a later save still writes its buffer.
  EXPECT_EQ(bank.State(5), kSlotChanged);
  // The launch area starts at 2438 = 134 + 9*256; each slot is a 520-byte display name followed by
  // a 520-byte path, 1040 bytes in all.
  EXPECT_EQ(Slice(bytes, 2438, 520), Utf16Bytes(u"Notepad", 520));
  EXPECT_EQ(Slice(bytes, 2438 + 520, 520), Utf16Bytes(u"C:\\Windows\\notepad.exe", 520));
  // Launch slot 2 has no stored values, so its 1040 bytes are zero.
  EXPECT_EQ(Slice(bytes, 2438 + 1040, 1040), std::vector<uint8_t>(1040, 0));
  // Slot 9's name starts at 2438 + 8*1040 = 10758 and its path 520 bytes later.
  EXPECT_EQ(Slice(bytes, 2438 + 8 * 1040 + 520, 520), Utf16Bytes(u"C:\\nine.exe", 520));
  // 11798 = 2438 + 9*1040 holds the X-Y word then the link word, two bytes each; X-Y 1 is kept,
  // the stored link value 2 becomes 0.
  EXPECT_EQ(Slice(bytes, 11798, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
  // The link path fills 11802 to 12321, ending the 12322-byte file.
  EXPECT_EQ(Slice(bytes, 11802, 520), Utf16Bytes(u"C:\\Games\\game.exe", 520));
  // Create also selects the new name in the list.
  EXPECT_EQ(pf.List().Current(), u"Alpha");
  EXPECT_TRUE(sink.shown.empty());
}

// Without a mouse no slot can be read: all nine blocks become 0xFF and the bank states stay not
// loaded.
TEST_F(ProfileFiles, CreateWithoutMouseFillsUnreadableBlocksWithFF) {
  ASSERT_EQ(pf.CreateProfileFile(u"Alpha"), 1);
  const std::vector<uint8_t>& bytes = *files.File(File(u"Alpha"));
  ASSERT_EQ(bytes.size(), 12322u);
  EXPECT_EQ(Slice(bytes, 134, 9 * 256), std::vector<uint8_t>(9 * 256, 0xFF));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(bank.State(k), kSlotNotLoaded);
  // A long name is cut to the 23 characters of the name field.
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_EQ(pf.CreateProfileFile(longName), 1);
  const std::vector<uint8_t>& longBytes = *files.File(File(longName));
  // 46 bytes are 23 characters, the full field; the rest of the 26-letter name is dropped from the
  // field while the file name keeps it whole.
  EXPECT_EQ(longBytes[87], 46);
  EXPECT_EQ(Slice(longBytes, 88, 46), Utf16Bytes(longName.substr(0, 23), 46));
}

TEST_F(ProfileFiles, LoadPutsTheFileIntoProfileAndStore) {
  const ProfileFileImage image = SampleImage();
  // The file's name matches the name inside it, "Delta".
  files.Put(File(u"Delta"), BytesOf(image));
  // What the profile had before: launch slot 2 and 12, a switched-on X-Y
  // setting in another profile, a cell that already holds the file's value.
  store.WriteText(LaunchPathName(kProfile, 2), u"C:\\old.exe");
  store.WriteText(LaunchDisplayName(kProfile, 2), u"old");
  store.WriteText(LaunchPathName(kProfile, 12), u"C:\\twelve.exe");
  store.WriteNumber(XYSwitchName(1), 1);
  // Cell 0 is preset to the file's own value and cell 1 to another, so the dirty flag tells an
  // untouched cell from a written one.
  rig.trevi.StoreRead(kBase + 0, image.profileArea[0]);
  rig.trevi.StoreRead(kBase + 1, 0x00);

  // On success Load returns 1; every field below is then checked against the image.
  ASSERT_EQ(pf.LoadProfileFile(u"Delta"), 1);
  EXPECT_EQ(Text(LaunchDisplayName(kProfile, 1)), u"Notepad");
  EXPECT_EQ(Text(LaunchPathName(kProfile, 1)), u"C:\\Windows\\notepad.exe");
  // Launch slot 2 is empty in the file, so its stored values are deleted, not kept.
  EXPECT_EQ(Text(LaunchPathName(kProfile, 2)), u"<none>");
  EXPECT_EQ(Text(LaunchDisplayName(kProfile, 2)), u"<none>");
  EXPECT_EQ(Text(LaunchPathName(kProfile, 9)), u"D:\\Games\\game.exe");
  EXPECT_EQ(Text(LaunchPathName(kProfile, 12)), u"C:\\twelve.exe");  // slots 10..12 are not in files
  EXPECT_EQ(store.ReadNumber(XYSwitchName(kProfile)), 1);
  EXPECT_EQ(store.ReadNumber(LinkSwitchName(kProfile)), 1);
  EXPECT_EQ(Text(LinkPathName(kProfile)), u"D:\\Games\\linked.exe");
  // Profile 1's X-Y value survives: a load only writes names of its own profile.
  EXPECT_EQ(store.ReadNumber(XYSwitchName(1)), 1);

  for (int i = 0; i < kProfileBlockSize; ++i) {
    ASSERT_EQ(rig.trevi.CellValue(kBase + i), image.profileArea[i]) << i;
  }
  EXPECT_FALSE(rig.trevi.Cell(kBase + 0).dirty);  // held the value already
  EXPECT_TRUE(rig.trevi.Cell(kBase + 1).dirty);
  EXPECT_TRUE(rig.trevi.Cell(kBase + 2).dirty);
  // The name cells take the file's inner name field, "Delta".
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, kProfile), u"Delta");
  for (int k = 0; k < 9; ++k) {
    // Each slot becomes kSlotChanged, holding the file's block in its buffer.
    EXPECT_EQ(bank.State(k), kSlotChanged);
    ASSERT_NE(bank.Block(k), nullptr);
    EXPECT_EQ(*bank.Block(k), image.macroBlocks[k]);
  }
}

// The file carries zero switch words and an empty link path, while the store holds values for all
// three.
TEST_F(ProfileFiles, LoadingXYWordZeroDeletesTheValue) {
  ProfileFileImage image = SampleImage();
  SetSwitchWord(image.xySwitch, false);
  SetSwitchWord(image.linkSwitch, false);
  SetTextField(image.linkPath, u"");
  files.Put(File(u"Delta"), BytesOf(image));
  store.WriteNumber(XYSwitchName(kProfile), 1);
  store.WriteNumber(LinkSwitchName(kProfile), 1);
  store.WriteText(LinkPathName(kProfile), u"C:\\linked.exe");

  ASSERT_EQ(pf.LoadProfileFile(u"Delta"), 1);
  // The X-Y value is deleted, not set to 0; ReadNumber reports an absent number as -1.
  EXPECT_FALSE(registry.HasValue(XYSwitchName(kProfile)));
  EXPECT_EQ(store.ReadNumber(XYSwitchName(kProfile)), -1);
  EXPECT_FALSE(registry.HasValue(LinkSwitchName(kProfile)));
  EXPECT_FALSE(registry.HasValue(LinkPathName(kProfile)));
}

TEST_F(ProfileFiles, LoadRefusesBadFilesAndChangesNothing) {
  const std::vector<uint8_t> good = BytesOf(SampleImage());
  // Copies the good file with one byte replaced.
  auto with = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[offset] = value;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The cases cover each check at its bounds: fewer than 6 + 2432 bytes, a wrong magic at byte 0
  // or 2, and a declared length of 0x097F, 0x0981 or 0xFF80 instead of 0x0980.
  const std::vector<Case> cases = {
      {"empty file", {}},
      {"five bytes", Slice(good, 0, 5)},
      {"header only", Slice(good, 0, 6)},
      {"wrong first magic byte", with(0, 0x6C)},
      {"macro file magic", with(2, 0xA1)},
      {"declared length 2431", with(3, 0x7F)},
      {"declared length 2433", with(3, 0x81)},
      {"declared length 0xFF80", with(4, 0xFF)},
      {"block one byte short", Slice(good, 0, 6 + 2431)},
  };
  // A stored text, a stored number, a valid cell and a slot state, so a refused load that writes
  // anything changes the snapshot.
  store.WriteText(LaunchPathName(kProfile, 1), u"C:\\kept.exe");
  store.WriteNumber(XYSwitchName(kProfile), 1);
  rig.trevi.StoreRead(kBase + 5, 0x77);
  bank.SetState(4, kSlotLoaded);
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    files.Put(File(u"Bad"), c.bytes);
    // Each bad file returns 0 and leaves everything as before; no message is shown (checked after
    // the loop).
    EXPECT_EQ(pf.LoadProfileFile(u"Bad"), 0) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  // A missing file is refused the same way.
  EXPECT_EQ(pf.LoadProfileFile(u"Missing"), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ProfileFiles, LoadOfTruncatedTailAppliesWhatTheFileHolds) {
  // The file ends in the middle of launch slot 2's name.
  std::vector<uint8_t> bytes = BytesOf(SampleImage());
  // Slot 2's name is set to "Second", then the file is cut at 2438 + 1040 + 300, after 300 of that
  // name's 520 bytes.
  std::vector<uint8_t> slot2name = Utf16Bytes(u"Second", 520);
  std::copy(slot2name.begin(), slot2name.end(), bytes.begin() + 2438 + 1040);
  bytes.resize(2438 + 1040 + 300);
  files.Put(File(u"Cut"), bytes);
  store.WriteText(LaunchDisplayName(kProfile, 2), u"old");
  store.WriteNumber(XYSwitchName(kProfile), 1);
  store.WriteText(LinkPathName(kProfile), u"C:\\old.exe");

  // The header and the full 2432-byte block are present, so a short tail does not stop the load.
  ASSERT_EQ(pf.LoadProfileFile(u"Cut"), 1);
  EXPECT_EQ(Text(LaunchDisplayName(kProfile, 1)), u"Notepad");
  EXPECT_EQ(Text(LaunchPathName(kProfile, 1)), u"C:\\Windows\\notepad.exe");
  EXPECT_FALSE(registry.HasValue(LaunchDisplayName(kProfile, 2)));  // only part of it arrived
  // Values lying past the cut count as absent and are deleted from the store.
  EXPECT_FALSE(registry.HasValue(XYSwitchName(kProfile)));
  EXPECT_FALSE(registry.HasValue(LinkPathName(kProfile)));
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, kProfile), u"Delta");
  // The last macro block ends at 2438, before the cut, so slot 8 is loaded as well.
  EXPECT_EQ(bank.State(8), kSlotChanged);
}

TEST_F(ProfileFiles, SaveWritesOnlyChangedMacroBlocks) {
  const ProfileFileImage original = SampleImage();
  files.Put(File(u"Delta"), BytesOf(original));
  // All nine slots loaded from the mouse, holding other blocks than the file.
  for (int k = 0; k < 9; ++k) {
    *bank.Allocate(k) = SampleBlock(u"Mouse", uint8_t(40 + k));
    bank.SetState(k, kSlotLoaded);
  }
  // One settings cell, one launch path and the link switch changed, each expected in the saved
  // file.
  rig.trevi.SetCell(kBase + kOffLevels, 0x31);
  store.WriteText(LaunchPathName(kProfile, 3), u"C:\\three.exe");
  store.WriteNumber(LinkSwitchName(kProfile), 1);

  ASSERT_EQ(pf.SaveProfileFile(u"Delta"), 1);
  std::vector<uint8_t> bytes = *files.File(File(u"Delta"));
  ASSERT_EQ(bytes.size(), 12322u);
  // No slot is changed, so all nine blocks keep the file's bytes.
  EXPECT_EQ(Slice(bytes, 134, 9 * 256), Slice(BytesOf(original), 134, 9 * 256));
  EXPECT_EQ(bytes[6 + kOffLevels], 0x31);
  EXPECT_EQ(Slice(bytes, 2438 + 2 * 1040 + 520, 520), Utf16Bytes(u"C:\\three.exe", 520));
  // Values the store does not hold are written empty, switches 0.
  EXPECT_EQ(Slice(bytes, 2438, 1040), std::vector<uint8_t>(1040, 0));
  // The X-Y word is absent, so 0; the link word is 1.
  EXPECT_EQ(Slice(bytes, 11798, 4), (std::vector<uint8_t>{0, 0, 1, 0}));

  // A changed slot is written; the others still keep the file's bytes.
  bank.SetState(4, kSlotChanged);
  ASSERT_EQ(pf.SaveProfileFile(u"Delta"), 1);
  bytes = *files.File(File(u"Delta"));
  EXPECT_EQ(Slice(bytes, 134 + 4 * 256, 256), BlockBytes(SampleBlock(u"Mouse", 44)));
  EXPECT_EQ(Slice(bytes, 134 + 3 * 256, 256), BlockBytes(original.macroBlocks[3]));
  EXPECT_EQ(Slice(bytes, 134 + 5 * 256, 256), BlockBytes(original.macroBlocks[5]));
  EXPECT_TRUE(sink.shown.empty());
}

TEST_F(ProfileFiles, SaveThatFailsLeavesTheFileAsItWas) {
  // The file each case starts from and must end with.
  const std::vector<uint8_t> original = BytesOf(SampleImage());
  rig.trevi.SetCell(kBase + kOffLevels, 0x31);
  for (int k = 0; k < 9; ++k) {
    *bank.Allocate(k) = SampleBlock(u"New", uint8_t(k));
    bank.SetState(k, kSlotChanged);
  }
  struct Case {
    const char* what;
    void (*fail)(MemoryFiles&);
    std::vector<int> messages;  // a file that cannot be created is the caller's to report (3)
  };
  const Case cases[] = {
      {"disk full part-way", [](MemoryFiles& f) { f.writeLimit = 3000; }, {kMsgWriteFailed}},
      {"cannot create", [](MemoryFiles& f) { f.cannotCreate = true; }, {}},
      {"replacing rename fails", [](MemoryFiles& f) { f.failRename = true; }, {kMsgWriteFailed}},
  };
  for (const Case& c : cases) {
    // A fresh MemoryFiles per case, so one case's failure setting does not carry into the next.
    files = MemoryFiles();
    files.Put(File(u"Delta"), original);
    // Sets the case's failure before the save.
    c.fail(files);
    sink.shown.clear();
    EXPECT_EQ(pf.SaveProfileFile(u"Delta"), 0) << c.what;
    EXPECT_EQ(*files.File(File(u"Delta")), original) << c.what;
    // Only Delta.PF remains: the save's temporary file is gone even when the write or rename
    // failed.
    EXPECT_EQ(files.files.size(), 1u) << c.what << ": no temporary file is left";
    EXPECT_EQ(sink.Numbers(), c.messages) << c.what;
  }
}

TEST_F(ProfileFiles, SaveRefusesFilesItDoesNotRecognise) {
  std::vector<uint8_t> foreign = BytesOf(SampleImage());
  // 0xA1 at byte 2 is the macro-file magic, which the load test also refuses.
  foreign[2] = 0xA1;
  files.Put(File(u"Foreign"), foreign);
  // Four bytes, short of the 6-byte header Save needs.
  files.Put(File(u"Short"), {0x6D, 0x26, 0x03, 0x80});
  EXPECT_EQ(pf.SaveProfileFile(u"Foreign"), 0);
  EXPECT_EQ(pf.SaveProfileFile(u"Short"), 0);
  EXPECT_EQ(*files.File(File(u"Foreign")), foreign);
  // Both refused files keep their bytes and length.
  EXPECT_EQ(files.File(File(u"Short"))->size(), 4u);
  EXPECT_TRUE(sink.shown.empty());  // the caller (Apply) shows message 3
}

TEST_F(ProfileFiles, SaveCompletesShortOrOddFiles) {
  // A file cut after its block, declaring another length: saving gives a
  // complete file with the length every reader expects.
  std::vector<uint8_t> cut = Slice(BytesOf(SampleImage()), 0, 6 + 2432);
  // The declared length becomes 0x0900 instead of 0x0980, and the file is only the header plus the
  // 2432-byte block.
  cut[3] = 0x00;
  files.Put(File(u"Cut"), cut);
  ASSERT_EQ(pf.SaveProfileFile(u"Cut"), 1);
  const std::vector<uint8_t>& bytes = *files.File(File(u"Cut"));
  ASSERT_EQ(bytes.size(), 12322u);
  // Save writes the length bytes back as 0x80 0x09.
  EXPECT_EQ(bytes[3], 0x80);
  EXPECT_EQ(bytes[4], 0x09);
  // The completed file loads.
  EXPECT_EQ(pf.LoadProfileFile(u"Cut"), 1);
}

TEST_F(ProfileFiles, SaveOfMissingFileCreatesItAndUpdatesTheList) {
  // Old is selected; saving the absent name Fresh creates a full file and selects Fresh.
  pf.List().Assign({u"Alpha", u"Old"});
  pf.List().Select(u"Old");
  ASSERT_EQ(pf.SaveProfileFile(u"Fresh"), 1);
  ASSERT_NE(files.File(File(u"Fresh")), nullptr);
  EXPECT_EQ(files.File(File(u"Fresh"))->size(), 12322u);
  EXPECT_EQ(pf.List().Current(), u"Fresh");

  // Saving an existing file under a name other than the current one puts
  // that name in place of the selected entry.
  files.Put(File(u"Other"), BytesOf(SampleImage()));
  // Saving the existing Other while Alpha is selected puts Other at Alpha's place, with Fresh left
  // second.
  pf.List().Assign({u"Alpha", u"Fresh"});
  pf.List().Select(u"Alpha");
  ASSERT_EQ(pf.SaveProfileFile(u"Other"), 1);
  EXPECT_EQ(pf.List().Names(), (std::vector<std::u16string>{u"Other", u"Fresh"}));
  EXPECT_EQ(pf.List().Current(), u"Other");
}

TEST_F(ProfileFiles, ScanListsByTheFileNameRule) {
  // Traced: a name must end in "PF" in any case and keep at least one character once the last
  // three are dropped, so abcPF gives ab and abPf gives a, while aPF and PF give nothing; x.Mac
  // and gamma.PF.bak end otherwise, sub/Inner.PF lies in a subfolder and Outside.PF in the parent,
  // leaving five, sorted without regard to case.
  for (const char* name : {"Alpha.PF", "beta.pf", "abcPF", "abPf", "aPF", "PF", "x.Mac", "gamma.PF.bak",
                           "Zeta.pF", "sub/Inner.PF"}) {
    // Contents do not matter for listing.
    files.Put(kFolder / name, {0x6D, 0x26, 0x03});
  }
  files.Put(fs::path("docs") / "Outside.PF", {});
  EXPECT_EQ(pf.ScanProfileFiles(), 5);
  EXPECT_EQ(pf.List().Names(), (std::vector<std::u16string>{u"a", u"ab", u"Alpha", u"beta", u"Zeta"}));

  // Rescanning keeps the current name selected while it is still listed.
  pf.List().Select(u"beta");
  // Alpha gone leaves four, and beta stays selected because it is still listed.
  files.files.erase(MemoryFiles::Key(kFolder / "Alpha.PF"));
  EXPECT_EQ(pf.ScanProfileFiles(), 4);
  EXPECT_EQ(pf.List().Current(), u"beta");
}

TEST_F(ProfileFiles, FreeNamesFromABase) {
  // Replaces the whole file set with empty files of the given names.
  auto exist = [&](const std::vector<std::u16string>& names) {
    files = MemoryFiles();
    for (const std::u16string& n : names) files.Put(File(n), {});
  };
  struct Case {
    std::vector<std::u16string> existing;
    std::u16string base;
    std::optional<std::u16string> expected;
  };
  // From the cases: a base ending in _n with n above 0 is never returned itself, and candidates
  // start at n+1 even when the base file is absent (X_007 reads as 7, giving X_8); any other base
  // is returned when free, else _1 is appended and counted up; 1023 is the last number tried, and
  // an unusable base or number gives nullopt.
  const std::vector<Case> cases = {
      {{}, u"NewPF", u"NewPF"},
      {{u"NewPF"}, u"NewPF", u"NewPF_1"},
      {{u"NewPF", u"NewPF_1", u"NewPF_2"}, u"NewPF", u"NewPF_3"},
      {{u"X_2"}, u"X_2", u"X_3"},
      {{u"X_2", u"X_3"}, u"X_2", u"X_4"},
      {{}, u"X_0", u"X_0"},            // no number above 0: a plain base
      {{u"X_0"}, u"X_0", u"X_0_1"},
      {{}, u"X_", u"X_"},
      {{}, u"X_007", u"X_8"},
      {{}, u"X_1022", u"X_1023"},
      {{}, u"X_1023", std::nullopt},   // nothing after the last candidate
      {{}, u"X_99999999999999999999", std::nullopt},
      {{}, u"../X", std::nullopt},
      {{}, u"", std::nullopt},
  };
  for (const Case& c : cases) {
    exist(c.existing);
    EXPECT_EQ(pf.FreeProfileName(c.base), c.expected) << std::string(c.base.begin(), c.base.end());
  }
  // Every candidate taken: no name, rather than an existing profile's.
  files = MemoryFiles();
  // Full and Full_1 to Full_1023 all exist; freeing the last makes it the answer, so candidates
  // run up to 1023.
  files.Put(File(u"Full"), {});
  for (int i = 1; i <= 1023; ++i) files.Put(kFolder / ("Full_" + std::to_string(i) + ".PF"), {});
  EXPECT_EQ(pf.FreeProfileName(u"Full"), std::nullopt);
  files.files.erase(MemoryFiles::Key(kFolder / "Full_1023.PF"));
  EXPECT_EQ(pf.FreeProfileName(u"Full"), u"Full_1023");
}

TEST_F(ProfileFiles, NewAndDuplicateNames) {
  // NewPF exists, so the new name is NewPF_1, and it becomes profile 2's name.
  files.Put(File(u"NewPF"), {});
  EXPECT_EQ(pf.NewProfileName(), u"NewPF_1");
  EXPECT_EQ(pf.ProfileName(kProfile), u"NewPF_1");

  // With no list selection there is no name, and message kMsgNoSelectedItem is shown.
  EXPECT_EQ(pf.DuplicateProfileName(), std::nullopt);
  EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgNoSelectedItem});

  files.Put(File(u"X_2"), {});
  pf.List().Select(u"X_2");
  // Duplicating X_2 gives X_3 and names profile 2 after it; profile 0 keeps its default
  // "Profile#1".
  EXPECT_EQ(pf.DuplicateProfileName(), u"X_3");
  EXPECT_EQ(pf.ProfileName(kProfile), u"X_3");
  EXPECT_EQ(pf.ProfileName(0), u"Profile#1");
}

TEST_F(ProfileFiles, RenameMovesTheFileAndFollowsEverywhere) {
  files.Put(File(u"Alpha"), BytesOf(SampleImage()));
  pf.SetProfileName(kProfile, u"Alpha");
  pf.List().Assign({u"Alpha", u"Other"});
  pf.List().Select(u"Alpha");

  // The file moves to Bravo.PF with a new name field, while every byte from offset 134 on stays
  // unchanged.
  ASSERT_EQ(pf.RenameProfile(u"Bravo"), 1);
  EXPECT_EQ(files.File(File(u"Alpha")), nullptr);
  const std::vector<uint8_t>& bytes = *files.File(File(u"Bravo"));
  EXPECT_EQ(bytes[87], 10);
  EXPECT_EQ(Slice(bytes, 88, 46), Utf16Bytes(u"Bravo", 46));
  EXPECT_EQ(Slice(bytes, 134, 12322 - 134), Slice(BytesOf(SampleImage()), 134, 12322 - 134));
  // Alpha leaves the list and Bravo ends it, selected.
  EXPECT_EQ(pf.List().Names(), (std::vector<std::u16string>{u"Other", u"Bravo"}));
  EXPECT_EQ(pf.List().Current(), u"Bravo");
  EXPECT_EQ(pf.ProfileName(kProfile), u"Bravo");
  // The name cells follow the rename too.
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, kProfile), u"Bravo");

  // The name edit gives at most 19 characters.
  ASSERT_EQ(pf.RenameProfile(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1);
  // Only the first 19 letters are kept, and the file is created under that shorter name.
  EXPECT_EQ(pf.ProfileName(kProfile), u"ABCDEFGHIJKLMNOPQRS");
  EXPECT_NE(files.File(File(u"ABCDEFGHIJKLMNOPQRS")), nullptr);

  // The same name again: nothing is read or written.
  const int reads = files.reads, writes = files.writes;
  // The cut name equals the current one, so 1 is returned without any file access.
  EXPECT_EQ(pf.RenameProfile(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1);
  EXPECT_EQ(files.reads, reads);
  EXPECT_EQ(files.writes, writes);
}

TEST_F(ProfileFiles, RenameOntoAnotherProfileChangesNothing) {
  const std::vector<uint8_t> alpha = BytesOf(SampleImage());
  std::vector<uint8_t> bravo = alpha;
  // Bravo differs at byte 6, so an overwrite would show.
  bravo[6] = 0x11;
  files.Put(File(u"Alpha"), alpha);
  files.Put(File(u"Bravo"), bravo);
  pf.SetProfileName(kProfile, u"Alpha");
  pf.List().Select(u"Alpha");

  // Renaming onto an existing file returns 0 and leaves both files, the name and the selection as
  // they were.
  EXPECT_EQ(pf.RenameProfile(u"Bravo"), 0);
  EXPECT_EQ(*files.File(File(u"Alpha")), alpha);
  EXPECT_EQ(*files.File(File(u"Bravo")), bravo);
  EXPECT_EQ(pf.ProfileName(kProfile), u"Alpha");
  EXPECT_EQ(pf.List().Current(), u"Alpha");
}

TEST_F(ProfileFiles, RenameWithoutOldFileOnlyChangesTheNameTable) {
  // Ghost has no file: the rename only updates the name table, creating no file and listing
  // nothing.
  pf.SetProfileName(kProfile, u"Ghost");
  ASSERT_EQ(pf.RenameProfile(u"Real"), 1);
  EXPECT_EQ(pf.ProfileName(kProfile), u"Real");
  EXPECT_TRUE(files.files.empty());
  EXPECT_TRUE(pf.List().Names().empty());
}

TEST_F(ProfileFiles, DeleteExportImport) {
  const std::vector<uint8_t> alpha = BytesOf(SampleImage());
  files.Put(File(u"Alpha"), alpha);

  // Nothing is selected yet.
  EXPECT_EQ(pf.DeleteProfile(), 0);  // no current name
  EXPECT_EQ(pf.ExportProfile(fs::path("out") / "x.pf"), 0);
  // The two calls record a single message; the on-disk test shows Export reports it.
  EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgNoSelectedItem});
  sink.shown.clear();

  pf.List().Select(u"Alpha");
  // An empty path returns 0.
  EXPECT_EQ(pf.ExportProfile({}), 0);  // dialog cancelled
  ASSERT_EQ(pf.ExportProfile(fs::path("out") / "Shared.pf"), 1);
  EXPECT_EQ(*files.File(fs::path("out") / "Shared.pf"), alpha);
  // With the replacing rename failing, the existing Kept.pf keeps its bytes and kMsgWriteFailed is
  // shown.
  files.failRename = true;
  files.Put(fs::path("out") / "Kept.pf", {1, 2, 3});
  EXPECT_EQ(pf.ExportProfile(fs::path("out") / "Kept.pf"), 0);
  EXPECT_EQ(*files.File(fs::path("out") / "Kept.pf"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgWriteFailed});
  files.failRename = false;

  // Import: the chosen file's name less its last 3 characters.
  files.Put(fs::path("usb") / "Game.pf", alpha);
  files.Put(fs::path("usb") / "abcPF", alpha);
  files.Put(fs::path("usb") / "notes.txt", alpha);
  // Game.pf arrives as Game.PF in the data folder, byte for byte.
  EXPECT_EQ(pf.ImportProfile(fs::path("usb") / "Game.pf"), 1);
  EXPECT_EQ(*files.File(File(u"Game")), alpha);
  EXPECT_EQ(pf.ImportProfile(fs::path("usb") / "Game.pf"), 0);  // exists now
  // abcPF loses its last three characters, giving ab.
  EXPECT_EQ(pf.ImportProfile(fs::path("usb") / "abcPF"), 1);
  EXPECT_NE(files.File(File(u"ab")), nullptr);
  // notes.txt does not end in PF.
  EXPECT_EQ(pf.ImportProfile(fs::path("usb") / "notes.txt"), 0);
  // File names that name no usable profile.
  for (const char* refused : {"CON.pf", "..PF", "trailing .PF"}) {
    files.Put(fs::path("usb") / refused, alpha);
    EXPECT_EQ(pf.ImportProfile(fs::path("usb") / refused), 0) << refused;
  }
  // Alpha, selected earlier, then the two accepted imports in the order they came.
  EXPECT_EQ(pf.List().Names(), (std::vector<std::u16string>{u"Alpha", u"Game", u"ab"}));
  // When moving the temporary file into place fails, neither Late.PF nor its temporary file
  // remains.
  files.failRename = true;
  files.Put(fs::path("usb") / "Late.PF", alpha);
  EXPECT_EQ(pf.ImportProfile(fs::path("usb") / "Late.PF"), 0);
  EXPECT_EQ(files.File(File(u"Late")), nullptr);
  EXPECT_EQ(files.File(TemporaryPathFor(File(u"Late"))), nullptr);
  files.failRename = false;

  // Delete removes the selected file, clears the selection and drops the entry.
  ASSERT_EQ(pf.DeleteProfile(), 1);
  EXPECT_EQ(files.File(File(u"Alpha")), nullptr);
  EXPECT_EQ(pf.List().Current(), u"");
  EXPECT_EQ(pf.List().Find(u"Alpha"), -1);
}

TEST_F(ProfileFiles, EnsureCreatesTheFileOfTheMouseName) {
  // Ensure takes the name from the cells, Gamma, creates that file and selects it.
  StoreProfileNameCells(rig.trevi, kProfile, u"Gamma");
  ASSERT_EQ(pf.EnsureProfileFile(), 1);
  ASSERT_NE(files.File(File(u"Gamma")), nullptr);
  EXPECT_EQ(pf.List().Current(), u"Gamma");
  // A second call finds the file and writes nothing.
  const int writes = files.writes;
  EXPECT_EQ(pf.EnsureProfileFile(), 1);
  EXPECT_EQ(files.writes, writes);

  // Creating the file of the new name Omega fails: 0, with kMsgSaveEachProfile.
  files.cannotCreate = true;
  StoreProfileNameCells(rig.trevi, kProfile, u"Omega");
  EXPECT_EQ(pf.EnsureProfileFile(), 0);
  EXPECT_EQ(sink.Numbers(), (std::vector<int>{kMsgSaveEachProfile}));
}

TEST_F(ProfileFiles, StoreProfileNameCellsKeepsTwentyTwoCharacters) {
  // The cells keep 22 characters, 44 bytes, one fewer than the file's 23.
  ASSERT_TRUE(StoreProfileNameCells(rig.trevi, kProfile, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_EQ(rig.trevi.CellValue(kBase + kOffNameLength), 44);
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, kProfile), u"ABCDEFGHIJKLMNOPQRSTUV");
  // The name cells start one past the length cell, so 22 characters end at 0x7E, which is set to
  // 0.
  EXPECT_EQ(rig.trevi.CellValue(kBase + 0x7E), 0);
  ASSERT_TRUE(StoreProfileNameCells(rig.trevi, kProfile, u"Hi"));
  EXPECT_EQ(rig.trevi.CellValue(kBase + kOffNameLength + 5), 0);  // the old name is gone
  // An empty name, and profile 5, are refused with false.
  EXPECT_FALSE(StoreProfileNameCells(rig.trevi, kProfile, u""));
  EXPECT_FALSE(StoreProfileNameCells(rig.trevi, 5, u"Hi"));
}

// Names from the user and from file names never reach outside the data
// folder: checked on the real file system, inside a fresh parent folder.
class ProfileNamesOnDisk : public ::testing::Test {
 protected:
  ProfileNamesOnDisk() : store(registry), pf(files, rig.trevi, store, bank, sink) {
    // Each test gets a fresh folder under the system temp directory, named from a clock-seeded
    // random number, so runs share no files.
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    parent = fs::temp_directory_path() / ("pelmo-profiles-" + std::to_string(rng()));
    folder = parent / "Wireless Korvo";
    fs::create_directories(folder);
    pf.SetDataFolder(folder);
    pf.SetProfile(1);
  }
  // The error_code form keeps a failed cleanup from throwing out of the destructor.
  ~ProfileNamesOnDisk() override {
    std::error_code ec;
    fs::remove_all(parent, ec);
  }
  // Sorted relative paths of everything under parent, to prove nothing was created, moved or
  // removed.
  std::vector<std::string> Everything() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(parent)) {
      found.push_back(fs::relative(e.path(), parent).generic_string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path parent, folder;
  RealFileAccess files;
  RecordingSink sink;
  MouseRig rig{0x2601, false};
  MemoryRegistryBackend registry;
  CRegistryStore store;
  MacroSlotBank bank;
  CProfileFiles pf;
};

TEST_F(ProfileNamesOnDisk, RefusedNamesTouchNothing) {
  {
    // A file in the parent folder, the target "../victim" would reach from the data folder.
    std::ofstream(parent / "victim.PF", std::ios::binary) << "keep";
  }
  const std::vector<std::u16string> bad = {
      u"../victim", u"..", u".", u"a/b", u"a\\b", u"C:victim", u"CON", u"lpt1", u"nul.txt",
      u"trailing.", u"trailing ", u"a*b", u"a?b", u"a\"b", u"a<b", u"a|b", u"tab\tname", u""};
  const std::vector<std::string> before = Everything();
  for (const std::u16string& name : bad) {
    const std::string label(name.begin(), name.end());
    EXPECT_EQ(pf.LoadProfileFile(name), 0) << label;
    EXPECT_EQ(pf.SaveProfileFile(name), 0) << label;
    EXPECT_EQ(pf.CreateProfileFile(name), 0) << label;
    EXPECT_EQ(pf.RenameProfile(name), 0) << label;
    // "Profile#2" is profile 1's default name; no refused rename may change it.
    EXPECT_EQ(pf.ProfileName(1), u"Profile#2") << label;
    // A free name may be built from such a base ("CON" gives "CON_1"), but
    // only ever a name that is itself a plain file name.
    if (const auto free = pf.FreeProfileName(name)) {
      EXPECT_TRUE(IsSafeFileName(*free)) << label;
    }

    // Selecting a bad name must not let Delete act on it.
    pf.List().Select(name);
    EXPECT_EQ(pf.DeleteProfile(), 0) << label;
    sink.shown.clear();
    // For the empty name only the export check is skipped.
    if (!name.empty()) {
      EXPECT_EQ(pf.ExportProfile(folder / "out.PF"), 0) << label;
      EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgNoSelectedItem}) << label;
    }
    // Empties the list before the next name.
    pf.List().Assign({});
  }
  // A name the mouse holds becomes a file name only when it is safe.
  StoreProfileNameCells(rig.trevi, 1, u"../victim");
  sink.shown.clear();
  EXPECT_EQ(pf.EnsureProfileFile(), 0);
  EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgSaveEachProfile});
  // The tree is unchanged and the victim still holds "keep".
  EXPECT_EQ(Everything(), before);
  std::ifstream victim(parent / "victim.PF", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(victim)), {});
  EXPECT_EQ(content, "keep");
}

TEST_F(ProfileNamesOnDisk, FilesOnDiskRoundTrip) {
  // The real file system path: create, list, save, load back.
  StoreProfileNameCells(rig.trevi, 1, u"Disk");
  rig.trevi.SetCell(ProfileBase(1) + kOffLevels, 0x21);
  store.WriteText(LaunchPathName(1, 4), u"C:\\four.exe");
  ASSERT_EQ(pf.CreateProfileFile(u"Disk"), 1);
  EXPECT_EQ(fs::file_size(folder / "Disk.PF"), 12322u);
  ASSERT_EQ(pf.ScanProfileFiles(), 1);
  *bank.Allocate(2) = SampleBlock(u"Disk macro", 3);
  bank.SetState(2, kSlotChanged);
  ASSERT_EQ(pf.SaveProfileFile(u"Disk"), 1);
  EXPECT_FALSE(fs::exists(TemporaryPathFor(folder / "Disk.PF")));

  // Each saved value is removed or changed and the slot states reset, so the load must bring them
  // back from disk.
  store.DeleteValue(LaunchPathName(1, 4));
  rig.trevi.SetCell(ProfileBase(1) + kOffLevels, 0x42);
  bank.ResetStates();
  ASSERT_EQ(pf.LoadProfileFile(u"Disk"), 1);
  EXPECT_EQ(rig.trevi.CellValue(ProfileBase(1) + kOffLevels), 0x21);
  EXPECT_EQ(store.ReadText(LaunchPathName(1, 4), 520), u"C:\\four.exe");
  EXPECT_EQ(*bank.Block(2), SampleBlock(u"Disk macro", 3));
}

TEST(ProfileFileLayout, TextFields) {
  // Eight bytes hold four UTF-16 characters and nothing more.
  uint8_t field[8];
  EXPECT_TRUE(SetTextField(field, u"abc"));
  EXPECT_EQ(TextFieldValue(field), u"abc");
  // false reports the cut, yet the four characters that fit are kept.
  EXPECT_FALSE(SetTextField(field, u"abcde"));  // four characters fit
  EXPECT_EQ(TextFieldValue(field), u"abcd");
  // A surrogate pair is never cut in half.
  EXPECT_FALSE(SetTextField(field, u"abc\U0001F600"));
  EXPECT_EQ(TextFieldValue(field), u"abc");
  // The last three characters are dropped when the name ends in PF in any case and something
  // remains; "aPF" leaves nothing and "Game.PFX" ends otherwise.
  EXPECT_EQ(ProfileNameFromFileName(u"abcPF"), u"ab");
  EXPECT_EQ(ProfileNameFromFileName(u"Game.pF"), u"Game");
  EXPECT_EQ(ProfileNameFromFileName(u"aPF"), std::nullopt);
  EXPECT_EQ(ProfileNameFromFileName(u"Game.PFX"), std::nullopt);
}

}  // namespace
}  // namespace pelmo
