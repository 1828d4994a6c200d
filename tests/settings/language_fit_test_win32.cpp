// Every shipped language's texts in the boxes they are drawn in, with the
// language's own font: the button function names on the button plates, and
// every named label (headings, button captions) and the message caption in
// its box by the fitting rule, drawn for real and checked pixel by pixel for
// ink outside the box; and the button pictures with their captions drawn on
// in every language.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "language_test_util.h"
#include "resources/label_places.h"
#include "settings/fonts_win32.h"
#include "settings/language.h"
#include "settings/ui_texts.h"
#include "platform/gdi_win32.h"
#include "skin/region_win32.h"
#include "dialogs/button_faces_win32.h"
#include "skin/text_fit_win32.h"

namespace pelmo {
namespace {

namespace fs = std::filesystem;

TEST(LanguageFit, ButtonFunctionNamesFitThePlateCaption) {
  // The caption area of a button plate: CHoverButtonEx2 draws its caption
  // in x 55..195 of the plate.
  constexpr int kCaptionWidth = 195 - 55;
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(test::SourceDir() / "Languages")) {
    const std::u16string name = entry.path().filename().u16string();
    // English.txt holds the built-in texts, which stand as they are.
    if (name == kEnglishLanguageFile) continue;
    SCOPED_TRACE(entry.path().filename().string());
    auto texts = std::make_unique<CUiTexts>();
    ASSERT_EQ(LoadLanguageFile(entry.path(), name, *texts), LanguageLoadResult::kOk);
    const LOGFONTW lf = FontRecordToLogFont(texts->Font(0));
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    for (int r = 0; r < ShapeOf(TextTableId::kButtonFunctionNames).rows; ++r) {
      const std::u16string_view text = texts->ButtonFunctionName(r);
      SIZE size{};
      GetTextExtentPoint32W(screen, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                            &size);
      EXPECT_LE(size.cx, kCaptionWidth) << "row " << r << " is " << size.cx << " pixels wide";
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ++checked;
  }
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(checked, 14);
}

// A white-on-black drawing surface with room around the box, so that ink
// that leaves the box can be seen.
class Canvas {
 public:
  static constexpr int kMargin = 24;
  Canvas(int w, int h) : w_(w + 2 * kMargin), h_(h + 2 * kMargin) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w_;
    info.bmiHeader.biHeight = -h_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_.Get(), bitmap_);
    std::fill(bits_, bits_ + w_ * h_, 0u);
  }
  ~Canvas() {
    SelectObject(dc_.Get(), old_);
    DeleteObject(bitmap_);
  }
  HDC Dc() const { return dc_.Get(); }
  std::string Pixels() const {
    GdiFlush();
    std::string s;
    for (int i = 0; i < w_ * h_; ++i) s.push_back(static_cast<char>(bits_[i] & 0xFF));
    return s;
  }
  bool Ready() const { return bitmap_ != nullptr && bits_ != nullptr; }
  // Inked pixels outside the box (x, y, w, h) in box coordinates, and inside.
  void Count(int w, int h, int& outside, int& inside) const {
    GdiFlush();
    outside = inside = 0;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        if ((bits_[y * w_ + x] & 0xFFFFFF) == 0) continue;
        const int bx = x - kMargin, by = y - kMargin;
        (bx >= 0 && by >= 0 && bx < w && by < h ? inside : outside)++;
      }
    }
  }

 private:
  MemoryDC dc_;
  int w_, h_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

TextAlign AlignOf(LabelAlign a) {
  return a == LabelAlign::kCentre ? TextAlign::kCentre : a == LabelAlign::kRight ? TextAlign::kRight : TextAlign::kLeft;
}

// What a label reads as drawn: the level card adds the level's number, the
// title band shows the title in capitals.
std::u16string Drawn(const LabelPlace& place, std::u16string_view text) {
  std::u16string s(text);
  if (place.label == UiLabel::kSensLevel) s += u" 4";
  const bool title = place.label == UiLabel::kSensTitle || place.label == UiLabel::kLightTitle ||
                     place.label == UiLabel::kPowerTitle;
  if (title) s = InCapitals(s);
  return s;
}

