// The macro editor's instruction list: one line per script instruction, the
// delay each line carries, the 210-byte budget of the script and the jump
// links that keep GOTO, CALL, IF and loop ends on their target lines while
// lines are inserted, deleted and moved. Pure data; a list view binds to it
// through MacroListObserver and mirrors the row selection into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "macros/macro_block.h"
#include "macros/macro_text.h"

namespace pelmo {

struct MacroLine {
  uint8_t code = 0;
  std::array<uint8_t, 5> operands{};  // script bytes after `code`; unused ones 0
  std::u16string text;                // instruction column
  uint32_t delayUnits = 1;            // 1: no delay; n > 1: n - 1 ms follow the instruction
  uint32_t byteSize = 0;              // instruction size, + 3 with a delay
};

// A jumping line (IF, IF on variables, GOTO, CALL, loop end) and where it lands.
struct JumpLink {
  int32_t source = 0;  // index of the jumping line
  int32_t target = 0;  // index of the line the offset falls on; -1 at or past the end
  int32_t offset = 0;  // target as a byte offset into the script, 0..209
};

class MacroListObserver {
 public:
  virtual ~MacroListObserver() = default;
  // Lines, their texts or delays, or the row selection changed.
  virtual void OnMacroListChanged() {}
  // A row was selected by an operation: show it and scroll it into view.
  virtual void OnMacroLineSelected(int index) {}
};

class MacroList {
 public:
  static constexpr int kMaxLines = 2200;
  static constexpr int kMaxLinks = 128;
  // A line carries one delay record of at most 65535 ms.
  static constexpr uint32_t kMaxDelayUnits = 65536;

  // InsertLine positions besides a line index.
  static constexpr int kBeforeSelected = -1;
  static constexpr int kAfterSelected = -2;

  // Results.
  static constexpr int kOverBudget = -4;
  static constexpr int kNoLine = -1;

  MacroList() = default;
  MacroList(const MacroList&) = delete;
  MacroList& operator=(const MacroList&) = delete;
  MacroList(MacroList&&) = default;
  MacroList& operator=(MacroList&&) = default;

  void SetObserver(MacroListObserver* observer) { observer_ = observer; }

  // Removes every line and link; the selection goes.
  void ClearLines();

  // Byte budget of the script, at most MacroBlock::kScriptCapacity.
  void SetCapacity(int bytes);
  int Capacity() const { return capacity_; }
  int Used() const { return used_; }
  int Count() const { return static_cast<int>(lines_.size()); }

  // When off, recording adds no delays; the recorder asks.
  bool DelaysEnabled() const { return delaysEnabled_; }
  void SetDelaysEnabled(bool on) { delaysEnabled_ = on; }

  const std::vector<MacroLine>& Lines() const { return lines_; }
  // The line at `index`, or nullptr.
  const MacroLine* Line(int index) const;
  const std::vector<JumpLink>& Links() const { return links_; }
  // Byte offset of line `index` in the script (Used() for index == Count()).
  int LineOffset(int index) const;
  // Delay column of line `index` ("" for none).
  std::u16string DelayText(int index, std::u16string_view secondsUnit = u"sec",
                           std::u16string_view millisecondsUnit = u"ms") const;

  // Adds a line at the end, or (code kOpDelay, value1 = ms) lengthens the last
  // line's delay. Returns the index of the new or lengthened line, kOverBudget
  // when it does not fit, kNoLine for a delay on an empty list or a code that
  // is not a line (kOpExtended: use InsertExtended).
  //
  // Values by kind: loop start the repeat count (stored minus 1); consumer
  // control the usage; key by parameter the key code; motion dx, dy; loop end
  // the target offset.
  int AppendLine(uint8_t code, int32_t value1 = 0, int32_t value2 = 0);

