/*
 * Measures and draws text for the fitting rule with GDI. CGdiTextMeasure keeps one LOGFONT
 * template and its own memory DC, and creates a font for each size the first time that size is
 * asked for. DrawFittedText runs FitText with such a measure, selects the chosen size's font and
 * draws the shown string into the box. DrawTextsOnPicture does this for each placed text on a
 * bitmap, and all its texts share one bold and one regular measure. InCapitals upper-cases titles.
 */
#include "skin/text_fit_win32.h"

#include <algorithm>
#include <climits>

namespace pelmo {
namespace {

// This relies on wchar_t and char16_t both being 16-bit UTF-16 units, as they are on Windows.
const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// Selects a font into a DC for as long as it lives.
class Selected {
 public:
  // The previous object is kept and put back by the destructor, so the DC is left as it was found,
  // even on early returns.
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, old_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

CGdiTextMeasure::CGdiTextMeasure(std::u16string_view face, int weight) {
  base_.lfWeight = weight;
  base_.lfCharSet = DEFAULT_CHARSET;
  base_.lfOutPrecision = OUT_TT_PRECIS;
  base_.lfQuality = CLEARTYPE_QUALITY;
  // base_ starts zeroed, so at most LF_FACESIZE - 1 characters are copied to keep the name
  // null-terminated: a 40-character face keeps its first 31.
  const size_t n = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::copy_n(Wide(face), n, base_.lfFaceName);
}

HFONT CGdiTextMeasure::FontFor(int size) const {
  auto it = fonts_.find(size);
  if (it == fonts_.end()) {
    LOGFONTW lf = base_;
    // A negative height asks for the character height rather than the cell height: size 12 gives
    // -12.
    lf.lfHeight = -size;
    // fonts_ is mutable, so these const measures can fill the cache, and each size is created at
    // most once.
    it = fonts_.emplace(size, pelmo::Font(CreateFontIndirectW(&lf))).first;
  }
  return it->second.Get();
}

int CGdiTextMeasure::Width(std::u16string_view text, int size) const {
  HFONT font = FontFor(size);
  // INT_MAX makes the text count as too wide at this size, so the fit moves on to a smaller size
  // or cuts.
  if (!font || !dc_) return INT_MAX;
  const Selected selected(dc_.Get(), font);
  SIZE extent{};
  if (!GetTextExtentPoint32W(dc_.Get(), Wide(text), static_cast<int>(text.size()), &extent)) return INT_MAX;
  // Italic and some bold glyphs reach past their advance: what DrawText
  // paints ends at the last glyph's overhang.
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_.Get(), &tm);
  return extent.cx + std::max(0L, tm.tmOverhang);
}

int CGdiTextMeasure::LineHeight(int size) const {
  HFONT font = FontFor(size);
  if (!font || !dc_) return INT_MAX;
  const Selected selected(dc_.Get(), font);
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(dc_.Get(), &tm)) return INT_MAX;
  return tm.tmHeight;
}

TextFit DrawFittedText(HDC dc, const RECT& box, std::u16string_view text, FitSizes sizes,
                       const CGdiTextMeasure& measure, TextAlign align, COLORREF colour) {
  const TextBox room{box.right - box.left, box.bottom - box.top};
  TextFit fit = FitText(text, room, sizes, measure);
  // Nothing is drawn when not even an ellipsis fits, but the fit is still returned.
  if (fit.size == 0 || fit.shown.empty()) return fit;
  const Selected selected(dc, measure.FontFor(fit.size));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, colour);
  RECT r = box;
  const UINT horizontal = align == TextAlign::kCentre ? DT_CENTER : align == TextAlign::kRight ? DT_RIGHT : DT_LEFT;
  // The fit has made sure the line is inside the box: DT_NOCLIP saves the
  // clipping region's work and cuts nothing.
  DrawTextW(dc, Wide(fit.shown), static_cast<int>(fit.shown.size()), &r,
            horizontal | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  return fit;
}

std::vector<TextFit> DrawTextsOnPicture(HBITMAP picture, std::span<const PlacedText> texts,
                                        std::u16string_view face) {
  std::vector<TextFit> fits(texts.size());
  MemoryDC dc;
  // If the picture cannot be drawn into, every fit keeps its defaults, with size 0.
  if (!picture || !dc) return fits;
  const Selected selected(dc.Get(), picture);
  const CGdiTextMeasure bold(face, FW_BOLD);
  const CGdiTextMeasure regular(face, FW_NORMAL);
  for (size_t i = 0; i < texts.size(); ++i) {
    const PlacedText& t = texts[i];
    fits[i] = DrawFittedText(dc.Get(), t.box, t.text, SizesFor(t.size), t.bold ? bold : regular, t.align, t.colour);
    constexpr int kGap = 8;
    // Example: a box from 10 to 200 with words 150 wide puts the rule's start at 168, which leaves
    // 32 pixels, so the rule is drawn from 168 to 200.
    const int from = t.box.left + fits[i].width + kGap;
    if (t.rule && t.align == TextAlign::kLeft && t.box.right - from >= kGap) {
      const Brush line(CreateSolidBrush(t.ruleColour));
      const int y = t.box.top + (t.box.bottom - t.box.top) / 2;
      const RECT r{from, y, t.box.right, y + 1};
      FillRect(dc.Get(), &r, line.Get());
    }
  }
  // This flushes GDI's batched drawing so the bitmap holds every text before the caller uses it.
  GdiFlush();
  return fits;
}

std::u16string InCapitals(std::u16string_view text) {
  std::u16string s(text);
  if (s.empty()) return s;
  CharUpperBuffW(reinterpret_cast<wchar_t*>(s.data()), static_cast<DWORD>(s.size()));
  // CGdiTextMeasure's upper-casing keeps the Greek tonos, and these cases map each accented
  // capital to its plain one.
  for (char16_t& c : s) {
    switch (c) {
      case u'\u0386': c = u'\u0391'; break;
      case u'\u0388': c = u'\u0395'; break;
      case u'\u0389': c = u'\u0397'; break;
      case u'\u038A': c = u'\u0399'; break;
      case u'\u038C': c = u'\u039F'; break;
      case u'\u038E': c = u'\u03A5'; break;
      case u'\u038F': c = u'\u03A9'; break;
      case u'\u03C2': c = u'\u03A3'; break;  // final sigma, which some systems leave small
      case u'\u0131': c = u'I'; break;        // Turkish dotless i, likewise
      default: break;
    }
  }
  return s;
}

}  // namespace pelmo
