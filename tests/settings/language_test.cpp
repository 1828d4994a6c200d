// Language selection, file location, and the language-file loader: every
// acceptance and rejection rule, the round trip of the defaults, and the
// shipped files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "language_test_util.h"
#include "settings/language.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"
#include "settings/ui_text_defaults.h"

namespace pelmo {
namespace {

namespace fs = std::filesystem;
using test::FileFromLines;
using test::LinesOf;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  // The name joins a random_device value with a process-wide counter, so two folders made in one
  // run differ even if the random value repeats. The counter is atomic, so TempDirs built at the
  // same time still get distinct numbers.
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("pelmo-settings-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  // The error_code overload of remove_all keeps a failed delete from throwing out of a destructor.
  // Whatever cannot be removed stays in the temporary directory.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // Gives the path as UTF-16, the form that FileRoots and the loader take.
  std::u16string u16() const { return path_.u16string(); }

 private:
  fs::path path_;
};

// Each id expects a pair of language file and quick guide. Ids with no files of their own, such as
// 0x0000 and 0xFFFF, expect the English pair. On failure the id is printed in hex to name the
// case.
TEST(LanguageTable, FilesByPrimaryLanguageAndSublanguage) {
  const struct {
    uint16_t id;
    const char16_t* file;
    const char16_t* guide;
  } cases[] = {
      {0x0804, u"SimpleChinese.txt", u"QIG_sc.html"},        // Chinese, PRC
      {0x0404, u"TraditionalChinese.txt", u"QIG_tc.html"},   // Chinese, Taiwan
      {0x0C04, u"TraditionalChinese.txt", u"QIG_tc.html"},   // Chinese, Hong Kong
      {0x0405, u"Czech.txt", u"QIG_cz.html"},
      {0x0407, u"German.txt", u"QIG_de.html"},
      {0x0807, u"German.txt", u"QIG_de.html"},               // Swiss German
      {0x0408, u"Greek.txt", u"QIG_gk.html"},
      {0x0409, u"English.txt", u"QIG_en.html"},
      {0x0809, u"English.txt", u"QIG_en.html"},              // United Kingdom
      {0x0C0A, u"Spanish.txt", u"QIG_sp.html"},
      {0x040C, u"French.txt", u"QIG_fr.html"},
      {0x0C0C, u"French.txt", u"QIG_fr.html"},               // Canadian French
      {0x0410, u"Italian.txt", u"QIG_it.html"},
      {0x0411, u"Japanese.txt", u"QIG_jp.html"},
      {0x0412, u"Korean.txt", u"QIG_ko.html"},
      {0x0415, u"Polish.txt", u"QIG_po.html"},
      {0x0416, u"Brasil.txt", u"QIG_br.html"},               // Brazilian Portuguese
      {0x0816, u"Brasil.txt", u"QIG_br.html"},               // Portuguese of Portugal too
      {0x0419, u"Russian.txt", u"QIG_ru.html"},
      {0x041F, u"Turkish.txt", u"QIG_tk.html"},
      {0x0413, u"English.txt", u"QIG_en.html"},              // Dutch: no files of its own
      {0x0000, u"English.txt", u"QIG_en.html"},
      {0xFFFF, u"English.txt", u"QIG_en.html"},
  };
  // Both names are checked for every id, so a language may not take its file from one entry and
  // its guide from another.
  for (const auto& c : cases) {
    const LanguageFiles files = LanguageFilesFor(c.id);
    EXPECT_EQ(files.languageFile, c.file) << std::hex << c.id;
    EXPECT_EQ(files.quickGuide, c.guide) << std::hex << c.id;
  }
}

// The candidates are built up one at a time. With nothing written, nothing is found. A module copy
// is found. An installation copy then wins over it. A copy in the working directory wins over both
// and comes back absolute.
TEST(LocateFile, CandidatesInOrder) {
  TempDir root;
  const fs::path install = root.path() / "install";
  const fs::path module = root.path() / "module";
  const fs::path work = root.path() / "work";
  fs::create_directories(work);
  const FileRoots roots{install.u16string(), module.u16string()};
  const fs::path cwd = fs::current_path();
  // Working in its own folder lets the bare-name candidate be tested without touching real files.
  // The original directory is saved in cwd and put back at the end.
  fs::current_path(work);

  // No candidate exists yet, so the result is an empty optional.
  EXPECT_FALSE(LocateFile(u"German.txt", u"Languages", roots));
  test::WriteBytes(module / "Languages" / "German.txt", {1});
  EXPECT_EQ(LocateFile(u"German.txt", u"Languages", roots),
            (module / "Languages" / "German.txt").u16string());
  test::WriteBytes(install / "Languages" / "German.txt", {2});
  EXPECT_EQ(LocateFile(u"German.txt", u"Languages", roots),
            (install / "Languages" / "German.txt").u16string());
  test::WriteBytes(work / "German.txt", {3});
  // The working-directory hit is compared as a path against fs::absolute, so it must be returned
  // in absolute form.
  EXPECT_EQ(fs::path(*LocateFile(u"German.txt", u"Languages", roots)),
            fs::absolute(work / "German.txt"));
  // The folder is part of the other candidates only.
  EXPECT_FALSE(LocateFile(u"German.txt", u"HELP", FileRoots{}) ==
               std::optional<std::u16string>((install / "Languages" / "German.txt").u16string()));
  // Removing the working-directory copy lets the later checks see the folder candidates again.
  fs::remove(work / "German.txt");

  // No Path value: the installation candidate is skipped.
  EXPECT_EQ(LocateFile(u"German.txt", u"Languages", FileRoots{u"", module.u16string()}),
            (module / "Languages" / "German.txt").u16string());
  // A folder of that name is not a file.
  fs::create_directories(install / "HELP" / "QIG_de.html");
  // The installation candidate is a directory with the file's name, so it must be passed over and
  // the module copy returned.
  test::WriteBytes(module / "HELP" / "QIG_de.html", {4});
  EXPECT_EQ(LocateFile(u"QIG_de.html", u"HELP", roots),
            (module / "HELP" / "QIG_de.html").u16string());
  // An empty name finds nothing, even though both roots hold files in that folder.
  EXPECT_FALSE(LocateFile(u"", u"HELP", roots));

  // Names outside ASCII reach the file system intact.
  test::WriteBytes(module / fs::path(u"Languages/\u00c9t\u00e9.txt"), {5});
  // A name with accented letters must still be found, so the name cannot be narrowed to ASCII on
  // its way to the file system.
  EXPECT_TRUE(LocateFile(u"\u00c9t\u00e9.txt", u"Languages", roots));
  fs::current_path(cwd);
}

// MakeFileRoots takes installPath from the kInstallPath value of the store, which is empty while
// that value is absent. The module folder is passed through as given.
TEST(LocateFile, InstallPathComesFromTheSettingsStore) {
  MemoryRegistryBackend backend;
  CRegistryStore store(backend);
  EXPECT_EQ(MakeFileRoots(store, u"M").installPath, u"");
  store.WriteText(kInstallPath, u"C:\\Program Files\\Pelmo");
  const FileRoots roots = MakeFileRoots(store, u"M");
  EXPECT_EQ(roots.installPath, u"C:\\Program Files\\Pelmo");
  EXPECT_EQ(roots.moduleFolder, u"M");
}

// SetUp changes a few rows, one font and one label from the defaults. It turns them into file
// lines with the closing name "Test.txt" and keeps the changed texts as the expected result. texts
// starts as fresh defaults in every test. Parse always expects "Test.txt" as the closing name.
class LanguageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A well-formed file whose texts differ from the defaults.
    auto custom = std::make_unique<CUiTexts>();
    // The non-ASCII letters check that UTF-16 text passes through the writer and the loader
    // unchanged.
    custom->SetRow(TextTableId::kMessages, 0, u"Bitte die Maus anschlie\u00dfen!");
    custom->SetRow(TextTableId::kMessageCaption, 0, u"Pelmo");
    custom->SetRow(TextTableId::kCommandNames, 21, u"Befehle");
    // Per the record layout (face, height, width, weight), this gives font 1 height -13, width 0
    // and weight 700.
    custom->SetFont(1, u"Tahoma", -13, 0, 700);
    custom->SetLabel(UiLabel::kButtonApply, u"\u00dcBERNEHMEN");
    // There is one entry per file line: the kLanguageFileLineCount fixed lines ending in the
    // closing name, then one line for each label.
    lines = LinesOf(*custom, u"Test.txt");
    expected = std::move(custom);
    texts = std::make_unique<CUiTexts>();
  }
  LanguageLoadResult Parse(const std::vector<uint8_t>& bytes) {
    return ParseLanguageFile(bytes, u"Test.txt", *texts);
  }