  // Adds a line at a line index, kBeforeSelected or kAfterSelected (both need
  // exactly one selected row; after the last line it appends and returns what
  // AppendLine returns). Returns the index just after the new line (for a
  // delay, which lengthens the line before the position: the position),
  // kOverBudget, or 0 when the position is unusable.
  int InsertLine(int position, uint8_t code, int32_t value1 = 0, int32_t value2 = 0);

  // Appends an extended (0x83) line. Values: absolute move x, y; IF condition,
  // target; GOTO and CALL target; IF on variables comparison | constant << 8,
  // target; SET operation, constant. Results as AppendLine.
  int InsertExtended(uint8_t selector, int32_t value1 = 0, int32_t value2 = 0);

  // Deletes the selected rows and the press or release partner of each
  // deleted key or button event; then selects the line that moves into the
  // lowest deleted index.
  void DeleteSelected();

  // Swap the one selected line with its neighbour; the selection follows.
  void MoveUp();
  void MoveDown();

  // Replaces the delay of the selected line (before == false) or of the line
  // before it. 1 when done; 0 without exactly one selected row, for the line
  // before the first, or when the new size does not fit the budget.
  int SetDelay(uint32_t milliseconds, bool before);
  // Adds to the delay of the line before the selected one; 1 or 0 as SetDelay.
  int AddDelay(uint32_t milliseconds);

  // Gives line `index` another one-byte code, keeping its delay (the
  // recorder turns the Left Control that Windows reports before AltGr into
  // Right Alt). 1 when done; 0 when either code is not a one-byte line.
  int ReplaceCode(int index, uint8_t code);

  // The line's script record followed by its delay record; empty for an index
  // out of range or a line whose bytes disagree with its size.
  std::vector<uint8_t> LineBytes(int index) const;

  // Selects row `index` alone and asks the view to show it.
  void Select(int index);
  // Row selection as the list view holds it (several rows may be selected).
  void SetRowSelected(int index, bool selected);
  bool IsRowSelected(int index) const;
  std::vector<int> SelectedRows() const;
  int SelectedRowCount() const;
  // The row of a single-row selection, -1 unless exactly one row is selected.
  int SingleSelectedRow() const;
  // The line the last operation selected, -1 for none.
  int SelectedLine() const { return selected_; }

  // True when every stored invariant holds: used equals the sum of sizes and
  // stays within the budget, each size matches its instruction and delay, each
  // link's line carries the link's offset and shows its target. For tests.
  bool IsConsistent() const;

 private:
  friend int ReadScript(const MacroBlock& block, MacroList& list);

  static bool IsJump(const MacroLine& line);
  static int TargetOperand(const MacroLine& line);  // index into operands, -1 for none
  static int BaseSize(const MacroLine& line);
  static uint32_t SizeWithDelay(int baseSize, uint32_t units);

  int ResolveOffset(int offset) const;
  int AddLineAt(int position, uint8_t code, uint8_t selector, int32_t value1, int32_t value2);
  int LengthenDelay(int index, uint32_t milliseconds);
  int ChangeDelay(int index, uint32_t units);
  void FillJump(int index);
  void SetLink(int source, int target, int offset);
  void RemoveLink(int source);
  // After reading: points every jump at the line its offset named in the
  // script read, given each line's offset there (`readStarts`) and, for each
  // record read, its offset and how many bytes before it the list dropped
  // (`shifts`, in script order).
  struct ReadShift {
    int readOffset;
    int dropped;
  };
  void ResolveReadJumps(const std::vector<int>& readStarts, const std::vector<ReadShift>& shifts);
  void SwapWithNext(int index);
  void RefreshJumps();
  void Changed();

  std::vector<MacroLine> lines_;
  std::vector<char> rowSelected_;
  std::vector<JumpLink> links_;
  int capacity_ = static_cast<int>(MacroBlock::kScriptCapacity);
  int used_ = 0;
  int selected_ = -1;
  bool delaysEnabled_ = true;
  bool reading_ = false;  // forward jumps stay open until the whole script is read
  MacroListObserver* observer_ = nullptr;
};

}  // namespace pelmo
