// The memory map: composite addresses, the defaults of a profile and the reset
// of one profile in the shadow image.

#include <gtest/gtest.h>

#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "device/scripted_backend.h"

namespace pelmo {
namespace {

// Checks the memory map's address helpers and how ResetProfileToDefaults and ProfileNameFromCells
// act on a CIcTrevi shadow image. Address and default cases compare computed values with literal
// expectations, and the defaults table is checked for each of the five profiles. The reset tests
// seed cells with StoreRead (read, clean) or SetCell (edited) and then inspect value, valid and
// dirty cell by cell. They also confirm through the scripted backend that no HID call was made.
// Each test builds its own Rig, so no state carries over.
TEST(MemoryMap, CompositeAddresses) {
  struct Case {
    const char* name;
    int address;
    int expected;
  };
  // The expectations fit a profile base of 0x100 + 0x80 * p for p in 0..9, so 3 gives 0x280. A
  // button record sits at base + 0x13 + 5 * slot, so profile 3 slot 8 gives 0x280 + 0x13 + 0x28 =
  // 0x2BB. A macro block number is 12 * profile + slot, so (4, 11) gives 59, and the block lies at
  // 0x400 + 0x100 * block. Out-of-range input gives 0 for a base and -1 elsewhere.
  const Case cases[] = {
      {"B(0)", ProfileBase(0), 0x100},
      {"B(3)", ProfileBase(3), 0x280},
      {"B(4)", ProfileBase(4), 0x300},
      {"B(9), accepted by callers", ProfileBase(9), 0x580},
      {"B(10)", ProfileBase(10), 0},
      {"B(-1)", ProfileBase(-1), 0},
      {"profile 3 slot 8 record", ButtonRecordAddress(3, 8), 0x2BB},
      {"profile 0 slot 0 record", ButtonRecordAddress(0, 0), 0x113},
      {"slot 9 has no record", ButtonRecordAddress(0, 9), -1},
      {"block of profile 4 slot 11", MacroBlockNumber(4, 11), 59},
      {"block of profile 1 slot 2", MacroBlockNumber(1, 2), 14},
      {"no block for slot 12", MacroBlockNumber(0, 12), -1},
      {"no block for profile 5", MacroBlockNumber(5, 0), -1},
      {"block 0", MacroBlockAddress(0), 0x400},
      {"block 59", MacroBlockAddress(59), 0x3F00},
      {"block 60", MacroBlockAddress(60), -1},
      {"last macro cell", MacroCellAddress(4, 11, 255), 0x3FFF},
      {"macro cell 5 of profile 1 slot 2", MacroCellAddress(1, 2, 5), 0x400 + 14 * 0x100 + 5},
      {"macro cell 256", MacroCellAddress(0, 0, 256), -1},
  };
  // Each case carries its name into the failure message, so a failing row identifies itself.
  for (const Case& c : cases) EXPECT_EQ(c.address, c.expected) << c.name;
}

TEST(MemoryMap, ActiveProfileCell) {
  struct Case {
    uint8_t value;
    int active;
  };
  // These pairs pin the decoding: 0x50, 0x52 and 0x54 give profiles 0, 2 and 4, low nibbles 5 and
  // F give -1, and 0x00 is rejected although 0x10 decodes to profile 0.
  const Case cases[] = {{0x52, 2}, {0x50, 0}, {0x54, 4}, {0x55, -1}, {0x5F, -1}, {0x00, -1}, {0x10, 0}};
  for (const Case& c : cases) EXPECT_EQ(DecodeActiveProfile(c.value), c.active) << int(c.value);
}

TEST(MemoryMap, DefaultsOfAProfile) {
  // Offset, then the defaults of profiles 0..4.
  struct Case {
    int offset;
    // Expected byte for profiles 0..4 in order; among the listed offsets only the zone colours at
    // 0x0C..0x12 and the name digit at 0x62 differ between profiles.
    std::array<int, 5> values;
  };
  const Case cases[] = {
      {0x00, {0x01, 0x01, 0x01, 0x01, 0x01}},
      {0x01, {0x26, 0x26, 0x26, 0x26, 0x26}},
      {0x02, {0x42, 0x42, 0x42, 0x42, 0x42}},
      {0x03, {0x10, 0x10, 0x10, 0x10, 0x10}},
      {0x06, {0x20, 0x20, 0x20, 0x20, 0x20}},
      {0x08, {0x40, 0x40, 0x40, 0x40, 0x40}},
      {0x0A, {0x64, 0x64, 0x64, 0x64, 0x64}},
      {0x0B, {0x01, 0x01, 0x01, 0x01, 0x01}},
      {0x0C, {0xFF, 0x00, 0x00, 0xFF, 0x00}},  // zone 0 red
      {0x0D, {0x00, 0xFF, 0x00, 0xFF, 0xFF}},  // zone 0 green
      {0x0E, {0x00, 0x00, 0xFF, 0x00, 0xFF}},  // zone 0 blue
      {0x0F, {0x02, 0x02, 0x02, 0x02, 0x02}},
      {0x10, {0xFF, 0x00, 0x00, 0xFF, 0x00}},  // zone 1 like zone 0
      {0x12, {0x00, 0x00, 0xFF, 0x00, 0xFF}},
      {0x13, {1, 1, 1, 1, 1}},                 // slot 0: left button
      {0x14, {0x01, 0x01, 0x01, 0x01, 0x01}},
      {0x23, {0x08, 0x08, 0x08, 0x08, 0x08}},  // slot 3: back
      {0x28, {0x10, 0x10, 0x10, 0x10, 0x10}},  // slot 4: forward
      {0x2C, {9, 9, 9, 9, 9}},                 // slot 5: level up
      {0x31, {10, 10, 10, 10, 10}},            // slot 6: level down
      {0x36, {6, 6, 6, 6, 6}},                 // slot 7: macro
      {0x3B, {6, 6, 6, 6, 6}},                 // slot 8: macro
      {0x3F, {0, 0, 0, 0, 0}},
      {0x40, {0x0D, 0x0D, 0x0D, 0x0D, 0x0D}},
      {0x41, {0, 0, 0, 0, 0}},
      {0x4B, {0x01, 0x01, 0x01, 0x01, 0x01}},
      {0x4E, {0, 0, 0, 0, 0}},
      {0x4F, {0x10, 0x10, 0x10, 0x10, 0x10}},
      {0x50, {0x34, 0x34, 0x34, 0x34, 0x34}},
      {0x51, {0x12, 0x12, 0x12, 0x12, 0x12}},
      {0x52, {'P', 'P', 'P', 'P', 'P'}},
      {0x53, {0, 0, 0, 0, 0}},
      {0x62, {'1', '2', '3', '4', '5'}},
      {0x64, {0, 0, 0, 0, 0}},
      {0x7F, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    for (int p = 0; p < 5; ++p)
      EXPECT_EQ(DefaultProfileByte(p, c.offset), c.values[static_cast<size_t>(p)])
          << "offset " << c.offset << " profile " << p;
  // Profile 5 and offset 0x80 both lie outside five profiles of 0x80 bytes each, so each gives -1.
  EXPECT_EQ(DefaultProfileByte(5, 0), -1);
  EXPECT_EQ(DefaultProfileByte(0, 0x80), -1);
  // The default name is Profile# followed by the profile number plus one. It is stored from 0x52
  // as UTF-16, low byte first, in 18 bytes, as the length 0x12 at 0x51 says, which puts the digit
  // at 0x52 + 2 * 8 = 0x62. An unknown profile gives an empty name.
  EXPECT_EQ(DefaultProfileName(4), u"Profile#5");
  EXPECT_EQ(DefaultProfileName(0), u"Profile#1");
  EXPECT_EQ(DefaultProfileName(5), u"");
}

// trevi is initialised from hid and clock, and members are built in declaration order, so those
// two must stay declared above it.
struct Rig {
  test::ScriptedBackend hid;
  FakeClock clock;
  CIcTrevi trevi{hid, clock};
};

TEST(MemoryMap, ResetOfProfile4TouchesNothingElse) {
  Rig rig;
  // A read profile 3 and global cells, and a profile 4 partly holding defaults.
  for (int a = 0; a < 0x400; ++a) rig.trevi.StoreRead(a, 0x77);
  rig.trevi.StoreRead(0x300, 0x01);       // already the default: stays valid and clean
  rig.trevi.SetCell(0x301, 0x55);         // a local edit
  // Profile 4 spans 0x300..0x37F; the seeded 0x77 cells on both sides of it must survive the
  // reset.
  ASSERT_TRUE(ResetProfileToDefaults(rig.trevi, 4));
  // The reset only rewrites the shadow image: the scripted backend records no report.
  EXPECT_TRUE(rig.hid.Calls().empty());

  EXPECT_EQ(rig.trevi.Cell(0x300).dirty, 0);
  EXPECT_EQ(rig.trevi.Cell(0x300).valid, 1);
  // The local edit 0x55 is replaced by the default 0x26 and stays dirty.
  EXPECT_EQ(rig.trevi.CellValue(0x301), 0x26);
  EXPECT_EQ(rig.trevi.Cell(0x301).dirty, 1);
  EXPECT_EQ(rig.trevi.CellValue(0x351), 0x12);
  EXPECT_EQ(ProfileNameFromCells(rig.trevi, 4), u"Profile#5");
  // All 18 name bytes 0x352..0x363 are marked dirty, the zero high bytes too, since none held its
  // default before.
  for (int a = 0x352; a <= 0x363; ++a) EXPECT_EQ(rig.trevi.Cell(a).dirty, 1) << a;
  // Past the 18 name bytes, the rest of the profile up to 0x37F is zero.
  for (int a = 0x364; a <= 0x37F; ++a) EXPECT_EQ(rig.trevi.CellValue(a), 0) << a;
  // After the reset the profile counts as loaded, though nothing was read from the mouse.
  EXPECT_TRUE(rig.trevi.IsProfileLoaded(4));

  // Every cell outside profile 4, including 0x380..0x3FF beyond it, keeps its read value and stays
  // clean.
  for (int a = 0; a < 0x400; ++a) {
    if (a >= 0x300 && a < 0x380) continue;
    ASSERT_EQ(rig.trevi.CellValue(a), 0x77) << a;
    ASSERT_EQ(rig.trevi.Cell(a).dirty, 0) << a;
  }
  // Only profiles 0..4 exist, so 5 makes the reset fail.
  EXPECT_FALSE(ResetProfileToDefaults(rig.trevi, 5));
}

TEST(MemoryMap, ResetOfAFreshImageMakesEveryCellDirty) {
  Rig rig;
  // Unlike cell 0x300 above, no cell here was read beforehand, and the reset leaves all 0x80 cells
  // of profile 0 dirty.
  ASSERT_TRUE(ResetProfileToDefaults(rig.trevi, 0));
  for (int offset = 0; offset < 0x80; ++offset) {
    const MemoryCell c = rig.trevi.Cell(0x100 + offset);
    EXPECT_EQ(c.dirty, 1) << offset;  // zeros too: the mouse may hold anything there
    EXPECT_EQ(c.value, DefaultProfileByte(0, offset)) << offset;
  }
}

TEST(MemoryMap, NameFromCells) {
  Rig rig;
  const int base = ProfileBase(1);
  struct Case {
    int length;
    std::u16string expected;
  };
  // Fills 46 name bytes of profile 1 as UTF-16, low byte first: even offsets hold 'a' + i / 2 and
  // odd ones zero, which gives the 23 letters a..w.
  for (int i = 0; i < 46; ++i) rig.trevi.StoreRead(base + kOffName + i, i % 2 ? 0 : 'a' + i / 2);
  // The length counts bytes, so 6 gives three characters, while 0 and 1 give an empty name. 46
  // bytes from offset 0x52 end exactly at the block end 0x80, and 47 is rejected.
  const Case cases[] = {{0, u""}, {1, u""}, {2, u"a"}, {6, u"abc"}, {46, u"abcdefghijklmnopqrstuvw"}, {47, u""}};
  for (const Case& c : cases) {
    // Only the length cell changes between cases; the name bytes stay as filled.
    rig.trevi.StoreRead(base + kOffNameLength, static_cast<uint8_t>(c.length));
    EXPECT_EQ(ProfileNameFromCells(rig.trevi, 1), c.expected) << c.length;
  }
}

}  // namespace
}  // namespace pelmo
