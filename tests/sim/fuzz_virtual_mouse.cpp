// Arbitrary feature reports of any length on both interfaces: the virtual
// mouse must answer or refuse each without reading or writing out of bounds,
// and keep its identification cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sim/virtual_mouse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmo::VirtualMouse mouse;
  size_t pos = 0;
  while (pos + 2 <= size) {
    const uint8_t op = data[pos++];
    size_t length = data[pos++];
    if (op & 0x04) length += 256;  // block reports are up to 261 bytes
    if (length == 0) continue;
    std::vector<uint8_t> report(length, 0);
    for (size_t i = 0; i < length && pos < size; ++i) report[i] = data[pos++];
    const auto iface = (op & 1) ? pelmo::VirtualInterface::Block : pelmo::VirtualInterface::Command;
    if (op & 2) {
      mouse.GetFeature(iface, report.data(), report.size());
    } else {
      mouse.SetFeature(iface, report.data(), report.size());
    }
    if ((op & 0xF0) == 0xF0) mouse.PowerCycle();
  }
  if (mouse.Peek(0xEE) != 0x6D || mouse.Peek(0xEF) != 0x26) std::abort();
  return 0;
}
