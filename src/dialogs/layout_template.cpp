/*
 * Parses a dialog template's bytes into its header and control rectangles, and converts dialog
 * units to pixels. A little-endian Reader walks the bytes, with each read checked against the
 * size. ParseDialogTemplate reads the header, the optional font block and then each control in
 * turn. Along the way it skips the names, classes, titles and creation data it does not keep.
 * LayoutFontHeight, LayoutUnitsFromFont and ScaleX/ScaleY then turn dialog units into pixels for a
 * given resolution and font.
 */
#include "dialogs/layout_template.h"

#include <cmath>
#include <cstring>

#include "platform/numeric.h"

namespace pelmo {
namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U16(uint16_t* v) {
    if (!Has(2)) return false;
    *v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool S16(int* v) {
    uint16_t u;
    if (!U16(&u)) return false;
    *v = int16_t(u);
    return true;
  }
  bool U32(uint32_t* v) {
    uint16_t lo, hi;
    if (!U16(&lo) || !U16(&hi)) return false;
    *v = uint32_t(lo) | (uint32_t(hi) << 16);
    return true;
  }
  bool U8(uint8_t* v) {
    if (!Has(1)) return false;
    *v = data_[pos_++];
    return true;
  }
  // A text ending in a zero unit.
  bool Text(std::u16string* out) {
    if (out) out->clear();
    for (;;) {
      uint16_t c;
      // Running out of bytes before the zero unit fails the whole read.
      if (!U16(&c)) return false;
      if (c == 0) return true;
      if (out) out->push_back(char16_t(c));
    }
  }
  // A name or ordinal: 0 (none), 0xFFFF then a number, or a text.
  bool NameOrOrdinal(bool* present) {
    uint16_t first;
    if (!U16(&first)) return false;
    if (present) *present = first != 0;
    if (first == 0) return true;
    if (first == 0xFFFF) {
      uint16_t ordinal;
      return U16(&ordinal);
    }
    return Text(nullptr);
  }
  bool AlignDword() {
    // Rounds up to a multiple of four: position 13 becomes 16, and 16 stays 16.
    size_t aligned = (pos_ + 3) & ~size_t(3);
    if (aligned > size_) {
      // The last control may end the resource without padding.
      pos_ = size_;
      return true;
    }
    pos_ = aligned;
    return true;
  }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }

 private:
  // Checked in this order so that size_ - pos_ cannot wrap below zero.
  bool Has(size_t n) const { return pos_ <= size_ && size_ - pos_ >= n; }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseDialogTemplate(const uint8_t* data, size_t size, DialogTemplateInfo* info) {
  if (!data || !info) return false;
  *info = DialogTemplateInfo{};
  Reader r(data, size);
  uint16_t first, second;
  if (!r.U16(&first) || !r.U16(&second)) return false;
  // An extended template starts with version 1 and signature 0xFFFF; a classic one starts with its
  // style, low word first.
  info->extended = first == 1 && second == 0xFFFF;
  uint16_t count = 0;
  if (info->extended) {
    uint32_t helpId;
    if (!r.U32(&helpId) || !r.U32(&info->exStyle) || !r.U32(&info->style)) return false;
  } else {
    info->style = uint32_t(first) | (uint32_t(second) << 16);
    if (!r.U32(&info->exStyle)) return false;
  }
  if (!r.U16(&count) || !r.S16(&info->x) || !r.S16(&info->y) || !r.S16(&info->cx) || !r.S16(&info->cy))
    return false;
  if (!r.NameOrOrdinal(&info->hasMenu) || !r.NameOrOrdinal(nullptr) || !r.Text(nullptr)) return false;
  if (info->style & kDsSetFont) {
    int points;
    if (!r.S16(&points)) return false;
    // A size read as negative is taken by its magnitude.
    info->pointSize = points < 0 ? -points : points;
    info->fontFromTemplate = true;
    if (info->extended) {
      uint16_t weight;
      uint8_t italic, charset;
      if (!r.U16(&weight) || !r.U8(&italic) || !r.U8(&charset)) return false;
      info->weight = weight;
      info->italic = italic != 0;
    } else {
      info->weight = 0;
      info->italic = false;
    }
    if (!r.Text(&info->face)) return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    TemplateControl c;
    if (!r.AlignDword()) return false;
    if (info->extended) {
      uint32_t helpId, exStyle, style;
      if (!r.U32(&helpId) || !r.U32(&exStyle) || !r.U32(&style)) return false;
      if (!r.S16(&c.x) || !r.S16(&c.y) || !r.S16(&c.cx) || !r.S16(&c.cy) || !r.U32(&c.id)) return false;
    } else {
      uint32_t style, exStyle;
      uint16_t id;
      if (!r.U32(&style) || !r.U32(&exStyle)) return false;
      if (!r.S16(&c.x) || !r.S16(&c.y) || !r.S16(&c.cx) || !r.S16(&c.cy) || !r.U16(&id)) return false;
      c.id = id;
    }
    uint16_t extra;
    if (!r.NameOrOrdinal(nullptr) || !r.NameOrOrdinal(nullptr) || !r.U16(&extra)) return false;
    // The extended form counts the bytes after the count; the classic form
    // counts the count word itself too.
    size_t skip = info->extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    if (!r.Skip(skip)) return false;
    info->controls.push_back(c);
  }
  return true;
}

int LayoutFontHeight(int pointSize, int resolution) {
  // 8 points at 96 dpi gives 8 * 96 / 72 = 10.67, plus 0.5 before conversion to int; the minus
  // sign asks for a character height.
  return -TruncToInt(double(pointSize) * resolution / 72.0 + 0.5);
}

LayoutUnits LayoutUnitsFromFont(int alphabetWidth, int characterHeight) {
  LayoutUnits u;
  // The 52 letters' width divided by 26 is twice the average letter width; adding 1 and halving
  // rounds it, so 312 pixels gives 12, then 6.
  u.horizontal = (alphabetWidth / 26 + 1) / 2;
  u.vertical = characterHeight;
  return u;
}

// 100 horizontal units with h = 6 give 100 * 6 / 4 = 150 pixels.
int ScaleX(int dialogUnits, const LayoutUnits& u) { return TruncToInt(double(dialogUnits) * u.horizontal / 4 + 0.5); }
int ScaleY(int dialogUnits, const LayoutUnits& u) { return TruncToInt(double(dialogUnits) * u.vertical / 8 + 0.5); }

}  // namespace pelmo
