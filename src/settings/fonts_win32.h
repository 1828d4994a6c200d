#pragma once
// The application's fonts, made once from the font records of the text tables,
// plus one point-size font with the face of record 0 sized after the system's
// icon-title font.

#include <windows.h>

#include <array>

#include "settings/ui_texts.h"

namespace pelmo {

// The LOGFONT a font record stands for.
LOGFONTW FontRecordToLogFont(const FontRecord& record);

class CUiFonts {
 public:
  CUiFonts() = default;
  ~CUiFonts() { Release(); }
  CUiFonts(const CUiFonts&) = delete;
  CUiFonts& operator=(const CUiFonts&) = delete;

  // Makes all eight fonts; releases any made before. False when one fails.
  bool Create(const CUiTexts& texts);
  void Release();

  HFONT Font(int index) const {
    return index >= 0 && index < kFontCount ? fonts_[index] : nullptr;
  }
  HFONT PointFont() const { return pointFont_; }
  // The size used for the point font, in tenths of a point.
  int PointSize() const { return pointSize_; }

 private:
  std::array<HFONT, kFontCount> fonts_{};
  HFONT pointFont_ = nullptr;
  int pointSize_ = 0;
};

}  // namespace pelmo
