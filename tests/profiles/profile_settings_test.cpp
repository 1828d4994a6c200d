// A profile's 128 bytes as values and back, and a dialog's result stored into
// the shadow image: only the cells of the fields that changed, only the
// fields the dialog edits, and only in the profile it names.
#include "profiles/profile_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "device/ic_trevi.h"
#include "sim/virtual_mouse.h"

namespace pelmo {
namespace {

using Block = std::array<uint8_t, 128>;

// A block as the mouse could hold it, every field with a value of its own.
Block SampleBlock() {
  Block b{};
  b[0x00] = 0x08;                        // report interval code 8
  b[0x01] = 0x2A;                        // tuning 10, "set" bit
  b[0x02] = 0x42;                        // four levels, level 3 active
  const uint8_t pairs[8] = {8, 9, 16, 17, 32, 33, 64, 65};
  for (int i = 0; i < 8; ++i) b[0x03 + i] = pairs[i];
  b[0x0B] = 0x01;                        // lighting mode A
  b[0x0C] = 0xFF, b[0x0D] = 0x10, b[0x0E] = 0x20;
  b[0x0F] = 0x02;                        // lighting mode B
  b[0x10] = 0x30, b[0x11] = 0x40, b[0x12] = 0x50;
  for (int s = 0; s < 9; ++s)
    for (int k = 0; k < 5; ++k) b[0x13 + 5 * s + k] = static_cast<uint8_t>(s * 16 + k);
  for (int i = 0; i < 15; ++i) b[0x40 + i] = static_cast<uint8_t>(0xA0 + i);
  b[0x4F] = 7;                           // power-saving delay
  b[0x50] = 52;                          // power level
  b[0x51] = 6;                           // "Gön": three UTF-16LE units
  const uint8_t name[6] = {'G', 0, 0xF6, 0, 'n', 0};
  for (int i = 0; i < 6; ++i) b[0x52 + i] = name[i];
  return b;
}

TEST(ProfileBlock, DecodesEveryFieldAndEncodesBackByteForByte) {
  const Block b = SampleBlock();
  for (const bool verticalFirst : {false, true}) {
    SCOPED_TRACE(verticalFirst);
    const ProfileSettings s = DecodeProfileBlock(b, verticalFirst);
    EXPECT_EQ(s.reportInterval, 0x08);
    EXPECT_EQ(s.sensorTuning, 0x2A);
    EXPECT_EQ(s.levelCount, 4);
    EXPECT_EQ(s.activeLevel, 2);
    // Each pair's first byte is X unless the mouse keeps the vertical first.
    EXPECT_EQ(s.levels[1], (SensitivityPair{static_cast<uint8_t>(verticalFirst ? 17 : 16),
                                             static_cast<uint8_t>(verticalFirst ? 16 : 17)}));
    EXPECT_EQ(s.lightModeA, 1);
    EXPECT_EQ(s.lightModeB, 2);
    EXPECT_EQ(s.colours[0], (Rgb{0xFF, 0x10, 0x20}));
    EXPECT_EQ(s.colours[1], (Rgb{0x30, 0x40, 0x50}));
    EXPECT_EQ(s.buttons[8], (ButtonRecordBytes{128, 129, 130, 131, 132}));
    EXPECT_EQ(s.reserved[14], 0xAE);
    EXPECT_EQ(s.powerDelay, 7);
    EXPECT_EQ(s.powerLevel, 52);
    EXPECT_EQ(s.name, u"G\u00F6n");
    Block again{};
    EncodeProfileBlock(s, again, verticalFirst);
    EXPECT_EQ(again, b);
  }
}

// The readers' rule for the name: a length byte of 1..46; anything else is
// no name. A name longer than the 23 units the block has room for is cut.
TEST(ProfileBlock, NameLengthRule) {
  struct Case {
    uint8_t length;
    size_t units;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{46, 23}, Case{47, 0}, Case{0xFF, 0}}) {
    Block b{};
    b[0x51] = c.length;
    for (int i = 0; i < 46; ++i) b[0x52 + i] = (i % 2) ? 0 : 'a';
    EXPECT_EQ(DecodeProfileBlock(b, false).name.size(), c.units) << int(c.length);
  }
  ProfileSettings s;
  s.name = std::u16string(30, u'x');
  Block b{};
  EncodeProfileBlock(s, b, false);
  EXPECT_EQ(b[0x51], 46);
  EXPECT_EQ(b[0x52 + 44], 'x');
}

TEST(ProfileCompare, NamesTheGroupsThatDiffer) {
  const ProfileSettings a = DecodeProfileBlock(SampleBlock(), false);
  struct Case {
    void (*edit)(ProfileSettings&);
    ProfileChanges expected;
  };
  const Case cases[] = {
      {[](ProfileSettings&) {}, kChangeNone},
      {[](ProfileSettings& s) { s.reportInterval = 1; }, kChangeReportInterval},
      {[](ProfileSettings& s) { s.sensorTuning = 0x30; }, kChangeSensorTuning},
      {[](ProfileSettings& s) { s.activeLevel = 0; }, kChangeLevels},
      {[](ProfileSettings& s) { s.levels[3].y = 1; }, kChangeSensitivity},
      {[](ProfileSettings& s) { s.colours[1].blue = 0; }, kChangeColours},
      {[](ProfileSettings& s) { s.lightModeB = 0; }, kChangeLightModes},
      {[](ProfileSettings& s) { s.buttons[0][4] = 9; }, kChangeButtons},
      {[](ProfileSettings& s) { s.powerLevel = 50; }, kChangePower},
      {[](ProfileSettings& s) { s.name = u"x"; }, kChangeName},
      {[](ProfileSettings& s) { s.reserved[0] = 0; }, kChangeReserved},
      {[](ProfileSettings& s) { s.powerDelay = 0, s.colours[0].red = 0; }, kChangePower | kChangeColours},
  };
  for (const Case& c : cases) {
    ProfileSettings b = a;
    c.edit(b);
    EXPECT_EQ(CompareProfileSettings(a, b), c.expected);
  }
}

// Profiles 0..4 read into the shadow image (valid, clean), with the sample
// block in profile 1.
struct Image {
  Image() : trevi(hid) {
    hid.AddMouse();
    for (int a = 0; a < kMacroAreaBase; ++a) trevi.StoreRead(a, 0);
    const Block b = SampleBlock();
    for (int i = 0; i < 128; ++i) trevi.StoreRead(0x180 + i, b[static_cast<size_t>(i)]);
  }
  std::vector<int> DirtyCells() const {
    std::vector<int> out;
    for (int a = 0; a < kMacroAreaBase; ++a)
      if (trevi.Cell(a).dirty) out.push_back(a);
    return out;
  }
  VirtualHidBackend hid;
  CIcTrevi trevi;
};

TEST(ProfileStore, WritesOnlyTheChangedCellsOfTheGivenFieldsInTheNamedProfile) {
  for (const bool verticalFirst : {false, true}) {
    SCOPED_TRACE(verticalFirst);
    Image image;
    image.trevi.StoreRead(0x0001, verticalFirst ? 0x04 : 0x00);
    ProfileSettings s = ReadProfileSettings(image.trevi, 1);
    EXPECT_EQ(s, DecodeProfileBlock(SampleBlock(), verticalFirst));

    // A level's X value and the power code, but the caller hands over only
    // the sensitivity groups: the power cell stays as the image holds it.
    s.levels[2].x = 100;
    s.powerLevel = 53;
    EXPECT_EQ(StoreProfileSettings(image.trevi, 1, s, kChangeLevels | kChangeSensitivity), kChangeSensitivity);
    const int xCell = 0x180 + 0x03 + 2 * 2 + (verticalFirst ? 1 : 0);
    EXPECT_EQ(image.DirtyCells(), std::vector<int>{xCell});
    EXPECT_EQ(image.trevi.CellValue(xCell), 100);
    EXPECT_EQ(image.trevi.CellValue(0x180 + 0x50), 52);

    // The same values again change nothing; another profile index of the
    // mouse's range is a profile of its own, and one beyond it is refused.
    EXPECT_EQ(StoreProfileSettings(image.trevi, 1, s, kChangeSensitivity), kChangeNone);
    for (const int outside : {-1, 5, 9}) EXPECT_EQ(StoreProfileSettings(image.trevi, outside, s), kChangeNone);
    EXPECT_EQ(image.DirtyCells(), std::vector<int>{xCell});
  }
}

// A name's cells beyond its length hold what the mouse had (readers ignore
// them); storing other fields or a new name of the same length leaves them.
TEST(ProfileStore, UnchangedNameKeepsItsCellsANewNameChangesItsOwn) {
  Image image;
  image.trevi.StoreRead(0x180 + 0x52 + 10, 0x77);  // past the three units
  ProfileSettings s = ReadProfileSettings(image.trevi, 1);
  s.colours[0] = Rgb{1, 2, 3};
  EXPECT_EQ(StoreProfileSettings(image.trevi, 1, s), kChangeColours);
  EXPECT_EQ(image.trevi.CellValue(0x180 + 0x52 + 10), 0x77);
  EXPECT_EQ(image.DirtyCells(), (std::vector<int>{0x18C, 0x18D, 0x18E}));
  s.name = u"Aim";
  EXPECT_EQ(StoreProfileSettings(image.trevi, 1, s), kChangeName);
  EXPECT_EQ(image.trevi.CellValue(0x180 + 0x52 + 10), 0x77);
  EXPECT_EQ(image.trevi.CellValue(0x180 + 0x51), 6);
  EXPECT_EQ(image.trevi.CellValue(0x180 + 0x52), 'A');
  EXPECT_EQ(image.trevi.CellValue(0x180 + 0x54), 'i');
  EXPECT_EQ(image.trevi.CellValue(0x180 + 0x55), 0);
  EXPECT_FALSE(image.trevi.Cell(0x180 + 0x53).dirty);  // the high byte of 'G' and of 'A'
  EXPECT_TRUE(image.trevi.Cell(0x180 + 0x56).dirty);   // 'n' became 'm'

}

}  // namespace
}  // namespace pelmo
