// The nine button macro slots against the virtual mouse: when they read the
// mouse and when not, loading macro files, names and headers, writing, and
// the fallback connection's cell transfers.
#include "app/macro_slots.h"

#include <gtest/gtest.h>

#include <functional>

#include "buttons/vocabulary.h"
#include "device/memory_map.h"
#include "macros/macro_file.h"
#include "settings/messages.h"
#include "settings/profile_file_test_support.h"

namespace pelmo {
namespace {

using testing::MemoryFiles;
using testing::MouseRig;
using testing::RecordingSink;
using testing::SampleBlock;
using testing::Utf16Bytes;
namespace fs = std::filesystem;

// Every helper and fixture below addresses profile 1, so these tests never use the cells of the
// first profile.
constexpr int kProfile = 1;
// The path lookup joins macro names onto this relative folder, and PutMacroFile stores the file
// bytes in the fixture's MemoryFiles under the same path.
const fs::path kFolder("macros");

// Counts the Get transfers with report id 4 in the mouse's trace, which the tests treat as block
// reads. The fixture clears the trace at the end of its constructor, so the count starts at zero
// in each test.
size_t MacroBlockReads(const VirtualMouse& mouse) {
  size_t n = 0;
  for (const VirtualTransfer& t : mouse.Trace()) {
    if (t.direction == VirtualTransfer::Direction::Get && t.reportId == 4) ++n;
  }
  return n;
}

// Writes a block byte by byte into the virtual mouse's memory at the slot's macro cells, without
// touching rig.trevi. Only a later read by the slots can bring these bytes into the bank.
void PokeBlock(VirtualMouse& mouse, int slot, const MacroBlock& block) {
  const int first = MacroCellAddress(kProfile, slot, 0);
  for (size_t i = 0; i < MacroBlock::kSize; ++i) {
    mouse.Poke(static_cast<uint16_t>(first + static_cast<int>(i)), block.Bytes()[i]);
  }
}

// Copies kSize bytes at the slot's macro cells out of a snapshot of the mouse's memory, so a test
// can compare what was written with the block it expected.
MacroBlock MouseBlock(const VirtualMouse& mouse, int slot) {
  MacroBlock block;
  const VirtualMemory memory = mouse.Memory();
  const int first = MacroCellAddress(kProfile, slot, 0);
  std::copy_n(memory.begin() + first, MacroBlock::kSize, block.Bytes().begin());
  return block;
}

// Wires CMacroSlots to the rig's trevi, the connection flags, a sink that records shown messages,
// and in-memory files. The default version gives the primary connection; kKindFallback gives the
// fallback one.
class MacroSlots : public ::testing::Test {
 protected:
  explicit MacroSlots(uint16_t version = 0x2601)
      : rig(version), slots(rig.trevi, connection, sink, files) {
    // This runs in the constructor body because Connect needs rig to be built first. slots is
    // declared last, so connection, sink, files and rig all exist before it takes them by
    // reference.
    connection.connected = rig.Connect();
    connection.currentProfile = kProfile;
    connection.fallbackConnection = version == kKindFallback;
    // The profile's cells as a load leaves them: the default records, slots
    // 7 and 8 macros, the others mouse buttons and sensitivity functions.
    for (int i = 0; i < kProfileBlockSize; ++i) {
      // Puts each cell of the profile into trevi as if it had been read, so button types are known
      // without a transfer. ClearTrace then drops the transfers made by Connect, so every test
      // starts from an empty trace.
      rig.trevi.StoreRead(ProfileBase(kProfile) + i, rig.mouse->Peek(uint16_t(ProfileBase(kProfile) + i)));
    }
    // MacroFilePath gives no path for names such as "../escape", and LoadMacroFile reports such a
    // name as path not found.
    slots.SetMacroPathLookup([](std::u16string_view name) { return MacroFilePath(kFolder, name); });
    rig.mouse->ClearTrace();
  }

  // The dereference assumes the name is one that MacroFilePath accepts.
  void PutMacroFile(std::u16string_view name, std::vector<uint8_t> bytes) {
    files.Put(*MacroFilePath(kFolder, name), std::move(bytes));
  }
  // Puts the block behind a header with the given version byte. The tests show that 0xA1 and 0x01
  // load and 0x02 is refused.
  static std::vector<uint8_t> MacroFileBytes(const MacroBlock& block, uint8_t version = 0xA1) {
    MacroFileImage image;
    image.header.version = version;
    image.block = block;
    return std::vector<uint8_t>(image.Bytes().begin(), image.Bytes().end());
  }