// Ink of one text drawn at a size, as a string of pixel values.
std::string Ink(const CGdiTextMeasure& measure, std::u16string_view text, int size) {
  Canvas canvas(40, 24);
  const RECT box{Canvas::kMargin, Canvas::kMargin, Canvas::kMargin + 40, Canvas::kMargin + 24};
  DrawFittedText(canvas.Dc(), box, text, {size, size, 1}, measure, TextAlign::kLeft, RGB(255, 255, 255));
  return canvas.Pixels();
}

// Hinted at the smallest size the rule goes down to, a capital keeps the
// accent or dots above it: "GERÄTE" must not read "GERATE".
TEST(LanguageFit, AccentsAboveCapitalsSurviveTheSmallestSize) {
  const struct {
    const char16_t* plain;
    const char16_t* marked;
  } pairs[] = {{u"A", u"\u00c4"}, {u"U", u"\u00dc"}, {u"E", u"\u00c9"}, {u"I", u"\u0130"},
               {u"\u0415", u"\u0401"}, {u"\u0391", u"\u0386"}, {u"C", u"\u010c"}};
  for (const char16_t* face : {u"Arial", u"Meiryo UI", u"Malgun Gothic", u"Microsoft YaHei"}) {
    for (int weight : {FW_NORMAL, FW_BOLD}) {
      const CGdiTextMeasure measure(face, weight);
      for (const auto& p : pairs) {
        const int size = SizesFor(10).smallest;
        EXPECT_NE(Ink(measure, p.plain, size), Ink(measure, p.marked, size))
            << std::string(face, face + std::char_traits<char16_t>::length(face)).size() << " weight " << weight
            << ": U+" << std::hex << static_cast<int>(p.marked[0]) << " drawn without its mark";
      }
    }
  }
}

// Every language, or only the one PELMO_FIT_LANGUAGE names: the faces of
// a language's font records are what the system of that language (its
// locale, under which CTest runs this a second time) makes of them, and
// Chinese, Japanese and Korean faces are taller there than elsewhere.
TEST(LanguageFit, EveryLabelFitsItsBoxByTheRule) {
  char only[64] = {};
  GetEnvironmentVariableA("PELMO_FIT_LANGUAGE", only, sizeof only);
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(test::SourceDir() / "Languages")) {
    const std::u16string name = entry.path().filename().u16string();
    if (only[0] != 0 && entry.path().filename().string() != only) continue;
    SCOPED_TRACE(entry.path().filename().string());
    auto texts = std::make_unique<CUiTexts>();
    ASSERT_EQ(LoadLanguageFile(entry.path(), name, *texts), LanguageLoadResult::kOk);
    const std::u16string face(texts->FontFace(0));
    const CGdiTextMeasure bold(face, FW_BOLD);
    const CGdiTextMeasure regular(face, FW_NORMAL);
    for (const LabelPlace& place : kLabelPlaces) {
      if (place.size == 0) continue;  // menus and tooltips: no box of ours
      const std::u16string text = Drawn(place, texts->Label(place.label));
      const std::string key(UiLabelKey(place.label).begin(), UiLabelKey(place.label).end());
      SCOPED_TRACE(key);
      const CGdiTextMeasure& measure = place.bold ? bold : regular;
      Canvas canvas(place.box.w, place.box.h);
      ASSERT_TRUE(canvas.Ready());
      const RECT box{Canvas::kMargin, Canvas::kMargin, Canvas::kMargin + place.box.w, Canvas::kMargin + place.box.h};
      const FitSizes sizes = SizesFor(place.size);
      const TextFit fit =
          DrawFittedText(canvas.Dc(), box, text, sizes, measure, AlignOf(place.align), RGB(255, 255, 255));
      // The rule: the designed size or a smaller one down to the smallest,
      // inside the box; a translation that needs the ellipsis is too long
      // for its place and is shortened in its file instead.
      EXPECT_GE(fit.size, sizes.smallest);
      EXPECT_LE(fit.size, place.size);
      EXPECT_TRUE(InsideBox(fit, {place.box.w, place.box.h})) << fit.width << " x " << fit.height;
      EXPECT_FALSE(fit.cut) << "cut to " << fit.shown.size() << " of " << text.size() << " characters";
      int outside = 0, inside = 0;
      canvas.Count(place.box.w, place.box.h, outside, inside);
      EXPECT_EQ(outside, 0) << "ink outside the box";
      EXPECT_GT(inside, 0) << "nothing drawn";
      if (fit.size < place.size) {
        std::printf("%s %s: size %d for %d\n", entry.path().filename().string().c_str(), key.c_str(), fit.size,
                    place.size);
      }
    }
    {
      // The message caption in the message boxes' title band.
      SCOPED_TRACE("message caption");
      const std::u16string text = InCapitals(texts->MessageCaption());
      const art::PixelRect& b = kMessageCaptionBox;
      Canvas canvas(b.w, b.h);
      ASSERT_TRUE(canvas.Ready());
      const RECT box{Canvas::kMargin, Canvas::kMargin, Canvas::kMargin + b.w, Canvas::kMargin + b.h};
      const TextFit fit = DrawFittedText(canvas.Dc(), box, text, SizesFor(kMessageCaptionSize), bold,
                                         TextAlign::kLeft, RGB(255, 255, 255));
      EXPECT_GE(fit.size, SizesFor(kMessageCaptionSize).smallest);
      EXPECT_TRUE(InsideBox(fit, {b.w, b.h})) << fit.width << " x " << fit.height;
      EXPECT_FALSE(fit.cut);
      int outside = 0, inside = 0;
      canvas.Count(b.w, b.h, outside, inside);
      EXPECT_EQ(outside, 0) << "ink outside the box";
      EXPECT_GT(inside, 0) << "nothing drawn";
    }
    ++checked;
  }
  EXPECT_EQ(checked, only[0] != 0 ? 1 : 15);
}

