// Pelmo on a German system (CTest starts this test under the de_DE locale),
// driven with real clicks: the configuration page shows the German section
// headings of Languages/German.txt, and the Sensitivity button opens a
// dialog titled and labelled in German, as do the lighting command and the
// battery. What the windows drew is read back from the screen and compared,
// box by box, with the same picture and words drawn here by the fitting
// rule, once in German and once in English. The buttons' captions (Apply,
// Cancel, the command buttons, the lighting modes, the profiles, the plates'
// line) are checked the same way against their wordless pictures with the
// captions drawn here.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "bitmap_ids.h"
#include "dialogs/button_faces_win32.h"
#include "dialogs/label_words_win32.h"
#include "resources/art/art_layout.h"
#include "platform/gdi_win32.h"
#include "settings/language.h"
#include "skin/region_win32.h"
#include "platform/ui_driver_win32.h"

namespace {

using pelmo_test::Pelmo;
using pelmo_test::OnConfigurationPage;
namespace fs = std::filesystem;

constexpr uint16_t kGerman = 0x0407;

// The pixels of a rectangle of a picture or of the screen, 0x00RRGGBB.
using Pixels = std::vector<uint32_t>;

Pixels Read(HDC source, int x, int y, int w, int h) {
  pelmo::MemoryDC dc(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  pelmo::Bitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return {};
  HGDIOBJ old = SelectObject(dc.Get(), bitmap.Get());
  BitBlt(dc.Get(), 0, 0, w, h, source, x, y, SRCCOPY);
  GdiFlush();
  Pixels out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + size_t(w) * h);
  SelectObject(dc.Get(), old);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

Pixels FromScreen(HWND window, const RECT& box) {
  POINT origin{box.left, box.top};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  Pixels p = Read(screen, origin.x, origin.y, box.right - box.left, box.bottom - box.top);
  ReleaseDC(nullptr, screen);
  return p;
}

// A picture of Pelmo.exe with a language's words drawn on it.
class Reference {
 public:
  Reference(int pictureId, pelmo::LabelSurface surface, const pelmo::CUiTexts& texts) {
    HMODULE exe = LoadLibraryExW(pelmo_test::PelmoPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (exe) {
      picture_.Reset(pelmo::LoadSkinBitmap(pictureId, exe));
      FreeLibrary(exe);
    }
    words_ = pelmo::WordsFor(surface, texts);
    if (picture_) pelmo::DrawTextsOnPicture(picture_.Get(), words_, texts.FontFace(0));
  }
  bool Ready() const { return static_cast<bool>(picture_); }
  const std::vector<pelmo::PlacedText>& Words() const { return words_; }
  Pixels Box(const RECT& box) const {
    pelmo::MemoryDC dc;
    HGDIOBJ old = SelectObject(dc.Get(), picture_.Get());
    Pixels p = Read(dc.Get(), box.left, box.top, box.right - box.left, box.bottom - box.top);
    SelectObject(dc.Get(), old);
    return p;
  }

 private:
  pelmo::Bitmap picture_;
  std::vector<pelmo::PlacedText> words_;
};

// A button picture of Pelmo.exe, wordless as the file holds it, with its
// captions drawn here in a language: one face per state.
class FaceReference {
 public:
  FaceReference(int pictureId, const pelmo::CUiTexts& texts) {
    HMODULE exe = LoadLibraryExW(pelmo_test::PelmoPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (exe) {
      // Another module than the program's own: the picture as it is stored.
      picture_.Reset(pelmo::LoadSkinBitmap(pictureId, exe));
      FreeLibrary(exe);
    }
    if (!picture_) return;
    const SIZE size = pelmo::BitmapSize(picture_.Get());
    captions_ = pelmo::FaceCaptions(pictureId, size.cx, size.cy, texts);
    pelmo::DrawTextsOnPicture(picture_.Get(), captions_, texts.FontFace(0));
  }
  bool Ready() const { return picture_ && !captions_.empty(); }
  const std::vector<pelmo::PlacedText>& Captions() const { return captions_; }
  Pixels Box(const RECT& box) const {
    pelmo::MemoryDC dc;
    HGDIOBJ old = SelectObject(dc.Get(), picture_.Get());
    Pixels p = Read(dc.Get(), box.left, box.top, box.right - box.left, box.bottom - box.top);
    SelectObject(dc.Get(), old);
    return p;
  }

 private:
  pelmo::Bitmap picture_;
  std::vector<pelmo::PlacedText> captions_;
};

// Pixels that differ; the whole box when the sizes differ.
size_t Differing(const Pixels& a, const Pixels& b) {
  if (a.empty() || a.size() != b.size()) return std::max(a.size(), b.size()) + 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

std::unique_ptr<pelmo::CUiTexts> Texts(const char* file) {
  auto texts = std::make_unique<pelmo::CUiTexts>();
  const fs::path path = fs::path(PELMO_TEST_SOURCE_DIR) / "Languages" / file;
  const std::string name(file);
  if (pelmo::LoadLanguageFile(path, std::u16string(name.begin(), name.end()), *texts) !=
      pelmo::LanguageLoadResult::kOk) {
    return nullptr;
  }
  return texts;
}

// Every word of the surface reads as the German reference and not as the
// English one.
void ExpectGermanWords(HWND window, const Reference& german, const Reference& english) {
  ASSERT_EQ(german.Words().size(), english.Words().size());
  for (size_t i = 0; i < german.Words().size(); ++i) {
    const pelmo::PlacedText& word = german.Words()[i];
    SCOPED_TRACE(testing::Message() << "word " << i << " at (" << word.box.left << ", " << word.box.top << ")");
    const Pixels shown = FromScreen(window, word.box);
    // The same program draws the same words in the same fonts: pixel for
    // pixel.
    EXPECT_EQ(Differing(shown, german.Box(word.box)), 0u) << "the window did not draw the German word";
    if (word.text != english.Words()[i].text) {
      EXPECT_GT(Differing(shown, english.Box(word.box)), 0u) << "the window drew the English word";
    }
  }
}

// Whether the button at `button` (window pixels) shows one of the faces of
// the pictures: every caption box of some state of one of them, moved to the
// button, reads exactly as drawn.
bool ShowsFaceOf(HWND window, const pelmo::art::PixelRect& button, const std::vector<int>& pictures,
                 const pelmo::CUiTexts& texts) {
  for (int id : pictures) {
    const FaceReference face(id, texts);
    if (!face.Ready()) continue;
    // Strips hold four faces one below the other, each the button's height.
    for (int state = 0; state < 4; ++state) {
      bool all = true, any = false;
      for (const pelmo::PlacedText& c : face.Captions()) {
        const int top = state * button.h;
        if (c.box.top < top || c.box.bottom > top + button.h) continue;
        any = true;
        const RECT onScreen{button.x + c.box.left, button.y + c.box.top - top, button.x + c.box.right,
                            button.y + c.box.bottom - top};
        if (Differing(FromScreen(window, onScreen), face.Box(c.box)) != 0) all = false;
      }
      if (any && all) return true;
    }
  }
  return false;
}

TEST(PelmoGerman, HeadingsOfThePageAndTheSensitivityDialogAreGerman) {
  ASSERT_EQ(GetUserDefaultUILanguage() & 0x3FF, kGerman & 0x3FF) << "not started on a German system";
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
  const auto germanTexts = Texts("German.txt");
  ASSERT_TRUE(germanTexts);
  const auto englishTexts = std::make_unique<pelmo::CUiTexts>();

  Pelmo pelmo;
  ASSERT_TRUE(pelmo.Started());
  HWND main = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return OnConfigurationPage(main = pelmo.Window()); }))
      << "no configuration page";
  ASSERT_TRUE(pelmo::test::BringToFront(main));
  // The pointer away from every button, so no hover frame is on the page.
  pelmo::test::MoveMouseTo(pelmo::test::ScreenPoint(main, 480, 600));
  pelmo::test::Observe(300);
  {
    const Reference german(IDB_MAIN_PAGE, pelmo::LabelSurface::kMainPage, *germanTexts);
    const Reference english(IDB_MAIN_PAGE, pelmo::LabelSurface::kMainPage, *englishTexts);
    ASSERT_TRUE(german.Ready());
    ExpectGermanWords(main, german, english);
  }
  {
    namespace mw = pelmo::art::main_window;
    // The wordless pictures: 336 Apply, 337 Cancel, 500/504/508/512 the
    // command buttons (one picture per state), 182..185 the lighting modes
    // (not chosen, chosen), 612/613 the first profile, 632 the plate of the
    // first button.
    const struct {
      const char* what;
      pelmo::art::PixelRect button;
      std::vector<int> pictures;
    } buttons[] = {
        {"Apply", mw::kApply, {336}},
        {"Cancel", mw::kCancel, {337}},
        {"OK", mw::kOK, {338}},
        {"Sensitivity", mw::kSensitivity, {500, 501, 502, 503}},
        {"Lighting", mw::kLighting, {504, 505, 506, 507}},
        {"Macro editor", mw::kMacro, {508, 509, 510, 511}},
        {"Choose program", mw::kLinkProgram, {512, 513, 514, 515}},
        {"Normal", mw::kLightNormal, {182, 183}},
        {"Battle", mw::kLightBattle, {184, 185}},
        {"Profile 1", mw::kProfileButton0, {612, 613}},
        {"first plate", mw::kSlotLeft0, {632}},
    };
    for (const auto& b : buttons) {
      SCOPED_TRACE(b.what);
      EXPECT_TRUE(ShowsFaceOf(main, b.button, b.pictures, *germanTexts)) << "not the German caption";
    }
    // Where the German word is another than the English one, the English
    // caption must not be what is shown.
    for (const auto& b : buttons) {
      const FaceReference german(b.pictures[0], *germanTexts), english(b.pictures[0], *englishTexts);
      ASSERT_TRUE(german.Ready()) << b.what;
      if (german.Captions()[0].text == english.Captions()[0].text) continue;
      SCOPED_TRACE(b.what);
      EXPECT_FALSE(ShowsFaceOf(main, b.button, b.pictures, *englishTexts)) << "the English caption";
    }
    // The words themselves, as a German gamer reads them on the page.
    EXPECT_EQ(germanTexts->Label(pelmo::UiLabel::kButtonApply), u"\u00dcBERNEHMEN");
    EXPECT_EQ(germanTexts->Label(pelmo::UiLabel::kButtonCancel), u"ABBRECHEN");
    EXPECT_EQ(germanTexts->Label(pelmo::UiLabel::kButtonSensitivity), u"EMPFINDLICHKEIT");
  }

  // The Sensitivity button, clicked where the user clicks it.
  pelmo::test::Click(main, 744 + 100, 176 + 20);
  HWND dialog = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] {
    dialog = pelmo_test::FindProcessWindow(pelmo.Id(), L"Empfindlichkeit");
    return dialog != nullptr;
  }, 10000)) << "no dialog titled \"Empfindlichkeit\"";
  ASSERT_TRUE(pelmo::test::BringToFront(dialog));
  pelmo::test::MoveMouseTo(pelmo::test::ScreenPoint(dialog, 20, 480));
  pelmo::test::Observe(300);
  {
    const Reference german(IDB_SENSITIVITY_BG, pelmo::LabelSurface::kSensitivity, *germanTexts);
    const Reference english(IDB_SENSITIVITY_BG, pelmo::LabelSurface::kSensitivity, *englishTexts);
    ASSERT_TRUE(german.Ready());
    ExpectGermanWords(dialog, german, english);
  }
  {
    // The level cards' headings, on whichever of the levels pictures
    // (196..215: by the number of levels, the active one, X and Y apart)
    // the profile shows.
    namespace sa = pelmo::art::sensitivity;
    std::vector<int> levels;
    for (int id = 196; id <= 215; ++id) levels.push_back(id);
    EXPECT_TRUE(ShowsFaceOf(dialog, sa::kLevelPicture, levels, *germanTexts)) << "not the German level cards";
    EXPECT_FALSE(ShowsFaceOf(dialog, sa::kLevelPicture, levels, *englishTexts)) << "the English level cards";
    EXPECT_TRUE(ShowsFaceOf(dialog, sa::kApply, {336}, *germanTexts)) << "not the German Apply";
    EXPECT_TRUE(ShowsFaceOf(dialog, sa::kCancel, {337}, *germanTexts)) << "not the German Cancel";
  }
  // Cancel by Escape, as a user may.
  pelmo::test::Tap(VK_ESCAPE);
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(dialog); }, 10000)) << "the dialog stayed open";
}