  SlotConnection connection;
  RecordingSink sink;
  MemoryFiles files;
  MouseRig rig;
  // Declared last on purpose: its constructor takes the members above by reference.
  CMacroSlots slots;
};

// Passing kKindFallback as the version sets connection.fallbackConnection, which switches name
// reads to cell transfers through trevi.
class MacroSlotsFallback : public MacroSlots {
 protected:
  MacroSlotsFallback() : MacroSlots(kKindFallback) {}
};

// Each of the seven operations fails without a mouse and shows kMsgNoDevice exactly once. After
// that, out-of-range slots and profiles are refused silently: no message, no transfer, and slot
// 7's changed block survives.
TEST_F(MacroSlots, EveryOperationNeedsAConnectedMouse) {
  *slots.Bank().Allocate(7) = SampleBlock(u"Loaded", 1);
  slots.Bank().SetState(7, kSlotChanged);
  connection.connected = false;
  std::u16string name;
  uint8_t a = 0, b = 0, c = 0;
  std::vector<std::pair<const char*, std::function<bool()>>> operations = {
      {"GetMacroBlock", [&] { return slots.GetMacroBlock(7, false) != nullptr; }},
      {"LoadMacroFile", [&] { return slots.LoadMacroFile(7, u"Fire") != nullptr; }},
      {"WriteMacroSlot", [&] { return slots.WriteMacroSlot(7); }},
      {"GetMacroName", [&] { return slots.GetMacroName(7, name); }},
      {"SetMacroName", [&] { return slots.SetMacroName(7, u"x"); }},
      {"GetMacroHeader", [&] { return slots.GetMacroHeader(7, a, b, c); }},
      {"SetMacroHeader", [&] { return slots.SetMacroHeader(7, 5, 255, 1); }},
  };
  for (auto& [what, run] : operations) {
    sink.shown.clear();
    EXPECT_FALSE(run()) << what;
    EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgNoDevice}) << what;
  }
  // Out of range: refused quietly, without a transfer.
  connection.connected = true;
  sink.shown.clear();
  EXPECT_EQ(slots.GetMacroBlock(9, false), nullptr);
  EXPECT_EQ(slots.GetMacroBlock(-1, false), nullptr);
  // With currentProfile 5 no profile is shown, so even slot 0, which is in range, gives nothing.
  connection.currentProfile = 5;
  EXPECT_EQ(slots.GetMacroBlock(0, false), nullptr);
  EXPECT_FALSE(slots.WriteMacroSlot(7));
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(rig.mouse->TraceSize(), 0u);
  EXPECT_EQ(*slots.Bank().Block(7), SampleBlock(u"Loaded", 1));
}

// With the flag set, a read happens only for a button whose record marks a macro. Slot 7's block
// is kept in the bank after the first read, so the second call returns the same pointer and makes
// no new transfer.
TEST_F(MacroSlots, GetMacroBlockReadsTheMouseOnceAndOnlyForMacros) {
  // Slot 0 is the left button (type 1): no transfer at all.
  EXPECT_EQ(slots.GetMacroBlock(0, true), nullptr);
  EXPECT_EQ(rig.mouse->TraceSize(), 0u);
  EXPECT_EQ(slots.Bank().State(0), kSlotNotLoaded);

  const MacroBlock inMouse = SampleBlock(u"Seven", 7, 40);
  PokeBlock(*rig.mouse, 7, inMouse);
  MacroBlock* first = slots.GetMacroBlock(7, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, inMouse);
  EXPECT_EQ(slots.Bank().State(7), kSlotLoaded);
  EXPECT_EQ(MacroBlockReads(*rig.mouse), 1u);
  EXPECT_EQ(slots.GetMacroBlock(7, true), first);
  EXPECT_EQ(MacroBlockReads(*rig.mouse), 1u);

  // Without the flag any button's block is read.
  EXPECT_NE(slots.GetMacroBlock(0, false), nullptr);
  EXPECT_EQ(MacroBlockReads(*rig.mouse), 2u);

  // A failed read gives nothing and leaves the slot not loaded.
  rig.mouse->FailNext(VirtualOp::GetFeature, 100, VirtualInterface::Block);
  EXPECT_EQ(slots.GetMacroBlock(8, true), nullptr);
  EXPECT_EQ(slots.Bank().State(8), kSlotNotLoaded);
}

