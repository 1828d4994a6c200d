#include "macros/macro_list.h"

#include <gtest/gtest.h>

#include "macros/macro_block.h"
#include "macros/macro_script.h"

namespace pelmo {
namespace {

constexpr uint8_t kA = 0x04, kB = 0x05, kC = 0x06;

std::vector<std::u16string> Texts(const MacroList& list) {
  std::vector<std::u16string> texts;
  for (const MacroLine& l : list.Lines()) texts.push_back(l.text);
  return texts;
}

std::vector<uint8_t> Script(const MacroList& list) {
  MacroBlock block;
  const int n = WriteScript(list, block);
  return std::vector<uint8_t>(block.script, block.script + n);
}

TEST(MacroList, BudgetOf210Bytes) {
  MacroList list;
  for (int i = 0; i < 210; ++i) ASSERT_EQ(list.AppendLine(kA), i);
  EXPECT_EQ(list.Used(), 210);
  EXPECT_EQ(list.AppendLine(kA), MacroList::kOverBudget);
  EXPECT_EQ(list.Count(), 210);
  // A delay would need three more bytes.
  EXPECT_EQ(list.AppendLine(kOpDelay, 10), MacroList::kOverBudget);
  EXPECT_EQ(list.Lines().back().delayUnits, 1u);
  list.Select(5);
  EXPECT_EQ(list.InsertLine(MacroList::kBeforeSelected, kB), MacroList::kOverBudget);
  EXPECT_EQ(list.SetDelay(100, false), 0);
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, OperandValuesOfAnyRangeAreSplitIntoTheirBytes) {
  // Values come from edit boxes and scripts; every int splits into the
  // instruction's operand bytes without overflowing.
  MacroList list;
  ASSERT_EQ(list.AppendLine(kOpLoopStart, INT32_MIN), 0);
  EXPECT_EQ(list.Lines()[0].operands[0], 0xFF);  // (0x80000000 - 1) & 0xFF
  EXPECT_EQ(list.Lines()[0].text, u"<Loop>: 256 Times");
  ASSERT_EQ(list.AppendLine(kOpLoopStart, 256), 1);
  EXPECT_EQ(list.Lines()[1].operands[0], 0xFF);
  ASSERT_EQ(list.AppendLine(kOpLoopStart, 1), 2);
  EXPECT_EQ(list.LineBytes(2), (std::vector<uint8_t>{0x02, 0x00}));
  ASSERT_EQ(list.AppendLine(kOpMotion, INT32_MIN, INT32_MAX), 3);
  EXPECT_EQ(list.LineBytes(3), (std::vector<uint8_t>{0x80, 0x00, 0x00, 0xFF, 0xFF}));
  ASSERT_EQ(list.InsertExtended(kExtIfVariables, INT32_MIN | 0x0705, 4), 4);
  EXPECT_EQ(list.Lines()[4].text, u"IF (C == 7)  GOTO 3");  // offset 4: the third loop start
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, LargeInstructionAtTheBudgetEdge) {
  MacroList list;
  for (int i = 0; i < 205; ++i) list.AppendLine(kA);
  EXPECT_EQ(list.AppendLine(kOpMotion, 1, 1), 205);  // exactly 210
  EXPECT_EQ(list.InsertExtended(kExtReturn), MacroList::kOverBudget);
  EXPECT_EQ(list.Used(), 210);
}

TEST(MacroList, DelaysAttachToTheLineBefore) {
  MacroList list;
  EXPECT_EQ(list.AppendLine(kOpDelay, 100), MacroList::kNoLine);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Used(), 0);

  list.AppendLine(kA);
  EXPECT_EQ(list.AppendLine(kOpDelay, 100), 0);
  EXPECT_EQ(list.Lines()[0].delayUnits, 101u);
  EXPECT_EQ(list.Lines()[0].byteSize, 4u);
  EXPECT_EQ(list.Used(), 4);
  EXPECT_EQ(list.DelayText(0), u"100ms");

  // A second delay lengthens the same delay record: the line stays writable.
  EXPECT_EQ(list.AppendLine(kOpDelay, 50), 0);
  EXPECT_EQ(list.Lines()[0].delayUnits, 151u);
  EXPECT_EQ(list.Lines()[0].byteSize, 4u);
  EXPECT_EQ(list.LineBytes(0), (std::vector<uint8_t>{0x04, 0x01, 150, 0}));

