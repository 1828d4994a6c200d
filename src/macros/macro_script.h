// Conversions between the instruction list and the script bytes of a macro
// block (block offset 46 onwards, length at block bytes 3..4).
#pragma once

#include "macros/macro_block.h"
#include "macros/macro_list.h"

namespace pelmo {

// Writes every line's bytes (LineBytes) from block offset 46, stopping before
// the first line that would pass the end of the block, zero-fills the rest of
// the script area and stores the script length. Returns the script length.
int WriteScript(const MacroList& list, MacroBlock& block);

// Rebuilds the list from the block's script. Delays attach to the line before
// them (and are lost at the very start), extended selectors outside the
// instruction set are skipped as two-byte records, lines over the budget are
// dropped, and forward jumps are resolved once every line is read. A script
// length above 210 is read as 210; operands needed past the script end come
// from the block bytes after it, and past the block end read as 0. Returns the
// number of lines.
int ReadScript(const MacroBlock& block, MacroList& list);

}  // namespace pelmo