// On the primary connection, names and headers exist only for loaded slots. Setters mark the slot
// changed and leave the script bytes untouched.
TEST_F(MacroSlots, NamesAndHeadersOfLoadedSlots) {
  const MacroBlock inMouse = SampleBlock(u"Seven", 7, 40);
  PokeBlock(*rig.mouse, 7, inMouse);
  std::u16string name;
  uint8_t mode = 0, count = 0, flags = 0;
  EXPECT_FALSE(slots.SetMacroName(7, u"x"));  // not loaded yet
  EXPECT_FALSE(slots.GetMacroName(7, name));  // primary connection: only loaded slots
  EXPECT_FALSE(slots.GetMacroHeader(7, mode, count, flags));
  ASSERT_NE(slots.GetMacroBlock(7, true), nullptr);

  ASSERT_TRUE(slots.GetMacroName(7, name));
  EXPECT_EQ(name, u"Seven");
  // Only the first 20 of the 25 characters are kept, because 20 × 2 = 40 bytes is the most a name
  // holds.
  ASSERT_TRUE(slots.SetMacroName(7, u"ABCDEFGHIJKLMNOPQRSTUVWXY"));  // 25 characters
  const MacroBlock& block = *slots.Bank().Block(7);
  EXPECT_EQ(block.nameLength, 40);
  EXPECT_EQ(std::vector<uint8_t>(block.name, block.name + 40), Utf16Bytes(u"ABCDEFGHIJKLMNOPQRST", 40));
  EXPECT_TRUE(std::equal(block.script, block.script + MacroBlock::kScriptCapacity, inMouse.script));
  EXPECT_EQ(block.ScriptLength(), 40);
  EXPECT_EQ(slots.Bank().State(7), kSlotChanged);
  ASSERT_TRUE(slots.GetMacroName(7, name));
  EXPECT_EQ(name, u"ABCDEFGHIJKLMNOPQRST");

  ASSERT_TRUE(slots.GetMacroHeader(7, mode, count, flags));
  // These are the header values that SampleBlock(u"Seven", 7, 40) produced, read back unchanged.
  EXPECT_EQ(std::vector<int>({mode, count, flags}), std::vector<int>({4, 7, 1}));
  // The state is set back to loaded so that the next check shows SetMacroHeader itself marks the
  // slot changed.
  slots.Bank().SetState(7, kSlotLoaded);
  ASSERT_TRUE(slots.SetMacroHeader(7, 7, 255, 3));
  EXPECT_EQ(std::vector<int>({block.runMode, block.repeatCount, block.flags}), std::vector<int>({7, 255, 3}));
  EXPECT_EQ(slots.Bank().State(7), kSlotChanged);

  // A name length byte outside 1..40 gives no name.
  slots.Bank().Block(7)->nameLength = 41;
  EXPECT_FALSE(slots.GetMacroName(7, name));
  slots.Bank().Block(7)->nameLength = 0;
  EXPECT_FALSE(slots.GetMacroName(7, name));
}