  // ... up to the 65535 ms one record holds.
  EXPECT_EQ(list.AppendLine(kOpDelay, 65500), 0);
  EXPECT_EQ(list.Lines()[0].delayUnits, 65536u);
  EXPECT_EQ(list.LineBytes(0), (std::vector<uint8_t>{0x04, 0x01, 0xFF, 0xFF}));
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, SetAndAddDelay) {
  MacroList list;
  list.AppendLine(kA);
  list.AppendLine(kA | kReleaseBit);
  EXPECT_EQ(list.SetDelay(1000, false), 0);  // nothing selected
  list.Select(0);
  EXPECT_EQ(list.SetDelay(5, true), 0);  // no line before the first
  EXPECT_EQ(list.AddDelay(5), 0);

  EXPECT_EQ(list.SetDelay(1000, false), 1);
  EXPECT_EQ(list.Lines()[0].byteSize, 4u);
  EXPECT_EQ(list.DelayText(0), u"1000ms");
  EXPECT_EQ(list.SetDelay(1001, false), 1);
  EXPECT_EQ(list.DelayText(0), u"1.0sec");
  EXPECT_EQ(list.SetDelay(1950, false), 1);
  EXPECT_EQ(list.DelayText(0), u"2.0sec");
  EXPECT_EQ(list.SetDelay(1949, false), 1);
  EXPECT_EQ(list.DelayText(0), u"1.9sec");

  list.Select(1);
  EXPECT_EQ(list.SetDelay(0, true), 1);  // removes the delay of line 0
  EXPECT_EQ(list.Lines()[0].byteSize, 1u);
  EXPECT_EQ(list.AddDelay(20), 1);
  EXPECT_EQ(list.AddDelay(30), 1);
  EXPECT_EQ(list.Lines()[0].delayUnits, 51u);
  EXPECT_EQ(list.Used(), 5);
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, InsertBeforeAndAfterTheSelection) {
  MacroList list;
  for (uint8_t c : {kA, kB, kC}) list.AppendLine(c);
  EXPECT_EQ(list.InsertLine(MacroList::kBeforeSelected, kC), 0);  // no selection
  list.Select(1);
  list.SetRowSelected(2, true);
  EXPECT_EQ(list.InsertLine(MacroList::kAfterSelected, kC), 0);  // two rows
  list.Select(1);

  EXPECT_EQ(list.InsertLine(MacroList::kBeforeSelected, 0x1E), 2);  // "1" before B
  EXPECT_EQ(list.SelectedLine(), 2);  // the anchor keeps its selection
  EXPECT_TRUE(list.IsRowSelected(2));
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"A", u"1", u"B", u"C"}));

  EXPECT_EQ(list.InsertLine(MacroList::kAfterSelected, 0x1F), 4);  // "2" after B
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"A", u"1", u"B", u"2", u"C"}));

  list.Select(4);  // after the last line: an append, with its result
  EXPECT_EQ(list.InsertLine(MacroList::kAfterSelected, 0x20), 5);
  EXPECT_EQ(list.Lines()[5].text, u"3");

  EXPECT_EQ(list.InsertLine(0, kOpDelay, 10), 0);  // nothing before line 0
  EXPECT_EQ(list.InsertLine(2, kOpDelay, 10), 2);
  EXPECT_EQ(list.Lines()[1].delayUnits, 11u);
  EXPECT_EQ(list.InsertLine(7, kA), 0);
  EXPECT_EQ(list.InsertLine(-3, kA), 0);
  EXPECT_EQ(list.InsertLine(6, kA), 7);
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, DeleteTakesThePartnerEvent) {
  struct Case {
    std::vector<uint8_t> codes;
    int selected;
    std::vector<uint8_t> remaining;
  };
  const uint8_t kAUp = kA | kReleaseBit, kBUp = kB | kReleaseBit;
  const Case cases[] = {
      // A press takes the nearest later release of the same key.
      {{kA, kB, kAUp, kBUp, kAUp}, 0, {kB, kBUp, kAUp}},
      // A release takes the nearest earlier press.
      {{kA, kA, kB, kAUp}, 3, {kA, kB}},
      // No partner: only the line.
      {{kA, kB}, 0, {kB}},
      // The wheel and both buttons stand alone.
      {{kOpWheelDown, kOpWheelUp}, 0, {kOpWheelUp}},
      {{kOpLRButtons, kOpLRButtons | kReleaseBit}, 0, {kOpLRButtons | kReleaseBit}},
      // Mouse buttons and modifiers pair like keys.
      {{0x78, 0x70, 0xF8, 0xF0}, 1, {0x78, 0xF8}},
      {{0x78, 0x7C, 0xFC, 0xF8}, 3, {0x7C, 0xFC}},
  };
  for (const Case& c : cases) {
    MacroList list;
    for (uint8_t code : c.codes) list.AppendLine(code);
    list.Select(c.selected);
    list.DeleteSelected();
    std::vector<uint8_t> codes;
    for (const MacroLine& l : list.Lines()) codes.push_back(l.code);
    EXPECT_EQ(codes, c.remaining) << "selected " << c.selected;
    EXPECT_TRUE(list.IsConsistent());
  }
}