// A dialog of the configuration page, opened with a click on its control
// there, reads in German; Escape closes it again.
void ExpectGermanDialog(Pelmo& pelmo, HWND main, int controlId, const wchar_t* title, int pictureId,
                        pelmo::LabelSurface surface, const pelmo::CUiTexts& germanTexts,
                        const pelmo::CUiTexts& englishTexts) {
  HWND dialog = nullptr;
  // The page's commands come on once the mouse's settings are read.
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return IsWindowEnabled(GetDlgItem(main, controlId)) != FALSE; }, 10000))
      << "control " << controlId << " stayed off";
  for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
    ASSERT_TRUE(pelmo::test::BringToFront(main));
    if (!pelmo::test::ClickItem(main, controlId)) continue;
    pelmo_test::WaitFor([&] { return (dialog = pelmo_test::FindProcessWindow(pelmo.Id(), title)) != nullptr; },
                        5000);
  }
  ASSERT_NE(dialog, nullptr) << "no dialog titled as German.txt says";
  ASSERT_TRUE(pelmo::test::BringToFront(dialog));
  // The pointer on the dialog's bottom band, away from its buttons and words.
  pelmo::test::MoveMouseTo(pelmo::test::ScreenPoint(dialog, 12, 340));
  pelmo::test::Observe(300);
  {
    const Reference german(pictureId, surface, germanTexts);
    const Reference english(pictureId, surface, englishTexts);
    ASSERT_TRUE(german.Ready());
    ASSERT_FALSE(german.Words().empty());
    ExpectGermanWords(dialog, german, english);
  }
  pelmo::test::Tap(VK_ESCAPE);
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(dialog); }, 10000)) << "the dialog stayed open";
}

TEST(PelmoGerman, LightingAndPowerDialogsAreGerman) {
  ASSERT_EQ(GetUserDefaultUILanguage() & 0x3FF, kGerman & 0x3FF) << "not started on a German system";
  SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
  const auto germanTexts = Texts("German.txt");
  ASSERT_TRUE(germanTexts);
  const auto englishTexts = std::make_unique<pelmo::CUiTexts>();

  Pelmo pelmo;
  ASSERT_TRUE(pelmo.Started());
  HWND main = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return OnConfigurationPage(main = pelmo.Window()); }))
      << "no configuration page";
  // The lighting command and the battery, which opens the power settings.
  ExpectGermanDialog(pelmo, main, 1012, L"Beleuchtung", IDB_LIGHTING_BG, pelmo::LabelSurface::kLighting,
                     *germanTexts, *englishTexts);
  ExpectGermanDialog(pelmo, main, 1746, L"Energie", IDB_POWER_BG, pelmo::LabelSurface::kPower, *germanTexts,
                     *englishTexts);
}

}  // namespace
