/*
 * Feeds hand-built script bytes through ReadScript into a MacroList and checks the line texts,
 * delays and jump links it builds, then writes the list back with WriteScript and compares the
 * bytes. In the block, jumps (GOTO, IF, CALL, loop end) are byte offsets; in the list they are
 * links to lines. The tests therefore cover offsets that shift when reading merges or drops
 * records, offsets inside a line, and offsets past the end. Budget tests check that reading drops
 * lines that would exceed the byte budget and that writing fills the block exactly.
 */
#include "macros/macro_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pelmo {
namespace {

// Copies the bytes into a fresh block's script area and stores their count as the script length
// unless length is given. A shorter length leaves the extra bytes in the block after the script
// end, which the last test relies on.
MacroBlock BlockWithScript(std::initializer_list<uint8_t> script, int length = -1) {
  MacroBlock block = NewMacroBlock(u"Test");
  size_t i = 0;
  for (uint8_t b : script) block.script[i++] = b;
  block.SetScriptLength(static_cast<uint16_t>(length < 0 ? script.size() : length));
  return block;
}

// Writes into a default block and returns only the n script bytes, after checking that
// WriteScript's return value matches the length it stored in the block.
std::vector<uint8_t> Written(const MacroList& list) {
  MacroBlock block;
  const int n = WriteScript(list, block);
  EXPECT_EQ(n, block.ScriptLength());
  return std::vector<uint8_t>(block.script, block.script + n);
}

std::vector<std::u16string> Texts(const MacroList& list) {
  std::vector<std::u16string> texts;
  for (const MacroLine& l : list.Lines()) texts.push_back(l.text);
  return texts;
}

TEST(MacroScript, NewMacroBlockBytes) {
  const MacroBlock block = NewMacroBlock(u"Fire");
  const uint8_t head[] = {0x05, 0xFF, 0x01, 0x00, 0x00, 0x08, 'F', 0, 'i', 0, 'r', 0, 'e', 0};
  EXPECT_EQ(std::memcmp(block.Bytes().data(), head, sizeof head), 0);
  // Every byte after the name up to kSize must be zero, so a new block carries an empty script and
  // ReadScript yields no lines.
  for (size_t i = sizeof head; i < MacroBlock::kSize; ++i) ASSERT_EQ(block.At(i), 0) << i;
  MacroList list;
  EXPECT_EQ(ReadScript(block, list), 0);
}

TEST(MacroScript, KeyWithDelayRoundTrip) {
  MacroList list;
  // The 0x01 record is a delay with a two-byte little-endian value (0x64 = 100). It becomes no
  // line of its own but attaches to the line before it, so five bytes give two lines.
  ASSERT_EQ(ReadScript(BlockWithScript({0x04, 0x01, 0x64, 0x00, 0x84}), list), 2);
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"A", u"A"}));
  EXPECT_EQ(list.DelayText(0), u"100ms");
  // 0x84 still shows as "A", so the raw code is kept per line in order to write it back unchanged.
  EXPECT_EQ(list.Lines()[1].code, 0x84);
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x04, 0x01, 0x64, 0x00, 0x84}));
}

TEST(MacroScript, DelayBeforeAnyLineIsLost) {
  MacroList list;
  ASSERT_EQ(ReadScript(BlockWithScript({0x01, 0x10, 0x00, 0x04}), list), 1);
  // With no line before it to attach to, the leading delay is dropped. delayUnits 1 is what a line
  // with no delay holds, and it writes no delay record.
  EXPECT_EQ(list.Lines()[0].delayUnits, 1u);
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x04}));
}

TEST(MacroScript, LoopEndLinksToTheFirstInstructionOfTheLoop) {
  MacroList list;
  ASSERT_EQ(ReadScript(BlockWithScript({0x02, 0x02, 0x04, 0x84, 0x82, 0x02, 0x00}), list), 4);
  EXPECT_EQ(Texts(list),
            (std::vector<std::u16string>{u"<Loop>: 3 Times", u"A", u"A", u"<Loop> End"}));
  ASSERT_EQ(list.Links().size(), 1u);
  EXPECT_EQ(list.Links()[0].source, 3);
  EXPECT_EQ(list.Links()[0].target, 1);
  EXPECT_EQ(list.Links()[0].offset, 2);
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x02, 0x02, 0x04, 0x84, 0x82, 0x02, 0x00}));
}