  std::vector<std::u16string> lines;
  std::unique_ptr<CUiTexts> expected;
  std::unique_ptr<CUiTexts> texts;
};

TEST_F(LanguageFileTest, WellFormedFileFillsEveryTable) {
  ASSERT_EQ(lines.size(), static_cast<size_t>(kLanguageFileLineCount + kUiLabelCount));
  // The generation must change on a successful load. It is read before the parse so the two values
  // can be compared.
  const uint32_t before = texts->Generation();
  ASSERT_EQ(Parse(FileFromLines(lines)), LanguageLoadResult::kOk);
  EXPECT_TRUE(texts->SameContent(*expected));
  EXPECT_NE(texts->Generation(), before);
  EXPECT_EQ(texts->Message(0), u"Bitte die Maus anschlie\u00dfen!");
  EXPECT_EQ(texts->FontFace(1), u"Tahoma");
  EXPECT_EQ(texts->Font(1).height, -13);
  EXPECT_EQ(texts->Font(1).weight, 700);
  EXPECT_EQ(texts->Label(UiLabel::kButtonApply), u"\u00dcBERNEHMEN");
}

// The named labels come after the closing line. A file without them (the
// older layout, or one a user made) loads, and every label it lacks reads in
// English, even when another language was loaded before.
TEST_F(LanguageFileTest, LabelsMissingFromTheFileFallBackToEnglishOneByOne) {
  // Keeps only the fixed lines, up to and including the closing name. This is the older layout,
  // with no labels.
  const std::vector<std::u16string> older(lines.begin(), lines.begin() + kLanguageFileLineCount);
  ASSERT_EQ(older.back(), u"Test.txt");
  // Appends the given label lines after the closing line and encodes the result.
  auto withLabels = [&](std::vector<std::u16string> extra) {
    auto l = older;
    l.insert(l.end(), extra.begin(), extra.end());
    return FileFromLines(l);
  };
  // apply, profiles and quitTip are the labels expected after the load. A null apply means the
  // 300-unit text must come back cut. In the notes case, "a note" has no '=', "=APPLY" has an
  // empty key, "Button.Apply=" has an empty text and "button.apply=x" differs only in case. None
  // of them sets a label, so key matching is exact.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char16_t* apply;
    const char16_t* profiles;
    const char16_t* quitTip;
  } cases[] = {
      {"older file without labels", FileFromLines(older), u"APPLY", u"PROFILES", u"Quit Pelmo."},
      {"older file ending without CR LF",
       [&] {
         auto b = FileFromLines(older);
         // Four bytes are two UTF-16 units, the final CR LF, so the file ends right after the
         // closing name.
         b.resize(b.size() - 4);
         return b;
       }(),
       u"APPLY", u"PROFILES", u"Quit Pelmo."},
      {"some labels", withLabels({u"Main.Profiles=PROFILE", u"NoMouse.CancelTip=Pelmo beenden."}), u"APPLY",
       u"PROFILE", u"Pelmo beenden."},
      {"notes, unknown keys and empty texts are passed over",
       withLabels({u"a note", u"", u"Main.Later=x", u"Button.Apply=", u"=APPLY", u"button.apply=x",
                   u"Main.Profiles=PROFILE"}),
       u"APPLY", u"PROFILE", u"Quit Pelmo."},
      {"a text may hold '='", withLabels({u"Button.Apply=A=B"}), u"A=B", u"PROFILES", u"Quit Pelmo."},
      {"an overlong line ends the labels",
       withLabels({u"Main.Profiles=PROFILE", u"Button.Apply=" + std::u16string(1024, u'x'),
                   u"NoMouse.CancelTip=Pelmo beenden."}),
       u"APPLY", u"PROFILE", u"Quit Pelmo."},
      {"a text longer than its row is cut", withLabels({u"Button.Apply=" + std::u16string(300, u'y')}),
       nullptr, u"PROFILES", u"Quit Pelmo."},
  };
  // Before every case, three labels are set to other text. A pass therefore shows that each label
  // the file lacks is reset to English, not kept from the load before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Labels of a language loaded before must not survive.
    texts->SetLabel(UiLabel::kMainProfiles, u"\u30d7\u30ed\u30d5\u30a1\u30a4\u30eb");
    texts->SetLabel(UiLabel::kButtonApply, u"\u9069\u7528");
    texts->SetLabel(UiLabel::kNoMouseCancelTip, u"\u7d42\u4e86");
    // The fixed lines are the same in every case, so Message(0) must load each time, whatever the
    // labels do.
    ASSERT_EQ(Parse(c.bytes), LanguageLoadResult::kOk);
    EXPECT_EQ(texts->Message(0), u"Bitte die Maus anschlie\u00dfen!");
    if (c.apply) {
      EXPECT_EQ(texts->Label(UiLabel::kButtonApply), c.apply);
    } else {
      // The 300 units of 'y' come back as exactly 255.
      EXPECT_EQ(texts->Label(UiLabel::kButtonApply), std::u16string(255, u'y'));
    }
    EXPECT_EQ(texts->Label(UiLabel::kMainProfiles), c.profiles);
    EXPECT_EQ(texts->Label(UiLabel::kNoMouseCancelTip), c.quitTip);
    // No case names kSensLevelCount, so it must read its English default every time.
    EXPECT_EQ(texts->Label(UiLabel::kSensLevelCount), u"NUMBER OF LEVELS");
  }
}