TEST(MacroList, DeleteMatchesTheKeyOfAParameterEvent) {
  MacroList list;
  list.AppendLine(kOpKeyByParam, 0x8B);
  list.AppendLine(kOpKeyByParam, 0x90);
  list.AppendLine(kOpKeyByParamUp, 0x90);
  list.AppendLine(kOpKeyByParamUp, 0x8B);
  list.Select(0);
  list.DeleteSelected();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Lines()[0].operands[0], 0x90);
  EXPECT_EQ(list.Lines()[1].operands[0], 0x90);
  EXPECT_EQ(list.Used(), 4);
}

TEST(MacroList, DeleteSeveralRowsAndSelectWhatMovesUp) {
  MacroList list;
  for (int c : {kA, kB, kC, uint8_t{0x07}, uint8_t{0x08}}) list.AppendLine(static_cast<uint8_t>(c));
  list.Select(1);
  list.SetRowSelected(3, true);
  list.DeleteSelected();
  EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"A", u"C", u"E"}));
  EXPECT_EQ(list.SelectedLine(), 1);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});

  list.Select(2);
  list.DeleteSelected();  // nothing stands at index 2 any more
  EXPECT_EQ(list.SelectedLine(), -1);
  EXPECT_EQ(list.SelectedRowCount(), 0);
}

// A script with a GOTO at line 1 pointing to line 4 ("C").
//   0: A (1)  1: GOTO (4)  2: B (1)  3: B up (1)  4: C (1)
MacroList& GotoFixture(MacroList& list) {
  list.AppendLine(kA);
  list.InsertExtended(kExtGoto, 7);
  list.AppendLine(kB);
  list.AppendLine(kB | kReleaseBit);
  list.AppendLine(kC);
  return list;
}

