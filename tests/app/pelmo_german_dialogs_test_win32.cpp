// Pelmo on a German system (CTest starts this test under the de_DE locale),
// driven with real clicks: a button plate of the configuration page opens
// the button assignment dialog, whose title, captions and page words are
// German, on its Single Key page and on its Macro page; the MACRO EDITOR
// button opens the macro editor, titled and labelled in German. What the
// windows drew is read back from the screen and compared, box by box, with
// the same pictures and words drawn here by the fitting rule, once in German
// and once in English.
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
#include "buttons/worded_picture_win32.h"
#include "dialogs/button_faces_win32.h"
#include "platform/gdi_win32.h"
#include "platform/ui_driver_win32.h"
#include "settings/language.h"
#include "skin/region_win32.h"

namespace {

using pelmo_test::Pelmo;
namespace fs = std::filesystem;

constexpr uint16_t kGerman = 0x0407;
// Where the dialogs draw the pictures of their pages, in their own pixels.
constexpr POINT kAssignPage{20, 88};
constexpr POINT kMacroPanel{79, 346};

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

// A box of a window's client area, as the screen shows it.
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
    words_ = pelmo::PictureWords(surface, texts);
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

// Every word of a surface, whose picture the window shows with its top
// left corner at origin, reads as the German reference and not as the
// English one.
void ExpectGermanWords(HWND window, POINT origin, int pictureId, pelmo::LabelSurface surface,
                       const pelmo::CUiTexts& germanTexts, const pelmo::CUiTexts& englishTexts) {
  const Reference german(pictureId, surface, germanTexts);
  const Reference english(pictureId, surface, englishTexts);
  ASSERT_TRUE(german.Ready() && english.Ready()) << "picture " << pictureId << " not in Pelmo.exe";
  ASSERT_FALSE(german.Words().empty()) << "picture " << pictureId << " has no words";
  ASSERT_EQ(german.Words().size(), english.Words().size());
  for (size_t i = 0; i < german.Words().size(); ++i) {
    const pelmo::PlacedText& word = german.Words()[i];
    SCOPED_TRACE(testing::Message() << "picture " << pictureId << ", word " << i << " at (" << word.box.left << ", "
                                    << word.box.top << ")");
    RECT onWindow = word.box;
    OffsetRect(&onWindow, origin.x, origin.y);
    const Pixels shown = FromScreen(window, onWindow);
    EXPECT_EQ(Differing(shown, german.Box(word.box)), 0u) << "the window did not draw the German word";
    if (word.text != english.Words()[i].text) {
      EXPECT_GT(Differing(shown, english.Box(word.box)), 0u) << "the window drew the English word";
    }
  }
}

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
    height_ = size.cy;
    captions_ = pelmo::FaceCaptions(pictureId, size.cx, size.cy, texts);
    pelmo::DrawTextsOnPicture(picture_.Get(), captions_, texts.FontFace(0));
  }
  bool Ready() const { return picture_ && !captions_.empty(); }
  const std::vector<pelmo::PlacedText>& Captions() const { return captions_; }
  int FaceHeight() const { return height_ / 4; }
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
  int height_ = 0;
};

// Whether control controlId of window shows one of the four faces of the
// strip picture, captions and all: the caption boxes of some face, moved to
// the control, read exactly as drawn.
bool ShowsFaceOf(HWND window, int controlId, const FaceReference& face) {
  HWND control = GetDlgItem(window, controlId);
  RECT at{};
  if (!face.Ready() || !control || !GetWindowRect(control, &at)) return false;
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
  const int h = face.FaceHeight();
  for (int state = 0; state < 4; ++state) {
    bool all = true, any = false;
    for (const pelmo::PlacedText& c : face.Captions()) {
      if (c.box.top < state * h || c.box.bottom > (state + 1) * h) continue;
      any = true;
      const RECT onWindow{at.left + c.box.left, at.top + c.box.top - state * h, at.left + c.box.right,
                          at.top + c.box.bottom - state * h};
      if (Differing(FromScreen(window, onWindow), face.Box(c.box)) != 0) all = false;
    }
    if (any && all) return true;
  }
  return false;
}

// The pointer somewhere in the window's bottom left corner, where no button
// is, and time for a hover frame to go.
void RestPointer(HWND window, int bottom) {
  pelmo::test::MoveMouseTo(pelmo::test::ScreenPoint(window, 10, bottom - 10));
  pelmo::test::Observe(300);
}

HWND WindowOfSize(DWORD pid, int w, int h) {
  return pelmo_test::FindProcessWindowWhere(pid, [&](HWND win) {
    const SIZE size = pelmo_test::WindowSize(win);
    return pelmo_test::WindowClass(win) == L"#32770" && size.cx == w && size.cy == h;
  });
}

class PelmoGermanDialogs : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetUserDefaultUILanguage() & 0x3FF, kGerman & 0x3FF) << "not started on a German system";
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    german_ = Texts("German.txt");
    ASSERT_TRUE(german_);
    english_ = std::make_unique<pelmo::CUiTexts>();
    pelmo_ = std::make_unique<Pelmo>();
    ASSERT_TRUE(pelmo_->Started());
    ASSERT_TRUE(pelmo_test::WaitFor([&] { return pelmo_test::OnConfigurationPage(main_ = pelmo_->Window()); }))
        << "no configuration page";
    ASSERT_TRUE(pelmo::test::BringToFront(main_));
  }

  std::unique_ptr<pelmo::CUiTexts> german_, english_;
  std::unique_ptr<Pelmo> pelmo_;
  HWND main_ = nullptr;
};

