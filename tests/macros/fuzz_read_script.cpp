// Any 256 bytes as a macro block: reading its script must stay inside the
// block and leave a consistent list; writing that list and reading it again
// must give the same bytes; editing operations driven by the rest of the input
// must keep the list consistent.
#include <cstdlib>
#include <cstring>

#include "macros/macro_script.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmo;
  MacroBlock block;
  const size_t blockBytes = size < MacroBlock::kSize ? size : MacroBlock::kSize;
  std::memcpy(block.Bytes().data(), data, blockBytes);

  MacroList list;
  ReadScript(block, list);
  Check(list.IsConsistent());

  MacroBlock written;
  const int length = WriteScript(list, written);
  Check(length == list.Used());
  MacroList again;
  ReadScript(written, again);
  Check(again.IsConsistent());
  MacroBlock rewritten;
  WriteScript(again, rewritten);
  Check(std::memcmp(written.script, rewritten.script, sizeof written.script) == 0);
  Check(written.ScriptLength() == rewritten.ScriptLength());

  // The rest of the input edits the list.
  for (size_t i = blockBytes; i + 2 < size; i += 3) {
    const uint8_t op = data[i], a = data[i + 1], b = data[i + 2];
    const int index = list.Count() == 0 ? 0 : a % list.Count();
    switch (op % 10) {
      case 0: list.Select(index); break;
      case 1: list.SetRowSelected(index, (b & 1) != 0); break;
      case 2: list.DeleteSelected(); break;
      case 3: list.MoveUp(); break;
      case 4: list.MoveDown(); break;
      case 5: list.SetDelay(static_cast<uint32_t>(a) * 300 + b, (b & 1) != 0); break;
      case 6: list.AddDelay(static_cast<uint32_t>(a) * 300 + b); break;
      case 7: list.AppendLine(a, b, a); break;
      case 8: list.InsertLine(static_cast<int>(b % 4) - 2 + (b & 4 ? index : 0), a, b, 0); break;
      case 9: list.InsertExtended(a % 8, b, index); break;
    }
    Check(list.IsConsistent());
  }
  WriteScript(list, written);
  return 0;
}
