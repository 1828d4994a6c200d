#include "macros/macro_list.h"

#include <algorithm>

namespace pelmo {

namespace {

void PutWord(std::array<uint8_t, 5>& ops, size_t at, int32_t value) {
  ops[at] = static_cast<uint8_t>(value & 0xFF);
  ops[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetWord(const std::array<uint8_t, 5>& ops, size_t at) {
  return ops[at] | (ops[at + 1] << 8);
}

// Splits the integer values of an instruction into its operand bytes.
void FillOperands(std::array<uint8_t, 5>& ops, uint8_t code, uint8_t selector, int32_t v1,
                  int32_t v2) {
  ops.fill(0);
  switch (code) {
    case kOpLoopStart: ops[0] = static_cast<uint8_t>(static_cast<uint32_t>(v1) - 1u); break;
    case kOpConsumer: PutWord(ops, 0, v1); break;
    case kOpKeyByParam:
    case kOpKeyByParamUp: ops[0] = static_cast<uint8_t>(v1 & 0xFF); break;
    case kOpMotion: PutWord(ops, 0, v1); PutWord(ops, 2, v2); break;
    case kOpLoopEnd: PutWord(ops, 0, v1); break;
    case kOpExtended:
      ops[0] = selector;
      switch (selector) {
        case kExtAbsoluteMove:
        case kExtIfLocks: PutWord(ops, 1, v1); PutWord(ops, 3, v2); break;
        case kExtIfVariables:
          ops[1] = static_cast<uint8_t>(v1 & 0xFF);
          ops[2] = static_cast<uint8_t>((v1 >> 8) & 0xFF);
          PutWord(ops, 3, v2);
          break;
        case kExtGoto:
        case kExtCall: PutWord(ops, 1, v1); break;
        case kExtSet:
          ops[1] = static_cast<uint8_t>(v1 & 0xFF);
          ops[2] = static_cast<uint8_t>(v2 & 0xFF);
          break;
        default: break;  // Return and presets carry zeros
      }
      break;
    default: break;
  }
}

uint32_t ClampUnits(uint64_t units) {
  return static_cast<uint32_t>(std::clamp<uint64_t>(units, 1, MacroList::kMaxDelayUnits));
}

}  // namespace

// ---------------------------------------------------------------------------
// Line kinds

bool MacroList::IsJump(const MacroLine& line) { return TargetOperand(line) >= 0; }

int MacroList::TargetOperand(const MacroLine& line) {
  if (line.code == kOpLoopEnd) return 0;
  if (line.code != kOpExtended) return -1;
  switch (line.operands[0]) {
    case kExtIfLocks:
    case kExtIfVariables: return 3;
    case kExtGoto:
    case kExtCall: return 1;
    default: return -1;
  }
}

int MacroList::BaseSize(const MacroLine& line) {
  return InstructionSize(line.code, line.operands[0]);
}

uint32_t MacroList::SizeWithDelay(int baseSize, uint32_t units) {
  return static_cast<uint32_t>(baseSize) + (units > 1 ? 3u : 0u);
}

// ---------------------------------------------------------------------------
// Queries

const MacroLine* MacroList::Line(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &lines_[index];
}

int MacroList::LineOffset(int index) const {
  int offset = 0;
  const int end = std::clamp(index, 0, Count());
  for (int i = 0; i < end; ++i) offset += static_cast<int>(lines_[i].byteSize);
  return offset;
}

std::u16string MacroList::DelayText(int index, std::u16string_view secondsUnit,
                                    std::u16string_view millisecondsUnit) const {
  const MacroLine* line = Line(index);
  if (!line) return std::u16string();
  return DelayColumnText(line->delayUnits, secondsUnit, millisecondsUnit);
}

int MacroList::ResolveOffset(int offset) const {
  int start = 0;
  for (int i = 0; i < Count(); ++i) {
    if (start >= offset) return i;
    start += static_cast<int>(lines_[i].byteSize);
  }
  return -1;
}

std::vector<uint8_t> MacroList::LineBytes(int index) const {
  const MacroLine* line = Line(index);
  if (!line) return {};
  const int size = BaseSize(*line);
  if (size <= 0) return {};
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(size) + 3);
  bytes.push_back(line->code);
  for (int i = 0; i < size - 1; ++i) bytes.push_back(line->operands[i]);
  if (line->delayUnits > 1) {
    const uint32_t ms = line->delayUnits - 1;
    bytes.push_back(kOpDelay);
    bytes.push_back(static_cast<uint8_t>(ms & 0xFF));
    bytes.push_back(static_cast<uint8_t>((ms >> 8) & 0xFF));
    // A delay that needs more than one record would shift every later offset.
    if (ms > 0xFFFF) return {};
  }
  if (bytes.size() != line->byteSize) return {};
  return bytes;
}

// ---------------------------------------------------------------------------
// Selection

void MacroList::Select(int index) {
  std::fill(rowSelected_.begin(), rowSelected_.end(), 0);
  if (index < 0 || index >= Count()) {
    selected_ = -1;
    Changed();
    return;
  }
  rowSelected_[index] = 1;
  selected_ = index;
  Changed();
  if (observer_ && !reading_) observer_->OnMacroLineSelected(index);
}

void MacroList::SetRowSelected(int index, bool selected) {
  if (index < 0 || index >= Count()) return;
  rowSelected_[index] = selected ? 1 : 0;
}

bool MacroList::IsRowSelected(int index) const {
  return index >= 0 && index < Count() && rowSelected_[index];
}

std::vector<int> MacroList::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < Count(); ++i) {
    if (rowSelected_[i]) rows.push_back(i);
  }
  return rows;
}

