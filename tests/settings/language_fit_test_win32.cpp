// Every shipped language's button function names fit the caption of a
// button plate on the configuration page, drawn with the language's own
// font 0: the plate cuts a longer name with an ellipsis.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "language_test_util.h"
#include "settings/fonts_win32.h"
#include "settings/language.h"
#include "settings/ui_texts.h"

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

}  // namespace
}  // namespace pelmo