TEST(MacroScript, CallAndReturn) {
  MacroList list;
  // CALL's operand 0 is the byte of the first line; texts number lines from 1, so it reads "CALL
  // 1".
  ASSERT_EQ(ReadScript(BlockWithScript({0x83, 0x05, 0x00, 0x00, 0x83, 0x06}), list), 2);
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"CALL 1", u"Return"}));
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x83, 0x05, 0x00, 0x00, 0x83, 0x06}));
}

TEST(MacroScript, UnknownSelectorIsSkippedAsTwoBytes) {
  MacroList list;
  // Selector 0x10 has no known size, so the reader steps over 0x83 and the selector only, and
  // reads 0x04 as the next line.
  ASSERT_EQ(ReadScript(BlockWithScript({0x83, 0x10, 0x04}), list), 1);
  EXPECT_EQ(list.Lines()[0].text, u"A");
  EXPECT_EQ(list.Lines()[0].code, 0x04);
}

TEST(MacroScript, ForwardJumpsResolveOnceEverythingIsRead) {
  // 0: GOTO 6 (4)  4: IF vars A == 5 -> 12 (6)  10: B  11: C  12: D
  MacroList list;
  ASSERT_EQ(ReadScript(BlockWithScript({0x83, 0x02, 0x0B, 0x00, 0x83, 0x03, 0x02, 0x05, 0x0C,
                                        0x00, 0x05, 0x06, 0x07}),
                       list),
            5);
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"GOTO 4", u"IF (A == 5)  GOTO 5", u"B",
                                                      u"C", u"D"}));
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroScript, JumpPastTheEndStaysOpenAndKeepsItsOperand) {
  MacroList list;
  // Offset 0x40 lies past the five-byte script, so no line is named.
  ReadScript(BlockWithScript({0x04, 0x83, 0x02, 0x40, 0x00}), list);
  EXPECT_EQ(list.Lines()[1].text, u"GOTO ??");
  // The unresolved jump is written back with the operand it was read with.
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x04, 0x83, 0x02, 0x40, 0x00}));
}

TEST(MacroScript, ForwardLoopEndPointsJustPastItself) {
  // A loop end whose target lies ahead names the instruction after it.
  MacroList list;
  ReadScript(BlockWithScript({0x04, 0x82, 0x09, 0x00, 0x84, 0x05}), list);
  ASSERT_EQ(list.Links().size(), 1u);
  EXPECT_EQ(list.Links()[0].offset, 4);
  EXPECT_EQ(list.Links()[0].target, 2);
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x04, 0x82, 0x04, 0x00, 0x84, 0x05}));
}

TEST(MacroScript, JumpIntoTheMiddleOfALineNamesTheNextLine) {
  // GOTO offset 6 falls inside the motion at 5..9: it names line 3 ("B").
  MacroList list;
  // Offsets: GOTO 0..3, A at 4, motion 5..9, B at 10.
  ReadScript(BlockWithScript({0x83, 0x02, 0x06, 0x00, 0x04, 0x80, 1, 0, 2, 0, 0x05}), list);
  EXPECT_EQ(list.Lines()[0].text, u"GOTO 4");
  // Read and written as it was ...
  EXPECT_EQ(Written(list), (std::vector<uint8_t>{0x83, 0x02, 0x06, 0x00, 0x04, 0x80, 1, 0, 2,
                                                 0, 0x05}));
  // ... and once lines move, the jump follows the line it names.
  list.Select(3);
  // Inserting the one-byte C before B moves B to index 4 and byte 11, and the link's offset and
  // the GOTO text follow it.
  EXPECT_EQ(list.InsertLine(MacroList::kBeforeSelected, 0x06), 4);
  EXPECT_EQ(list.Lines()[0].text, u"GOTO 5");
  EXPECT_EQ(list.Links()[0].offset, 11);
  EXPECT_TRUE(list.IsConsistent());
}

