#include <cstddef>
#include <cstdint>

#include "dialogs/layout_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmo::DialogTemplateInfo info;
  if (pelmo::ParseDialogTemplate(data, size, &info)) {
    // Whatever was read must be usable by the layout arithmetic.
    pelmo::LayoutUnits units{5, 13};
    for (const auto& c : info.controls) {
      (void)pelmo::ScaleX(c.x, units);
      (void)pelmo::ScaleY(c.cy, units);
    }
    (void)pelmo::LayoutFontHeight(info.pointSize, 96);
  }
  return 0;
}
