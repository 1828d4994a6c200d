/*
 * Checks the text InstructionText gives for each record code and operand layout, the byte sizes
 * InstructionSize reports, and the helpers that spell lock conditions, variable comparisons, SET
 * operations and the delay column. Operands are passed as five bytes after the code, with 16-bit
 * values little-endian. A jump target is a line index shown one-based, with -1 meaning unresolved.
 * One test switches the keyboard layout, which changes key names, and restores it afterwards.
 */
#include "macros/macro_text.h"

#include <gtest/gtest.h>

#include "buttons/vocabulary.h"

namespace pelmo {
namespace {

// Takes at most five bytes and zero-pads the rest, so a case lists only the operands it uses.
std::array<uint8_t, 5> Ops(std::initializer_list<int> bytes) {
  std::array<uint8_t, 5> ops{};
  size_t i = 0;
  for (int b : bytes) ops[i++] = static_cast<uint8_t>(b);
  return ops;
}

struct TextCase {
  uint8_t code;
  std::array<uint8_t, 5> operands;
  // The line index the jump resolved to, or -1 for none. It is shown plus one, so 1 prints as 2.
  int target;
  const char16_t* text;
};

TEST(MacroText, InstructionTexts) {
  // Worked values: loop count 2 prints 3 and 0xFF prints 256. Consumer code 0x7B has no name and
  // prints as Code=123. Motion bytes FB FF 07 00 are -5 and 7. An IF with no condition bits prints
  // empty parentheses, and an unknown SET operation (63) leaves just "SET ".
  const TextCase cases[] = {
      {0x00, Ops({}), -1, u"<All-Keys-Up>"},
      {0x02, Ops({2}), -1, u"<Loop>: 3 Times"},
      {0x02, Ops({0xFF}), -1, u"<Loop>: 256 Times"},
      {0x03, Ops({0xE9, 0x00}), -1, u"Volume Up"},
      {0x03, Ops({0x23, 0x02}), -1, u"Web Browser"},
      {0x03, Ops({0x7B, 0x00}), -1, u"Code=123"},
      {0x04, Ops({}), -1, u"A"},
      {0x84, Ops({}), -1, u"A"},
      {0x27, Ops({}), -1, u"0"},
      {0x6E, Ops({}), -1, u"F19"},
      {0x6F, Ops({0x6F}), -1, u"F20"},
      {0x6F, Ops({0xE1}), -1, u"L-Shift"},
      {0xEF, Ops({0xE6}), -1, u"R-Alt"},
      {0x6F, Ops({0x8B}), -1, u"No Switch JP-IME"},
      {0x70, Ops({}), -1, u"L-Control"},
      {0x73, Ops({}), -1, u"L-Win"},
      {0xF6, Ops({}), -1, u"R-Alt"},
      {0x77, Ops({}), -1, u"R-Win"},
      {0x78, Ops({}), -1, u"L-Button"},
      {0xF9, Ops({}), -1, u"R-Button"},
      {0x7A, Ops({}), -1, u"M-Button"},
      {0x7B, Ops({}), -1, u"XButton 1"},
      {0xFC, Ops({}), -1, u"XButton 5"},
      {0x7D, Ops({}), -1, u"L-R Buttons"},
      {0xFD, Ops({}), -1, u"L-R Buttons"},
      {0x7E, Ops({}), -1, u"Wheel Scroll"},
      {0xFE, Ops({}), -1, u"Wheel Scroll"},
      {0x7F, Ops({}), -1, u"NOP"},
      {0x80, Ops({0xFB, 0xFF, 0x07, 0x00}), -1, u"(-5, 7)"},
      {0x80, Ops({0x00, 0x80, 0xFF, 0x7F}), -1, u"(-32768, 32767)"},
      {0x81, Ops({}), -1, u"<Pause>"},
      {0x82, Ops({2, 0}), 1, u"<Loop> End"},
      {0xFF, Ops({}), -1, u"Script Stop"},
      {0x83, Ops({0x00, 100, 0, 0xFF, 0xFF}), -1, u"Absoluted Move: (100, -1)"},
      {0x83, Ops({0x01, 0x83, 0x00, 0, 0}), 1, u"IF (('NumLock' lock) AND ('CapsLock' lock))  GOTO 2"},
      {0x83, Ops({0x01, 0x00, 0x00, 0, 0}), 1, u"IF ()  GOTO 2"},
      {0x83, Ops({0x02, 9, 0}), -1, u"GOTO ??"},
      {0x83, Ops({0x02, 0, 0}), 0, u"GOTO 1"},
      {0x83, Ops({0x03, 19, 7, 0, 0}), 4, u"IF (B > 7)  GOTO 5"},
      {0x83, Ops({0x03, 36, 7, 0, 0}), 2, u"IF ()  GOTO 3"},
      {0x83, Ops({0x04, 24, 7}), -1, u"SET C = A +7"},
      {0x83, Ops({0x04, 13, 5}), -1, u"SET A = B + 5"},
      {0x83, Ops({0x04, 63, 5}), -1, u"SET "},
      {0x83, Ops({0x05, 0, 0}), 0, u"CALL 1"},
      {0x83, Ops({0x06}), -1, u"Return"},
      {0x83, Ops({0x80}), -1, u"Page UP"},
      {0x83, Ops({0x87}), -1, u"Open Windows Explorer"},
      {0x83, Ops({0x94}), -1, u"Alt-Tab"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(InstructionText(c.code, c.operands, c.target), c.text)
        << "code " << int(c.code) << " selector " << int(c.operands[0]);
  }
}

TEST(MacroText, RightAltIsAltGrInAltGrLayouts) {
  // SelectLayout changes state that InstructionText reads without any layout argument, so the test
  // ends by selecting 0x0409 again to leave that state as other tests expect.
  SelectLayout(0x0407);  // German
  // Both 0x76 and its release form 0xF6 change name.
  EXPECT_EQ(InstructionText(0x76, Ops({}), -1), u"AltGr");
  EXPECT_EQ(InstructionText(0xF6, Ops({}), -1), u"AltGr");
  SelectLayout(0x0406);  // Danish
  EXPECT_EQ(InstructionText(0x76, Ops({}), -1), u"R-Alt");
  SelectLayout(0x0409);
}

TEST(MacroText, Sizes) {
  struct SizeCase { uint8_t code; uint8_t selector; int size; };
  // Size counts the code byte and, for 0x83, the selector too, so 0x83 0x06 is 2 bytes. Zero marks
  // the delay 0x01 and 0x83 selectors with no known size, such as 7, 0x10 or 0x95.
  const SizeCase cases[] = {
      {0x00, 0, 1}, {0x01, 0, 0}, {0x02, 0, 2}, {0x03, 0, 3}, {0x04, 0, 1}, {0x66, 0, 1},
      {0x6F, 0, 2}, {0xEF, 0, 2}, {0x77, 0, 1}, {0x80, 0, 5}, {0x81, 0, 1}, {0x82, 0, 3},
      {0xFF, 0, 1}, {0x83, 0, 6}, {0x83, 1, 6}, {0x83, 2, 4}, {0x83, 3, 6}, {0x83, 4, 4},
      {0x83, 5, 4}, {0x83, 6, 2}, {0x83, 7, 0}, {0x83, 0x10, 0}, {0x83, 0x7F, 0},
      {0x83, 0x80, 2}, {0x83, 0x82, 4}, {0x83, 0x87, 6}, {0x83, 0x8C, 3}, {0x83, 0x94, 4},
      {0x83, 0x95, 0}, {0x83, 0xFF, 0},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(InstructionSize(c.code, c.selector), c.size)
        << int(c.code) << " " << int(c.selector);
  }
}

TEST(MacroText, LockConditions) {
  struct Case { uint16_t condition; const char16_t* text; };
  // Bits 0..2 are the locks, bit 8 L-BUTTON and bits 9..15 the further buttons. Bit 6 turns lock
  // into unlock and press into release, and bit 7 joins terms with AND instead of OR. 0x01C4
  // traces as ScrollLock (bit 2), unlock (bit 6), AND (bit 7) and L-BUTTON (bit 8). The text opens
  // the outer parenthesis but never closes it.
  const Case cases[] = {
      {0x0000, u"("},
      {0x0001, u"(('NumLock' lock)"},
      {0x0041, u"(('NumLock' unlock)"},
      {0x0007, u"(('NumLock' lock) OR ('CapsLock' lock) OR ('ScrollLock' lock)"},
      {0x0038, u"("},  // bits 3..5 are not shown
      {0x0100, u"((L-BUTTON press)"},
      {0x01C4, u"(('ScrollLock' unlock) AND (L-BUTTON release)"},
      {0xFE00, u"((R-BUTTON press) OR (M-BUTTON press) OR (IE BACK press) OR "
               u"(IE FORWARD press) OR (Button-6 press) OR (Button-7 press) OR (Button-8 press)"},
  };
  for (const Case& c : cases) EXPECT_EQ(LockConditionText(c.condition), c.text) << c.condition;
}

TEST(MacroText, EveryVariableComparison) {
  // Rows: operator; columns A-B, A-C, A-n, B-C, B-n, C-n.
  struct Row { const char16_t* op; int codes[6]; };
  // Codes 0..5 are ==. Then >, >=, < and <= take 6..17 for the A pairs before 18..29 for the B and
  // C pairs, and 30..35 are !=. The second argument is the constant n, printed in decimal.
  const Row rows[] = {
      {u"==", {0, 1, 2, 3, 4, 5}},     {u">", {6, 7, 8, 18, 19, 26}},
      {u">=", {9, 10, 11, 20, 21, 27}}, {u"<", {12, 13, 14, 22, 23, 28}},
      {u"<=", {15, 16, 17, 24, 25, 29}}, {u"!=", {30, 31, 32, 33, 34, 35}},
  };
  const char16_t* left[6] = {u"A", u"A", u"A", u"B", u"B", u"C"};
  const char16_t* right[6] = {u"B", u"C", u"255", u"C", u"255", u"255"};
  for (const Row& r : rows) {
    for (int k = 0; k < 6; ++k) {
      const std::u16string expected = std::u16string(left[k]) + u" " + r.op + u" " + right[k];
      EXPECT_EQ(VariableComparisonText(static_cast<uint8_t>(r.codes[k]), 255), expected)
          << r.codes[k];
    }
  }
  // Codes outside the table, such as 36 and 255, give empty text.
  EXPECT_EQ(VariableComparisonText(36, 1), u"");
  EXPECT_EQ(VariableComparisonText(255, 1), u"");
}

TEST(MacroText, EverySetOperation) {
  // Rows: form with X standing for the assigned variable; codes for X = A, B, C.
  struct Row { const char16_t* form; int codes[3]; };
  // -1 marks forms that have no code for C; C = A + n and C = B + n are codes 24 and 25, which
  // print without a blank before the constant and are checked below.
  const Row rows[] = {
      {u"X = 9", {0, 1, 2}},
      {u"X = A + B", {9, 15, 21}},   {u"X = A + C", {10, 16, 22}},  {u"X = B + C", {11, 17, 23}},
      {u"X = A + 9", {12, 18, -1}},  {u"X = B + 9", {13, 19, -1}},  {u"X = C + 9", {14, 20, 26}},
      {u"X = 9 - A", {27, 39, 51}},  {u"X = 9 - B", {28, 40, 52}},  {u"X = 9 - C", {29, 41, 53}},
      {u"X = A - 9", {30, 42, 54}},  {u"X = B - 9", {31, 43, 55}},  {u"X = C - 9", {32, 44, 56}},
      {u"X = A - B", {33, 45, 57}},  {u"X = B - A", {34, 46, 58}},  {u"X = A - C", {35, 47, 59}},
      {u"X = C - A", {36, 48, 60}},  {u"X = B - C", {37, 49, 61}},  {u"X = C - B", {38, 50, 62}},
  };
  const char16_t vars[3] = {u'A', u'B', u'C'};
  for (const Row& r : rows) {
    for (int k = 0; k < 3; ++k) {
      if (r.codes[k] < 0) continue;
      std::u16string expected = r.form;
      // Replaces X with the assigned variable; for example, row "A - B" with code 45 expects "B =
      // A - B".
      expected[0] = vars[k];
      EXPECT_EQ(SetOperationText(static_cast<uint8_t>(r.codes[k]), 9), expected) << r.codes[k];
    }
  }
  // The second-variable forms and the two forms stored without a blank.
  EXPECT_EQ(SetOperationText(3, 9), u"A = B");
  EXPECT_EQ(SetOperationText(4, 9), u"A = C");
  EXPECT_EQ(SetOperationText(5, 9), u"B = A");
  EXPECT_EQ(SetOperationText(6, 9), u"B = C");
  EXPECT_EQ(SetOperationText(7, 9), u"C = A");
  EXPECT_EQ(SetOperationText(8, 9), u"C = B");
  EXPECT_EQ(SetOperationText(24, 7), u"C = A +7");
  EXPECT_EQ(SetOperationText(25, 0), u"C = B +0");
  EXPECT_EQ(SetOperationText(63, 7), u"");
}

TEST(MacroText, DelayColumn) {
  struct Case { uint32_t units; const char16_t* text; };
  // Units are one more than milliseconds, so 251 shows 250ms. Up to 1000 ms the text is whole
  // milliseconds; above that, it is seconds with one decimal, rounded half up on the millisecond
  // value. So 1451 is 1450 ms, shown as 1.5sec, while 1550 is 1549 ms, also 1.5sec.
  const Case cases[] = {
      {1, u"0ms"},        {251, u"250ms"},     {1001, u"1000ms"},   {1002, u"1.0sec"},
      {1450, u"1.4sec"},  {1451, u"1.5sec"},   {1550, u"1.5sec"},   {1551, u"1.6sec"},
      {1950, u"1.9sec"},  {1951, u"2.0sec"},   {2050, u"2.0sec"},   {65536, u"65.5sec"},
  };
  for (const Case& c : cases) EXPECT_EQ(DelayColumnText(c.units), c.text) << c.units;
  // The two extra arguments replace the seconds and millisecond suffixes.
  EXPECT_EQ(DelayColumnText(1451, u"s", u"ms"), u"1.5s");
}

}  // namespace
}  // namespace pelmo