// The button pictures whose captions are drawn at run time, as the program's
// resources hold them (this test carries them): picture, size, and the
// height of one face (a strip holds four faces one below the other).
struct FacePicture {
  int id;
  int width, height, faceHeight;
};

std::vector<FacePicture> FacePictures() {
  std::vector<FacePicture> p = {
      {336, 115, 128, 32}, {337, 115, 128, 32}, {338, 115, 128, 32}, {446, 140, 128, 32},  // Apply, Cancel, OK
      {182, 100, 120, 30}, {183, 100, 120, 30}, {184, 100, 120, 30}, {185, 100, 120, 30},  // lighting modes
      {248, 115, 128, 32}, {249, 115, 128, 32},  // the assignment dialog's Levels and Browse
      {421, 100, 120, 30}, {422, 100, 120, 30}, {423, 100, 120, 30}, {424, 100, 120, 30},  // macro editor
      {425, 100, 112, 28}, {426, 100, 112, 28}, {427, 100, 112, 28},
      {436, 100, 112, 28}, {437, 100, 112, 28}, {438, 100, 112, 28},  // delay modes
  };
  for (int id = 500; id < 516; ++id) p.push_back({id, 200, 40, 40});  // command buttons, a picture a state
  for (int id = 612; id < 622; ++id) p.push_back({id, 104, 136, 34});  // profiles
  for (int id = 632; id < 637; ++id) p.push_back({id, 200, 224, 56});  // button plates
  for (int id = 196; id < 216; ++id) p.push_back({id, 422, 78, 78});   // level cards
  return p;
}

std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int w, int h) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  MemoryDC dc;
  if (!bitmap || GetDIBits(dc.Get(), bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS) != h) return {};
  for (uint32_t& px : pixels) px &= 0xFFFFFF;
  return pixels;
}

