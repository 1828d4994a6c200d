// Where the named labels of the windows are drawn: the surface a label is on
// (a window's page, or the face of a kind of button), its box in that
// surface's pixels, the size and weight it is designed for and how it sits
// in its box. The boxes are the room the pictures leave around each label:
// up to the next rule, control or edge. Any language's text is fitted into
// its box by the fitting rule (skin/text_fit.h).
#ifndef PELMO_RESOURCES_LABEL_PLACES_H
#define PELMO_RESOURCES_LABEL_PLACES_H

#include <cstdint>

#include "resources/art/art_layout.h"
#include "settings/ui_texts.h"

namespace pelmo {

enum class LabelSurface {
  kMainPage,      // the configuration page, 960 x 660
  kSensitivity,   // the sensitivity dialog, 540 x 500
  kPushFace,      // Apply, Cancel and OK, 115 x 32
  kCommandFace,   // the main page's four command buttons, 200 x 40, icon on the left
  kModeFace,      // the lighting mode buttons, 100 x 30, icon on the left
  kLevelCard,     // a sensitivity level card, 70 wide: "LEVEL" and its number
  kLighting,      // the lighting dialog, 680 x 470
  kPower,         // the power dialog, 540 x 350
  kNotice,        // the companion's notice: a title line over a detail line, at most 520 wide
  kMenu,          // a menu item: no box of ours
  kTooltip,       // a tooltip or a wrapping hint: no single-line box
  // The button assignment dialog and the macro editor: windows, and the
  // pictures drawn inside them (in the pictures' own pixels).
  kAssign,               // the assignment editor, 540 x 420
  kAssignMacroPage,      // its Macro page, 500 x 256 at (20, 88)
  kAssignKeyPage,        // its Single Key page
  kAssignTemporaryPage,  // its Temporary page
  kAssignLevelPage,      // its Level page
  kAssignLaunchPage,     // its Launch page
  kAssignLevels,         // the sensitivity-levels editor, 540 x 420
  kRepeatCount,          // the repeat-count box, 440 x 200
  kMacroEditor,          // the macro editor, 640 x 528
  kMacroRecordPage,      // its delay panel while recording, 482 x 110 at (79, 346)
  kMacroInsertPage,      // its delay panel for inserting a delay
  // Button faces whose words are drawn at run time.
  kProfileFace,   // a profile button, 104 x 34, its number on the right
  kPlateFace,     // a button plate, 200 x 56: the line above the rule
  kIconPushFace,  // Levels and Browse of the assignment dialog, 115 x 32, icon on the left
  kMacroFace,     // the macro editor's buttons with words, 100 x 28, icon on the left (those
                  // 30 high have their words a pixel lower)
  kDelayFace,     // the macro editor's delay modes, 100 x 28, a radio dot and an icon on the left
};

enum class LabelAlign { kLeft, kCentre, kRight };

struct LabelPlace {
  UiLabel label;
  LabelSurface surface;
  art::PixelRect box;
  int size;  // character height in pixels, as the pictures' drawings give it
  bool bold;
  LabelAlign align;
  uint32_t colour;  // 0xRRGGBB, as the window's drawing has it
  // A rule follows the words on their line, from just after their end to
  // the box's right edge (the section's end).
  bool rule = false;
};

// The drawings' text colours: bright for titles and captions, grey for
// section labels, faint for small print.
inline constexpr uint32_t kBrightText = 0xE8EAED;
inline constexpr uint32_t kLabelText = 0x969CA5;
inline constexpr uint32_t kFaintText = 0x60656E;
// The rules' colour, the panels' outline.
inline constexpr uint32_t kRuleColour = 0x34373E;

// Section labels are small bold capitals; a box's top is its drawing's
// baseline less 13, and it is 18 pixels high: the Chinese, Japanese and
// Korean faces have lines of up to 17 pixels at size 10. The pictures' drawings used 9 pixels, but
// screen fonts hinted at 9 pixels drop the dots and accents above capitals
// (an "Ä" comes out as "A"): 10 is the smallest size that keeps them.
inline constexpr LabelPlace kLabelPlaces[] = {
    {UiLabel::kMainProfiles, LabelSurface::kMainPage, {32, 69, 560, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMainProfileName, LabelSurface::kMainPage, {608, 69, 240, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMainButtons, LabelSurface::kMainPage, {28, 153, 200, 18}, 10, true, LabelAlign::kLeft, kLabelText, true},
    {UiLabel::kMainTopButtons, LabelSurface::kMainPage, {520, 153, 200, 18}, 10, true, LabelAlign::kLeft, kLabelText, true},
    {UiLabel::kMainDeviceSettings, LabelSurface::kMainPage, {744, 153, 200, 18}, 10, true, LabelAlign::kLeft, kLabelText,
     true},
    {UiLabel::kMainProgramLink, LabelSurface::kMainPage, {744, 333, 200, 18}, 10, true, LabelAlign::kLeft, kLabelText, true},
    {UiLabel::kMainSwitchAutomatically, LabelSurface::kMainPage, {798, 357, 146, 18}, 10, false,
     LabelAlign::kLeft, kLabelText},
    {UiLabel::kMainLightingMode, LabelSurface::kMainPage, {276, 517, 208, 18}, 10, true, LabelAlign::kCentre, kLabelText},
    {UiLabel::kMainProfileFile, LabelSurface::kMainPage, {32, 588, 176, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMainBattery, LabelSurface::kMainPage, {600, 17, 140, 17}, 10, true, LabelAlign::kRight, kFaintText},
    {UiLabel::kButtonApply, LabelSurface::kPushFace, {6, 8, 103, 16}, 11, true, LabelAlign::kCentre, kBrightText},
    {UiLabel::kButtonCancel, LabelSurface::kPushFace, {6, 8, 103, 16}, 11, true, LabelAlign::kCentre, kBrightText},
    {UiLabel::kButtonOk, LabelSurface::kPushFace, {6, 8, 103, 16}, 11, true, LabelAlign::kCentre, kBrightText},
    {UiLabel::kButtonNormal, LabelSurface::kModeFace, {28, 7, 68, 16}, 10, true, LabelAlign::kCentre, kBrightText},
    {UiLabel::kButtonBattle, LabelSurface::kModeFace, {28, 7, 68, 16}, 10, true, LabelAlign::kCentre, kBrightText},
    {UiLabel::kButtonSensitivity, LabelSurface::kCommandFace, {38, 11, 154, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonLighting, LabelSurface::kCommandFace, {38, 11, 154, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonMacroEditor, LabelSurface::kCommandFace, {38, 11, 154, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonChooseProgram, LabelSurface::kCommandFace, {38, 11, 154, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    // The title band shows the title in capitals.
    {UiLabel::kSensTitle, LabelSurface::kSensitivity, {34, 7, 400, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kSensLevelCount, LabelSurface::kSensitivity, {62, 58, 190, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kSensLevels, LabelSurface::kSensitivity, {62, 91, 416, 18}, 10, true, LabelAlign::kLeft, kFaintText},
    {UiLabel::kSensActiveValue, LabelSurface::kSensitivity, {62, 193, 360, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kSensSeparateXY, LabelSurface::kSensitivity, {125, 276, 360, 18}, 11, false, LabelAlign::kLeft, kBrightText},
    {UiLabel::kSensTuning, LabelSurface::kSensitivity, {92, 331, 180, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kSensReportRate, LabelSurface::kSensitivity, {283, 331, 220, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kSensLevel, LabelSurface::kLevelCard, {2, 1, 66, 18}, 10, true, LabelAlign::kCentre, kBrightText},
    {UiLabel::kTrayShow, LabelSurface::kMenu, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kTrayExit, LabelSurface::kMenu, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kNoMouseHint, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kNoMouseOkTip, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kNoMouseCancelTip, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kProfileNameTip, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kBatteryTip, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    // Drawn by a static control under the link button, cut with an ellipsis
    // by the control itself.
    {UiLabel::kNoProgramLinked, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    // New-user messages and notes: message boxes and tooltips wrap them;
    // the edited button's name and the wait note are static controls that
    // take the line they are given.
    {UiLabel::kHelpNoBrowser, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kProfileNameEmpty, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kProfileNameTooLong, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kProfileNameBadCharacters, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kImportBadFileName, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kImportNotAProfile, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kImportAlreadyListed, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kImportAdded, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kExportDone, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kProfileDeleteQuestion, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kHideTipNote, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignEditedButton, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kRight, kLabelText},
    {UiLabel::kWaitingForMouse, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    // The button assignment dialog and the macro editor.
    // The assignment editor; its pages' boxes end before the lists and wells at x 240,
    // and on the sensitivity pages before the switch at x 180.
    {UiLabel::kAssignTitle, LabelSurface::kAssign, {34, 7, 400, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kAssignFunctionType, LabelSurface::kAssign, {40, 50, 212, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignMacroFile, LabelSurface::kAssignMacroPage, {20, 26, 216, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignRunMode, LabelSurface::kAssignMacroPage, {20, 70, 216, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignMacroHint, LabelSurface::kAssignMacroPage, {20, 207, 460, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kAssignMouseFunction, LabelSurface::kAssignKeyPage, {76, 26, 158, 18}, 11, false, LabelAlign::kLeft, kBrightText},
    {UiLabel::kAssignKeyboardKey, LabelSurface::kAssignKeyPage, {76, 84, 158, 18}, 11, false, LabelAlign::kLeft, kBrightText},
    {UiLabel::kAssignAssignedKey, LabelSurface::kAssignKeyPage, {240, 61, 200, 18}, 10, true, LabelAlign::kLeft, kFaintText},
    {UiLabel::kAssignPressKey, LabelSurface::kAssignKeyPage, {240, 105, 200, 18}, 10, true, LabelAlign::kLeft, kFaintText},
    {UiLabel::kAssignTemporaryKind, LabelSurface::kAssignTemporaryPage, {20, 26, 154, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignTemporarySeparateXY, LabelSurface::kAssignTemporaryPage, {76, 68, 404, 18}, 11, false, LabelAlign::kLeft, kBrightText},
    {UiLabel::kAssignTemporaryHint, LabelSurface::kAssignTemporaryPage, {20, 227, 460, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kAssignLevelKind, LabelSurface::kAssignLevelPage, {20, 26, 154, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignLevels, LabelSurface::kAssignLevelPage, {20, 77, 216, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignLevelHint, LabelSurface::kAssignLevelPage, {20, 207, 460, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kAssignProgram, LabelSurface::kAssignLaunchPage, {20, 29, 216, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kAssignLaunchHint, LabelSurface::kAssignLaunchPage, {20, 207, 460, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kLevelsTitle, LabelSurface::kAssignLevels, {34, 7, 400, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kLevelsHint1, LabelSurface::kAssignLevels, {62, 51, 416, 18}, 11, false, LabelAlign::kLeft, kBrightText},
    {UiLabel::kLevelsHint2, LabelSurface::kAssignLevels, {62, 69, 416, 18}, 11, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kLevelsLevels, LabelSurface::kAssignLevels, {62, 91, 416, 18}, 10, true, LabelAlign::kLeft, kFaintText},
    {UiLabel::kLevelsActiveValue, LabelSurface::kAssignLevels, {62, 193, 360, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kLevelsSeparateXY, LabelSurface::kAssignLevels, {125, 276, 360, 18}, 11, false, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCountTitle, LabelSurface::kRepeatCount, {34, 7, 380, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCountQuestion, LabelSurface::kRepeatCount, {28, 63, 384, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCountTimes, LabelSurface::kRepeatCount, {254, 98, 170, 18}, 11, false, LabelAlign::kLeft, kLabelText},
    // The macro editor; its labels left of the file list and the name box end at x 82.
    {UiLabel::kMacroTitle, LabelSurface::kMacroEditor, {34, 7, 400, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kMacroMacro, LabelSurface::kMacroEditor, {24, 46, 58, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroName, LabelSurface::kMacroEditor, {24, 85, 58, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroRecord, LabelSurface::kMacroEditor, {404, 117, 208, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroLines, LabelSurface::kMacroEditor, {404, 181, 208, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroInsert, LabelSurface::kMacroEditor, {404, 241, 208, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroRecordDelay, LabelSurface::kMacroRecordPage, {16, 11, 450, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroRecordHint1, LabelSurface::kMacroRecordPage, {16, 70, 450, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kMacroRecordHint2, LabelSurface::kMacroRecordPage, {16, 88, 450, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kMacroInsertDelay, LabelSurface::kMacroInsertPage, {16, 11, 450, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroFixedDelay, LabelSurface::kMacroInsertPage, {16, 42, 104, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    {UiLabel::kMacroInsertHint, LabelSurface::kMacroInsertPage, {16, 81, 450, 18}, 10, false, LabelAlign::kLeft, kFaintText},
    // Drawn by controls: the assignment editor's static text in its title
    // band ("BUTTON 4"), the macro editor's list header.
    {UiLabel::kMacroColumnInstruction, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kMacroColumnDelay, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    // Button faces whose words are drawn at run time.
    {UiLabel::kButtonProfile, LabelSurface::kProfileFace, {8, 8, 68, 18}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kMainAssignedFunction, LabelSurface::kPlateFace, {55, 6, 140, 18}, 10, true, LabelAlign::kLeft,
     kFaintText},
    // The lighting dialog: the zone captions centred over their buttons, the
    // square's and the strip's captions above them, the swatches' caption
    // left of them, the hint under the mouse.
    {UiLabel::kLightTitle, LabelSurface::kLighting, {34, 7, 400, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kLightZone1, LabelSurface::kLighting, {13, 35, 144, 18}, 10, true, LabelAlign::kCentre, kLabelText},
    {UiLabel::kLightZone2, LabelSurface::kLighting, {180, 35, 144, 18}, 10, true, LabelAlign::kCentre, kLabelText},
    {UiLabel::kLightPickColour, LabelSurface::kLighting, {328, 53, 222, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kLightHue, LabelSurface::kLighting, {556, 53, 120, 18}, 10, true, LabelAlign::kCentre, kLabelText},
    {UiLabel::kLightBeforeAfter, LabelSurface::kLighting, {40, 365, 276, 18}, 10, true, LabelAlign::kRight,
     kFaintText},
    {UiLabel::kLightHint1, LabelSurface::kLighting, {40, 296, 276, 18}, 10, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kLightHint2, LabelSurface::kLighting, {40, 315, 276, 18}, 10, false, LabelAlign::kLeft, kLabelText},
    // The power dialog: the hint under the title, the battery's caption over
    // its frame, each slider's caption left of its value and its two ends
    // under its ticks.
    {UiLabel::kPowerTitle, LabelSurface::kPower, {34, 7, 400, 18}, 11, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kPowerHint1, LabelSurface::kPower, {40, 54, 460, 19}, 11, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kPowerHint2, LabelSurface::kPower, {40, 74, 460, 19}, 11, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kPowerBattery, LabelSurface::kPower, {70, 109, 101, 18}, 10, true, LabelAlign::kCentre, kLabelText},
    {UiLabel::kPowerSleepAfter, LabelSurface::kPower, {187, 117, 172, 18}, 10, true, LabelAlign::kLeft, kLabelText},
    {UiLabel::kPowerWirelessPower, LabelSurface::kPower, {187, 209, 172, 18}, 10, true, LabelAlign::kLeft,
     kLabelText},
    {UiLabel::kPowerSoon, LabelSurface::kPower, {187, 169, 128, 18}, 10, true, LabelAlign::kLeft, kFaintText},
    {UiLabel::kPowerLater, LabelSurface::kPower, {320, 169, 128, 18}, 10, true, LabelAlign::kRight, kFaintText},
    {UiLabel::kPowerLow, LabelSurface::kPower, {187, 261, 128, 18}, 10, true, LabelAlign::kLeft, kFaintText},
    {UiLabel::kPowerHigh, LabelSurface::kPower, {320, 261, 128, 18}, 10, true, LabelAlign::kRight, kFaintText},
    // The companion's notices: titles on the first line, the detail under it;
    // a word before a number ("Profile 2") has the room a title has.
    {UiLabel::kCompanionProfile, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionLevel, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionExtraButton, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionMouseConnected, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionLightingNormal, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionLightingBattle, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionRunning, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionRunningDetail, LabelSurface::kNotice, {24, 50, 476, 22}, 14, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCompanionSwitchingOff, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionSwitchingOn, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kCompanionMenuOpen, LabelSurface::kMenu, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCompanionMenuSwitching, LabelSurface::kMenu, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCompanionMenuQuit, LabelSurface::kMenu, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCompanionIconTip, LabelSurface::kTooltip, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCompanionMenuExitPelmo, LabelSurface::kMenu, {}, 0, false, LabelAlign::kLeft, kLabelText},
    {UiLabel::kCompanionCannotStart, LabelSurface::kNotice, {24, 24, 476, 24}, 19, true, LabelAlign::kLeft, kBrightText},
    // Words on the assignment dialog's and macro editor's button faces: right
    // of the icon up to the face's inner edge.
    {UiLabel::kButtonLevels, LabelSurface::kIconPushFace, {28, 8, 81, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonBrowse, LabelSurface::kIconPushFace, {28, 8, 81, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonRecord, LabelSurface::kMacroFace, {32, 6, 62, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonStop, LabelSurface::kMacroFace, {32, 6, 62, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonInsert, LabelSurface::kMacroFace, {32, 6, 62, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonBack, LabelSurface::kMacroFace, {32, 6, 62, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonAdd, LabelSurface::kMacroFace, {32, 6, 62, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonDelayAuto, LabelSurface::kDelayFace, {42, 6, 52, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonDelayFixed, LabelSurface::kDelayFace, {42, 6, 52, 16}, 10, true, LabelAlign::kLeft, kBrightText},
    {UiLabel::kButtonDelayNone, LabelSurface::kDelayFace, {42, 6, 52, 16}, 10, true, LabelAlign::kLeft, kBrightText},
};

// The message boxes' title band (pictures 251, 287, 353 and the main
// window's pages 0 and 1 made from them): the message caption of the
// language file, which lives in its caption table rather than as a named
// label, in capitals.
inline constexpr art::PixelRect kMessageCaptionBox{34, 7, 392, 18};
inline constexpr int kMessageCaptionSize = 11;

constexpr bool EveryLabelPlacedOnce() {
  int seen[kUiLabelCount] = {};
  for (const LabelPlace& p : kLabelPlaces) {
    const int i = static_cast<int>(p.label);
    if (i < 0 || i >= kUiLabelCount) return false;
    ++seen[i];
  }
  for (int n : seen) {
    if (n != 1) return false;
  }
  return true;
}
static_assert(EveryLabelPlacedOnce(), "every named label has one place");

}  // namespace pelmo

#endif
