#pragma once
// The user-interface texts: fixed-size UTF-16 tables filled from the language
// file, or from the built-in English defaults. Each row is zero-terminated
// within its fixed width; a longer text is cut to width - 1 units.
//
// The button function names, command names and the four label lists are the
// display names of the vocabulary in src/buttons, which copies them row by
// row from here (see Generation()).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pelmo {

enum class TextTableId : int {
  kTooltips,
  kMessages,
  kExtraText,
  kMessageCaption,
  kUnits,
  kButtonFunctionNames,
  kCommandNames,
  kAssignmentKinds,
  kMacroRepeatModes,
  kSensitivityFunctionKinds,
  kInsertPositions,
};
constexpr int kTextTableCount = 11;

struct TextTableShape {
  TextTableId id;
  int rows;
  int width;  // UTF-16 units per row, terminating zero included
};

// Rows and widths, in the order of the language file.
constexpr TextTableShape kTextTableShapes[kTextTableCount] = {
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

constexpr const TextTableShape& ShapeOf(TextTableId id) {
  return kTextTableShapes[static_cast<int>(id)];
}

constexpr int kFontCount = 7;
constexpr int kFontFaceWidth = 40;

// One font record as the tables keep it: face name, then height, width and
// weight as for the platform's font creation.
struct FontRecord {
  char16_t face[kFontFaceWidth];
  int32_t height;
  int32_t width;
  int32_t weight;
};
static_assert(sizeof(FontRecord) == 2 * kFontFaceWidth + 12, "face, then three 32-bit numbers");

// Texts read by name rather than by line number: the headings, button labels
// and hint lines of the windows, which the numbered tables never had. A
// language file carries them as "key=text" lines after its closing line, so a
// file with none or only some of them (an older or a user-made one) still
// loads, and each one it lacks keeps its English text.
enum class UiLabel : int {
  kNoMouseHint,
  kNoMouseOkTip,
  kNoMouseCancelTip,
  kProfileNameTip,
  kBatteryTip,
  kNoProgramLinked,
  kTrayShow,
  kTrayExit,
  kMainProfiles,
  kMainProfileName,
  kMainButtons,
  kMainTopButtons,
  kMainDeviceSettings,
  kMainProgramLink,
  kMainSwitchAutomatically,
  kMainLightingMode,
  kMainProfileFile,
  kMainBattery,
  kButtonApply,
  kButtonCancel,
  kButtonOk,
  kButtonNormal,
  kButtonBattle,
  kButtonSensitivity,
  kButtonLighting,
  kButtonMacroEditor,
  kButtonChooseProgram,
  kSensTitle,
  kSensLevelCount,
  kSensLevels,
  kSensSeparateXY,
  kSensTuning,
  kSensReportRate,
  kSensActiveValue,
  kSensLevel,
  // Messages, tips and notes for new users (help, profile files, the
  // assignment editor's heading, the wait note).
  kHelpNoBrowser,
  kProfileNameEmpty,
  kProfileNameTooLong,
  kProfileNameBadCharacters,
  kImportBadFileName,
  kImportNotAProfile,
  kImportAlreadyListed,
  kImportAdded,
  kExportDone,
  kProfileDeleteQuestion,
  kHideTipNote,
  kAssignEditedButton,
  kWaitingForMouse,
  // The button assignment dialog and the macro editor.
  kAssignTitle,
  kAssignFunctionType,
  kAssignMacroFile,
  kAssignRunMode,
  kAssignMacroHint,
  kAssignMouseFunction,
  kAssignKeyboardKey,
  kAssignAssignedKey,
  kAssignPressKey,
  kAssignTemporaryKind,
  kAssignTemporarySeparateXY,
  kAssignTemporaryHint,
  kAssignLevelKind,
  kAssignLevels,
  kAssignLevelHint,
  kAssignProgram,
  kAssignLaunchHint,
  kLevelsTitle,
  kLevelsHint1,
  kLevelsHint2,
  kLevelsLevels,
  kLevelsActiveValue,
  kLevelsSeparateXY,
  kCountTitle,
  kCountQuestion,
  kCountTimes,
  kMacroTitle,
  kMacroMacro,
  kMacroName,
  kMacroRecord,
  kMacroLines,
  kMacroInsert,
  kMacroRecordDelay,
  kMacroRecordHint1,
  kMacroRecordHint2,
  kMacroInsertDelay,
  kMacroFixedDelay,
  kMacroInsertHint,
  kMacroColumnInstruction,
  kMacroColumnDelay,
  // Button faces whose words are drawn at run time.
  kButtonProfile,
  kMainAssignedFunction,
  // The lighting and power dialogs.
  kLightTitle,
  kLightZone1,
  kLightZone2,
  kLightPickColour,
  kLightHue,
  kLightBeforeAfter,
  kLightHint1,
  kLightHint2,
  kPowerTitle,
  kPowerHint1,
  kPowerHint2,
  kPowerBattery,
  kPowerSleepAfter,
  kPowerWirelessPower,
  kPowerSoon,
  kPowerLater,
  kPowerLow,
  kPowerHigh,
  // The companion's notices, its icon's menu and tooltip.
  kCompanionProfile,
  kCompanionLevel,
  kCompanionExtraButton,
  kCompanionMouseConnected,
  kCompanionLightingNormal,
  kCompanionLightingBattle,
  kCompanionRunning,
  kCompanionRunningDetail,
  kCompanionSwitchingOff,
  kCompanionSwitchingOn,
  kCompanionMenuOpen,
  kCompanionMenuSwitching,
  kCompanionMenuQuit,
  kCompanionIconTip,
  kCompanionMenuExitPelmo,
  kCompanionCannotStart,
  // Words on the assignment dialog's and macro editor's button faces.
  kButtonLevels,
  kButtonBrowse,
  kButtonRecord,
  kButtonStop,
  kButtonInsert,
  kButtonBack,
  kButtonAdd,
  kButtonDelayAuto,
  kButtonDelayFixed,
  kButtonDelayNone,
  kCount,
};
constexpr int kUiLabelCount = static_cast<int>(UiLabel::kCount);
constexpr int kUiLabelWidth = 256;  // UTF-16 units per row, terminating zero included

// A label's text with "%1" replaced by value (every "%1"); a text without
// "%1" (a translation that lost it) gets the value after a blank, so the
// value is never lost.
std::u16string FillInLabel(std::u16string_view text, std::u16string_view value);

// The name a label goes by in a language file; empty for no label.
std::u16string_view UiLabelKey(UiLabel label);
// The label whose name is key, or UiLabel::kCount.
UiLabel UiLabelByKey(std::u16string_view key);

constexpr int TotalTextUnits() {
  int total = 0;
  for (const TextTableShape& s : kTextTableShapes) total += s.rows * s.width;
  return total;
}

class CUiTexts {
 public:
  CUiTexts();  // filled with the defaults

  // The text of a row, up to its terminator; empty for a row out of range.
  std::u16string_view Row(TextTableId table, int row) const;
  // Copies text into the row as far as the width allows and clears the rest
  // of the row. False for a row out of range.
  bool SetRow(TextTableId table, int row, std::u16string_view text);

  // Font record i, 0..6; record 0 for an index out of range.
  const FontRecord& Font(int index) const;
  bool SetFont(int index, std::u16string_view face, int32_t height, int32_t width, int32_t weight);
  std::u16string_view FontFace(int index) const;

  // A named label; empty for one out of range.
  std::u16string_view Label(UiLabel label) const;
  bool SetLabel(UiLabel label, std::u16string_view text);
  // Every named label back to its English text.
  void LoadDefaultLabels();

  // Overwrites every table, every unit of every row, with the defaults.
  void LoadDefaultTexts();

  // Changes whenever the tables are refilled as a whole (defaults or a
  // language file), so that copies elsewhere know when to refresh.
  uint32_t Generation() const { return generation_; }
  void BumpGeneration() { ++generation_; }

  // The raw tables, for comparing whole states.
  bool SameContent(const CUiTexts& other) const;

  std::u16string_view Tooltip(int row) const { return Row(TextTableId::kTooltips, row); }
  std::u16string_view Message(int row) const { return Row(TextTableId::kMessages, row); }
  std::u16string_view MessageCaption() const { return Row(TextTableId::kMessageCaption, 0); }
  std::u16string_view Unit(int row) const { return Row(TextTableId::kUnits, row); }
  std::u16string_view ButtonFunctionName(int row) const {
    return Row(TextTableId::kButtonFunctionNames, row);
  }
  std::u16string_view CommandName(int row) const { return Row(TextTableId::kCommandNames, row); }

 private:
  char16_t* RowPointer(TextTableId table, int row);
  const char16_t* RowPointer(TextTableId table, int row) const;

  std::array<FontRecord, kFontCount> fonts_{};
  std::array<char16_t, TotalTextUnits()> units_{};
  std::array<char16_t, kUiLabelCount * kUiLabelWidth> labels_{};
  uint32_t generation_ = 0;
};

// Views of every row of a table, in row order, for handing a whole table to
// another subsystem (the vocabulary's ReplaceDisplayNames takes the button
// function names, command names, assignment kinds, macro repeat modes,
// sensitivity function kinds and insert positions this way). The views stay
// valid while texts lives and is not refilled.
std::vector<std::u16string_view> TableRows(const CUiTexts& texts, TextTableId table);

// The process-wide tables, holding the defaults until a language is loaded.
// Used from the user-interface thread only.
CUiTexts& UiTexts();

}  // namespace pelmo