int Spread(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

// Every caption of every button picture in every language: on its own face,
// on plain face (clear of the icon, the profile's number, the plate's rule),
// fitted whole, and drawn into the picture the buttons load exactly as the
// words drawn here, with nothing changed outside its box.
TEST(LanguageFit, ButtonCaptionsStayOnTheirFaces) {
  char only[64] = {};
  GetEnvironmentVariableA("PELMO_FIT_LANGUAGE", only, sizeof only);
  HMODULE self = GetModuleHandleW(nullptr);
  UseButtonFaceCaptions();
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(test::SourceDir() / "Languages")) {
    const std::u16string name = entry.path().filename().u16string();
    if (only[0] != 0 && entry.path().filename().string() != only) continue;
    SCOPED_TRACE(entry.path().filename().string());
    // The process-wide texts, which the buttons' pictures are drawn from.
    ASSERT_EQ(LoadLanguageFile(entry.path(), name, UiTexts()), LanguageLoadResult::kOk);
    const std::u16string face(UiTexts().FontFace(0));
    const CGdiTextMeasure bold(face, FW_BOLD);
    for (const FacePicture& f : FacePictures()) {
      SCOPED_TRACE(testing::Message() << "picture " << f.id);
      Bitmap raw(static_cast<HBITMAP>(LoadImageW(self, MAKEINTRESOURCEW(f.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
      ASSERT_TRUE(raw);
      const SIZE size = BitmapSize(raw.Get());
      ASSERT_EQ(size.cx, f.width);
      ASSERT_EQ(size.cy, f.height);
      const std::vector<PlacedText> captions = FaceCaptions(f.id, f.width, f.height, UiTexts());
      // A strip has a caption on each of its four faces; a level picture one
      // on each of its four cards; a command button's picture one.
      ASSERT_EQ(captions.size(), f.id >= 500 && f.id < 516 ? 1u : 4u);
      const std::vector<uint32_t> plain = PixelsOf(raw.Get(), f.width, f.height);
      ASSERT_FALSE(plain.empty());
      for (const PlacedText& c : captions) {
        SCOPED_TRACE(testing::Message() << "box (" << c.box.left << ", " << c.box.top << ")");
        ASSERT_FALSE(c.text.empty());
        const int faceTop = c.box.top / f.faceHeight * f.faceHeight;
        EXPECT_GE(c.box.left, 0);
        EXPECT_LE(c.box.right, f.width);
        EXPECT_LE(c.box.bottom, faceTop + f.faceHeight) << "the box leaves its face";
        // Rounded corners aside, every row of the box is one colour on the
        // wordless picture: nothing of the picture's own is under the words.
        for (int y = c.box.top; y < c.box.bottom; ++y) {
          for (int x = c.box.left + 4; x < c.box.right - 4; ++x) {
            ASSERT_LE(Spread(plain[size_t(y) * f.width + x], plain[size_t(y) * f.width + c.box.left + 4]), 8)
                << "the picture has more than plain face at (" << x << ", " << y << ")";
          }
        }
        const TextFit fit = FitText(c.text, {c.box.right - c.box.left, c.box.bottom - c.box.top}, SizesFor(c.size),
                                    bold);
        EXPECT_FALSE(fit.cut) << "cut";
        EXPECT_GE(fit.size, SizesFor(c.size).smallest);
      }
      // What the buttons load: the same words drawn on the same picture.
      Bitmap reference(static_cast<HBITMAP>(CopyImage(raw.Get(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
      DrawTextsOnPicture(reference.Get(), captions, face);
      const std::vector<uint32_t> expected = PixelsOf(reference.Get(), f.width, f.height);
      Bitmap first(LoadSkinBitmap(f.id));
      Bitmap second(LoadSkinBitmap(f.id));
      ASSERT_TRUE(first && second);
      EXPECT_NE(first.Get(), second.Get()) << "each button owns its own picture";
      first.Reset();
      const std::vector<uint32_t> shown = PixelsOf(second.Get(), f.width, f.height);
      ASSERT_EQ(shown.size(), expected.size());
      EXPECT_TRUE(shown == expected) << "not the words of this language";
      std::vector<int> inked(captions.size(), 0);
      int strays = 0;
      for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
          const size_t i = size_t(y) * f.width + x;
          if (shown[i] == plain[i]) continue;
          bool inBox = false;
          for (size_t k = 0; k < captions.size(); ++k) {
            const RECT& b = captions[k].box;
            if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) inBox = true, ++inked[k];
          }
          strays += !inBox;
        }
      }
      EXPECT_EQ(strays, 0) << "ink outside the captions' boxes";
      for (size_t k = 0; k < captions.size(); ++k) EXPECT_GT(inked[k], 0) << "caption " << k << " not drawn";
    }
    ++checked;
  }
  EXPECT_EQ(checked, only[0] != 0 ? 1 : 15);
}

}  // namespace
}  // namespace pelmo
