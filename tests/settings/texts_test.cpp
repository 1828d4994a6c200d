// Text tables, their English defaults, and the composition of messages.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "settings/messages.h"
#include "settings/ui_text_defaults.h"
#include "settings/ui_texts.h"

namespace pelmo {
namespace {

// Each test gets its own freshly built tables, which hold the English defaults, so changes never
// reach the process-wide UiTexts().
std::unique_ptr<CUiTexts> Defaults() { return std::make_unique<CUiTexts>(); }

TEST(TextTables, ShapesOfTheTables) {
  const struct {
    TextTableId id;
    int rows, width;
  } cases[] = {
      {TextTableId::kTooltips, 64, 256},
      {TextTableId::kMessages, 22, 200},
      {TextTableId::kExtraText, 1, 200},
      {TextTableId::kMessageCaption, 1, 128},
      {TextTableId::kUnits, 2, 10},
      {TextTableId::kButtonFunctionNames, 21, 50},
      {TextTableId::kCommandNames, 22, 52},
      {TextTableId::kAssignmentKinds, 6, 40},
      {TextTableId::kMacroRepeatModes, 4, 40},
      {TextTableId::kSensitivityFunctionKinds, 5, 40},
      {TextTableId::kInsertPositions, 4, 40},
  };
  auto texts = Defaults();
  for (const auto& c : cases) {
    EXPECT_EQ(ShapeOf(c.id).rows, c.rows);
    EXPECT_EQ(ShapeOf(c.id).width, c.width);
    // The last row exists, the next does not; a row holds width - 1 units.
    EXPECT_TRUE(texts->SetRow(c.id, c.rows - 1, std::u16string(c.width + 5, u'w')));
    EXPECT_EQ(texts->Row(c.id, c.rows - 1).size(), static_cast<size_t>(c.width - 1));
    // Indexes equal to rows, and -1, are out of range: SetRow fails and Row returns an empty
    // string.
    EXPECT_FALSE(texts->SetRow(c.id, c.rows, u"x"));
    EXPECT_FALSE(texts->SetRow(c.id, -1, u"x"));
    EXPECT_TRUE(texts->Row(c.id, c.rows).empty());
    // TableRows lists every row of the table, one entry each.
    EXPECT_EQ(TableRows(*texts, c.id).size(), static_cast<size_t>(c.rows));
  }
}

TEST(TextTables, EnglishDefaults) {
  auto texts = Defaults();
  const struct {
    TextTableId id;
    int row;
    const char16_t* text;
  } cases[] = {
      {TextTableId::kTooltips, 0, u"Zentra Wireless Korvo Gaming Mouse"},
      {TextTableId::kTooltips, 5, u"Switch to profile 1 page."},
      {TextTableId::kTooltips, 14, u"Switch to profile 10 page."},
      {TextTableId::kTooltips, 33, u"OK"},
      {TextTableId::kTooltips, 35, u"Apply"},
      {TextTableId::kTooltips, 42, u"Enable X-Y Axis"},
      {TextTableId::kTooltips, 46, u"USB Report rate: 1000Hz"},
      {TextTableId::kTooltips, 54, u"Delete the selected lines, or clear the list"},
      {TextTableId::kTooltips, 59, u"Insert default delay"},
      {TextTableId::kTooltips, 63, u"Color adjustment"},
      {TextTableId::kMessages, 0, u"Please plug in the mouse to start configuring it."},
      {TextTableId::kMessages, 1,
       u"When the mode is switched to battle detection, the illumination effects will change "
       u"according to the clicking frequency."},
      {TextTableId::kMessages, 2,
       u"Press \"OK\" to reset this profile to its defaults; its settings will be lost. The other "
       u"profiles keep theirs."},
      {TextTableId::kMessages, 5, u"Can't find the file path: "},
      {TextTableId::kMessages, 13, u"Can't connect to "},
      {TextTableId::kMessages, 15, u"Can't find document: "},
      {TextTableId::kMessages, 16, u"Recording failed!"},
      {TextTableId::kMessages, 21, u"Please Wait!"},
      {TextTableId::kExtraText, 0, u""},
      {TextTableId::kMessageCaption, 0, u"Zentra Wireless Korvo MESSAGE"},
      {TextTableId::kUnits, 0, u"sec"},
      {TextTableId::kUnits, 1, u"ms"},
      {TextTableId::kButtonFunctionNames, 0, u"MACRO KEY"},
      {TextTableId::kButtonFunctionNames, 18, u"SENSITIVITY-ROTATE"},
      {TextTableId::kButtonFunctionNames, 20, u"VOLUME DOWN"},
      {TextTableId::kCommandNames, 7, u"Open Windows Explorer"},
      {TextTableId::kCommandNames, 19, u"Maximize IE/Media Player"},
      {TextTableId::kCommandNames, 21, u"Commands"},
      {TextTableId::kAssignmentKinds, 1, u"Macro (T Key)"},
      {TextTableId::kAssignmentKinds, 5, u"Disable"},
      {TextTableId::kMacroRepeatModes, 3, u"Until pressed again"},
      {TextTableId::kSensitivityFunctionKinds, 4, u"Rotate"},
      {TextTableId::kInsertPositions, 2, u"Delay time before this"},
  };
  for (const auto& c : cases) {
    // The message names table and row, so a failing case can be found.
    EXPECT_EQ(texts->Row(c.id, c.row), c.text)
        << "table " << static_cast<int>(c.id) << " row " << c.row;
  }
  // Every row of every table holds its default, and the process-wide tables
  // start out with them.
  for (const DefaultTable& table : kDefaultTables) {
    // Each row listed in kDefaultTables must read back unchanged.
    for (int r = 0; r < table.count; ++r) EXPECT_EQ(texts->Row(table.id, r), table.rows[r]);
  }
  // The process-wide tables start with the same content as a fresh instance.
  EXPECT_TRUE(UiTexts().SameContent(*texts));

  // Expected font records by index; record 0 has height 0, which in a LOGFONT lets the font mapper
  // choose a default size.
  const struct {
    const char16_t* face;
    int32_t height, width, weight;
  } fonts[kFontCount] = {
      {u"Arial", 0, 0, 500},  {u"Arial Rounded MT Bold", 20, 0, 700},
      {u"Arial Rounded MT Bold", 17, 0, 500}, {u"Arial Rounded MT Bold", 15, 0, 500},
      {u"Arial", 12, 0, 500}, {u"Arial", 14, 0, 400}, {u"Arial", 20, 0, 500},
  };
  for (int i = 0; i < kFontCount; ++i) {
    EXPECT_EQ(texts->FontFace(i), fonts[i].face) << i;
    EXPECT_EQ(texts->Font(i).height, fonts[i].height) << i;
    EXPECT_EQ(texts->Font(i).width, fonts[i].width) << i;
    EXPECT_EQ(texts->Font(i).weight, fonts[i].weight) << i;
  }
}

// Every default row written out as the application shows it, trailing blanks
// included: the defaults table is not checked against itself.
TEST(TextTables, EveryEnglishDefaultCharacterForCharacter) {
  auto texts = Defaults();
  // Built in row order: five fixed rows, ten profile rows at indexes 5 to 14, then 49 more, 64 in
  // all.
  std::vector<std::u16string> tooltips = {
      u"Zentra Wireless Korvo Gaming Mouse",
      u"Reset this profile to its defaults.",
      u"Go to the Zentra Wireless Korvo register web site.",
      u"Open the help document.",
      u"Close",
  };
  for (int p = 1; p <= 10; ++p) {
    // Built as ASCII and widened unit by unit into the u16string.
    const std::string row = "Switch to profile " + std::to_string(p) + " page.";
    tooltips.emplace_back(row.begin(), row.end());
  }
  for (const char16_t* row : {
           u"Switch to Normal LED Control Mode", u"Switch to Battle LED Mode", u"Open Macro editor",
           u"Select one profile.", u"Create a new profile", u"Delete a profile",
           u"Save as new file", u"Import profile", u"Export profile",
           u"Advanced mouse configuration.", u"LED configuration.", u"Enable link to program",
           u"Link this profile to the program you selected.", u"Side View", u"Top View",
           u"Save the settings into the mouse.",
           u"Close the window without applying; Pelmo keeps running.",
           u"Save the settings into the mouse and close the window.", u"OK", u"Cancel", u"Apply", u"YES", u"NO",
           u"Assign mouse function", u"Assign keyboard function", u"Launch Program",
           u"Sensitivity level setting", u"Enable X-Y Axis", u"USB Report rate: 125Hz",
           u"USB Report rate: 250Hz", u"USB Report rate: 500Hz", u"USB Report rate: 1000Hz",
           u"Create New Macro", u"Delete a macro", u"Copy a macro", u"Import macro",
           u"Export macro", u"RECORD", u"STOP", u"Delete the selected lines, or clear the list",
           u"Insert instructions in macro", u"Move instruction line up",
           u"Move instruction line down", u"Delay time Auto-Detecting", u"Insert default delay",
           u"Without any delay", u"Select a macro", u"Insert Macro instructions",
           u"Color adjustment"}) {
    tooltips.emplace_back(row);
  }
  // One entry per message number, rows 0 to 21.
  const std::vector<std::u16string> messages = {
      u"Please plug in the mouse to start configuring it.",
      u"When the mode is switched to battle detection, the illumination effects will change "
      u"according to the clicking frequency.",
      u"Press \"OK\" to reset this profile to its defaults; its settings will be lost. The other "
      u"profiles keep theirs.",
      u"Please save the setting by each individual game profile.",
      u"Please set at least one button to \"CLICK\"; without it the profile cannot be saved.",
      u"Can't find the file path: ",
      u"Bad File format!",
      u"Failed to load mouse settings!",
      u"Failed to save mouse settings!",
      u"Failed to save macro setting!",
      u"Failed to write!",
      u"The selected macro is not valid!",
      u"Buffer Full!",
      u"Can't connect to ",
      u"Nothing is selected!",
      u"Can't find document: ",
      u"Recording failed!",
      u"Clear macro definitions?",
      u"Overwrite?",
      u"The macro exists already!",
      u"TOO MANY INSTANCES!",
      u"Please Wait!",
  };
  const struct {
    TextTableId id;
    std::vector<std::u16string> rows;
  } tables[] = {
      {TextTableId::kTooltips, tooltips},
      {TextTableId::kMessages, messages},
      {TextTableId::kExtraText, {u""}},
      {TextTableId::kMessageCaption, {u"Zentra Wireless Korvo MESSAGE"}},
      {TextTableId::kUnits, {u"sec", u"ms"}},
      {TextTableId::kButtonFunctionNames,
       {u"MACRO KEY", u"CLICK", u"BUTTON OFF", u"RIGHT BUTTON", u"DOUBLE CLICK", u"BACKWARD",
        u"FORWARD", u"SCROLL BUTTON", u"SENSITIVITY-UP", u"SENSITIVITY-DOWN", u"CTRL", u"SHIFT",
        u"ALT", u"LAUNCH", u"TEMPORARY", u"SCROLL UP", u"SCROLL DOWN", u"ON THE FLY",
        u"SENSITIVITY-ROTATE", u"VOLUME UP", u"VOLUME DOWN"}},
      {TextTableId::kCommandNames,
       {u"Page UP", u"Page DN", u"Copy", u"Paste", u"Close Window", u"Show Desktop", u"Undo",
        u"Open Windows Explorer", u"Delete", u"Cut", u"Print Screen", u"Lock PC", u"Zoom In",
        u"Zoom Out", u"All", u"Find", u"Print", u"Save", u"New", u"Maximize IE/Media Player",
        u"Alt-Tab", u"Commands"}},
      {TextTableId::kAssignmentKinds,
       {u"Default", u"Macro (T Key)", u"Single Key", u"Sensitivity", u"Launch Program",
        u"Disable"}},
      {TextTableId::kMacroRepeatModes,
       {u"Once", u"Multiple Times", u"While held down", u"Until pressed again"}},
      {TextTableId::kSensitivityFunctionKinds,
       {u"Temporary", u"Level up", u"Level down", u"On the fly", u"Rotate"}},
      {TextTableId::kInsertPositions,
       {u"Key before this", u"Key after this", u"Delay time before this",
        u"Delay time after this"}},
  };
  for (const auto& t : tables) {
    // A list with a missing or extra row fails here, before its rows are compared out of step.
    ASSERT_EQ(t.rows.size(), static_cast<size_t>(ShapeOf(t.id).rows)) << static_cast<int>(t.id);
    for (size_t r = 0; r < t.rows.size(); ++r) {
      EXPECT_EQ(texts->Row(t.id, static_cast<int>(r)), t.rows[r])
          << "table " << static_cast<int>(t.id) << " row " << r;
    }
  }
}

TEST(TextTables, SetRowLeavesNoTailOfALongerText) {
  auto texts = Defaults();
  ASSERT_TRUE(texts->SetRow(TextTableId::kUnits, 0, u"seconds and more"));
  // The units table is 10 wide and holds 9 units, so "seconds and more" becomes "seconds a".
  EXPECT_EQ(texts->Unit(0), u"seconds a");
  ASSERT_TRUE(texts->SetRow(TextTableId::kUnits, 0, u"s"));
  // A shorter text replaces the whole row; no "econds a" tail stays behind it.
  EXPECT_EQ(texts->Unit(0), u"s");
  // A text ends at its first zero: nothing is kept behind it.
  auto plain = Defaults();
  plain->SetRow(TextTableId::kUnits, 1, u"ab");
  texts->SetRow(TextTableId::kUnits, 0, u"s");
  // The view includes the zero and "cd", 5 units in all; only "ab" is stored.
  texts->SetRow(TextTableId::kUnits, 1, std::u16string_view(u"ab\0cd", 5));
  plain->SetRow(TextTableId::kUnits, 0, u"s");
  EXPECT_EQ(texts->Unit(1), u"ab");
  // Equal content shows that neither the earlier tail nor "cd" survives anywhere in the tables.
  EXPECT_TRUE(texts->SameContent(*plain));
  ASSERT_TRUE(texts->SetFont(3, std::u16string(60, u'F'), -1, 2, 3));
  // Face names keep 39 units, so 60 'F' become 39.
  EXPECT_EQ(texts->FontFace(3), std::u16string(39, u'F'));
  // Font index 7 is rejected.
  EXPECT_FALSE(texts->SetFont(7, u"x", 0, 0, 0));
}

TEST(TextTables, LoadDefaultTextsOverwritesEveryUnitOfAMixedState) {
  auto texts = Defaults();
  const auto clean = Defaults();
  // A state a half-read language file could leave: every row full, fonts
  // changed.
  for (const TextTableShape& s : kTextTableShapes) {
    // Each row gets width units, one more than fits, so every row is filled up to its limit.
    for (int r = 0; r < s.rows; ++r) texts->SetRow(s.id, r, std::u16string(s.width, u'\u00e9'));
  }
  // 39 units is the longest face name a record keeps.
  for (int i = 0; i < kFontCount; ++i) texts->SetFont(i, std::u16string(39, u'Z'), 9, 9, 9);
  ASSERT_FALSE(texts->SameContent(*clean));
  const uint32_t before = texts->Generation();
  texts->LoadDefaultTexts();
  EXPECT_TRUE(texts->SameContent(*clean));
  // Only a change of the generation number is required, not a particular new value.
  EXPECT_NE(texts->Generation(), before);
}

TEST(Messages, CompositionOfCaptionAndText) {
  auto texts = Defaults();
  const struct {
    int number;
    const char16_t* extra;
    bool shown;
    const char16_t* text;
  } cases[] = {
      {0, u"", true, u"Please plug in the mouse to start configuring it."},
      {5, u"Sniper.Mac", true, u"Can't find the file path: Sniper.Mac"},
      {13, u"https://example.invalid/", true, u"Can't connect to https://example.invalid/"},
      {15, u"QIG_en.html", true, u"Can't find document: QIG_en.html"},
      {21, u"", true, u"Please Wait!"},
      {22, u"", false, u""},
      {-1, u"", false, u""},
      {INT_MAX, u"x", false, u""},
  };
  for (const auto& c : cases) {
    // ComposeMessage returns no value outside numbers 0 to 21; otherwise the text is the message
    // row with the extra text appended.
    const auto box = ComposeMessage(*texts, c.number, c.extra);
    ASSERT_EQ(box.has_value(), c.shown) << c.number;
    if (!box) continue;
    EXPECT_EQ(box->text, c.text);
    EXPECT_EQ(box->caption, u"Zentra Wireless Korvo MESSAGE");
  }
  // A long row plus a long extra text is not cut.
  texts->SetRow(TextTableId::kMessages, 3, std::u16string(199, u'm'));
  texts->SetRow(TextTableId::kMessageCaption, 0, u"Pelmo");
  const auto box = ComposeMessage(*texts, 3, std::u16string(5000, u'e'));
  ASSERT_TRUE(box);
  // All 5199 units are kept: the composed text has no row-width limit.
  EXPECT_EQ(box->text, std::u16string(199, u'm') + std::u16string(5000, u'e'));
  EXPECT_EQ(box->caption, u"Pelmo");
}

TEST(Messages, PointSizeFollowsTheIconTitleFont) {
  // Bands by height: above -10, including 0 and INT32_MAX, give 150; -10 to -12 give 109; -13 to
  // -15 give 90; -16 to -18 give 75; -19 to -24 give 55; -25 and below give 100.
  const struct {
    int32_t height;
    int tenths;
  } cases[] = {
      {INT32_MAX, 150}, {0, 150},   {-9, 150},  {-10, 109}, {-12, 109}, {-13, 90},
      {-15, 90},        {-16, 75},  {-18, 75},  {-19, 55},  {-24, 55},  {-25, 100},
      {INT32_MIN, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(PointSizeForIconTitleHeight(c.height), c.tenths) << c.height;
}

}  // namespace
}  // namespace pelmo