// Each refusal shows exactly one message, with the name as extra text only for path failures. Slot
// 3's block and its loaded state are left as they were.
TEST_F(MacroSlots, LoadMacroFileRefusalsKeepTheSlot) {
  const MacroBlock before = SampleBlock(u"Before", 2);
  *slots.Bank().Allocate(3) = before;
  slots.Bank().SetState(3, kSlotLoaded);

  std::vector<uint8_t> wrongVersion = MacroFileBytes(SampleBlock(u"Bad", 1), 0x02);
  std::vector<uint8_t> shortBlock = MacroFileBytes(SampleBlock(u"Short", 1));
  // The file keeps more than the eight-byte file does, so it gets past the format check and fails
  // later as a short load instead.
  shortBlock.resize(9 + 100);
  std::vector<uint8_t> shortHeader = MacroFileBytes(SampleBlock(u"Tiny", 1));
  shortHeader.resize(8);
  PutMacroFile(u"Bad", wrongVersion);
  PutMacroFile(u"Short", shortBlock);
  PutMacroFile(u"Tiny", shortHeader);

  struct Case {
    std::u16string name;
    int message;
    std::u16string extra;
  };
  const std::vector<Case> cases = {
      {u"Bad", kMsgBadFileFormat, u""},
      {u"Tiny", kMsgBadFileFormat, u""},
      {u"Short", kMsgLoadFailed, u""},
      {u"Missing", kMsgFilePathNotFound, u"Missing"},
      {u"../escape", kMsgFilePathNotFound, u"../escape"},  // no path for such a name
  };
  for (const Case& c : cases) {
    sink.shown.clear();
    EXPECT_EQ(slots.LoadMacroFile(3, c.name), nullptr);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].first, c.message);
    EXPECT_EQ(sink.shown[0].second, c.extra);
    EXPECT_EQ(*slots.Bank().Block(3), before);
    EXPECT_EQ(slots.Bank().State(3), kSlotLoaded);
  }
  // Without the editor's path lookup there is no path either.
  slots.SetMacroPathLookup(nullptr);
  sink.shown.clear();
  EXPECT_EQ(slots.LoadMacroFile(3, u"Bad"), nullptr);
  EXPECT_EQ(sink.Numbers(), std::vector<int>{kMsgFilePathNotFound});
  EXPECT_EQ(rig.mouse->TraceSize(), 0u);
}

