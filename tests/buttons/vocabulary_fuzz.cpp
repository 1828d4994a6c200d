// Button records and macro blocks come from the mouse and from files: any
// bytes must name quietly, without reading past the block.
#include "buttons/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmo;
  if (size < 7) return 0;
  const ButtonRecord record{data[0], data[1], data[2], data[3], data[4]};
  const uint16_t languageId = static_cast<uint16_t>(data[5] | (data[6] << 8));
  // The rest is the macro block, of whatever length arrived.
  const std::vector<uint8_t> block(data + 7, data + size);

  ButtonNameSources sources;
  sources.macroBlock = [&](int, int) { return std::span<const uint8_t>(block); };
  sources.launchName = [](int, int) { return std::u16string(); };
  const KeyLayout layout = LayoutFromLanguageId(languageId);
  volatile size_t sink = ButtonRecordName(record, 0, 0, sources, layout).size();
  for (uint8_t b : {record.b1, record.b2, record.b3}) {
    sink = sink + KeyCodeName(b, KeyNameForm::Event, layout).size();
    sink = sink + KeyCodeName(b, KeyNameForm::Raw, layout).size();
    std::u16string name;
    sink = sink + VirtualKeyName(b, name, layout) + KeyCodeToVirtualKey(b, layout) +
           VirtualKeyToKeyCode(b, layout, [&](uint8_t) { return (record.b4 & 1) != 0; });
  }
  (void)sink;
  return 0;
}
