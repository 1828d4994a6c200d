/*
 * Builds the text each instruction-list line shows, plus its delay column. InstructionText first
 * looks the code up in the fixed-name table, then dispatches on the opcode. Extended instructions
 * go to ExtendedText, which puts together IF, SET and jump texts from the comparison, set and
 * condition tables. Mouse releases drop the release bit and reuse the press text. InstructionSize
 * gives each record's byte length; presets take theirs from the command table.
 */
#include "macros/macro_text.h"

#include "buttons/vocabulary.h"
#include "platform/text.h"

namespace pelmo {

namespace {

// One consumer-control usage and its display name; ConsumerControlName searches these one by one.
struct ConsumerName {
  uint16_t usage;
  const char16_t* text;
};
constexpr ConsumerName kConsumerNames[] = {
    {0xB5, u"Next Track"}, {0xB6, u"Prev Track"},   {0xB7, u"Stop"},
    {0xCD, u"Play/Pause"}, {0xE2, u"Mute"},         {0xE9, u"Volume Up"},
    {0xEA, u"Volume Down"}, {0x183, u"Media Player"}, {0x18A, u"E-Mail"},
    {0x192, u"Calculator"}, {0x194, u"My Computer"}, {0x223, u"Web Browser"},
};

// Tests of an IF on locks and buttons, in the order they are shown.
struct ConditionTest {
  // Bit index in the 16-bit condition word that selects this test.
  int bit;
  const char16_t* name;
  bool isLock;  // " lock"/" unlock" rather than " press"/" release"
};
constexpr ConditionTest kConditionTests[] = {
    {0, u"'NumLock'", true},     {1, u"'CapsLock'", true},  {2, u"'ScrollLock'", true},
    {8, u"L-BUTTON", false},     {9, u"R-BUTTON", false},   {10, u"M-BUTTON", false},
    {11, u"IE BACK", false},     {12, u"IE FORWARD", false}, {13, u"Button-6", false},
    {14, u"Button-7", false},    {15, u"Button-8", false},
};
// A single bit flips every test at once, so one condition cannot mix a press test with a release
// test.
constexpr uint16_t kConditionNegate = 1u << 6;  // released / unlocked, for every test
// When clear, the tests are joined with OR.
constexpr uint16_t kConditionAll = 1u << 7;     // AND rather than OR

// Comparison codes of IF on variables. A text ending in a blank takes the
// constant after it.
constexpr const char16_t* kComparisonTexts[] = {
    u"A == B", u"A == C", u"A == ", u"B == C", u"B == ", u"C == ",  // 0..5
    u"A > B",  u"A > C",  u"A > ",                                  // 6..8
    u"A >= B", u"A >= C", u"A >= ",                                 // 9..11
    u"A < B",  u"A < C",  u"A < ",                                  // 12..14
    u"A <= B", u"A <= C", u"A <= ",                                 // 15..17
    u"B > C",  u"B > ",   u"B >= C", u"B >= ", u"B < C", u"B < ",   // 18..23
    u"B <= C", u"B <= ",                                            // 24, 25
    u"C > ",   u"C >= ",  u"C < ",   u"C <= ",                      // 26..29
    u"A != B", u"A != C", u"A != ", u"B != C", u"B != ", u"C != ",  // 30..35
};

// SET operations: prefix, the constant when used, suffix.
struct SetForm {
  // Text before the constant, or the whole text when no constant is used.
  const char16_t* prefix;
  // When true, the decimal constant is placed between prefix and suffix.
  bool constant;
  const char16_t* suffix;
};
// Indexed by the operation code: operation 27 with constant 5 gives "A = 5 - A", and operation 13
// with 5 gives "A = B + 5".
constexpr SetForm kSetForms[] = {
    {u"A = ", true, u""},       {u"B = ", true, u""},       {u"C = ", true, u""},        // 0..2
    {u"A = B", false, u""},     {u"A = C", false, u""},     {u"B = A", false, u""},      // 3..5
    {u"B = C", false, u""},     {u"C = A", false, u""},     {u"C = B", false, u""},      // 6..8
    {u"A = A + B", false, u""}, {u"A = A + C", false, u""}, {u"A = B + C", false, u""},  // 9..11
    {u"A = A + ", true, u""},   {u"A = B + ", true, u""},   {u"A = C + ", true, u""},    // 12..14
    {u"B = A + B", false, u""}, {u"B = A + C", false, u""}, {u"B = B + C", false, u""},  // 15..17
    {u"B = A + ", true, u""},   {u"B = B + ", true, u""},   {u"B = C + ", true, u""},    // 18..20
    {u"C = A + B", false, u""}, {u"C = A + C", false, u""}, {u"C = B + C", false, u""},  // 21..23
    // 24 and 25 are stored without the blank before the constant.
    {u"C = A +", true, u""},    {u"C = B +", true, u""},    {u"C = C + ", true, u""},    // 24..26
    {u"A = ", true, u" - A"},   {u"A = ", true, u" - B"},   {u"A = ", true, u" - C"},    // 27..29
    {u"A = A - ", true, u""},   {u"A = B - ", true, u""},   {u"A = C - ", true, u""},    // 30..32
    {u"A = A - B", false, u""}, {u"A = B - A", false, u""}, {u"A = A - C", false, u""},  // 33..35
    {u"A = C - A", false, u""}, {u"A = B - C", false, u""}, {u"A = C - B", false, u""},  // 36..38
    {u"B = ", true, u" - A"},   {u"B = ", true, u" - B"},   {u"B = ", true, u" - C"},    // 39..41
    {u"B = A - ", true, u""},   {u"B = B - ", true, u""},   {u"B = C - ", true, u""},    // 42..44
    {u"B = A - B", false, u""}, {u"B = B - A", false, u""}, {u"B = A - C", false, u""},  // 45..47
    {u"B = C - A", false, u""}, {u"B = B - C", false, u""}, {u"B = C - B", false, u""},  // 48..50
    {u"C = ", true, u" - A"},   {u"C = ", true, u" - B"},   {u"C = ", true, u" - C"},    // 51..53
    {u"C = A - ", true, u""},   {u"C = B - ", true, u""},   {u"C = C - ", true, u""},    // 54..56
    {u"C = A - B", false, u""}, {u"C = B - A", false, u""}, {u"C = A - C", false, u""},  // 57..59
    {u"C = C - A", false, u""}, {u"C = B - C", false, u""}, {u"C = C - B", false, u""},  // 60..62
};

// Names of the one-byte non-key instructions 0x78..0x7F and 0x00, 0x81, 0xFF.
struct FixedName {
  uint8_t code;
  const char16_t* text;
};
// Searched before anything else in InstructionText, so these codes never reach its switch.
constexpr FixedName kFixedNames[] = {
    {0x00, u"<All-Keys-Up>"}, {0x78, u"L-Button"},    {0x79, u"R-Button"},
    {0x7A, u"M-Button"},      {0x7B, u"XButton 1"},   {0x7C, u"XButton 5"},
    {0x7D, u"L-R Buttons"},   {0x7E, u"Wheel Scroll"}, {0x7F, u"NOP"},
    {0x81, u"<Pause>"},       {0xFF, u"Script Stop"},
};

// Sizes of the extended instructions 0x83 0x00..0x06.
constexpr int kExtendedSizes[] = {6, 6, 4, 6, 4, 4, 2};

// Little-endian word from two operand bytes starting at `at`.
uint16_t Word(const std::array<uint8_t, 5>& ops, size_t at) {
  return static_cast<uint16_t>(ops[at] | (ops[at + 1] << 8));
}

// For example, 3 and -4 give "(3, -4)".
std::u16string PairText(int16_t x, int16_t y) {
  std::u16string text = u"(";
  text += DecimalText(x);
  text += u", ";
  text += DecimalText(y);
  text += u')';
  return text;
}

// Presets name rows 0..20 of the command table; the row's length is the record.
int PresetLength(uint8_t selector) {
  // Row 0 is the first preset selector. A row past the table's end returns 0.
  const size_t row = selector - kExtPresetFirst;
  if (row >= kCommandTable.size()) return 0;
  const uint32_t length = kCommandTable[row].length;
  // The length column is fixed data of 2..6; keep a record inside its line.
  return length < 2 ? 2 : length > 6 ? 6 : static_cast<int>(length);
}

// ops[0] is the selector and ops[1..4] its operands. For IF on locks, LockConditionText supplies
// the opening parenthesis and this adds the closing one. Condition 0x83 with target 4 gives "IF
// (('NumLock' lock) AND ('CapsLock' lock))  GOTO 5".
std::u16string ExtendedText(const std::array<uint8_t, 5>& ops, int target) {
  const uint8_t selector = ops[0];
  switch (selector) {
    case kExtAbsoluteMove:
      return u"Absoluted Move: " +
             PairText(static_cast<int16_t>(Word(ops, 1)), static_cast<int16_t>(Word(ops, 3)));
    case kExtIfLocks:
      return u"IF " + LockConditionText(Word(ops, 1)) + u")  GOTO " + TargetLineText(target);
    case kExtGoto:
      return u"GOTO " + TargetLineText(target);
    case kExtIfVariables:
      // ops[1] is the comparison code and ops[2] the constant.
      return u"IF (" + VariableComparisonText(ops[1], ops[2]) + u")  GOTO " +
             TargetLineText(target);
    case kExtSet:
      return u"SET " + SetOperationText(ops[1], ops[2]);
    case kExtCall:
      return u"CALL " + TargetLineText(target);
    case kExtReturn:
      return u"Return";
    default:
      if (selector >= kExtPresetFirst && selector <= kExtPresetLast) {
        // The name comes from the same command-table row that PresetLength reads.
        return kCommandTable[selector - kExtPresetFirst].name.String();
      }
      // A selector that is neither one of the seven nor a preset shows as empty text.
      return std::u16string();
  }
}

}  // namespace

std::u16string DecimalText(long long value) {
  return Ascii16(std::to_string(value));
}

// Every code not listed takes one byte: key presses, releases and the one-byte fixed instructions.
int InstructionSize(uint8_t code, uint8_t selector) {
  switch (code) {
    // A delay adds to the line before it, so it has no record size of its own.
    case kOpDelay: return 0;  // never a line of its own
    case kOpLoopStart: return 2;
    case kOpConsumer: return 3;
    case kOpKeyByParam:
    case kOpKeyByParamUp: return 2;
    case kOpMotion: return 5;
    case kOpLoopEnd: return 3;
    case kOpExtended:
      // Selectors 0..6 have fixed sizes; for example, IF on locks takes 6 bytes: code, selector
      // and two words.
      if (selector < std::size(kExtendedSizes)) return kExtendedSizes[selector];
      if (selector >= kExtPresetFirst && selector <= kExtPresetLast) return PresetLength(selector);
      // Any other selector gives 0, which marks it as not a line.
      return 0;
    default: return 1;
  }
}

std::u16string ConsumerControlName(uint16_t usage) {
  for (const ConsumerName& c : kConsumerNames) {
    if (c.usage == usage) return c.text;
  }
  // An unlisted usage such as 0x30 gives "Code=48".
  return u"Code=" + DecimalText(usage);
}

// Tests are taken in table order, and each set bit adds one parenthesized test, with the
// connective between tests. Bits 6 and 7 are flags, and other bits not in the table add nothing. A
// condition with no test bits gives just "(".
std::u16string LockConditionText(uint16_t condition) {
  const bool negate = (condition & kConditionNegate) != 0;
  const char16_t* connective = (condition & kConditionAll) ? u" AND " : u" OR ";
  std::u16string text = u"(";
  bool first = true;
  for (const ConditionTest& t : kConditionTests) {
    if (!(condition & (1u << t.bit))) continue;
    if (!first) text += connective;
    first = false;
    text += u"(";
    text += t.name;
    // Lock tests say lock or unlock; button tests say press or release. The negate bit chooses the
    // second word in both cases.
    text += t.isLock ? (negate ? u" unlock" : u" lock") : (negate ? u" release" : u" press");
    text += u")";
  }
  return text;
}

std::u16string VariableComparisonText(uint8_t comparison, uint8_t constant) {
  // Codes 36 and above give empty text rather than reading past the table.
  if (comparison >= std::size(kComparisonTexts)) return std::u16string();
  std::u16string text = kComparisonTexts[comparison];
  // Only texts that end in a blank take the constant: code 4 with 7 gives "B == 7".
  if (text.back() == u' ') text += DecimalText(constant);
  return text;
}

std::u16string SetOperationText(uint8_t operation, uint8_t constant) {
  // Codes 63 and above give empty text.
  if (operation >= std::size(kSetForms)) return std::u16string();
  const SetForm& f = kSetForms[operation];
  std::u16string text = f.prefix;
  if (f.constant) text += DecimalText(constant);
  text += f.suffix;
  return text;
}

std::u16string TargetLineText(int targetIndex) {
  return targetIndex < 0 ? std::u16string(u"??") : DecimalText(targetIndex + 1LL);
}

std::u16string InstructionText(uint8_t code, const std::array<uint8_t, 5>& operands,
                               int targetIndex) {
  // Fixed names come first, so 0x00, 0x78..0x7F, 0x81 and 0xFF return here.
  for (const FixedName& f : kFixedNames) {
    if (f.code == code) return f.text;
  }
  switch (code) {
    case kOpDelay: return std::u16string();
    // Shows the stored count byte plus one.
    case kOpLoopStart: return u"<Loop>: " + DecimalText(operands[0] + 1) + u" Times";
    case kOpConsumer: return ConsumerControlName(Word(operands, 0));
    case kOpKeyByParam:
    // Both by-parameter codes show the raw key name of their operand byte, so press and release
    // read the same.
    case kOpKeyByParamUp: return KeyCodeName(operands[0], KeyNameForm::Raw);
    case kOpMotion:
      return PairText(static_cast<int16_t>(Word(operands, 0)),
                      static_cast<int16_t>(Word(operands, 2)));
    case kOpLoopEnd: return u"<Loop> End";
    case kOpExtended: return ExtendedText(operands, targetIndex);
    default: break;
  }
  // Stripping the release bit maps 0xF8 to 0x78, and 0xFE to 0x7E. Both are in the fixed-name
  // table, so the recursive call returns "L-Button" or "Wheel Scroll" at once.
  const uint8_t press = code & 0x7F;
  if (press >= kOpLButton) {
    // Releases of the mouse buttons, both buttons and the wheel.
    return InstructionText(press, operands, targetIndex);
  }
  // Key releases pass the press code, so a press and its release get the same name.
  return KeyCodeName(press, KeyNameForm::Event);
}

std::u16string DelayColumnText(uint32_t delayUnits, std::u16string_view secondsUnit,
                               std::u16string_view millisecondsUnit) {
  // Units are milliseconds plus one, and 0 is treated like 1. The 64-bit subtraction cannot wrap.
  const uint64_t v = delayUnits == 0 ? 0 : delayUnits - 1ULL;
  std::u16string text;
  // Up to 1000 ms stays in milliseconds: 1001 units give "1000ms".
  if (v <= 1000) {
    text = DecimalText(static_cast<long long>(v));
    text += millisecondsUnit;
  } else {
    // Adding 50 rounds to the nearest tenth. 1501 units give v 1500, rounded 1550, shown as
    // "1.5sec"; 1002 units give v 1001, shown as "1.0sec".
    const uint64_t rounded = v + 50;
    text = DecimalText(static_cast<long long>(rounded / 1000));
    text += u'.';
    text += static_cast<char16_t>(u'0' + (rounded % 1000) / 100);
    text += secondsUnit;
  }
  return text;
}

}  // namespace pelmo