// Key and label map both ways for each case, even where the enum name and the key differ
// (kWaitingForMouse and "Wait.MouseAnswer"). Out-of-range labels have an empty key. An empty key,
// or one with a trailing blank, finds no label. SetLabel refuses kCount, and Label(kCount) is
// empty.
TEST(LanguageLabels, KeysOfTheFileFormat) {
  const struct {
    UiLabel label;
    const char16_t* key;
  } cases[] = {
      {UiLabel::kNoMouseHint, u"NoMouse.Hint"},
      {UiLabel::kTrayExit, u"Tray.Exit"},
      {UiLabel::kMainProfiles, u"Main.Profiles"},
      {UiLabel::kButtonChooseProgram, u"Button.ChooseProgram"},
      {UiLabel::kSensLevel, u"Sensitivity.Level"},
      {UiLabel::kHelpNoBrowser, u"Help.NoBrowser"},
      {UiLabel::kImportAdded, u"Import.Added"},
      {UiLabel::kAssignEditedButton, u"Assign.EditedButton"},
      {UiLabel::kWaitingForMouse, u"Wait.MouseAnswer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UiLabelKey(c.label), c.key);
    EXPECT_EQ(UiLabelByKey(c.key), c.label);
  }
  EXPECT_EQ(UiLabelKey(UiLabel::kCount), u"");
  EXPECT_EQ(UiLabelKey(static_cast<UiLabel>(-1)), u"");
  EXPECT_EQ(UiLabelByKey(u""), UiLabel::kCount);
  EXPECT_EQ(UiLabelByKey(u"Main.Profiles "), UiLabel::kCount);
  CUiTexts texts;
  EXPECT_FALSE(texts.SetLabel(UiLabel::kCount, u"x"));
  EXPECT_EQ(texts.Label(UiLabel::kCount), u"");
}

TEST_F(LanguageFileTest, LinesThatAreStillAccepted) {
  // Lines are cut to their row's width; the closing line may end the file
  // without CR LF; whatever follows the closing line is not read.
  auto long_rows = lines;
  // Index 29 comes after 7 fonts of 4 lines (indices 0 to 27) and one more line at index 28. A
  // line of the largest accepted length loads, cut to 255 units.
  long_rows[29] = std::u16string(kLanguageMaxLineUnits, u't');  // tooltip 0, width 256
  ASSERT_EQ(Parse(FileFromLines(long_rows)), LanguageLoadResult::kOk);
  EXPECT_EQ(texts->Tooltip(0), std::u16string(255, u't'));

  auto bytes = FileFromLines(lines);
  // Dropping four bytes removes the final CR LF, two units of two bytes each.
  bytes.resize(bytes.size() - 4);  // no CR LF after "Test.txt"
  EXPECT_EQ(Parse(bytes), LanguageLoadResult::kOk);

  auto trailing = lines;
  // This trailing line has no '=', so it is passed over like a label note, and the load still
  // succeeds.
  trailing.push_back(u"anything after the closing line");
  EXPECT_EQ(Parse(FileFromLines(trailing)), LanguageLoadResult::kOk);

  // A lone CR or LF inside a line is part of the text.
  auto lone = lines;
  // Only a CR LF pair ends a line, so the lone CR and LF stay inside the tooltip text.
  lone[29] = u"a\rb\nc";
  ASSERT_EQ(Parse(FileFromLines(lone)), LanguageLoadResult::kOk);
  EXPECT_EQ(texts->Tooltip(0), u"a\rb\nc");
}

// Each case starts from the defaults with one row marked "before" and takes a copy. The parse must
// leave an identical copy behind, so no rejection can half-fill the tables.
TEST_F(LanguageFileTest, EveryRejectionRuleLeavesTheTablesAsTheyWere) {
  const auto good = FileFromLines(lines);
  auto withLine = [&](size_t index, std::u16string text) {
    auto l = lines;
    l[index] = std::move(text);
    return FileFromLines(l);
  };
  auto truncatedLines = [&](size_t count) {
    return FileFromLines(std::vector<std::u16string>(lines.begin(), lines.begin() + count));
  };
  // cut keeps only the first bytes of the good file. OR-ing with 1 forces an odd count, so a size
  // of 5000 gives 2500 | 1 = 2501 bytes, ending inside a UTF-16 unit.
  auto cut = [&](size_t bytes) { return std::vector<uint8_t>(good.begin(), good.begin() + bytes); };
  // Dropping the first two bytes removes the FF FE mark.
  std::vector<uint8_t> noBom(good.begin() + 2, good.end());
  std::vector<uint8_t> bigEndian = good;
  // Swapping each byte pair turns the file big-endian, so the mark reads FE FF and counts as no
  // mark.
  for (size_t i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
  std::vector<uint8_t> oddLength = good;
  oddLength.push_back(0x41);
  std::vector<uint8_t> huge = good;
  // Padding two bytes past kLanguageMaxFileBytes gives kTooLarge, even though the file starts as a
  // good one.
  huge.resize(kLanguageMaxFileBytes + 2, 0x41);

  // Index 186 is the closing line: 186 lines lack only it, and 28 lines hold only the font
  // records. Line feeds alone or carriage returns alone never end a line, so the whole file reads
  // as one overlong line. Index 5 is the height of font 1, and 26 and 27 are the width and weight
  // of font 6. The closing name must match exactly, including case and trailing blanks.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    LanguageLoadResult result;
  } cases[] = {
      {"empty file", {}, LanguageLoadResult::kNoByteOrderMark},
      {"byte-order mark only", {0xFF, 0xFE}, LanguageLoadResult::kMissingLine},
      {"no byte-order mark", noBom, LanguageLoadResult::kNoByteOrderMark},
      {"big-endian file", bigEndian, LanguageLoadResult::kNoByteOrderMark},
      {"odd length", oddLength, LanguageLoadResult::kOddLength},
      {"cut inside a character", cut(good.size() / 2 | 1), LanguageLoadResult::kOddLength},
      {"truncated after the fonts", truncatedLines(28), LanguageLoadResult::kMissingLine},
      {"truncated in the tooltips", truncatedLines(60), LanguageLoadResult::kMissingLine},
      {"no closing line", truncatedLines(186), LanguageLoadResult::kMissingLine},
      {"closing line of another file", withLine(186, u"German.txt"), LanguageLoadResult::kWrongName},
      {"closing line in other case", withLine(186, u"test.txt"), LanguageLoadResult::kWrongName},
      {"closing line with a blank", withLine(186, u"Test.txt "), LanguageLoadResult::kWrongName},
      {"line feeds only", FileFromLines(lines, u"\n"), LanguageLoadResult::kLineTooLong},
      {"carriage returns only", FileFromLines(lines, u"\r"), LanguageLoadResult::kLineTooLong},
      {"line of 1024 characters", withLine(40, std::u16string(1024, u'x')),
       LanguageLoadResult::kLineTooLong},
      {"larger than any language file", huge, LanguageLoadResult::kTooLarge},
      // Font records: face, height, width, weight for each of the 7 fonts.
      {"font height 200 (typo for 20)", withLine(5, u"200"), LanguageLoadResult::kBadFontRecord},
      {"font height at the largest number", withLine(5, u"2147483647"), LanguageLoadResult::kBadFontRecord},
      {"font height far below zero", withLine(5, u"-2147483648"), LanguageLoadResult::kBadFontRecord},
      {"negative font width", withLine(26, u"-3"), LanguageLoadResult::kBadFontRecord},
      {"font weight past the heaviest", withLine(27, u"1001"), LanguageLoadResult::kBadFontRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting to the defaults before each case keeps one case's outcome from leaking into the
    // next.
    texts->LoadDefaultTexts();
    texts->SetRow(TextTableId::kUnits, 0, u"before");
    // The snapshot is taken with the copy constructor, before the parse.
    const auto before = std::make_unique<CUiTexts>(*texts);
    EXPECT_EQ(Parse(c.bytes), c.result);
    EXPECT_TRUE(texts->SameContent(*before));
  }
}

// The fixed seed makes every round repeat exactly. There are 200 buffers of under 4096 bytes, and
// every other one starts with FF FE so it gets past the mark check into line parsing. None may
// load, and the tables must still equal fresh defaults at the end.
TEST_F(LanguageFileTest, GarbageNeverLoads) {
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes(random() % 4096);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    if (round % 2 == 0 && bytes.size() >= 2) {
      bytes[0] = 0xFF;
      bytes[1] = 0xFE;
    }
    EXPECT_NE(Parse(bytes), LanguageLoadResult::kOk);
  }
  EXPECT_TRUE(texts->SameContent(CUiTexts()));
}

// Leading blanks and a sign are taken, reading stops at the first non-digit, and no digits gives
// 0. Overflow clamps to the int32 limits, so "12px" gives 12 and twenty nines give INT32_MAX.
TEST(LanguageNumbers, DecimalNumbersOfFontLines) {
  const struct {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"500", 500},   {u"-13", -13},      {u"+7", 7},          {u"  20", 20},
      {u"12px", 12},   {u"", 0},           {u"abc", 0},         {u"-", 0},
      {u"2147483647", INT32_MAX},          {u"99999999999999999999", INT32_MAX},
      {u"-2147483648", INT32_MIN},         {u"-99999999999999999999", INT32_MIN},
  };
  for (const auto& c : cases) {
    // The failure message narrows each UTF-16 unit to char, which is enough for these ASCII cases.
    EXPECT_EQ(ParseDecimal(c.text), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

// Row 4 is changed before the load, so SameContent shows the parse overwrote it. CR LF inside a
// row would split it into two lines, so the writer returns nothing.
TEST(LanguageFiles, DefaultsRoundTripThroughTheFileFormat) {
  const auto defaults = std::make_unique<CUiTexts>();
  const auto bytes = WriteLanguageFile(*defaults, u"English.txt");
  ASSERT_TRUE(bytes);
  auto loaded = std::make_unique<CUiTexts>();
  loaded->SetRow(TextTableId::kMessages, 4, u"changed");
  ASSERT_EQ(ParseLanguageFile(*bytes, u"English.txt", *loaded), LanguageLoadResult::kOk);
  EXPECT_TRUE(loaded->SameContent(*defaults));
  // A text the format cannot carry is refused rather than written wrong.
  loaded->SetRow(TextTableId::kTooltips, 3, u"two\r\nlines");
  EXPECT_FALSE(WriteLanguageFile(*loaded, u"English.txt"));
}

// The English file in the source tree must equal, byte for byte, what the writer makes from the
// defaults.
TEST(LanguageFiles, CommittedEnglishFileIsTheGeneratorsOutput) {
  const auto committed = test::ReadBytes(test::SourceDir() / "Languages" / "English.txt");
  const auto generated = WriteLanguageFile(CUiTexts(), u"English.txt");
  ASSERT_TRUE(generated);
  EXPECT_EQ(committed, *generated)
      << "regenerate Languages/English.txt with pelmo_make_language_file";
}

// Each line of a shipped translation must fit its row: the loader would cut
// it silently.
std::vector<int> LineWidths() {
  // Builds the width of each fixed line in order. Each font has a face of kFontFaceWidth and three
  // numbers of width 12. Then come one more 12-wide line, every row of every table, and six lines
  // of kLanguageMaxLineUnits + 1. A line fits when it is shorter than its width, so 12 allows 11
  // units.
  std::vector<int> widths;
  for (int f = 0; f < kFontCount; ++f) {
    widths.push_back(kFontFaceWidth);
    for (int i = 0; i < 3; ++i) widths.push_back(12);
  }
  widths.push_back(12);
  for (const TextTableShape& s : kTextTableShapes) {
    for (int r = 0; r < s.rows; ++r) widths.push_back(s.width);
  }
  for (int i = 0; i < 6; ++i) widths.push_back(static_cast<int>(kLanguageMaxLineUnits) + 1);
  return widths;
}

// Every language of the table ships a file the loader accepts under its own
// name, with every line present and within its row.
constexpr const char16_t* kShippedTranslations[] = {
    u"SimpleChinese.txt", u"TraditionalChinese.txt", u"Czech.txt", u"German.txt",  u"Greek.txt",
    u"Spanish.txt",       u"French.txt",             u"Italian.txt", u"Japanese.txt", u"Korean.txt",
    u"Polish.txt",        u"Brasil.txt",             u"Russian.txt", u"Turkish.txt"};

// Rows a translation may leave as they are in English: key names, the
// millisecond unit and words that read the same on screen in many languages.
bool MayStayEnglish(TextTableId table, std::u16string_view english) {
  // Exceptions are matched by table and English text, not by row index, so any row whose English
  // text is listed may stay. Every row of kExtraText may stay.
  static const std::set<std::pair<TextTableId, std::u16string_view>> kSame = {
      {TextTableId::kTooltips, u"OK"},          {TextTableId::kTooltips, u"NO"},
      {TextTableId::kTooltips, u"STOP"},        {TextTableId::kUnits, u"ms"},
      {TextTableId::kButtonFunctionNames, u"CTRL"}, {TextTableId::kButtonFunctionNames, u"SHIFT"},
      {TextTableId::kButtonFunctionNames, u"ALT"},  {TextTableId::kCommandNames, u"Print Screen"},
      {TextTableId::kCommandNames, u"Alt-Tab"},
  };
  return table == TextTableId::kExtraText || kSame.count({table, english}) > 0;
}

TEST(LanguageFiles, EveryLanguageOfTheTableIsShipped) {
  std::set<std::u16string> shipped(std::begin(kShippedTranslations), std::end(kShippedTranslations));
  // sub << 10 | primary builds the id, so primary 0x07 with sub 1 gives 0x0407. Every non-English
  // file named must be in the shipped list, and its guide must exist as a regular file under HELP.
  for (uint16_t primary = 0; primary < 0x400; ++primary) {
    for (uint16_t sub = 1; sub <= 2; ++sub) {
      const LanguageFiles files = LanguageFilesFor(static_cast<uint16_t>(sub << 10 | primary));
      if (files.languageFile == kEnglishLanguageFile) continue;
      EXPECT_TRUE(shipped.count(std::u16string(files.languageFile)))
          << std::string(files.languageFile.begin(), files.languageFile.end());
      EXPECT_TRUE(fs::is_regular_file(test::SourceDir() / "HELP" / fs::path(std::u16string(files.quickGuide))))
          << std::string(files.quickGuide.begin(), files.quickGuide.end());
    }
  }
}

TEST(LanguageFiles, ShippedTranslationsLoadCompleteAndFitTheirRows) {
  const auto english = std::make_unique<CUiTexts>();
  const auto widths = LineWidths();
  for (const char16_t* name : kShippedTranslations) {
    const std::u16string n(name);
    SCOPED_TRACE(std::string(n.begin(), n.end()));
    const auto bytes = test::ReadBytes(test::SourceDir() / "Languages" / fs::path(n));
    auto texts = std::make_unique<CUiTexts>();
    // Each file is parsed with its own name as the closing name, so a copy of another language's
    // file fails here.
    ASSERT_EQ(ParseLanguageFile(bytes, n, *texts), LanguageLoadResult::kOk);

    // Line by line within the row widths: the loader would cut a longer line
    // silently, and a missing line shifts every text after it.
    std::u16string all;
    // The first two bytes, the mark, are skipped. Each pair is decoded low byte first, and a
    // trailing odd byte is left out by the i + 1 test.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) all.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    size_t start = 0, count = 0;
    // Only lines ended by CR LF are counted. The count must be the fixed lines plus one per label.
    // start equal to all.size() means nothing follows the last CR LF.
    for (size_t pos; (pos = all.find(u"\r\n", start)) != std::u16string::npos; start = pos + 2, ++count) {
      if (count < widths.size()) {
        EXPECT_LT(pos - start, static_cast<size_t>(widths[count])) << "line " << count + 1;
      }
    }
    EXPECT_EQ(count, widths.size() + kUiLabelCount);
    EXPECT_EQ(start, all.size());

    // Every label is there once, by its key, within its row and translated;
    // only words that read the same in the language may stay as in English.
    std::set<std::u16string> keys;
    for (size_t line = 0, from = 0, pos; (pos = all.find(u"\r\n", from)) != std::u16string::npos;
         from = pos + 2, ++line) {
      // This second pass looks only at label lines. Each must hold '=', use a known key once, and
      // have text shorter than kUiLabelWidth.
      if (line < widths.size()) continue;
      const std::u16string text = all.substr(from, pos - from);
      const size_t equals = text.find(u'=');
      ASSERT_NE(equals, std::u16string::npos) << "line " << line + 1;
      EXPECT_TRUE(keys.insert(text.substr(0, equals)).second) << "line " << line + 1 << " repeats its key";
      EXPECT_NE(UiLabelByKey(text.substr(0, equals)), UiLabel::kCount) << "line " << line + 1;
      EXPECT_LT(text.size() - equals - 1, static_cast<size_t>(kUiLabelWidth)) << "line " << line + 1;
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kUiLabelCount));
    for (int i = 0; i < kUiLabelCount; ++i) {
      const UiLabel label = static_cast<UiLabel>(i);
      const std::u16string_view en = english->Label(label);
      // Every label must be present and non-empty. Only the listed words may read as in English.
      EXPECT_FALSE(texts->Label(label).empty()) << i;
      // Words that several languages write as English does.
      if (en != u"OK" && en != u"NORMAL" && en != u"MACRO" && en != u"NAME" && en != u"PROGRAM" && en != u"ZONE 1" &&
          en != u"ZONE 2" && en != u"REC" && en != u"STOP" &&
          en != u"AUTO") {
        EXPECT_NE(texts->Label(label), en) << std::string(en.begin(), en.end()) << " is still English";
      }
    }

    // Every row is there and translated; only key names, units and the like
    // may read as in English.
    for (const TextTableShape& s : kTextTableShapes) {
      for (int r = 0; r < s.rows; ++r) {
        const std::u16string_view row = texts->Row(s.id, r);
        const std::u16string_view en = english->Row(s.id, r);
        const std::string where = std::to_string(static_cast<int>(s.id)) + "/" + std::to_string(r) + " \"" +
                                  std::string(en.begin(), en.end()) + "\"";
        // kExtraText rows may be empty. Every other row must have text, and it must differ from
        // English unless MayStayEnglish allows it.
        if (s.id != TextTableId::kExtraText) EXPECT_FALSE(row.empty()) << where;
        if (!MayStayEnglish(s.id, en)) EXPECT_NE(row, en) << where << " is still English";
      }
    }
    // Messages followed by a name end in a blank, or in the full-width colon
    // that carries its own space in Chinese and Japanese.
    for (int m : {5, 13, 15}) {
      const char16_t last = texts->Message(m).back();
      EXPECT_TRUE(last == u' ' || last == u'\uFF1A') << m;
    }
    // Every font record names a face and a weight; the heights stay as the
    // windows were drawn for.
    for (int f = 0; f < kFontCount; ++f) {
      // Heights are negative, so an English height of -13 lets a translation use -13, -12 or -11.
      // That is, the same size or up to two units less.
      EXPECT_FALSE(texts->FontFace(f).empty()) << f;
      EXPECT_GE(texts->Font(f).weight, 400) << f;
      EXPECT_GE(texts->Font(f).height, english->Font(f).height) << f;
      EXPECT_LE(texts->Font(f).height, english->Font(f).height + 2) << f;
    }
  }
}

std::string ReadText(const fs::path& path) {
  // Reading in binary keeps the bytes as written. A missing file gives an empty string, which the
  // callers check with ASSERT_FALSE.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::set<std::string> Matches(const std::string& html, const std::regex& re) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
    // Only the first capture group is kept, and the set drops duplicates and order, so pages are
    // compared by which ids or targets they hold.
    found.insert((*it)[1]);
  }
  return found;
}

TEST(LanguageLabels, FillInPutsTheValueWhereTheTextSaysAndNeverLosesIt) {
  const struct {
    const char16_t* text;
    const char16_t* value;
    const char16_t* expected;
  } cases[] = {
      {u"BUTTON %1", u"4", u"BUTTON 4"},
      {u"\u201e%1\u201c steht jetzt in der Profilliste.", u"Alpha", u"\u201eAlpha\u201c steht jetzt in der Profilliste."},
      {u"Profil %1 / %1", u"A", u"Profil A / A"},
      {u"No mark", u"C:\\x.PF", u"No mark C:\\x.PF"},  // a translation that lost the mark
      {u"", u"7", u"7"},
      {u"%1", u"", u""},
      {u"100%", u"x", u"100% x"},
      {u"%2 and %", u"x", u"%2 and % x"},
  };
  // Each %1 is replaced, and a text with no %1 gets the value appended after a blank, so the value
  // is never lost. An empty text gives just the value, with no blank. "%" and "%2" stay as text.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(FillInLabel(cases[i].text, cases[i].value), cases[i].expected) << i;
}

// Every translation of a text that names a value keeps the place for it, and
// only one.
TEST(LanguageFiles, ShippedTranslationsKeepThePlaceOfTheValue) {
  auto english = std::make_unique<CUiTexts>();
  auto count = [](std::u16string_view t) {
    size_t n = 0;
    // The count is of non-overlapping "%1". The search resumes two units after each hit.
    for (size_t at = t.find(u"%1"); at != std::u16string_view::npos; at = t.find(u"%1", at + 2)) ++n;
    return n;
  };
  // At least one English label must hold the mark, so the per-label comparison below checks
  // something.
  ASSERT_EQ(count(english->Label(UiLabel::kAssignEditedButton)), 1u);
  for (const char16_t* name : kShippedTranslations) {
    const std::u16string n(name);
    SCOPED_TRACE(std::string(n.begin(), n.end()));
    auto texts = std::make_unique<CUiTexts>();
    ASSERT_EQ(ParseLanguageFile(test::ReadBytes(test::SourceDir() / "Languages" / fs::path(n)), n, *texts),
              LanguageLoadResult::kOk);
    for (int i = 0; i < kUiLabelCount; ++i) {
      const UiLabel label = static_cast<UiLabel>(i);
      EXPECT_EQ(count(texts->Label(label)), count(english->Label(label))) << std::string(
          UiLabelKey(label).begin(), UiLabelKey(label).end());
    }
  }
}

// The English guide must cover the listed topics and have at least ten id sections. Every other
// guide is measured against it.
TEST(LanguageFiles, QuickGuidesArePlainWellFormedHtmlWithEverySection) {
  const std::string english = ReadText(test::SourceDir() / "HELP" / "QIG_en.html");
  ASSERT_FALSE(english.empty());
  // It covers what a user needs.
  for (const char* topic : {"Profile", "Button", "Sensitivity", "Lighting", "Power", "Macro", "Apply", "Link"}) {
    EXPECT_NE(english.find(topic), std::string::npos) << topic;
  }
  const std::regex idAttribute("id=\"([^\"]+)\"");
  const std::regex anchorLink("href=\"#([^\"]+)\"");
  const std::regex heading("<h1>([^<]*)</h1>");
  const std::set<std::string> sections = Matches(english, idAttribute);
  ASSERT_GE(sections.size(), 10u);

  std::set<std::u16string> guides = {std::u16string(kEnglishQuickGuide)};
  for (uint16_t primary = 0; primary < 0x400; ++primary) {
    for (uint16_t sub = 1; sub <= 2; ++sub) {
      guides.insert(std::u16string(LanguageFilesFor(static_cast<uint16_t>(sub << 10 | primary)).quickGuide));
    }
  }
  // Sublanguages 1 and 2 of every primary id, plus English, give 15 distinct guides: English and
  // one for each of the 14 shipped translations.
  ASSERT_EQ(guides.size(), 15u);
  for (const std::u16string& guide : guides) {
    SCOPED_TRACE(std::string(guide.begin(), guide.end()));
    const std::string html = ReadText(test::SourceDir() / "HELP" / fs::path(guide));
    ASSERT_FALSE(html.empty());
    // rfind starting at position 0 can only match at the start, so this tests that the page begins
    // with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\""), std::string::npos);
    // Nothing is fetched from outside: no external addresses, scripts or frames.
    for (const char* banned : {"http:", "https:", "//", "<script", "<iframe", "<img", "<link", "@import"}) {
      EXPECT_EQ(html.find(banned), std::string::npos) << banned;
    }
    // Every element that is opened is closed, in order (void elements aside).
    const std::regex tag("<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*?(/?)>");
    const std::set<std::string> voids = {"meta", "br", "hr"};
    std::vector<std::string> open;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[2];
      if ((*it)[1] == "/") {
        ASSERT_FALSE(open.empty()) << "</" << name << "> closes nothing";
        ASSERT_EQ(open.back(), name) << "</" << name << "> closes <" << open.back() << ">";
        open.pop_back();
      } else if (!voids.count(name) && (*it)[3] != "/") {
        open.push_back(name);
      }
    }
    EXPECT_TRUE(open.empty());
    // The same sections as the English guide, every link inside the page
    // leads somewhere, and the guide is written in its own language.
    EXPECT_EQ(Matches(html, idAttribute), sections);
    // Every in-page link must target an id that the English guide also has. The line above makes
    // the id sets equal.
    for (const std::string& target : Matches(html, anchorLink)) EXPECT_TRUE(sections.count(target)) << target;
    if (guide != kEnglishQuickGuide) {
      // Differing h1 headings and no English lang attribute show that the guide is not a copy of
      // the English one.
      EXPECT_NE(Matches(html, heading), Matches(english, heading));
      EXPECT_EQ(html.find("<html lang=\"en\""), std::string::npos);
    }
  }
}

