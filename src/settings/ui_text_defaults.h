#pragma once
// The built-in English texts, one table per concept, in row order. They fill
// the text tables when no language file is found or the file is malformed,
// and Languages/English.txt is generated from them.

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/ui_texts.h"

namespace pelmo {

struct DefaultFont {
  std::u16string_view face;
  int32_t height;
  int32_t width;
  int32_t weight;
};

inline constexpr std::array<DefaultFont, kFontCount> kDefaultFonts = {{
    {u"Arial", 0, 0, 500},
    {u"Arial Rounded MT Bold", 20, 0, 700},
    {u"Arial Rounded MT Bold", 17, 0, 500},
    {u"Arial Rounded MT Bold", 15, 0, 500},
    {u"Arial", 12, 0, 500},
    {u"Arial", 14, 0, 400},
    {u"Arial", 20, 0, 500},
}};

inline constexpr std::array<std::u16string_view, 64> kDefaultTooltips = {
    u"Zentra Wireless Korvo Gaming Mouse",
    u"Reset this profile to system default.",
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
    u"export profile",
    u"Advanced mouse configuration.",
    u"LED configuration.",
    u"Enable link to program",
    u"Link this profile to the program you selected.",
    u"Side View",
    u"Top View",
    u"save the setting into mouse.",
    u"Cancel all changes, and quit",
    u"save the setting into mouse, and quit",
    u"OK",
    u"Cancel",
    u"Apply",
    u"YES",
    u"NO",
    u"Assign mouse function",
    u"Assign keyboard function",
    u"Launch Program",
    u"Sensitivity level setting",
    u"Enable X-Y Aixs",
    u"USB Report rate: 125Hz",
    u"USB Report rate: 250Hz",
    u"USB Report rate: 500Hz",
    u"USB Report rate: 1000Hz",
    u"Create New Macro",
    u"Delete a macro",
    u"copy a macro",
    u"Import macro",
    u"export macro",
    u"RECORD",
    u"STOP",
    u"Insert instructions",
    u"Insert instructions in macro",
    u"Move instruction line up",
    u"Move instruction line down",
    u"Delay time Auto-Dectecting",
    u"Insert defualt delay",
    u"Without and delay",
    u"Select a macro",
    u"Insert Macro instructions",
    u"Color adjustment",
};

// Rows of the tooltip table that the dialogs use by number.
constexpr int kTooltipOk = 33;
constexpr int kTooltipCancel = 34;
constexpr int kTooltipApply = 35;
constexpr int kTooltipXYSwitch = 42;
constexpr int kTooltipReportRate125 = 43;  // 43..46: 125, 250, 500, 1000 Hz

inline constexpr std::array<std::u16string_view, 22> kDefaultMessages = {
    u"Please plug-in Gaming Device to start the AP configuration!",
    u"When the mode is switched to battle detection, the illumination effects will change "
    u"according to the clicking frequency.",
    u"Press \"OK\" the device will be reset to original default, all setting will be lost.",
    u"Please save the setting by each individual game profile.",
    u"Please set one key as \"LEFT BUTTON\" at least, or you can't save the profile.",
    u"Can't find the file path: ",
    u"Bad File format!",
    u"Failed to load mouse settings!",
    u"Failed to save mouse setting!",
    u"Failed to save macro setting!",
    u"Failed to write!",
    u"Bad Selected Macro!",
    u"Buffer Full!",
    u"Can't connect to ",
    u"No Selected item!",
    u"Can't find document: ",
    u"Record funciton failure!",
    u"Clear macro definitions?",
    u"Overwrite?",
    u"Macro exist!",
    u"TOO MANY INSTANCES!",
    u"Please Wait!",
};

inline constexpr std::array<std::u16string_view, 1> kDefaultExtraText = {u""};

inline constexpr std::array<std::u16string_view, 1> kDefaultMessageCaption = {
    u"Zentra Wireless Korvo MESSAGE"};

inline constexpr std::array<std::u16string_view, 2> kDefaultUnits = {u"sec", u"ms"};

inline constexpr std::array<std::u16string_view, 21> kDefaultButtonFunctionNames = {
    u"MACRO KEY",      u"CLICK",       u"BUTTON OFF",       u"RIGHT BUTTON",
    u"DOUBLE CLICK",   u"BACKWARD",    u"FORWARD",          u"SCROLL BUTTON",
    u"SENSITIVITY-UP", u"SENSITIVITY-DOWN", u"CTRL",        u"SHIFT",
    u"ALT",            u"LAUNCH",      u"TEMPORARY",        u"SCROLL UP",
    u"SCROLL DOWN",    u"ON THE FLY",  u"SENSITIVITY-ROTATE", u"VOLUMN UP",
    u"VOLUMN DOWN",
};

inline constexpr std::array<std::u16string_view, 22> kDefaultCommandNames = {
    u"Page UP",      u"Page DN", u"Copy",    u"Paste",   u"Close Window",
    u"Show Desktop", u"Undo",    u"Open Window Explorer",  u"Delete",
    u"Cut",          u"Print Screen",        u"Lock PC", u"Zoom In",
    u"Zoom Out",     u"All",     u"Find",    u"Print",   u"Save",
    u"New",          u"Maxmize IE/Media Player",           u"Alt-Tab",
    u"Commands",
};

inline constexpr std::array<std::u16string_view, 6> kDefaultAssignmentKinds = {
    u"Default", u"Macro (T Key)", u"Single Key", u"Sensitivity", u"Launch Program", u"Disable"};

inline constexpr std::array<std::u16string_view, 4> kDefaultMacroRepeatModes = {
    u"Once", u"Multiple Times", u"When press & hold", u"Until press next time"};

inline constexpr std::array<std::u16string_view, 5> kDefaultSensitivityFunctionKinds = {
    u"Temporary", u"Level up", u"Level down", u"On the fly", u"Rotate"};

inline constexpr std::array<std::u16string_view, 4> kDefaultInsertPositions = {
    u"Key before this", u"Key after this", u"Delay time before this", u"Delay time after this"};

// Default rows of a table by its id, in the order of kTextTableShapes.
struct DefaultTable {
  TextTableId id;
  const std::u16string_view* rows;
  int count;
};

template <size_t N>
constexpr DefaultTable MakeDefaultTable(TextTableId id, const std::array<std::u16string_view, N>& a) {
  return {id, a.data(), static_cast<int>(N)};
}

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
  for (int t = 0; t < kTextTableCount; ++t) {
    const DefaultTable& d = kDefaultTables[t];
    const TextTableShape& s = kTextTableShapes[t];
    if (d.id != s.id || d.count != s.rows) return false;
    for (int r = 0; r < d.count; ++r) {
      if (d.rows[r].size() >= static_cast<size_t>(s.width)) return false;
    }
  }
  for (const DefaultFont& f : kDefaultFonts) {
    if (f.face.size() >= static_cast<size_t>(kFontFaceWidth)) return false;
  }
  return true;
}
static_assert(DefaultsFitShapes(), "default texts must match the table shapes");

}  // namespace pelmo
