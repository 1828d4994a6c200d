#pragma once
// The application's fonts, made once from the font records of the text tables,
// plus one point-size font with the face of record 0 sized after the system's
// icon-title font.

#include <windows.h>

#include <array>

#include "platform/gdi_win32.h"
#include "settings/ui_texts.h"

namespace pelmo {

// The LOGFONT a font record stands for.
LOGFONTW FontRecordToLogFont(const FontRecord& record);

class CUiFonts {
 public:
  CUiFonts() = default;
  CUiFonts(const CUiFonts&) = delete;
  CUiFonts& operator=(const CUiFonts&) = delete;

  // Makes all eight fonts; releases any made before. False when one fails.
  bool Create(const CUiTexts& texts);
  void Release();

  HFONT Font(int index) const {
    return index >= 0 && index < kFontCount ? fonts_[index].Get() : nullptr;
  }
  HFONT PointFont() const { return pointFont_.Get(); }
  // The size used for the point font, in tenths of a point.
  int PointSize() const { return pointSize_; }

 private:
  // pelmo::Font: the member function Font hides the type in here.
  std::array<pelmo::Font, kFontCount> fonts_;
  pelmo::Font pointFont_;
  int pointSize_ = 0;
};

}  // namespace pelmo