// Reading merges consecutive delay records and drops empty ones or records
// it cannot use; every jump must still land on the line it named before.
TEST(MacroScript, JumpsKeepTheirLinesWhenReadingShortensTheScript) {
  // what labels the case for SCOPED_TRACE. written is the expected output both of the first write
  // and of a second read and write.
  struct Case {
    const char* what;
    std::vector<uint8_t> script;
    std::vector<uint8_t> written;
  };
  // In the first case, delays 0x10 and 0x20 merge into one 0x30 record, which pulls the GOTO from
  // byte 7 to byte 4; since it named itself, its operand becomes 4. In the last case, three bytes
  // vanish before the end, so the past-end operand drops by three, from 0x40 to 0x3D.
  const Case cases[] = {
      {"GOTO after two merged delays, onto itself",
       {0x04, 0x01, 0x10, 0x00, 0x01, 0x20, 0x00, 0x83, 0x02, 0x07, 0x00},
       {0x04, 0x01, 0x30, 0x00, 0x83, 0x02, 0x04, 0x00}},
      {"0 ms delay before a backward GOTO",
       {0x04, 0x01, 0x00, 0x00, 0x05, 0x83, 0x02, 0x04, 0x00},
       {0x04, 0x05, 0x83, 0x02, 0x01, 0x00}},
      {"forward CALL over merged delays",
       {0x83, 0x05, 0x0B, 0x00, 0x04, 0x01, 0x01, 0x00, 0x01, 0x02, 0x00, 0x05, 0x83, 0x06},
       {0x83, 0x05, 0x08, 0x00, 0x04, 0x01, 0x03, 0x00, 0x05, 0x83, 0x06}},
      {"IF on locks and on variables behind a lost leading delay",
       {0x01, 0x10, 0x00, 0x04, 0x83, 0x01, 0x01, 0x00, 0x10, 0x00, 0x83, 0x03, 0x02, 0x05,
        0x03, 0x00, 0x05},
       {0x04, 0x83, 0x01, 0x01, 0x00, 0x0D, 0x00, 0x83, 0x03, 0x02, 0x05, 0x00, 0x00, 0x05}},
      {"loop end behind a skipped selector and a 0 ms delay",
       {0x02, 0x02, 0x83, 0x10, 0x04, 0x01, 0x00, 0x00, 0x84, 0x82, 0x04, 0x00},
       {0x02, 0x02, 0x04, 0x84, 0x82, 0x02, 0x00}},
      {"jump past the end moves with the end",
       {0x04, 0x01, 0x00, 0x00, 0x83, 0x02, 0x40, 0x00},
       {0x04, 0x83, 0x02, 0x3D, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MacroBlock block = NewMacroBlock(u"Test");
    std::copy(c.script.begin(), c.script.end(), block.script);
    block.SetScriptLength(static_cast<uint16_t>(c.script.size()));
    MacroList list;
    ReadScript(block, list);
    EXPECT_TRUE(list.IsConsistent());
    EXPECT_EQ(Written(list), c.written);
    // What was written reads back to the same bytes.
    MacroList again;
    // The second write must equal the first, so written output is a fixed point: it has nothing
    // left to merge or drop.
    MacroBlock rewritten;
    WriteScript(list, rewritten);
    ReadScript(rewritten, again);
    EXPECT_EQ(Written(again), c.written);
  }
}

TEST(MacroScript, EveryRecordKindRoundTrips) {
  const std::vector<uint8_t> script = {
      0x00,                                // all keys up
      0x02, 0x09,                          // loop x10
      0x03, 0xCD, 0x00,                    // Play/Pause
      0x6F, 0x6F, 0xEF, 0x6F,              // F20 by parameter
      0x70, 0xF0,                          // L-Control
      0x78, 0x01, 0xE8, 0x03, 0xF8,        // L-Button, 1000 ms, released
      0x7E, 0xFE, 0x7D, 0xFD, 0x7F, 0x81,  // wheel, both buttons, NOP, pause
      0x80, 0xFB, 0xFF, 0x07, 0x00,        // motion (-5, 7)
      0x82, 0x03, 0x00,                    // loop end -> offset 3
      0x83, 0x00, 0x64, 0x00, 0xFF, 0xFF,  // absolute move (100, -1)
      0x83, 0x01, 0x83, 0x00, 0x00, 0x00,  // IF locks -> 0
      0x83, 0x03, 0x13, 0x07, 0x01, 0x00,  // IF B > 7 -> 1
      0x83, 0x04, 0x18, 0x07,              // SET C = A +7
      0x83, 0x05, 0x03, 0x00,              // CALL 3
      0x83, 0x06,                          // Return
      0x83, 0x87, 0x00, 0x00, 0x00, 0x00,  // preset "Open Windows Explorer"
      0x83, 0x80,                          // preset "Page UP"
      0xFF,                                // script stop
  };
  MacroBlock block = NewMacroBlock(u"All");
  std::copy(script.begin(), script.end(), block.script);
  block.SetScriptLength(static_cast<uint16_t>(script.size()));
  MacroList list;
  ReadScript(block, list);
  EXPECT_EQ(Written(list), script);
  // Used counts bytes, not lines, and equals the script size when nothing was merged or dropped.
  EXPECT_EQ(list.Used(), static_cast<int>(script.size()));
  EXPECT_TRUE(list.IsConsistent());
  ASSERT_EQ(list.Count(), 26);
  EXPECT_EQ(list.Lines()[7].text, u"L-Button");
  EXPECT_EQ(list.DelayText(7), u"1000ms");
  EXPECT_EQ(list.Lines()[16].text, u"<Loop> End");
  EXPECT_EQ(list.Lines()[18].text, u"IF (('NumLock' lock) AND ('CapsLock' lock))  GOTO 1");
  EXPECT_EQ(list.Lines()[19].text, u"IF (B > 7)  GOTO 2");
  EXPECT_EQ(list.Lines()[20].text, u"SET C = A +7");
  EXPECT_EQ(list.Lines()[21].text, u"CALL 3");
  EXPECT_EQ(list.Lines()[23].text, u"Open Windows Explorer");
  EXPECT_EQ(list.Lines()[24].text, u"Page UP");
  EXPECT_EQ(list.Lines()[25].text, u"Script Stop");
}

TEST(MacroScript, FullBudgetFillsTheBlockToItsLastByte) {
  MacroList list;
  // Each loop end takes 3 bytes, so 70 of them use 210 bytes, the whole budget.
  for (int i = 0; i < 70; ++i) ASSERT_GE(list.AppendLine(0x82, 0), 0);
  ASSERT_EQ(list.Used(), 210);
  MacroBlock block;
  // Prefilling with 0xEE shows which bytes WriteScript touches.
  std::memset(block.Bytes().data(), 0xEE, MacroBlock::kSize);
  EXPECT_EQ(WriteScript(list, block), 210);
  EXPECT_EQ(block.ScriptLength(), 210);
  // The last record occupies block bytes 253..255, so the script ends on the block's final byte,
  // which holds that record's zero operand high byte.
  EXPECT_EQ(block.At(255), 0x00);
  EXPECT_EQ(block.At(253), 0x82);
  EXPECT_EQ(block.runMode, 0xEE);  // the header is not WriteScript's
}

TEST(MacroScript, OverBudgetLinesAreDroppedWhileReading) {
  MacroList list;
  // With a capacity of 5 bytes, A takes 1 byte and the 5-byte motion would reach 6, so it is
  // dropped. B, C, D and E then fill the budget to 5, and the last key no longer fits.
  list.SetCapacity(5);
  ReadScript(BlockWithScript({0x04, 0x80, 1, 0, 2, 0, 0x05, 0x06, 0x07, 0x08, 0x09}), list);
  EXPECT_EQ(list.Used(), 5);
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"A", u"B", u"C", u"D", u"E"}));
}

TEST(MacroScript, OversizedLengthReadsOnlyTheBlock) {
  // Script length 0xFFFF, last byte a loop start whose operand lies past the block.
  MacroBlock block;
  // With length 0xFFFF, the reader is bounded by the block: 209 one-byte lines fit, and the
  // two-byte loop start at index 209 does not.
  std::memset(block.script, 0x04, sizeof block.script);
  block.script[209] = 0x02;
  block.SetScriptLength(0xFFFF);
  MacroList list;
  ReadScript(block, list);
  EXPECT_EQ(list.Count(), 209);  // the loop start no longer fits the budget
  EXPECT_EQ(list.Used(), 209);

  // Operands after the script end come from the block bytes that follow it.
  MacroBlock tail = BlockWithScript({0x04, 0x03, 0xE9, 0x00}, 2);
  ReadScript(tail, list);
  // Reading again into the same list replaces its lines rather than appending, so the count is 2,
  // not 211.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Lines()[1].text, u"Volume Up");
}

}  // namespace
}  // namespace pelmo