TEST_F(PelmoGermanDialogs, ButtonAssignmentSpeaksGermanOnItsPages) {
  // The plate of the fourth button (BACKWARD, a mouse function: the Single
  // Key page), clicked where the user clicks it.
  ASSERT_TRUE(pelmo::test::ClickItem(main_, 1047 + 3));
  HWND dialog = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return (dialog = WindowOfSize(pelmo_->Id(), 540, 420)) != nullptr; }, 10000))
      << "no assignment dialog";
  ASSERT_TRUE(pelmo::test::BringToFront(dialog));
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, 1084)) != FALSE; }, 10000))
      << "not on the Single Key page";
  RestPointer(dialog, 420);
  // The title band names the button being edited.
  EXPECT_EQ(pelmo::test::AskedText(GetDlgItem(dialog, 1841)), L"TASTE 4");
  ExpectGermanWords(dialog, {0, 0}, IDB_ASSIGN_BG, pelmo::LabelSurface::kAssign, *german_, *english_);
  ExpectGermanWords(dialog, kAssignPage, IDB_PAGE_SINGLE, pelmo::LabelSurface::kAssignKeyPage, *german_, *english_);

  // Function type: the list under its button, second line (the macro).
  ASSERT_TRUE(pelmo::test::ClickItem(dialog, 1785));
  HWND list = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] {
    return (list = pelmo_test::FindProcessWindowWhere(pelmo_->Id(), [](HWND w) {
              return pelmo_test::WindowClass(w) == L"ComboLBox";
            })) != nullptr;
  }, 5000)) << "the function types did not drop down";
  pelmo::test::Observe(200);
  const int line = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(line, 0);
  pelmo::test::Click(list, 20, line + line / 2);
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, 1810)) != FALSE; }, 10000))
      << "not on the Macro page";
  RestPointer(dialog, 420);
  ExpectGermanWords(dialog, kAssignPage, IDB_PAGE_MACRO, pelmo::LabelSurface::kAssignMacroPage, *german_, *english_);

  // Function type again, fifth line (launch a program): the page's button
  // reads "AUSWÄHLEN", drawn on its wordless picture (249).
  ASSERT_TRUE(pelmo::test::ClickItem(dialog, 1785));
  ASSERT_TRUE(pelmo_test::WaitFor([&] {
    return (list = pelmo_test::FindProcessWindowWhere(pelmo_->Id(), [](HWND w) {
              return pelmo_test::WindowClass(w) == L"ComboLBox" && IsWindowVisible(w);
            })) != nullptr;
  }, 5000)) << "the function types did not drop down";
  pelmo::test::Observe(200);
  pelmo::test::Click(list, 20, 4 * line + line / 2);
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, 1820)) != FALSE; }, 10000))
      << "not on the Launch page";
  RestPointer(dialog, 420);
  {
    const FaceReference german(249, *german_), english(249, *english_);
    ASSERT_TRUE(german.Ready() && english.Ready());
    EXPECT_EQ(german.Captions()[0].text, u"AUSW\u00c4HLEN");
    EXPECT_TRUE(pelmo_test::WaitFor([&] { return ShowsFaceOf(dialog, 1820, german); }, 5000))
        << "not the German Browse";
    EXPECT_FALSE(ShowsFaceOf(dialog, 1820, english)) << "the English Browse";
  }

  ASSERT_TRUE(pelmo::test::ClickItem(dialog, 2));
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000))
      << "Cancel left the dialog open";
}

TEST_F(PelmoGermanDialogs, MacroEditorSpeaksGerman) {
  // The MACRO EDITOR button, clicked where the user clicks it.
  pelmo::test::Click(main_, 744 + 100, 272 + 20);
  HWND editor = nullptr;
  ASSERT_TRUE(pelmo_test::WaitFor([&] { return (editor = WindowOfSize(pelmo_->Id(), 640, 528)) != nullptr; }, 10000))
      << "no macro editor";
  ASSERT_TRUE(pelmo::test::BringToFront(editor));
  RestPointer(editor, 528);
  ExpectGermanWords(editor, {0, 0}, IDB_MACRO_BG, pelmo::LabelSurface::kMacroEditor, *german_, *english_);
  ExpectGermanWords(editor, kMacroPanel, IDB_MACRO_PAGE_RECORD, pelmo::LabelSurface::kMacroRecordPage, *german_,
                    *english_);
  {
    // The button that opens the insert panel reads "EINFÜGEN", drawn on its
    // wordless picture (423).
    const FaceReference german(423, *german_), english(423, *english_);
    ASSERT_TRUE(german.Ready() && english.Ready());
    EXPECT_EQ(german.Captions()[0].text, u"EINF\u00dcGEN");
    EXPECT_TRUE(pelmo_test::WaitFor([&] { return ShowsFaceOf(editor, 1074, german); }, 5000))
        << "not the German Insert";
    EXPECT_FALSE(ShowsFaceOf(editor, 1074, english)) << "the English Insert";
  }

  ASSERT_TRUE(pelmo::test::ClickItem(editor, 2));
  EXPECT_TRUE(pelmo_test::WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 10000))
      << "Cancel left the editor open";
}

}  // namespace
