/*
 * Turns the text tables' font records into platform fonts: each record becomes a LOGFONTW with
 * fixed style fields and its face cut to the platform limit. Create makes one font per record,
 * plus a point font sized from the icon-title font height and the screen resolution. Calling
 * Create again replaces all fonts.
 */
#include "settings/fonts_win32.h"

#include <algorithm>

#include "settings/messages.h"

namespace pelmo {
namespace {

void CopyFace(LOGFONTW& lf, std::u16string_view face) {
  // The platform's face names hold 31 characters and a terminator; the
  // table's 39 are cut.
  const size_t n = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::copy_n(face.data(), n, lf.lfFaceName);
  lf.lfFaceName[n] = L'\0';
}

// A face that fills all kFontFaceWidth units has no terminator, so the scan stops at that width.
std::u16string_view FaceOf(const FontRecord& record) {
  size_t n = 0;
  while (n < static_cast<size_t>(kFontFaceWidth) && record.face[n] != u'\0') ++n;
  return std::u16string_view(record.face, n);
}

}  // namespace

LOGFONTW FontRecordToLogFont(const FontRecord& record) {
  LOGFONTW lf{};
  lf.lfHeight = record.height;
  lf.lfWidth = record.width;
  lf.lfWeight = record.weight;
  lf.lfItalic = FALSE;
  lf.lfUnderline = FALSE;
  lf.lfStrikeOut = FALSE;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
  lf.lfClipPrecision = CLIP_LH_ANGLES;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  CopyFace(lf, FaceOf(record));
  return lf;
}

bool CUiFonts::Create(const CUiTexts& texts) {
  Release();
  bool ok = true;
  for (int i = 0; i < kFontCount; ++i) {
    const LOGFONTW lf = FontRecordToLogFont(texts.Font(i));
    fonts_[i].Reset(CreateFontIndirectW(&lf));
    // A failed font does not stop the loop; the rest are still made and the result is false.
    ok = ok && fonts_[i];
  }

  LOGFONTW iconTitle{};
  if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0)) {
    iconTitle.lfHeight = 0;
  }
  pointSize_ = PointSizeForIconTitleHeight(iconTitle.lfHeight);
  // A point size becomes a character height at the screen's resolution.
  int dpi = 96;
  if (const WindowDC screen(nullptr); screen) dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
  LOGFONTW lf{};
  // pointSize_ is in tenths of a point, hence 720: 90 at 96 dpi gives -12, a negative height
  // meaning character height.
  lf.lfHeight = -MulDiv(pointSize_, dpi, 720);
  lf.lfCharSet = DEFAULT_CHARSET;
  CopyFace(lf, texts.FontFace(0));
  pointFont_.Reset(CreateFontIndirectW(&lf));
  return ok && pointFont_;
}

void CUiFonts::Release() {
  for (pelmo::Font& f : fonts_) f.Reset();
  pointFont_.Reset();
}

}  // namespace pelmo
