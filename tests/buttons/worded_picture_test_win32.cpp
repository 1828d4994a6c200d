// The pictures of the button assignment dialog and the macro editor with
// their words drawn in the loaded language: every word in its box as the
// fitting rule draws it, the words of the language loaded now (a language
// loaded later replaces those drawn before), and a picture handed out that
// its holder may draw over without touching the next one.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "bitmap_ids.h"
#include "buttons/worded_picture_win32.h"
#include "platform/gdi_win32.h"
#include "settings/language.h"
#include "settings/ui_texts.h"
#include "skin/region_win32.h"

namespace pelmo {
namespace {

using Pixels = std::vector<uint32_t>;

// Copies the pixels under box out of picture through a 32-bit DIB and returns them row by row,
// width times height values; returns an empty vector if the DIB cannot be made or picture is null.
Pixels BoxOf(HBITMAP picture, const RECT& box) {
  MemoryDC source;
  MemoryDC dc;
  const int w = box.right - box.left, h = box.bottom - box.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so the first row returned is the box's top row.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap target(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!target || !picture) return {};
  HGDIOBJ oldSource = SelectObject(source.Get(), picture);
  HGDIOBJ oldTarget = SelectObject(dc.Get(), target.Get());
  BitBlt(dc.Get(), 0, 0, w, h, source.Get(), box.left, box.top, SRCCOPY);
  // GDI may batch drawing into a DIB section; the flush makes sure the copy has reached bits
  // before they are read.
  GdiFlush();
  Pixels out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + size_t(w) * h);
  SelectObject(dc.Get(), oldTarget);
  SelectObject(source.Get(), oldSource);
  // The top byte is masked off so that only red, green and blue take part in the comparisons.
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

// The picture with texts' words drawn here, as a reference.
Bitmap Reference(int pictureId, LabelSurface surface, const CUiTexts& texts) {
  // The words are drawn directly onto a freshly loaded picture with the first font face of texts,
  // giving a drawing to compare LoadWordedPicture's result against.
  Bitmap picture(LoadSkinBitmap(pictureId));
  if (picture) DrawTextsOnPicture(picture.Get(), PictureWords(surface, texts), texts.FontFace(0));
  return picture;
}

struct WordedPicture {
  int id;
  LabelSurface surface;
};
// Each skin picture id paired with the surface whose words it carries; the first test walks every
// entry.
const WordedPicture kPictures[] = {
    {334, LabelSurface::kAssign},
    {150, LabelSurface::kAssignMacroPage},
    {151, LabelSurface::kAssignKeyPage},
    {152, LabelSurface::kAssignTemporaryPage},
    {153, LabelSurface::kAssignLevelPage},
    {154, LabelSurface::kAssignLaunchPage},
    {333, LabelSurface::kAssignLevels},
    {474, LabelSurface::kRepeatCount},
    {356, LabelSurface::kMacroEditor},
    {373, LabelSurface::kMacroRecordPage},
    {374, LabelSurface::kMacroInsertPage},
};

class WordedPictures : public testing::Test {
 protected:
  void SetUp() override {
    // The German language file comes from the test sources; if it fails to load, the test stops
    // before any picture is checked.
    const std::filesystem::path file = std::filesystem::path(PELMO_TEST_SOURCE_DIR) / "Languages" / "German.txt";
    ASSERT_EQ(LoadLanguageFile(file, u"German.txt", german_), LanguageLoadResult::kOk);
  }
  // Restores the global texts to their defaults so the German words do not carry into other tests.
  void TearDown() override { UiTexts().LoadDefaultTexts(); }

