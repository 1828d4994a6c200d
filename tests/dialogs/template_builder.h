/*
 * Serializes a TemplateSpec into little-endian dialog template bytes, in either the classic or the
 * extended layout. Bytes collects fixed-width fields and zero-terminated UTF-16 strings.
 * BuildTemplate writes the header, the title, an optional font block and then each control,
 * padding to a 4-byte boundary before every control.
 */
#pragma once
// Builds dialog templates byte by byte, in both the classic and the extended
// form, for the layout tests.

#include <cstdint>
#include <string>
#include <vector>

namespace pelmo::test {

struct ControlSpec {
  uint32_t id;
  int x, y, cx, cy;
  uint16_t classAtom;  // 0x0080 button, 0x0081 edit, 0x0082 static
  std::u16string text;
  uint32_t style;
};

struct TemplateSpec {
  bool extended = true;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 100, cy = 50;
  bool setFont = true;
  int16_t pointSize = 9;
  uint16_t weight = 700;
  bool italic = true;
  std::u16string face = u"Verdana";
  std::u16string title = u"T";
  std::vector<ControlSpec> controls;
};

class Bytes {
 public:
  void U8(uint8_t v) { b.push_back(v); }
  void U16(uint16_t v) {
    // Low byte first, so 0x1234 is written as 34 12.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    // The low half goes first, so 0x00010002 becomes 02 00 01 00.
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  void Text(const std::u16string& s) {
    for (char16_t c : s) U16(uint16_t(c));
    // The terminator is always written, so an empty string still takes two zero bytes.
    U16(0);
  }
  // Padding is counted from the start of the buffer, so a size of 30 grows to 32.
  void Align() {
    while (b.size() % 4) b.push_back(0);
  }
  std::vector<uint8_t> b;
};

inline std::vector<uint8_t> BuildTemplate(const TemplateSpec& t) {
  Bytes o;
  // The 0x40 bit follows setFont, so the style word and the font block written later always agree.
  uint32_t style = t.style | (t.setFont ? 0x40u : 0u);
  if (t.extended) {
    o.U16(1);
    o.U16(0xFFFF);
    o.U32(0);  // help id
    o.U32(t.exStyle);
    o.U32(style);
  } else {
    o.U32(style);
    o.U32(t.exStyle);
  }
  // Counts and coordinates are cut to 16 bits, so an x of -1 is stored as 0xFFFF.
  o.U16(uint16_t(t.controls.size()));
  o.U16(uint16_t(t.x));
  o.U16(uint16_t(t.y));
  o.U16(uint16_t(t.cx));
  o.U16(uint16_t(t.cy));
  o.U16(0);  // no menu
  o.U16(0);  // default class
  o.Text(t.title);
  if (t.setFont) {
    o.U16(uint16_t(t.pointSize));
    // Only the extended form puts weight, italic and charset between the point size and the face.
    if (t.extended) {
      o.U16(t.weight);
      o.U8(t.italic ? 1 : 0);
      o.U8(1);  // charset
    }
    o.Text(t.face);
  }
  for (const ControlSpec& c : t.controls) {
    // Each control starts on a 4-byte boundary, even the first one right after the face name.
    o.Align();
    if (t.extended) {
      o.U32(0);
      o.U32(0);
      o.U32(c.style);
    } else {
      o.U32(c.style);
      o.U32(0);
    }
    o.U16(uint16_t(c.x));
    o.U16(uint16_t(c.y));
    o.U16(uint16_t(c.cx));
    o.U16(uint16_t(c.cy));
    // The extended form stores a 32-bit id and the classic form a 16-bit one, so a classic id of
    // 0x10005 is stored as 5.
    if (t.extended)
      o.U32(c.id);
    else
      o.U16(uint16_t(c.id));
    o.U16(0xFFFF);
    o.U16(c.classAtom);
    o.Text(c.text);
    o.U16(0);  // no creation data
  }
  return o.b;
}

}  // namespace pelmo::test
