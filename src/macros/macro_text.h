// What the macro editor's instruction list shows: the text of every
// instruction and the delay column. Pure functions; key names and command
// names come from the vocabulary in the current layout and language.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmo {

// Instruction codes (first script byte) that carry meaning beyond a key event.
inline constexpr uint8_t kOpAllKeysUp = 0x00;
inline constexpr uint8_t kOpDelay = 0x01;
inline constexpr uint8_t kOpLoopStart = 0x02;
inline constexpr uint8_t kOpConsumer = 0x03;
inline constexpr uint8_t kOpKeyByParam = 0x6F;
inline constexpr uint8_t kOpKeyByParamUp = 0xEF;
inline constexpr uint8_t kOpLButton = 0x78;
inline constexpr uint8_t kOpLRButtons = 0x7D;
inline constexpr uint8_t kOpWheelDown = 0x7E;  // one notch towards the user
inline constexpr uint8_t kOpNop = 0x7F;
inline constexpr uint8_t kOpMotion = 0x80;
inline constexpr uint8_t kOpPause = 0x81;
inline constexpr uint8_t kOpLoopEnd = 0x82;
inline constexpr uint8_t kOpExtended = 0x83;
inline constexpr uint8_t kOpWheelUp = 0xFE;    // one notch away from the user
inline constexpr uint8_t kOpScriptStop = 0xFF;
inline constexpr uint8_t kReleaseBit = 0x80;

// Selectors after kOpExtended.
inline constexpr uint8_t kExtAbsoluteMove = 0x00;
inline constexpr uint8_t kExtIfLocks = 0x01;
inline constexpr uint8_t kExtGoto = 0x02;
inline constexpr uint8_t kExtIfVariables = 0x03;
inline constexpr uint8_t kExtSet = 0x04;
inline constexpr uint8_t kExtCall = 0x05;
inline constexpr uint8_t kExtReturn = 0x06;
inline constexpr uint8_t kExtPresetFirst = 0x80;  // + row of kCommandTable
inline constexpr uint8_t kExtPresetLast = 0x94;

// Record size in the script of an instruction: `code`, and for kOpExtended
// the selector. 0 for a code that is not a line of the list (the delay, an
// extended selector outside the table).
int InstructionSize(uint8_t code, uint8_t selector = 0);

// "Volume Up" etc., or "Code=" and the usage in decimal.
std::u16string ConsumerControlName(uint16_t usage);

// The condition of an IF on locks and buttons including its opening
// parenthesis: "(('NumLock' lock) AND ('CapsLock' lock)"; "(" for none.
std::u16string LockConditionText(uint16_t condition);

// "A == B", "B >= 7", ...; empty for comparison codes above 35.
std::u16string VariableComparisonText(uint8_t comparison, uint8_t constant);

// "A = B + 5", "C = 7 - A", "C = A +7" (codes 24 and 25 have no blank before
// the constant); empty for operation codes above 62.
std::u16string SetOperationText(uint8_t operation, uint8_t constant);

// 1-based line number of a jump target, "??" for none (-1).
std::u16string TargetLineText(int targetIndex);

// Text of the line holding `code` with its operand bytes; `targetIndex` is
// the line a jump lands on (-1 none), ignored by other instructions.
std::u16string InstructionText(uint8_t code, const std::array<uint8_t, 5>& operands,
                               int targetIndex);

// Delay column of a line: v = delayUnits - 1 milliseconds as "250ms" up to
// 1000, above as seconds with one decimal, "1.5sec". The unit words come from
// the language's text table.
std::u16string DelayColumnText(uint32_t delayUnits, std::u16string_view secondsUnit = u"sec",
                               std::u16string_view millisecondsUnit = u"ms");

// Decimal text of a number.
std::u16string DecimalText(long long value);

}  // namespace pelmo
