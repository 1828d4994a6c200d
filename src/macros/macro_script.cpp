/*
 * Converts between the editor's instruction list and the script bytes of a macro block.
 * WriteScript copies each line's LineBytes one after another from the script offset. ReadScript
 * walks the bytes and decodes each record by its first byte, and for kOpExtended by its selector,
 * into AppendLine or InsertExtended calls. While reading, it also collects each line's starting
 * offset and how far the list's byte count has fallen behind the bytes read. ResolveReadJumps can
 * then turn jump operands into lines once every line exists. After that, RefreshJumps and Changed
 * run on the finished list.
 */
#include "macros/macro_script.h"

#include <algorithm>
#include <cstring>

#include "buttons/vocabulary.h"

namespace pelmo {

int WriteScript(const MacroList& list, MacroBlock& block) {
  // Clearing first means every script byte after the last copied line is zero, so a shorter script
  // leaves nothing of an earlier one behind.
  std::memset(block.script, 0, sizeof block.script);
  size_t p = MacroBlock::kScriptOffset;
  std::span<uint8_t, MacroBlock::kSize> bytes = block.Bytes();
  for (int i = 0; i < list.Count(); ++i) {
    const std::vector<uint8_t> line = list.LineBytes(i);
    // The first line that does not fit ends the loop, so later lines are dropped even when a
    // shorter one would still fit.
    if (p + line.size() > MacroBlock::kSize) break;
    std::copy(line.begin(), line.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p));
    p += line.size();
  }
  // The length counts only the bytes actually copied past the script offset.
  const int length = static_cast<int>(p - MacroBlock::kScriptOffset);
  block.SetScriptLength(static_cast<uint16_t>(length));
  return length;
}

int ReadScript(const MacroBlock& block, MacroList& list) {
  list.ClearLines();
  // Held true for the whole decode and cleared before RefreshJumps runs.
  list.reading_ = true;
  const int length =
      std::min<int>(block.ScriptLength(), static_cast<int>(MacroBlock::kScriptCapacity));
  // Script byte at i; the block bytes after the script serve as operands, and
  // nothing past the block is read.
  const auto at = [&block](int i) -> int { return block.At(MacroBlock::kScriptOffset + i); };
  // Little-endian, low byte first: bytes 0x34 0x12 give 0x1234.
  const auto word = [&at](int i) -> int { return at(i) | (at(i + 1) << 8); };
  // The same word read as signed: 0xFF 0xFF gives -1 rather than 65535.
  const auto signedWord = [&word](int i) -> int { return static_cast<int16_t>(word(i)); };

  // Where each line began in the script read, and what the list dropped
  // before each record read: jumps are mapped through both at the end.
  std::vector<int> readStarts;
  std::vector<MacroList::ReadShift> shifts;
  int i = 0;
  while (i < length) {
    const int countBefore = list.Count();
    const int recordStart = i;
    // Each entry pairs the script offset with how many bytes the list has so far kept fewer than
    // were read; the gap grows when a record adds no bytes of its own.
    shifts.push_back({i, i - list.Used()});
    const uint8_t c = static_cast<uint8_t>(at(i));
    switch (c) {
      case kOpDelay:
      case kOpLoopEnd:
      case kOpConsumer:
        list.AppendLine(c, word(i + 1));
        i += 3;
        break;
      case kOpLoopStart:
        // The value stored is the count byte plus one.
        list.AppendLine(c, at(i + 1) + 1);
        i += 2;
        break;
      case kOpKeyByParam:
      case kOpKeyByParamUp:
        list.AppendLine(c, at(i + 1));
        i += 2;
        break;
      case kOpMotion:
        list.AppendLine(c, signedWord(i + 1), signedWord(i + 3));
        i += 5;
        break;
      case kOpExtended: {
        const uint8_t s = static_cast<uint8_t>(at(i + 1));
        switch (s) {
          case kExtAbsoluteMove:
            list.InsertExtended(s, signedWord(i + 2), signedWord(i + 4));
            i += 6;
            break;
          case kExtIfLocks:
          case kExtIfVariables:
            list.InsertExtended(s, word(i + 2), word(i + 4));
            i += 6;
            break;
          case kExtGoto:
          case kExtCall:
            list.InsertExtended(s, word(i + 2), 0);
            i += 4;
            break;
          case kExtSet:
            list.InsertExtended(s, at(i + 2), at(i + 3));
            i += 4;
            break;
          case kExtReturn:
            list.InsertExtended(s, 0, 0);
            i += 2;
            break;
          default:
            if (s >= kExtPresetFirst && s <= kExtPresetLast) {
              list.InsertExtended(s, 0, 0);
              // The record is as long as the preset's command-table row gives.
              i += InstructionSize(kOpExtended, s);
            } else {
              // An unknown selector adds no line and is stepped over as a two-byte record.
              i += 2;  // not an instruction: skipped
            }
            break;
        }
        break;
      }
      default:
        // Every other code is a one-byte line: key presses and releases, mouse codes and the fixed
        // instructions.
        list.AppendLine(c, 0, 0);
        i += 1;
        break;
    }
    // Only records that produced a line get a start offset, so entry n of readStarts is where line
    // n began.
    if (list.Count() > countBefore) readStarts.push_back(recordStart);
  }
  // A closing entry at the end offset lets a jump that points just past the last record still be
  // mapped.
  shifts.push_back({i, i - list.Used()});
  // Jumps are resolved only now, because a forward jump's target line does not exist until the
  // whole script is read.
  list.ResolveReadJumps(readStarts, shifts);
  list.reading_ = false;
  list.RefreshJumps();
  list.Changed();
  return list.Count();
}

}  // namespace pelmo
