#pragma once
// Reading a dialog template (the classic DLGTEMPLATE form and the extended
// DLGTEMPLATEEX form) for the fixed-resolution layout: the header's style,
// size and font, and each control's id and rectangle in dialog units. The
// bytes come from the program's resources but are read with every bound
// checked all the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmo {

struct TemplateControl {
  uint32_t id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplateInfo {
  bool extended = false;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  bool hasMenu = false;
  // Font: from the template when its style has DS_SETFONT (0x40), else the
  // fallback 8-point "Tahoma", weight 400, not italic.
  bool fontFromTemplate = false;
  int pointSize = 8;
  int weight = 400;
  bool italic = false;
  std::u16string face = u"Tahoma";
  std::vector<TemplateControl> controls;
};

inline constexpr uint32_t kDsSetFont = 0x40;

// False for bytes that are not a whole template.
bool ParseDialogTemplate(const uint8_t* data, size_t size, DialogTemplateInfo* info);

// The layout arithmetic at a fixed resolution.
struct LayoutUnits {
  int horizontal = 0;  // h: pixels per 4 horizontal dialog units
  int vertical = 0;    // v: pixels per 8 vertical dialog units
};

// Font height for a point size at `resolution` dots per inch (negative: a
// character height).
int LayoutFontHeight(int pointSize, int resolution);
// h from the width of the 52 letters a-z A-Z, v from the font's full height.
LayoutUnits LayoutUnitsFromFont(int alphabetWidth, int characterHeight);
int ScaleX(int dialogUnits, const LayoutUnits& units);
int ScaleY(int dialogUnits, const LayoutUnits& units);

// The 52 letters measured for the horizontal unit.
inline constexpr char16_t kLayoutAlphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace pelmo
