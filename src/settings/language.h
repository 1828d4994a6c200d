#pragma once
// Language files and help documents: which ones the system language asks
// for, where they are found, and how a language file fills the text tables.
//
// A language file is UTF-16LE with the byte-order mark, one text per line,
// lines ending in CR LF, in this order: 7 font records (face, height, width,
// weight), one unused number, 64 tooltips, 22 messages, the extra text, the
// message caption, 2 units, 21 button function names, 22 command names,
// 6 assignment kinds, 4 macro repeat modes, 5 sensitivity function kinds,
// 4 insert positions, 5 ignored lines, and the file's own name. After that
// name come the named labels, one "key=text" line each, in any order; a
// label the file does not name keeps its English text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ui_texts.h"

namespace pelmo {

class CRegistryStore;

constexpr std::u16string_view kLanguagesFolder = u"Languages";
constexpr std::u16string_view kHelpFolder = u"HELP";
constexpr std::u16string_view kEnglishLanguageFile = u"English.txt";
constexpr std::u16string_view kEnglishQuickGuide = u"QIG_en.html";

struct LanguageFiles {
  std::u16string_view languageFile;
  std::u16string_view quickGuide;
};

// By the primary language (id & 0x3FF) and sublanguage (id >> 10) of a
// language id; English for every language without its own files.
LanguageFiles LanguageFilesFor(uint16_t languageId);

// Where files are looked for besides the current directory: the installation
// folder from the settings store's `Path` value (may be empty) and the folder
// of the application's executable.
struct FileRoots {
  std::u16string installPath;
  std::u16string moduleFolder;
};
// Reads `Path` from the store (empty when missing or too long).
FileRoots MakeFileRoots(CRegistryStore& store, std::u16string moduleFolder);

// The first of these that opens for reading as an existing file: name in the
// current directory; installPath/folder/name; moduleFolder/folder/name.
// Returns the full path, or nothing.
std::optional<std::u16string> LocateFile(std::u16string_view name, std::u16string_view folder,
                                         const FileRoots& roots);

enum class LanguageLoadResult {
  kOk,
  kNotFound,        // no candidate opened
  kUnreadable,      // opened but could not be read
  kTooLarge,        // larger than any language file can be
  kOddLength,       // not a whole number of UTF-16 units
  kNoByteOrderMark,
  kMissingLine,     // a read brought no data: the file ends early
  kLineTooLong,     // no CR LF within the longest line allowed
  kWrongName,       // the closing line is not the file's own name
  kBadFontRecord,   // a font height, width or weight no screen font can have
};

// What a font record may say. Heights and widths are character cells in
// pixels at 96 dpi (negative: the character height without leading); the
// fixed-size windows have room for nothing near these limits, so a larger
// value is a typo (200 for 20) that would make the texts vanish.
constexpr int32_t kLanguageFontMaxCell = 72;
constexpr int32_t kLanguageFontMaxWeight = 1000;
constexpr bool IsSaneFontRecord(int32_t height, int32_t width, int32_t weight) {
  return height >= -kLanguageFontMaxCell && height <= kLanguageFontMaxCell && width >= 0 &&
         width <= kLanguageFontMaxCell && weight >= 0 && weight <= kLanguageFontMaxWeight;
}

constexpr size_t kLanguageMaxLineUnits = 1023;
// Far above the largest well-formed file (187 lines of at most 1023 units).
constexpr size_t kLanguageMaxFileBytes = 1024 * 1024;
// Lines up to and including the closing name line.
constexpr int kLanguageFileLineCount = 187;

// Parses a whole file image. The tables change only when the file is
// accepted; a rejected file leaves them as they were.
LanguageLoadResult ParseLanguageFile(std::span<const uint8_t> bytes, std::u16string_view fileName,
                                     CUiTexts& texts);
// Reads the file at path and parses it.
LanguageLoadResult LoadLanguageFile(const std::filesystem::path& path, std::u16string_view fileName,
                                    CUiTexts& texts);
// Locates fileName in the folder "Languages" and loads it. True on success.
bool LoadLanguage(CUiTexts& texts, std::u16string_view fileName, const FileRoots& roots);

// The file image of the tables in the language-file format, closing with
// fileName; nothing when a row holds a CR LF pair, which the format cannot
// carry.
std::optional<std::vector<uint8_t>> WriteLanguageFile(const CUiTexts& texts,
                                                      std::u16string_view fileName);

// The start-up choice: language file and quick guide by the system language
// (the English guide when the language's own is not in "HELP"), then the
// language file, or the defaults when it does not load.
struct LanguageSetup {
  std::u16string languageFile;
  std::u16string quickGuide;
  bool languageLoaded = false;
};
LanguageSetup SetUpLanguage(CUiTexts& texts, uint16_t languageId, const FileRoots& roots);

// A decimal number as the language file writes it: leading blanks, an
// optional sign, digits; anything after the digits is ignored, no digits
// read as 0, and values beyond 32 bits saturate.
int32_t ParseDecimal(std::u16string_view text);

}  // namespace pelmo