int MacroList::SelectedRowCount() const {
  return static_cast<int>(std::count(rowSelected_.begin(), rowSelected_.end(), 1));
}

int MacroList::SingleSelectedRow() const {
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    if (!rowSelected_[i]) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

// ---------------------------------------------------------------------------
// Links

void MacroList::RemoveLink(int source) {
  std::erase_if(links_, [source](const JumpLink& l) { return l.source == source; });
}

void MacroList::SetLink(int source, int target, int offset) {
  // A link the list cannot keep leaves the line with its operand and text,
  // no longer following its target.
  if (source >= kMaxLines || target >= kMaxLines || offset < 0 ||
      offset >= static_cast<int>(MacroBlock::kScriptCapacity)) {
    RemoveLink(source);
    return;
  }
  for (JumpLink& l : links_) {
    if (l.source == source) {
      l.target = target;
      l.offset = offset;
      return;
    }
  }
  if (static_cast<int>(links_.size()) >= kMaxLinks) return;
  links_.push_back(JumpLink{source, target, offset});
}

// Reads the target operand of a jumping line, names the line it falls on and
// registers the link.
void MacroList::FillJump(int index) {
  MacroLine& line = lines_[index];
  const int at = TargetOperand(line);
  if (at < 0) return;
  const int offset = GetWord(line.operands, static_cast<size_t>(at));
  const int target = ResolveOffset(offset);
  line.text = InstructionText(line.code, line.operands, target);
  SetLink(index, target, offset);
}

// Reading merges consecutive delays and drops empty delays, records it
// cannot use and lines over the budget, so the script read and the list's
// script differ in length. Jumps keep the line they named in the script read:
// the first line starting at or after their offset, at the same distance into
// the line before it when the offset fell inside that line. A loop end whose
// target lies after it is pointed just past itself.
void MacroList::ResolveReadJumps(const std::vector<int>& readStarts,
                                 const std::vector<ReadShift>& shifts) {
  for (int source = 0; source < Count(); ++source) {
    MacroLine& line = lines_[source];
    const int at = TargetOperand(line);
    if (at < 0) continue;
    const int read = GetWord(line.operands, static_cast<size_t>(at));
    int target = -1;
    for (int k = 0; k < static_cast<int>(readStarts.size()) && k < Count(); ++k) {
      if (readStarts[k] >= read) {
        target = k;
        break;
      }
    }
    int dropped = 0;
    for (const ReadShift& r : shifts) {
      if (r.readOffset > read) break;
      dropped = r.dropped;
    }
    int offset = read - dropped;
    if (target >= 0) offset = std::min(offset, LineOffset(target));
    if (line.code == kOpLoopEnd && (target < 0 || target > source)) {
      offset = LineOffset(source) + 3;
    }
    if (offset < static_cast<int>(MacroBlock::kScriptCapacity)) {
      PutWord(line.operands, static_cast<size_t>(at), offset);
    }
    FillJump(source);
  }
}

// Brings every linked line in line with its link: operand = offset, text
// names the target. Open links (target past the end) look for their line
// again, since lines added since may now cover their offset.
void MacroList::RefreshJumps() {
  for (JumpLink& l : links_) {
    if (l.target < 0 && !reading_) l.target = ResolveOffset(l.offset);
    MacroLine& line = lines_[l.source];
    const int at = TargetOperand(line);
    if (at < 0) continue;
    PutWord(line.operands, static_cast<size_t>(at), l.offset);
    line.text = InstructionText(line.code, line.operands, l.target);
  }
}

void MacroList::Changed() {
  if (observer_ && !reading_) observer_->OnMacroListChanged();
}

// ---------------------------------------------------------------------------
// Editing

void MacroList::ClearLines() {
  lines_.clear();
  rowSelected_.clear();
  links_.clear();
  used_ = 0;
  selected_ = -1;
  Changed();
}

void MacroList::SetCapacity(int bytes) {
  capacity_ = std::clamp(bytes, 0, static_cast<int>(MacroBlock::kScriptCapacity));
}

int MacroList::AddLineAt(int position, uint8_t code, uint8_t selector, int32_t value1,
                         int32_t value2) {
  MacroLine line;
  line.code = code;
  FillOperands(line.operands, code, selector, value1, value2);
  const int size = BaseSize(line);
  if (size <= 0) return kNoLine;
  if (used_ + size > capacity_ || Count() >= kMaxLines) return kOverBudget;

  line.byteSize = static_cast<uint32_t>(size);
  line.text = InstructionText(code, line.operands, -1);
  lines_.insert(lines_.begin() + position, std::move(line));
  rowSelected_.insert(rowSelected_.begin() + position, 0);
  if (selected_ >= position) ++selected_;
  used_ += size;

  // Targets at or after the new line move down with their lines. Their
  // offsets become their lines' starts: the same as growing by the new size
  // for an offset at a line start, and it keeps an offset that pointed into
  // the middle of the line before on the line it was shown to jump to.
  for (JumpLink& l : links_) {
    if (l.source >= position) ++l.source;
    if (l.target >= position) {
      ++l.target;
      l.offset = LineOffset(l.target);
    }
  }
  // Links pushed past 2200 lines or 210 bytes can no longer be kept.
  std::erase_if(links_, [](const JumpLink& l) {
    return l.target >= kMaxLines || l.offset >= static_cast<int>(MacroBlock::kScriptCapacity);
  });
  FillJump(position);
  RefreshJumps();
  Changed();
  return position;
}

int MacroList::ChangeDelay(int index, uint32_t units) {
  MacroLine& line = lines_[index];
  const uint32_t newSize = SizeWithDelay(BaseSize(line), units);
  const int diff = static_cast<int>(newSize) - static_cast<int>(line.byteSize);
  if (used_ + diff > capacity_) return kOverBudget;
  line.delayUnits = units;
  line.byteSize = newSize;
  used_ += diff;
  if (diff != 0) {
    for (JumpLink& l : links_) {
      if (l.target > index) l.offset = LineOffset(l.target);
    }
    std::erase_if(links_, [](const JumpLink& l) {
      return l.offset >= static_cast<int>(MacroBlock::kScriptCapacity);
    });
  }
  RefreshJumps();
  Changed();
  return index;
}

int MacroList::LengthenDelay(int index, uint32_t milliseconds) {
  // Delays add up within the line's one delay record, which saturates at
  // 65535 ms rather than making the line unwritable.
  return ChangeDelay(index, ClampUnits(uint64_t{lines_[index].delayUnits} + milliseconds));
}

int MacroList::AppendLine(uint8_t code, int32_t value1, int32_t value2) {
  if (code == kOpDelay) {
    if (lines_.empty()) return kNoLine;
    return LengthenDelay(Count() - 1, static_cast<uint32_t>(std::max(value1, 0)));
  }
  if (code == kOpExtended) return kNoLine;
  return AddLineAt(Count(), code, 0, value1, value2);
}

int MacroList::InsertExtended(uint8_t selector, int32_t value1, int32_t value2) {
  return AddLineAt(Count(), kOpExtended, selector, value1, value2);
}

int MacroList::InsertLine(int position, uint8_t code, int32_t value1, int32_t value2) {
  int at = position;
  if (position == kBeforeSelected || position == kAfterSelected) {
    const int row = SingleSelectedRow();
    if (row < 0) return 0;
    if (position == kAfterSelected && row == Count() - 1) {
      return AppendLine(code, value1, value2);
    }
    at = position == kBeforeSelected ? row : row + 1;
  } else if (position < 0 || position > Count()) {
    return 0;
  }

  if (code == kOpDelay) {
    if (at == 0) return at;  // no line before it to carry the delay
    const int r = LengthenDelay(at - 1, static_cast<uint32_t>(std::max(value1, 0)));
    return r == kOverBudget ? kOverBudget : at;
  }
  if (code == kOpExtended) return 0;
  const int r = AddLineAt(at, code, 0, value1, value2);
  if (r == kOverBudget) return kOverBudget;
  return r < 0 ? 0 : at + 1;
}

void MacroList::DeleteSelected() {
  const std::vector<int> chosen = SelectedRows();
  if (chosen.empty()) return;
  std::vector<char> doomed(lines_.size(), 0);
  for (int i : chosen) doomed[i] = 1;

  // A key or button event takes its partner along: a press the nearest later
  // matching release, a release the nearest earlier press. Both buttons and
  // the wheel stand alone.
  for (int i : chosen) {
    const MacroLine& line = lines_[i];
    const uint8_t press = line.code & 0x7F;
    if (press < 0x04 || press > 0x7C) continue;
    const bool isRelease = (line.code & kReleaseBit) != 0;
    const uint8_t partnerCode = isRelease ? press : static_cast<uint8_t>(press | kReleaseBit);
    const auto matches = [&](const MacroLine& other) {
      return other.code == partnerCode &&
             (press != kOpKeyByParam || other.operands[0] == line.operands[0]);
    };
    if (isRelease) {
      for (int j = i - 1; j >= 0; --j) {
        if (matches(lines_[j])) {
          doomed[j] = 1;
          break;
        }
      }
    } else {
      for (int j = i + 1; j < Count(); ++j) {
        if (matches(lines_[j])) {
          doomed[j] = 1;
          break;
        }
      }
    }
  }

  // New index of every surviving line.
  std::vector<int> newIndex(lines_.size(), -1);
  int lowest = -1;
  int next = 0;
  for (int i = 0; i < Count(); ++i) {
    if (doomed[i]) {
      if (lowest < 0) lowest = i;
    } else {
      newIndex[i] = next++;
    }
  }

  std::erase_if(links_, [&](const JumpLink& l) { return doomed[l.source] != 0; });
  for (JumpLink& l : links_) {
    l.source = newIndex[l.source];
    if (l.target >= 0) {
      if (doomed[l.target]) {
        l.target = 0;  // the target is gone: jump to the first line
      } else {
        l.target = newIndex[l.target];
      }
    }
  }

  std::vector<MacroLine> kept;
  kept.reserve(static_cast<size_t>(next));
  for (int i = 0; i < Count(); ++i) {
    if (doomed[i]) {
      used_ -= static_cast<int>(lines_[i].byteSize);
    } else {
      kept.push_back(std::move(lines_[i]));
    }
  }
  lines_ = std::move(kept);
  rowSelected_.assign(lines_.size(), 0);
  selected_ = -1;

  for (JumpLink& l : links_) {
    if (l.target >= 0) l.offset = LineOffset(l.target);
  }
  RefreshJumps();
  if (lowest >= 0 && lowest < Count()) {
    Select(lowest);
  } else {
    Changed();
  }
}

void MacroList::SwapWithNext(int a) {
  const int b = a + 1;
  std::swap(lines_[a], lines_[b]);
  for (JumpLink& l : links_) {
    if (l.source == a) l.source = b; else if (l.source == b) l.source = a;
    if (l.target == a) l.target = b; else if (l.target == b) l.target = a;
  }
  // Jumps follow their target lines, not their byte offsets.
  for (JumpLink& l : links_) {
    if (l.target >= 0) l.offset = LineOffset(l.target);
  }
  RefreshJumps();
}

void MacroList::MoveUp() {
  const int row = SingleSelectedRow();
  if (row <= 0) return;
  SwapWithNext(row - 1);
  Select(row - 1);
}

void MacroList::MoveDown() {
  const int row = SingleSelectedRow();
  if (row < 0 || Count() < 2 || row >= Count() - 1) return;
  SwapWithNext(row);
  Select(row + 1);
}

int MacroList::SetDelay(uint32_t milliseconds, bool before) {
  const int row = SingleSelectedRow();
  if (row < 0) return 0;
  const int index = before ? row - 1 : row;
  if (index < 0) return 0;
  return ChangeDelay(index, ClampUnits(uint64_t{milliseconds} + 1)) >= 0 ? 1 : 0;
}

int MacroList::AddDelay(uint32_t milliseconds) {
  const int row = SingleSelectedRow();
  if (row <= 0) return 0;
  return LengthenDelay(row - 1, milliseconds) >= 0 ? 1 : 0;
}

int MacroList::ReplaceCode(int index, uint8_t code) {
  if (index < 0 || index >= Count()) return 0;
  MacroLine& line = lines_[index];
  if (BaseSize(line) != 1 || InstructionSize(code) != 1) return 0;
  line.code = code;
  line.text = InstructionText(code, line.operands, -1);
  Changed();
  return 1;
}

// ---------------------------------------------------------------------------

bool MacroList::IsConsistent() const {
  int sum = 0;
  for (const MacroLine& line : lines_) {
    const int base = BaseSize(line);
    if (base <= 0 || line.delayUnits < 1 || line.delayUnits > kMaxDelayUnits) return false;
    if (line.byteSize != SizeWithDelay(base, line.delayUnits)) return false;
    sum += static_cast<int>(line.byteSize);
  }
  if (sum != used_ || used_ > capacity_ || rowSelected_.size() != lines_.size()) return false;
  if (static_cast<int>(links_.size()) > kMaxLinks) return false;
  for (size_t k = 0; k < links_.size(); ++k) {
    const JumpLink& l = links_[k];
    if (l.source < 0 || l.source >= Count() || !IsJump(lines_[l.source])) return false;
    if (l.target < -1 || l.target >= Count()) return false;
    if (l.offset < 0 || l.offset >= static_cast<int>(MacroBlock::kScriptCapacity)) return false;
    if (ResolveOffset(l.offset) != l.target) return false;
    for (size_t m = k + 1; m < links_.size(); ++m) {
      if (links_[m].source == l.source) return false;
    }
    const MacroLine& line = lines_[l.source];
    if (GetWord(line.operands, static_cast<size_t>(TargetOperand(line))) != l.offset) return false;
    if (line.text != InstructionText(line.code, line.operands, l.target)) return false;
  }
  return true;
}

}  // namespace pelmo
