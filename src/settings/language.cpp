#include "settings/language.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/text.h"

#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {
namespace {

struct LanguageRow {
  uint16_t primary;
  int sublanguage;  // -1: any
  std::u16string_view languageFile;
  std::u16string_view quickGuide;
};

// First match wins, so the specific Chinese row comes before the general one.
constexpr LanguageRow kLanguageTable[] = {
    {4, 2, u"SimpleChinese.txt", u"QIG_sc.html"},
    {4, -1, u"TraditionalChinese.txt", u"QIG_tc.html"},
    {5, -1, u"Czech.txt", u"QIG_cz.html"},
    {7, -1, u"German.txt", u"QIG_de.html"},
    {8, -1, u"Greek.txt", u"QIG_gk.html"},
    {10, -1, u"Spanish.txt", u"QIG_sp.html"},
    {12, -1, u"French.txt", u"QIG_fr.html"},
    {16, -1, u"Italian.txt", u"QIG_it.html"},
    {17, -1, u"Japanese.txt", u"QIG_jp.html"},
    {18, -1, u"Korean.txt", u"QIG_ko.html"},
    {21, -1, u"Polish.txt", u"QIG_po.html"},
    {22, -1, u"Brasil.txt", u"QIG_br.html"},
    {25, -1, u"Russian.txt", u"QIG_ru.html"},
    {31, -1, u"Turkish.txt", u"QIG_tk.html"},
};

constexpr size_t kInstallPathBufferBytes = 2048;

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kByteOrderMark = 0xFEFF;

bool OpensAsExistingFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
  std::ifstream in(path, std::ios::binary);
  return in.is_open();
}

std::u16string FullPath(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path.u16string() : full.u16string();
}

// Hands out the lines of a language file one at a time. A line ends at the
// first CR LF; the next line starts after the LF. A line may run to the end
// of the file without CR LF (the closing line often does); any other line
// without CR LF within the longest allowed line is too long.
class LineReader {
 public:
  explicit LineReader(std::u16string_view units) : units_(units) {}

  LanguageLoadResult Next(std::u16string_view& line) {
    if (pos_ >= units_.size()) return LanguageLoadResult::kMissingLine;
    const std::u16string_view rest = units_.substr(pos_);
    const size_t window = std::min(rest.size(), kLanguageMaxLineUnits + 2);
    for (size_t i = 0; i + 1 < window; ++i) {
      if (rest[i] == kCR && rest[i + 1] == kLF) {
        line = rest.substr(0, i);
        pos_ += i + 2;
        return LanguageLoadResult::kOk;
      }
    }
    if (rest.size() <= kLanguageMaxLineUnits) {
      line = rest;
      pos_ = units_.size();
      return LanguageLoadResult::kOk;
    }
    return LanguageLoadResult::kLineTooLong;
  }

 private:
  std::u16string_view units_;
  size_t pos_ = 0;
};

}  // namespace

LanguageFiles LanguageFilesFor(uint16_t languageId) {
  const uint16_t primary = languageId & 0x3FF;
  const int sublanguage = languageId >> 10;
  for (const LanguageRow& row : kLanguageTable) {
    if (row.primary == primary && (row.sublanguage < 0 || row.sublanguage == sublanguage)) {
      return {row.languageFile, row.quickGuide};
    }
  }
  return {kEnglishLanguageFile, kEnglishQuickGuide};
}

FileRoots MakeFileRoots(CRegistryStore& store, std::u16string moduleFolder) {
  FileRoots roots;
  roots.installPath = store.ReadText(kInstallPath, kInstallPathBufferBytes).value_or(u"");
  roots.moduleFolder = std::move(moduleFolder);
  return roots;
}

std::optional<std::u16string> LocateFile(std::u16string_view name, std::u16string_view folder,
                                         const FileRoots& roots) {
  if (name.empty()) return std::nullopt;
  const std::filesystem::path file{std::u16string(name)};
  const std::filesystem::path sub{std::u16string(folder)};
  std::vector<std::filesystem::path> candidates;
  candidates.push_back(file);
  if (!roots.installPath.empty()) {
    candidates.push_back(std::filesystem::path(roots.installPath) / sub / file);
  }
  if (!roots.moduleFolder.empty()) {
    candidates.push_back(std::filesystem::path(roots.moduleFolder) / sub / file);
  }
  for (const auto& candidate : candidates) {
    if (OpensAsExistingFile(candidate)) return FullPath(candidate);
  }
  return std::nullopt;
}