TEST(LanguageSetup, LanguageFileElseDefaultsAndTheGuideElseEnglish) {
  TempDir root;
  // There is no installation path, so the temporary folder, as module folder, is the only place
  // searched.
  const FileRoots roots{u"", root.u16()};
  const auto defaults = std::make_unique<CUiTexts>();
  auto texts = std::make_unique<CUiTexts>();
  const uint16_t german = 0x0407;

  // Nothing installed: English guide name, defaults.
  texts->SetRow(TextTableId::kMessages, 0, u"stale");
  // With no file, languageFile still names German.txt, but the guide falls back to English and the
  // stale row is replaced by the defaults.
  LanguageSetup setup = SetUpLanguage(*texts, german, roots);
  EXPECT_EQ(setup.languageFile, u"German.txt");
  EXPECT_EQ(setup.quickGuide, u"QIG_en.html");
  EXPECT_FALSE(setup.languageLoaded);
  EXPECT_TRUE(texts->SameContent(*defaults));

  // A good German file and guide.
  auto german_texts = std::make_unique<CUiTexts>();
  german_texts->SetRow(TextTableId::kMessages, 0, u"Bitte die Maus anschlie\u00dfen!");
  // The file is written with German.txt as its closing name, so it passes the name check.
  test::WriteBytes(root.path() / "Languages" / "German.txt", *WriteLanguageFile(*german_texts, u"German.txt"));
  // Only the guide's existence is checked, so one byte of content is enough.
  test::WriteBytes(root.path() / "HELP" / "QIG_de.html", {'x'});
  setup = SetUpLanguage(*texts, german, roots);
  EXPECT_TRUE(setup.languageLoaded);
  EXPECT_EQ(setup.quickGuide, u"QIG_de.html");
  EXPECT_TRUE(texts->SameContent(*german_texts));

  // An English file copied in place of the German one is refused, and the
  // defaults replace whatever was loaded before.
  test::WriteBytes(root.path() / "Languages" / "German.txt", *WriteLanguageFile(*defaults, u"English.txt"));
  // This row, set before the refused load, must be gone afterwards, since a refusal restores every
  // default.
  texts->SetRow(TextTableId::kTooltips, 3, u"half loaded");
  setup = SetUpLanguage(*texts, german, roots);
  EXPECT_FALSE(setup.languageLoaded);
  EXPECT_TRUE(texts->SameContent(*defaults));

  // The loader reads from the located file.
  EXPECT_FALSE(LoadLanguage(*texts, u"French.txt", roots));
  // A path with no file gives kNotFound.
  EXPECT_EQ(LoadLanguageFile(root.path() / "Languages" / "Missing.txt", u"Missing.txt", *texts),
            LanguageLoadResult::kNotFound);
}

}  // namespace
}  // namespace pelmo