// The stored name "Zz" has length byte 4. For "Fire", which has 4 characters, the count matches,
// so the name is rewritten to "Fire" with length 8. For "Flame", which has 5, it does not match,
// and the block loads exactly as stored.
TEST_F(MacroSlots, LoadMacroFileRepairsTheNameWhenItsLengthMatches) {
  MacroBlock stored = SampleBlock(u"Zz", 4);  // name length byte 4
  PutMacroFile(u"Fire", MacroFileBytes(stored));
  PutMacroFile(u"Flame", MacroFileBytes(stored));
  PutMacroFile(u"Old", MacroFileBytes(stored, 0x01));

  const MacroBlock* fire = slots.LoadMacroFile(2, u"Fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->nameLength, 8);
  EXPECT_EQ(fire->Name(), u"Fire");
  EXPECT_TRUE(std::equal(fire->script, fire->script + MacroBlock::kScriptCapacity, stored.script));
  EXPECT_EQ(slots.Bank().State(2), kSlotChanged);

  const MacroBlock* flame = slots.LoadMacroFile(4, u"Flame");
  ASSERT_NE(flame, nullptr);
  EXPECT_EQ(*flame, stored);

  EXPECT_NE(slots.LoadMacroFile(5, u"Old"), nullptr);  // version 0x01 is accepted
  EXPECT_TRUE(sink.shown.empty());
  EXPECT_EQ(rig.mouse->TraceSize(), 0u);
}

// Writing depends on the slot's state. A slot that is not loaded fails, a loaded slot succeeds
// with no transfer, and a changed slot sends its whole block but stays changed.
TEST_F(MacroSlots, WriteMacroSlotByState) {
  EXPECT_FALSE(slots.WriteMacroSlot(6));  // state 0, no block
  slots.Bank().Allocate(6);
  EXPECT_FALSE(slots.WriteMacroSlot(6));  // state 0 with a block

  *slots.Bank().Allocate(7) = SampleBlock(u"Unchanged", 3);
  slots.Bank().SetState(7, kSlotLoaded);
  EXPECT_TRUE(slots.WriteMacroSlot(7));
  EXPECT_EQ(rig.mouse->TraceSize(), 0u);

  const MacroBlock changed = SampleBlock(u"Changed", 9, 60);
  *slots.Bank().Allocate(8) = changed;
  slots.Bank().SetState(8, kSlotChanged);
  ASSERT_TRUE(slots.WriteMacroSlot(8));
  EXPECT_EQ(MouseBlock(*rig.mouse, 8), changed);
  EXPECT_EQ(slots.Bank().State(8), kSlotChanged);

  rig.mouse->FailNext(VirtualOp::SetFeature, 100, VirtualInterface::Block);
  EXPECT_FALSE(slots.WriteMacroSlot(8));
}

// On the fallback connection, MacroNameReadList gives 11 dword addresses per macro slot, starting
// at block + 5 and stepping by 4. ReadNameStep loads each dword into trevi as valid, clean cells,
// and GetMacroName then reads those cells.
TEST_F(MacroSlotsFallback, NameReadFillsTheCellsGetMacroNameUses) {
  PokeBlock(*rig.mouse, 7, SampleBlock(u"Seventh", 1));
  PokeBlock(*rig.mouse, 8, SampleBlock(u"ABCDEFGHIJKLMNOPQRST", 2));
  const std::vector<int> list = slots.MacroNameReadList();
  std::vector<int> expected;
  for (int slot : {7, 8}) {
    // For slot 7 of profile 1 the block starts at 0x400 + 0x100 × 19 = 0x1700, so the addresses
    // run 0x1705, 0x1709 and on up to 0x172D.
    for (int k = 0; k < 11; ++k) expected.push_back(0x400 + 0x100 * (12 * kProfile + slot) + 5 + 4 * k);
  }
  EXPECT_EQ(list, expected);
  for (int address : list) ASSERT_TRUE(slots.ReadNameStep(address));

  std::u16string name;
  ASSERT_TRUE(slots.GetMacroName(7, name));
  EXPECT_EQ(name, u"Seventh");
  ASSERT_TRUE(slots.GetMacroName(8, name));
  EXPECT_EQ(name, u"ABCDEFGHIJKLMNOPQRST");
  EXPECT_FALSE(slots.GetMacroName(6, name));  // its cells hold no name
  const MemoryCell cell = rig.trevi.Cell(list.back() + 3);
  EXPECT_TRUE(cell.valid);
  EXPECT_FALSE(cell.dirty);

  // A name length of 41 is still read (20 characters); 42 is not.
  rig.trevi.StoreRead(MacroCellAddress(kProfile, 8, 5), 41);
  ASSERT_TRUE(slots.GetMacroName(8, name));
  EXPECT_EQ(name.size(), 20u);
  rig.trevi.StoreRead(MacroCellAddress(kProfile, 8, 5), 42);
  EXPECT_FALSE(slots.GetMacroName(8, name));

  // No profile shown: nothing to read, whatever the cells past the fifth
  // profile hold.
  connection.currentProfile = 5;
  // Slot records past the fifth profile claim macros, yet the list stays empty.
  for (int slot = 0; slot < 9; ++slot) rig.trevi.StoreRead(ButtonRecordAddress(5, slot), 6);
  EXPECT_TRUE(slots.MacroNameReadList().empty());
  connection.currentProfile = kProfile;

  // No macro buttons: nothing to read.
  for (int slot : {7, 8}) rig.trevi.SetCell(ButtonRecordAddress(kProfile, slot), 1);
  EXPECT_TRUE(slots.MacroNameReadList().empty());
  rig.mouse->FailNext(VirtualOp::GetFeature, 1000);
  EXPECT_FALSE(slots.ReadNameStep(list.front()));
}

// The 11 reads cover offsets 5 to 48. The last character is outside Latin-1, so the check depends
// on its high byte at offset 45 being read.
TEST_F(MacroSlotsFallback, NameReadCoversEveryByteOfATwentyCharacterName) {
  // The name length byte and the 40 name bytes are 41 cells (block + 5 ..
  // block + 45); the last one holds the high byte of the 20th character.
  const std::u16string name = u"ABCDEFGHIJKLMNOPQRS\u4E2D";
  PokeBlock(*rig.mouse, 8, SampleBlock(name, 2));
  const int first = MacroCellAddress(kProfile, 8, 0);
  std::vector<bool> read(MacroBlock::kSize, false);
  for (int address : slots.MacroNameReadList()) {
    ASSERT_TRUE(slots.ReadNameStep(address));
    for (int i = 0; i < 4; ++i) {
      const int offset = address + i - first;
      if (offset >= 0 && offset < static_cast<int>(MacroBlock::kSize)) read[static_cast<size_t>(offset)] = true;
    }
  }
  for (int offset = 5; offset <= 45; ++offset) EXPECT_TRUE(read[static_cast<size_t>(offset)]) << offset;
  std::u16string got;
  ASSERT_TRUE(slots.GetMacroName(8, got));
  EXPECT_EQ(got, name);
}

// StageFallbackSave appends cell addresses only for changed slots whose script plus 46 bytes fits
// in 256, and it returns those slots. Slot 2 needs 46 + 5 = 51 bytes, but its first eight already
// sit in trevi with equal values, so its addresses run from +8 to +48. Slot 7 fills all 64 dwords.
// Slot 8 needs 257 bytes and is skipped.
TEST_F(MacroSlotsFallback, SaveStagesFittingChangedBlocksAsCells) {
  const MacroBlock fits = SampleBlock(u"Fits", 1, 210);  // 210 + 46 = 256
  MacroBlock tooLong = SampleBlock(u"Long", 2, 12);
  tooLong.SetScriptLength(211);  // 211 + 46 > 256
  MacroBlock small = SampleBlock(u"Small", 3, 5);
  *slots.Bank().Allocate(2) = small;
  slots.Bank().SetState(2, kSlotChanged);
  *slots.Bank().Allocate(7) = fits;
  slots.Bank().SetState(7, kSlotChanged);
  *slots.Bank().Allocate(8) = tooLong;
  slots.Bank().SetState(8, kSlotChanged);
  *slots.Bank().Allocate(4) = SampleBlock(u"Loaded", 4);
  slots.Bank().SetState(4, kSlotLoaded);
  // The mouse already holds the first eight bytes of slot 2's block.
  for (int i = 0; i < 8; ++i) {
    const int cell = MacroCellAddress(kProfile, 2, i);
    rig.mouse->Poke(static_cast<uint16_t>(cell), small.Bytes()[size_t(i)]);
    rig.trevi.StoreRead(cell, small.Bytes()[size_t(i)]);
  }

  // Entries already in the list stay in front, because staging only appends.
  std::vector<int> work = {0x280};  // the profile's own groups come first
  const std::vector<int> staged = slots.StageFallbackSave(work);
  const int first2 = MacroCellAddress(kProfile, 2, 0);
  const int first7 = MacroCellAddress(kProfile, 7, 0);
  std::vector<int> expected = {0x280};
  for (int a = first2 + 8; a < first2 + 46 + 5; a += 4) expected.push_back(a);  // cells 8..50
  for (int a = first7; a < first7 + 256; a += 4) expected.push_back(a);
  EXPECT_EQ(work, expected);
  EXPECT_EQ(staged, (std::vector<int>{2, 7}));
  // A slot stays changed until its bytes are in the mouse.
  for (int slot : {2, 7, 8}) EXPECT_EQ(slots.Bank().State(slot), kSlotChanged) << slot;
  EXPECT_FALSE(rig.trevi.Cell(MacroCellAddress(kProfile, 8, 0)).dirty);
  EXPECT_FALSE(rig.trevi.Cell(MacroCellAddress(kProfile, 2, 51)).dirty);  // past the script
  EXPECT_FALSE(rig.trevi.Cell(MacroCellAddress(kProfile, 4, 0)).dirty);

  // Flushing the work list puts the blocks into the mouse.
  for (size_t i = 1; i < work.size(); ++i) ASSERT_TRUE(rig.trevi.FlushCellDword(work[i]));
  const MacroBlock written2 = MouseBlock(*rig.mouse, 2);
  EXPECT_TRUE(std::equal(written2.Bytes().begin(), written2.Bytes().begin() + 51, small.Bytes().begin()));
  EXPECT_EQ(MouseBlock(*rig.mouse, 7), fits);
  // Only the returned slots turn loaded. Slot 8 was never staged, so it stays changed for a later
  // save.
  slots.MarkWritten(staged);
  EXPECT_EQ(slots.Bank().State(2), kSlotLoaded);
  EXPECT_EQ(slots.Bank().State(7), kSlotLoaded);
  EXPECT_EQ(slots.Bank().State(8), kSlotChanged);  // skipped, still to be written

  // Nothing changed any more: nothing to stage.
  std::vector<int> again;
  EXPECT_EQ(slots.StageFallbackSave(again), std::vector<int>{});
  EXPECT_TRUE(again.empty());
}

}  // namespace
}  // namespace pelmo