TEST(MacroList, ForwardGotoIsOpenUntilItsLineExists) {
  MacroList list;
  list.AppendLine(kA);
  list.InsertExtended(kExtGoto, 7);
  EXPECT_EQ(list.Lines()[1].text, u"GOTO ??");
  ASSERT_EQ(list.Links().size(), 1u);
  EXPECT_EQ(list.Links()[0].target, -1);
  list.AppendLine(kB);
  list.AppendLine(kB | kReleaseBit);
  list.AppendLine(kC);
  EXPECT_EQ(list.Lines()[1].text, u"GOTO 5");
  EXPECT_EQ(list.Links()[0].target, 4);
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, DeletingTheGotoTargetJumpsToTheFirstLine) {
  MacroList list;
  GotoFixture(list);
  ASSERT_EQ(list.Lines()[1].text, u"GOTO 5");
  list.Select(4);
  list.DeleteSelected();
  EXPECT_EQ(list.Lines()[1].text, u"GOTO 1");
  EXPECT_EQ(list.Links()[0].offset, 0);
  EXPECT_EQ(Script(list), (std::vector<uint8_t>{0x04, 0x83, 0x02, 0x00, 0x00, 0x05, 0x85}));
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, DeletingLinesBeforeTheTargetKeepsTheJumpOnIt) {
  MacroList list;
  GotoFixture(list);
  list.Select(2);
  list.DeleteSelected();  // B and its release
  EXPECT_EQ(list.Lines()[1].text, u"GOTO 3");
  EXPECT_EQ(Script(list), (std::vector<uint8_t>{0x04, 0x83, 0x02, 0x05, 0x00, 0x06}));
  // Deleting the jumping line drops its link.
  list.Select(1);
  list.DeleteSelected();
  EXPECT_TRUE(list.Links().empty());
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, MovingTheTargetCarriesTheJump) {
  MacroList list;
  GotoFixture(list);
  list.Select(4);
  list.MoveUp();  // C above B up
  EXPECT_EQ(list.SelectedLine(), 3);
  EXPECT_EQ(list.Lines()[1].text, u"GOTO 4");
  EXPECT_EQ(list.Links()[0].offset, 6);
  EXPECT_EQ(Script(list),
            (std::vector<uint8_t>{0x04, 0x83, 0x02, 0x06, 0x00, 0x05, 0x06, 0x85}));

  list.MoveDown();  // and back below its neighbour
  EXPECT_EQ(list.SelectedLine(), 4);
  EXPECT_EQ(list.Lines()[1].text, u"GOTO 5");
  EXPECT_EQ(list.Links()[0].offset, 7);

  // Moving the jumping line itself: the link goes with it.
  list.Select(1);
  list.MoveUp();
  EXPECT_EQ(list.Lines()[0].text, u"GOTO 5");
  EXPECT_EQ(list.Links()[0].source, 0);
  EXPECT_EQ(list.Links()[0].offset, 7);
  list.MoveUp();  // the first line cannot move up
  EXPECT_EQ(list.Lines()[0].code, kOpExtended);
  list.Select(4);
  list.MoveDown();  // nor the last one down
  EXPECT_EQ(list.Lines()[4].code, kC);
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, InsertingAndDelayingBeforeTheTargetShiftsItsOffset) {
  MacroList list;
  GotoFixture(list);
  list.Select(2);
  EXPECT_EQ(list.InsertLine(MacroList::kBeforeSelected, kOpMotion, 3, 4), 3);
  EXPECT_EQ(list.Lines()[1].text, u"GOTO 6");
  EXPECT_EQ(list.Links()[0].offset, 12);
  list.Select(3);
  EXPECT_EQ(list.SetDelay(20, false), 1);
  EXPECT_EQ(list.Links()[0].offset, 15);
  EXPECT_EQ(list.Lines()[1].operands[1], 15);
  // A delay on the target line itself does not move its start.
  list.Select(5);
  EXPECT_EQ(list.SetDelay(20, false), 1);
  EXPECT_EQ(list.Links()[0].offset, 15);
  // Inserting at the very start moves the jumping line and its target.
  EXPECT_EQ(list.InsertLine(0, kOpPause), 1);
  EXPECT_EQ(list.Links()[0].source, 2);
  EXPECT_EQ(list.Lines()[2].text, u"GOTO 7");
  EXPECT_TRUE(list.IsConsistent());
}

TEST(MacroList, LinksBeyondTheirLimitsAreNotFollowed) {
  MacroList list;
  // As many GOTOs as the budget holds are all linked.
  while (list.InsertExtended(kExtGoto, 0) >= 0) {
  }
  EXPECT_EQ(list.Count(), 52);
  EXPECT_EQ(list.Links().size(), 52u);
  EXPECT_TRUE(list.IsConsistent());

  MacroList far;
  far.InsertExtended(kExtGoto, 300);  // beyond any script
  EXPECT_EQ(far.Lines()[0].text, u"GOTO ??");
  EXPECT_TRUE(far.Links().empty());
  EXPECT_EQ(far.LineBytes(0), (std::vector<uint8_t>{0x83, 0x02, 0x2C, 0x01}));
}

class CountingObserver : public MacroListObserver {
 public:
  void OnMacroListChanged() override { ++changes; }
  void OnMacroLineSelected(int index) override { shown.push_back(index); }
  int changes = 0;
  std::vector<int> shown;
};

TEST(MacroList, ObserverHearsChangesAndSelections) {
  MacroList list;
  CountingObserver observer;
  list.SetObserver(&observer);
  list.AppendLine(kA);
  list.AppendLine(kB);
  EXPECT_GE(observer.changes, 2);
  list.Select(1);
  list.MoveUp();
  EXPECT_EQ(observer.shown, (std::vector<int>{1, 0}));
  list.SetObserver(nullptr);
}

TEST(MacroList, ClearLinesEmptiesEverything) {
  MacroList list;
  GotoFixture(list);
  list.Select(2);
  list.ClearLines();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Used(), 0);
  EXPECT_TRUE(list.Links().empty());
  EXPECT_EQ(list.SelectedLine(), -1);
  EXPECT_EQ(list.AppendLine(kA), 0);
}

}  // namespace
}  // namespace pelmo