int32_t ParseDecimal(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

LanguageLoadResult ParseLanguageFile(std::span<const uint8_t> bytes, std::u16string_view fileName,
                                     CUiTexts& texts) {
  if (bytes.size() > kLanguageMaxFileBytes) return LanguageLoadResult::kTooLarge;
  if (bytes.size() % 2 != 0) return LanguageLoadResult::kOddLength;
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  if (units.empty() || units[0] != kByteOrderMark) return LanguageLoadResult::kNoByteOrderMark;

  // Fill a scratch copy so that a rejected file changes nothing.
  auto staged = std::make_unique<CUiTexts>(texts);
  LineReader reader(std::u16string_view(units).substr(1));
  std::u16string_view line;
  LanguageLoadResult result = LanguageLoadResult::kOk;
  auto next = [&] {
    result = reader.Next(line);
    return result == LanguageLoadResult::kOk;
  };

  for (int f = 0; f < kFontCount; ++f) {
    if (!next()) return result;
    const std::u16string face(line);
    int32_t numbers[3];
    for (int32_t& n : numbers) {
      if (!next()) return result;
      n = ParseDecimal(line);
    }
    if (!IsSaneFontRecord(numbers[0], numbers[1], numbers[2])) return LanguageLoadResult::kBadFontRecord;
    staged->SetFont(f, face, numbers[0], numbers[1], numbers[2]);
  }
  if (!next()) return result;  // a number that nothing uses
  for (const TextTableShape& shape : kTextTableShapes) {
    for (int r = 0; r < shape.rows; ++r) {
      if (!next()) return result;
      staged->SetRow(shape.id, r, line);
    }
  }
  for (int i = 0; i < 5; ++i) {
    if (!next()) return result;
  }
  if (!next()) return result;
  if (line != fileName) return LanguageLoadResult::kWrongName;

  // The named labels after the closing line. Every label starts from English
  // so that one this file lacks does not keep the previous language's text.
  // A line that is not "known key=text" (a key of a later version, a note)
  // or has no text is passed over; an overlong line ends the section, and
  // the file still loads.
  staged->LoadDefaultLabels();
  while (reader.Next(line) == LanguageLoadResult::kOk) {
    const size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    const UiLabel label = UiLabelByKey(line.substr(0, equals));
    // An empty text would leave a button or heading blank: English instead.
    if (label != UiLabel::kCount && equals + 1 < line.size()) staged->SetLabel(label, line.substr(equals + 1));
  }

  texts = *staged;
  texts.BumpGeneration();
  return LanguageLoadResult::kOk;
}

LanguageLoadResult LoadLanguageFile(const std::filesystem::path& path, std::u16string_view fileName,
                                    CUiTexts& texts) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return LanguageLoadResult::kNotFound;
  // Read at most one byte beyond the limit: enough to know the file is too
  // large without reading all of it.
  std::vector<uint8_t> bytes(kLanguageMaxFileBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return LanguageLoadResult::kUnreadable;
  bytes.resize(static_cast<size_t>(in.gcount()));
  return ParseLanguageFile(bytes, fileName, texts);
}

bool LoadLanguage(CUiTexts& texts, std::u16string_view fileName, const FileRoots& roots) {
  const auto path = LocateFile(fileName, kLanguagesFolder, roots);
  if (!path) return false;
  return LoadLanguageFile(std::filesystem::path(*path), fileName, texts) == LanguageLoadResult::kOk;
}

std::optional<std::vector<uint8_t>> WriteLanguageFile(const CUiTexts& texts,
                                                      std::u16string_view fileName) {
  std::vector<uint8_t> out;
  bool representable = true;
  auto put = [&](std::u16string_view text) {
    for (char16_t c : text) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  };
  auto line = [&](std::u16string_view text) {
    if (text.find(u"\r\n") != std::u16string_view::npos || text.size() > kLanguageMaxLineUnits) {
      representable = false;
    }
    put(text);
    put(u"\r\n");
  };
  auto number = [&](int32_t n) {
    line(Ascii16(std::to_string(n)));
  };

  put(std::u16string_view(&kByteOrderMark, 1));
  for (int f = 0; f < kFontCount; ++f) {
    const FontRecord& record = texts.Font(f);
    line(texts.FontFace(f));
    number(record.height);
    number(record.width);
    number(record.weight);
  }
  number(0);  // the unused number line
  for (const TextTableShape& shape : kTextTableShapes) {
    for (int r = 0; r < shape.rows; ++r) line(texts.Row(shape.id, r));
  }
  for (int i = 0; i < 5; ++i) line(u"");
  line(fileName);
  for (int i = 0; i < kUiLabelCount; ++i) {
    const UiLabel label = static_cast<UiLabel>(i);
    std::u16string keyed(UiLabelKey(label));
    keyed += u'=';
    keyed += texts.Label(label);
    line(keyed);
  }
  if (!representable) return std::nullopt;
  return out;
}

LanguageSetup SetUpLanguage(CUiTexts& texts, uint16_t languageId, const FileRoots& roots) {
  const LanguageFiles files = LanguageFilesFor(languageId);
  LanguageSetup setup;
  setup.languageFile = std::u16string(files.languageFile);
  setup.quickGuide = LocateFile(files.quickGuide, kHelpFolder, roots)
                         ? std::u16string(files.quickGuide)
                         : std::u16string(kEnglishQuickGuide);
  setup.languageLoaded = LoadLanguage(texts, files.languageFile, roots);
  if (!setup.languageLoaded) texts.LoadDefaultTexts();
  return setup;
}

}  // namespace pelmo