  CUiTexts german_;
  // english_ is never loaded from a file; the tests treat its constructed texts as the English
  // words.
  CUiTexts english_;
};

TEST_F(WordedPictures, EveryPictureCarriesTheWordsOfTheLanguageLoadedNow) {
  // German, English, then German again: the third pass shows that a picture drawn for English is
  // not kept once German is loaded again.
  for (const CUiTexts* language : {&german_, &english_, &german_}) {
    UiTexts() = *language;
    // The generation is bumped after each replacement of the global texts, because the words
    // change between passes.
    UiTexts().BumpGeneration();
    const CUiTexts& other = language == &german_ ? english_ : german_;
    for (const WordedPicture& p : kPictures) {
      SCOPED_TRACE(testing::Message() << "picture " << p.id << (language == &german_ ? " in German" : " in English"));
      const Bitmap plain(LoadSkinBitmap(p.id));
      const Bitmap shown(LoadWordedPicture(p.id, p.surface));
      const Bitmap expected = Reference(p.id, p.surface, *language);
      const Bitmap wrong = Reference(p.id, p.surface, other);
      ASSERT_TRUE(plain && shown && expected && wrong);
      const std::vector<PlacedText> words = PictureWords(p.surface, *language);
      ASSERT_FALSE(words.empty());
      const std::vector<PlacedText> otherWords = PictureWords(p.surface, other);
      bool someWordDiffers = false;
      for (size_t i = 0; i < words.size(); ++i) {
        const Pixels box = BoxOf(shown.Get(), words[i].box);
        ASSERT_FALSE(box.empty());
        EXPECT_EQ(box, BoxOf(expected.Get(), words[i].box)) << "word " << i;
        // Each box must also differ from the plain picture, so a word left undrawn fails even
        // where both languages use the same text.
        EXPECT_NE(box, BoxOf(plain.Get(), words[i].box)) << "word " << i << " not drawn";
        // Only a word whose text differs between the languages can show which language was drawn,
        // so only those words are checked against the other language's picture.
        if (words[i].text != otherWords[i].text) {
          someWordDiffers = true;
          EXPECT_NE(box, BoxOf(wrong.Get(), words[i].box)) << "word " << i << " drawn in the language before";
        }
      }
      // At least one word per picture must differ, otherwise the pass could not tell the two
      // languages apart.
      EXPECT_TRUE(someWordDiffers);
    }
  }
}

TEST_F(WordedPictures, APictureHandedOutIsTheHoldersOwn) {
  UiTexts() = german_;
  UiTexts().BumpGeneration();
  const std::vector<PlacedText> words = PictureWords(LabelSurface::kAssign, german_);
  ASSERT_FALSE(words.empty());
  // The box of the first placed word is treated as the title and painted over.
  const RECT title = words[0].box;
  const Bitmap first(LoadWordedPicture(IDB_ASSIGN_BG, LabelSurface::kAssign));
  ASSERT_TRUE(first);
  const Pixels before = BoxOf(first.Get(), title);
  {
    // The holder paints over its title.
    MemoryDC dc;
    HGDIOBJ old = SelectObject(dc.Get(), first.Get());
    Brush red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(dc.Get(), &title, red.Get());
    SelectObject(dc.Get(), old);
  }
  // Confirms that the fill really changed the box, so the final check has meaning.
  ASSERT_NE(BoxOf(first.Get(), title), before);
  const Bitmap second(LoadWordedPicture(IDB_ASSIGN_BG, LabelSurface::kAssign));
  ASSERT_TRUE(second);
  // A second request must return a different bitmap handle whose title box still matches the
  // original words, untouched by the red fill on the first.
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(BoxOf(second.Get(), title), before);
}

TEST(AssignmentPictureSurface, TheEditorsAndPagesHaveWordsTheMessageBoxesNone) {
  const struct {
    int id;
    std::optional<LabelSurface> surface;
  } cases[] = {
      {334, LabelSurface::kAssign},           {333, LabelSurface::kAssignLevels},
      {474, LabelSurface::kRepeatCount},      {150, LabelSurface::kAssignMacroPage},
      {151, LabelSurface::kAssignKeyPage},    {152, LabelSurface::kAssignTemporaryPage},
      {153, LabelSurface::kAssignLevelPage},  {154, LabelSurface::kAssignLaunchPage},
      {155, std::nullopt},                    {251, std::nullopt},
      {287, std::nullopt},                    {353, std::nullopt},
      {196, std::nullopt},                    {0, std::nullopt},
  };
  // Pictures with placed words map to their surface; the other ids, including 0, map to no
  // surface.
  for (const auto& c : cases) EXPECT_EQ(AssignmentPictureSurface(c.id), c.surface) << c.id;
}

}  // namespace
}  // namespace pelmo
