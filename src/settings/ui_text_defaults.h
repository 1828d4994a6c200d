/*
 * Supplies the English defaults for every text table, the default fonts and the named labels as
 * constexpr arrays. Two compile-time checks tie these arrays to the shapes declared elsewhere.
 * kDefaultTables pairs each TextTableId with a pointer to one array's rows and that array's size,
 * in the order of kTextTableShapes. DefaultsFitShapes compares each entry with its shape: id, row
 * count and width, plus the font face width. LabelsInOrderAndFit requires each label to sit at the
 * index of its UiLabel value with a usable key. A wrong count or an overlong text therefore stops
 * the build instead of showing up at run time.
 */
#pragma once
// The built-in English texts, one table per concept, in row order. They fill
// the text tables when no language file is found or the file is malformed,
// and Languages/English.txt is generated from them.

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/ui_texts.h"

namespace pelmo {

// One default font. DefaultsFitShapes checks only the face length; the three numbers are kept as
// written.
struct DefaultFont {
  // Must be shorter than kFontFaceWidth so that the face fits with its terminator.
  std::u16string_view face;
  int32_t height;
  int32_t width;
  int32_t weight;
};

// Seven entries are given. If kFontCount were larger, the remaining entries would be
// value-initialised to an empty face and zeros, and the face check would still pass.
inline constexpr std::array<DefaultFont, kFontCount> kDefaultFonts = {{
    {u"Arial", 0, 0, 500},
    {u"Arial Rounded MT Bold", 20, 0, 700},
    {u"Arial Rounded MT Bold", 17, 0, 500},
    {u"Arial Rounded MT Bold", 15, 0, 500},
    {u"Arial", 12, 0, 500},
    {u"Arial", 14, 0, 400},
    {u"Arial", 20, 0, 500},
}};

// The position of a text in this array is its row number. Dialogs use some rows by number (see
// kTooltipOk and the constants below it), so inserting or removing a text shifts every later row.
// The declared size of 64, not the number of initialisers, is the count that DefaultsFitShapes
// compares with the shape. A missing initialiser would leave an empty row at the end without any
// error.
inline constexpr std::array<std::u16string_view, 64> kDefaultTooltips = {
    u"Zentra Wireless Korvo Gaming Mouse",
    u"Reset this profile to its defaults.",
    u"Go to the Zentra Wireless Korvo register web site.",
    u"Open the help document.",
    u"Close",
    u"Switch to profile 1 page.",
    u"Switch to profile 2 page.",
    u"Switch to profile 3 page.",
    u"Switch to profile 4 page.",
    u"Switch to profile 5 page.",
    u"Switch to profile 6 page.",
    u"Switch to profile 7 page.",
    u"Switch to profile 8 page.",
    u"Switch to profile 9 page.",
    u"Switch to profile 10 page.",
    u"Switch to Normal LED Control Mode",
    u"Switch to Battle LED Mode",
    u"Open Macro editor",
    u"Select one profile.",
    u"Create a new profile",
    u"Delete a profile",
    u"Save as new file",
    u"Import profile",
    u"Export profile",
    u"Advanced mouse configuration.",
    u"LED configuration.",
    u"Enable link to program",
    u"Link this profile to the program you selected.",
    u"Side View",
    u"Top View",
    u"Save the settings into the mouse.",
    u"Close the window without applying; Pelmo keeps running.",
    u"Save the settings into the mouse and close the window.",
    u"OK",
    u"Cancel",
    u"Apply",
    u"YES",
    u"NO",
    u"Assign mouse function",
    u"Assign keyboard function",
    u"Launch Program",
    u"Sensitivity level setting",
    u"Enable X-Y Axis",
    u"USB Report rate: 125Hz",
    u"USB Report rate: 250Hz",
    u"USB Report rate: 500Hz",
    u"USB Report rate: 1000Hz",
    u"Create New Macro",
    u"Delete a macro",
    u"Copy a macro",
    u"Import macro",
    u"Export macro",
    u"RECORD",
    u"STOP",
    u"Delete the selected lines, or clear the list",
    u"Insert instructions in macro",
    u"Move instruction line up",
    u"Move instruction line down",
    u"Delay time Auto-Detecting",
    u"Insert default delay",
    u"Without any delay",
    u"Select a macro",
    u"Insert Macro instructions",
    u"Color adjustment",
};

// Rows of the tooltip table that the dialogs use by number.
constexpr int kTooltipOk = 33;
// Row 34 holds "Cancel", right after "OK" at row 33.
constexpr int kTooltipCancel = 34;
// Row 35 holds "Apply".
constexpr int kTooltipApply = 35;
// Row 42 holds "Enable X-Y Axis".
constexpr int kTooltipXYSwitch = 42;
// The four rates are consecutive: 125 Hz at 43 + 0 up to 1000 Hz at 43 + 3, so 500 Hz is row 45.
constexpr int kTooltipReportRate125 = 43;  // 43..46: 125, 250, 500, 1000 Hz

// 22 rows. Adjacent literals join into one row, so the battle-detection and reset texts are one
// row each despite spanning two lines. Rows 5, 13 and 15 end in a blank, which is part of the
// stored text.
inline constexpr std::array<std::u16string_view, 22> kDefaultMessages = {
    u"Please plug in the mouse to start configuring it.",
    u"When the mode is switched to battle detection, the illumination effects will change "
    u"according to the clicking frequency.",
    u"Press \"OK\" to reset this profile to its defaults; its settings will be lost. The other profiles "
    u"keep theirs.",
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

// A single empty row; its size of 0 fits any width of at least 1.
inline constexpr std::array<std::u16string_view, 1> kDefaultExtraText = {u""};

// One row, so the table's shape must declare one row.
inline constexpr std::array<std::u16string_view, 1> kDefaultMessageCaption = {
    u"Zentra Wireless Korvo MESSAGE"};

// Row 0 is "sec" and row 1 is "ms".
inline constexpr std::array<std::u16string_view, 2> kDefaultUnits = {u"sec", u"ms"};

// Rows run in reading order, four per line, so "CLICK" is row 1, "LAUNCH" row 13 and "VOLUME DOWN"
// row 20.
inline constexpr std::array<std::u16string_view, 21> kDefaultButtonFunctionNames = {
    u"MACRO KEY",      u"CLICK",       u"BUTTON OFF",       u"RIGHT BUTTON",
    u"DOUBLE CLICK",   u"BACKWARD",    u"FORWARD",          u"SCROLL BUTTON",
    u"SENSITIVITY-UP", u"SENSITIVITY-DOWN", u"CTRL",        u"SHIFT",
    u"ALT",            u"LAUNCH",      u"TEMPORARY",        u"SCROLL UP",
    u"SCROLL DOWN",    u"ON THE FLY",  u"SENSITIVITY-ROTATE", u"VOLUME UP",
    u"VOLUME DOWN",
};

// The column layout is uneven, but rows still run in reading order: "Show Desktop" is row 5, "Zoom
// Out" row 13 and "Commands" row 21.
inline constexpr std::array<std::u16string_view, 22> kDefaultCommandNames = {
    u"Page UP",      u"Page DN", u"Copy",    u"Paste",   u"Close Window",
    u"Show Desktop", u"Undo",    u"Open Windows Explorer",  u"Delete",
    u"Cut",          u"Print Screen",        u"Lock PC", u"Zoom In",
    u"Zoom Out",     u"All",     u"Find",    u"Print",   u"Save",
    u"New",          u"Maximize IE/Media Player",           u"Alt-Tab",
    u"Commands",
};

// Six rows, "Default" at row 0 and "Disable" at row 5.
inline constexpr std::array<std::u16string_view, 6> kDefaultAssignmentKinds = {
    u"Default", u"Macro (T Key)", u"Single Key", u"Sensitivity", u"Launch Program", u"Disable"};

// Four rows, from "Once" at 0 to "Until pressed again" at 3.
inline constexpr std::array<std::u16string_view, 4> kDefaultMacroRepeatModes = {
    u"Once", u"Multiple Times", u"While held down", u"Until pressed again"};

// Five rows, "Temporary" at 0 and "Rotate" at 4.
inline constexpr std::array<std::u16string_view, 5> kDefaultSensitivityFunctionKinds = {
    u"Temporary", u"Level up", u"Level down", u"On the fly", u"Rotate"};

// Four rows: two key positions followed by two delay positions.
inline constexpr std::array<std::u16string_view, 4> kDefaultInsertPositions = {
    u"Key before this", u"Key after this", u"Delay time before this", u"Delay time after this"};

// The named labels: the key a language file gives each by, and its English
// text. The keys are part of the file format and never change.
struct DefaultLabel {
  // Must equal the entry's position in kDefaultLabels; LabelsInOrderAndFit enforces this.
  UiLabel id;
  // Non-empty printable ASCII without '=' or blanks, because a language-file line splits at its
  // first '='.
  std::u16string_view key;
  // Must be shorter than kUiLabelWidth units so that a terminator still fits.
  std::u16string_view english;
};

// Entries must follow UiLabel's numbering exactly, so kDefaultLabels[static_cast<int>(id)] is the
// entry for id. The grouping comments inside the list do not affect the indexing. A new label
// needs its entry at the matching position, and a missing trailing entry would be
// value-initialised with an empty key, which the check below rejects.
inline constexpr std::array<DefaultLabel, kUiLabelCount> kDefaultLabels = {{
    {UiLabel::kNoMouseHint, u"NoMouse.Hint", u"OK: Pelmo waits for the mouse in the notification area. Cancel: quit Pelmo."},
    {UiLabel::kNoMouseOkTip, u"NoMouse.OkTip", u"Hide this window. Pelmo keeps running in the notification area and connects to the mouse as soon as it can."},
    {UiLabel::kNoMouseCancelTip, u"NoMouse.CancelTip", u"Quit Pelmo."},
    {UiLabel::kProfileNameTip, u"Main.ProfileNameTip", u"Profile name (at most 19 characters); Apply or Enter saves it."},
    {UiLabel::kBatteryTip, u"Main.BatteryTip", u"Battery charge of the mouse. Click it for the power settings."},
    {UiLabel::kNoProgramLinked, u"Main.NoProgramLinked", u"No program linked"},
    {UiLabel::kTrayShow, u"Tray.Show", u"Show"},
    {UiLabel::kTrayExit, u"Tray.Exit", u"Exit"},
    {UiLabel::kMainProfiles, u"Main.Profiles", u"PROFILES"},
    {UiLabel::kMainProfileName, u"Main.ProfileName", u"PROFILE NAME"},
    {UiLabel::kMainButtons, u"Main.Buttons", u"BUTTONS"},
    {UiLabel::kMainTopButtons, u"Main.TopButtons", u"TOP BUTTONS"},
    {UiLabel::kMainDeviceSettings, u"Main.DeviceSettings", u"DEVICE SETTINGS"},
    {UiLabel::kMainProgramLink, u"Main.ProgramLink", u"PROGRAM LINK"},
    {UiLabel::kMainSwitchAutomatically, u"Main.SwitchAutomatically", u"Switch automatically"},
    {UiLabel::kMainLightingMode, u"Main.LightingMode", u"LIGHTING MODE"},
    {UiLabel::kMainProfileFile, u"Main.ProfileFile", u"PROFILE FILE"},
    {UiLabel::kMainBattery, u"Main.Battery", u"BATTERY"},
    {UiLabel::kButtonApply, u"Button.Apply", u"APPLY"},
    {UiLabel::kButtonCancel, u"Button.Cancel", u"CANCEL"},
    {UiLabel::kButtonOk, u"Button.Ok", u"OK"},
    {UiLabel::kButtonNormal, u"Button.Normal", u"NORMAL"},
    {UiLabel::kButtonBattle, u"Button.Battle", u"BATTLE"},
    {UiLabel::kButtonSensitivity, u"Button.Sensitivity", u"SENSITIVITY"},
    {UiLabel::kButtonLighting, u"Button.Lighting", u"LIGHTING"},
    {UiLabel::kButtonMacroEditor, u"Button.MacroEditor", u"MACRO EDITOR"},
    {UiLabel::kButtonChooseProgram, u"Button.ChooseProgram", u"CHOOSE PROGRAM"},
    {UiLabel::kSensTitle, u"Sensitivity.Title", u"Sensitivity"},
    {UiLabel::kSensLevelCount, u"Sensitivity.LevelCount", u"NUMBER OF LEVELS"},
    {UiLabel::kSensLevels, u"Sensitivity.Levels", u"LEVELS (CLICK ONE TO MAKE IT ACTIVE)"},
    {UiLabel::kSensSeparateXY, u"Sensitivity.SeparateXY", u"Separate X and Y sensitivity"},
    {UiLabel::kSensTuning, u"Sensitivity.Tuning", u"SENSOR TUNING"},
    {UiLabel::kSensReportRate, u"Sensitivity.ReportRate", u"REPORT RATE (HZ)"},
    {UiLabel::kSensActiveValue, u"Sensitivity.ActiveValue", u"VALUE OF THE ACTIVE LEVEL"},
    {UiLabel::kSensLevel, u"Sensitivity.Level", u"LEVEL"},
    // New-user messages and notes; "%1" stands for a name, path or number.
    {UiLabel::kHelpNoBrowser, u"Help.NoBrowser", u"No program on this computer shows web pages (.html), so the quick guide cannot be opened. Open it with a browser: %1"},
    {UiLabel::kProfileNameEmpty, u"Profile.NameEmpty", u"Please enter a profile name."},
    {UiLabel::kProfileNameTooLong, u"Profile.NameTooLong", u"A profile name can have at most 19 characters."},
    {UiLabel::kProfileNameBadCharacters, u"Profile.NameBadCharacters", u"A profile name cannot contain < > : \" / \\ | ? * or end in a dot or a blank."},
    {UiLabel::kImportBadFileName, u"Import.BadFileName", u"Only profile files (*.PF) whose name is a valid profile name can be imported."},
    {UiLabel::kImportNotAProfile, u"Import.NotAProfile", u"This file is not a profile file; nothing was imported."},
    {UiLabel::kImportAlreadyListed, u"Import.AlreadyListed", u"A profile of this name exists already; nothing was imported."},
    {UiLabel::kImportAdded, u"Import.Added", u"\"%1\" was added to the profile list. Choose it in the list to load it into this profile."},
    {UiLabel::kExportDone, u"Export.Done", u"The profile was exported to %1."},
    {UiLabel::kProfileDeleteQuestion, u"Profile.DeleteQuestion", u"Delete the profile file \"%1.PF\"? The profile in the mouse keeps its settings."},
    {UiLabel::kHideTipNote, u"Main.HideTipNote", u"(Pelmo keeps running: Exit in the menu of its notification-area icon ends it.)"},
    {UiLabel::kAssignEditedButton, u"Assign.EditedButton", u"BUTTON %1"},
    {UiLabel::kWaitingForMouse, u"Wait.MouseAnswer", u"Waiting for the mouse to answer"},
    // The button assignment dialog and the macro editor.
    {UiLabel::kAssignTitle, u"Assign.Title", u"BUTTON ASSIGNMENT"},
    {UiLabel::kAssignFunctionType, u"Assign.FunctionType", u"FUNCTION TYPE"},
    {UiLabel::kAssignMacroFile, u"Assign.MacroFile", u"MACRO FILE"},
    {UiLabel::kAssignRunMode, u"Assign.RunMode", u"RUN MODE"},
    {UiLabel::kAssignMacroHint, u"Assign.MacroHint", u"Macros are recorded and edited in the Macro Editor."},
    {UiLabel::kAssignMouseFunction, u"Assign.MouseFunction", u"Mouse function"},
    {UiLabel::kAssignKeyboardKey, u"Assign.KeyboardKey", u"Keyboard key"},
    {UiLabel::kAssignAssignedKey, u"Assign.AssignedKey", u"ASSIGNED KEY"},
    {UiLabel::kAssignPressKey, u"Assign.PressKey", u"PRESS A KEY"},
    {UiLabel::kAssignTemporaryKind, u"Assign.TemporaryKind", u"SENSITIVITY FUNCTION"},
    {UiLabel::kAssignTemporarySeparateXY, u"Assign.TemporarySeparateXY", u"Separate X and Y"},
    {UiLabel::kAssignTemporaryHint, u"Assign.TemporaryHint", u"While the button is held, the mouse uses this sensitivity."},
    {UiLabel::kAssignLevelKind, u"Assign.LevelKind", u"SENSITIVITY FUNCTION"},
    {UiLabel::kAssignLevels, u"Assign.Levels", u"LEVELS"},
    {UiLabel::kAssignLevelHint, u"Assign.LevelHint", u"The button steps through the sensitivity levels of the profile."},
    {UiLabel::kAssignProgram, u"Assign.Program", u"PROGRAM"},
    {UiLabel::kAssignLaunchHint, u"Assign.LaunchHint", u"The button starts the program you choose."},
    {UiLabel::kLevelsTitle, u"Levels.Title", u"SENSITIVITY LEVELS"},
    {UiLabel::kLevelsHint1, u"Levels.Hint1", u"Click a level to select it, then set its value"},
    {UiLabel::kLevelsHint2, u"Levels.Hint2", u"with the slider or by typing the DPI."},
    {UiLabel::kLevelsLevels, u"Levels.Levels", u"LEVELS"},
    {UiLabel::kLevelsActiveValue, u"Levels.ActiveValue", u"VALUE OF THE ACTIVE LEVEL"},
    {UiLabel::kLevelsSeparateXY, u"Levels.SeparateXY", u"Separate X and Y sensitivity"},
    {UiLabel::kCountTitle, u"Count.Title", u"REPEAT COUNT"},
    {UiLabel::kCountQuestion, u"Count.Question", u"HOW MANY TIMES SHOULD THE MACRO RUN?"},
    {UiLabel::kCountTimes, u"Count.Times", u"times (1 - 256)"},
    {UiLabel::kMacroTitle, u"Macro.Title", u"MACRO EDITOR"},
    {UiLabel::kMacroMacro, u"Macro.Macro", u"MACRO"},
    {UiLabel::kMacroName, u"Macro.Name", u"NAME"},
    {UiLabel::kMacroRecord, u"Macro.Record", u"RECORD"},
    {UiLabel::kMacroLines, u"Macro.Lines", u"LINES"},
    {UiLabel::kMacroInsert, u"Macro.Insert", u"INSERT"},
    {UiLabel::kMacroRecordDelay, u"Macro.RecordDelay", u"DELAY BETWEEN RECORDED EVENTS"},
    {UiLabel::kMacroRecordHint1, u"Macro.RecordHint1", u"AUTO keeps your own pauses, FIXED puts the time on the right"},
    {UiLabel::kMacroRecordHint2, u"Macro.RecordHint2", u"between events, NONE records none."},
    {UiLabel::kMacroInsertDelay, u"Macro.InsertDelay", u"DELAY TO INSERT"},
    {UiLabel::kMacroFixedDelay, u"Macro.FixedDelay", u"fixed delay"},
    {UiLabel::kMacroInsertHint, u"Macro.InsertHint", u"Adds the delay before or after the selected line."},
    {UiLabel::kMacroColumnInstruction, u"Macro.ColumnInstruction", u"Instruction"},
    {UiLabel::kMacroColumnDelay, u"Macro.ColumnDelay", u"Delay"},
    // Button faces whose words are drawn at run time.
    {UiLabel::kButtonProfile, u"Button.Profile", u"PROFILE"},
    {UiLabel::kMainAssignedFunction, u"Main.AssignedFunction", u"ASSIGNED FUNCTION"},
    // The lighting and power dialogs.
    {UiLabel::kLightTitle, u"Lighting.Title", u"Lighting"},
    {UiLabel::kLightZone1, u"Lighting.Zone1", u"ZONE 1"},
    {UiLabel::kLightZone2, u"Lighting.Zone2", u"ZONE 2"},
    {UiLabel::kLightPickColour, u"Lighting.PickColour", u"PICK A COLOUR"},
    {UiLabel::kLightHue, u"Lighting.Hue", u"HUE"},
    {UiLabel::kLightBeforeAfter, u"Lighting.BeforeAfter", u"BEFORE / AFTER"},
    {UiLabel::kLightHint1, u"Lighting.Hint1", u"Select a zone and pick its colour."},
    {UiLabel::kLightHint2, u"Lighting.Hint2", u"Apply shows it on the mouse."},
    {UiLabel::kPowerTitle, u"Power.Title", u"Power"},
    {UiLabel::kPowerHint1, u"Power.Hint1", u"How soon the mouse sleeps when unused, and how strongly it transmits."},
    {UiLabel::kPowerHint2, u"Power.Hint2", u"Lower settings make the battery last longer."},
    {UiLabel::kPowerBattery, u"Power.Battery", u"BATTERY"},
    {UiLabel::kPowerSleepAfter, u"Power.SleepAfter", u"SLEEP AFTER"},
    {UiLabel::kPowerWirelessPower, u"Power.WirelessPower", u"WIRELESS POWER"},
    {UiLabel::kPowerSoon, u"Power.Soon", u"SOON"},
    {UiLabel::kPowerLater, u"Power.Later", u"LATER"},
    {UiLabel::kPowerLow, u"Power.Low", u"LOW"},
    {UiLabel::kPowerHigh, u"Power.High", u"HIGH"},
    // The companion's notices, its icon's menu and tooltip.
    {UiLabel::kCompanionProfile, u"Companion.Profile", u"Profile"},
    {UiLabel::kCompanionLevel, u"Companion.Level", u"Level"},
    {UiLabel::kCompanionExtraButton, u"Companion.ExtraButton", u"Extra button"},
    {UiLabel::kCompanionMouseConnected, u"Companion.MouseConnected", u"Mouse connected"},
    {UiLabel::kCompanionLightingNormal, u"Companion.LightingNormal", u"Lighting: normal mode"},
    {UiLabel::kCompanionLightingBattle, u"Companion.LightingBattle", u"Lighting: battle mode"},
    {UiLabel::kCompanionRunning, u"Companion.Running", u"Pelmo is running"},
    {UiLabel::kCompanionRunningDetail, u"Companion.RunningDetail", u"Per-game profiles and notices are on"},
    {UiLabel::kCompanionSwitchingOff, u"Companion.SwitchingOff", u"Per-game profiles off"},
    {UiLabel::kCompanionSwitchingOn, u"Companion.SwitchingOn", u"Per-game profiles on"},
    {UiLabel::kCompanionMenuOpen, u"Companion.MenuOpen", u"Open Pelmo"},
    {UiLabel::kCompanionMenuSwitching, u"Companion.MenuSwitching", u"Switch profiles by game"},
    {UiLabel::kCompanionMenuQuit, u"Companion.MenuQuit", u"Quit"},
    {UiLabel::kCompanionIconTip, u"Companion.IconTip", u"Pelmo: per-game profiles and notices"},
    {UiLabel::kCompanionMenuExitPelmo, u"Companion.MenuExitPelmo", u"Exit Pelmo"},
    {UiLabel::kCompanionCannotStart, u"Companion.CannotStart", u"Pelmo could not be started"},
    // Words on the assignment dialog's and macro editor's button faces.
    {UiLabel::kButtonLevels, u"Button.Levels", u"LEVELS"},
    {UiLabel::kButtonBrowse, u"Button.Browse", u"BROWSE"},
    {UiLabel::kButtonRecord, u"Button.Record", u"REC"},
    {UiLabel::kButtonStop, u"Button.Stop", u"STOP"},
    {UiLabel::kButtonInsert, u"Button.Insert", u"INSERT"},
    {UiLabel::kButtonBack, u"Button.Back", u"BACK"},
    {UiLabel::kButtonAdd, u"Button.Add", u"ADD"},
    {UiLabel::kButtonDelayAuto, u"Button.DelayAuto", u"AUTO"},
    {UiLabel::kButtonDelayFixed, u"Button.DelayFixed", u"FIXED"},
    {UiLabel::kButtonDelayNone, u"Button.DelayNone", u"NONE"},
}};

// Walks all kUiLabelCount entries. If entry 3 carried the id 4, the function would return false
// and the static_assert below would fail.
constexpr bool LabelsInOrderAndFit() {
  for (int i = 0; i < kUiLabelCount; ++i) {
    const DefaultLabel& d = kDefaultLabels[i];
    // A text of kUiLabelWidth - 1 units passes; one unit more fails.
    if (static_cast<int>(d.id) != i || d.key.empty() || d.english.size() >= kUiLabelWidth) return false;
    // A key is ASCII without '=': the line splits at its first '='.
    for (char16_t c : d.key) {
      // Rejects blanks and control characters (at or below u' '), DEL and every non-ASCII unit
      // (0x7F and up), and '='.
      if (c <= u' ' || c >= 0x7F || c == u'=') return false;
    }
  }
  return true;
}
// Evaluated during compilation, so a misordered or overlong label stops the build.
static_assert(LabelsInOrderAndFit(), "kDefaultLabels is indexed by UiLabel and its texts fit a row");

// Default rows of a table by its id, in the order of kTextTableShapes.
struct DefaultTable {
  // Must match the id of the kTextTableShapes entry at the same index.
  TextTableId id;
  // Points into one of the static arrays above, which live as long as the program.
  const std::u16string_view* rows;
  // The array's declared size, taken from its type.
  int count;
};

// N is deduced from the array type, so the count cannot disagree with the array it points to.
template <size_t N>
constexpr DefaultTable MakeDefaultTable(TextTableId id, const std::array<std::u16string_view, N>& a) {
  return {id, a.data(), static_cast<int>(N)};
}

// Eleven entries in the order of kTextTableShapes. DefaultsFitShapes enforces this through the id
// comparison, so swapping two entries fails the build.
inline constexpr DefaultTable kDefaultTables[kTextTableCount] = {
    MakeDefaultTable(TextTableId::kTooltips, kDefaultTooltips),
    MakeDefaultTable(TextTableId::kMessages, kDefaultMessages),
    MakeDefaultTable(TextTableId::kExtraText, kDefaultExtraText),
    MakeDefaultTable(TextTableId::kMessageCaption, kDefaultMessageCaption),
    MakeDefaultTable(TextTableId::kUnits, kDefaultUnits),
    MakeDefaultTable(TextTableId::kButtonFunctionNames, kDefaultButtonFunctionNames),
    MakeDefaultTable(TextTableId::kCommandNames, kDefaultCommandNames),
    MakeDefaultTable(TextTableId::kAssignmentKinds, kDefaultAssignmentKinds),
    MakeDefaultTable(TextTableId::kMacroRepeatModes, kDefaultMacroRepeatModes),
    MakeDefaultTable(TextTableId::kSensitivityFunctionKinds, kDefaultSensitivityFunctionKinds),
    MakeDefaultTable(TextTableId::kInsertPositions, kDefaultInsertPositions),
};

// Every default table has the row count of its shape and every default text
// fits its row with the terminator.
constexpr bool DefaultsFitShapes() {
  // Checks position by position: id and row count against the shape at the same index, then each
  // row's length against that shape's width.
  for (int t = 0; t < kTextTableCount; ++t) {
    const DefaultTable& d = kDefaultTables[t];
    const TextTableShape& s = kTextTableShapes[t];
    if (d.id != s.id || d.count != s.rows) return false;
    for (int r = 0; r < d.count; ++r) {
      // With a width of 40, a row may hold at most 39 units.
      if (d.rows[r].size() >= static_cast<size_t>(s.width)) return false;
    }
  }
  // "Arial Rounded MT Bold" has 21 units, so kFontFaceWidth must be at least 22 for this check to
  // pass.
  for (const DefaultFont& f : kDefaultFonts) {
    if (f.face.size() >= static_cast<size_t>(kFontFaceWidth)) return false;
  }
  return true;
}
// Like the label check, it runs at compile time and stops the build on any mismatch.
static_assert(DefaultsFitShapes(), "default texts must match the table shapes");

}  // namespace pelmo
