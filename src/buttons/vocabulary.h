// The shared vocabulary of keys and button functions: the keyboard layout in
// which keys are named, the device key codes and host virtual keys with the
// tables between them, their display names, the five-byte button record and
// the named functions, commands and label lists.
//
// Read-only data plus pure functions; nothing here talks to the mouse. The
// display names of the function, command and label tables are the English
// defaults until the user-interface texts put a language's names into them
// (ReplaceDisplayNames).
//
// Everything here runs on the user-interface thread; the tables and the
// current layout are process-wide and not locked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "device/memory_map.h"

namespace pelmo {

// ---------------------------------------------------------------------------
// Keyboard layout

// The three values kept for the whole run, taken once from the system's
// default language identifier.
struct KeyLayout {
  uint16_t layoutCode = 9;     // primary language: id & 0x3FF
  uint16_t layoutSubCode = 1;  // sublanguage: id >> 10
  bool altGrLayout = false;    // right Alt is named "AltGr"
};

// Layout codes the tables know; any other code names and maps like English.
inline constexpr uint16_t kLayoutCzech = 5;
inline constexpr uint16_t kLayoutDanish = 6;
inline constexpr uint16_t kLayoutGerman = 7;
inline constexpr uint16_t kLayoutGreek = 8;
inline constexpr uint16_t kLayoutEnglish = 9;
inline constexpr uint16_t kLayoutSpanish = 10;
inline constexpr uint16_t kLayoutFinnish = 11;
inline constexpr uint16_t kLayoutFrench = 12;
inline constexpr uint16_t kLayoutItalian = 16;
inline constexpr uint16_t kLayoutJapanese = 17;
inline constexpr uint16_t kLayoutKorean = 18;
inline constexpr uint16_t kLayoutPolish = 21;
inline constexpr uint16_t kLayoutPortuguese = 22;
inline constexpr uint16_t kLayoutRussian = 25;
inline constexpr uint16_t kLayoutSwedish = 29;
inline constexpr uint16_t kLayoutTurkish = 31;

// Pure: the layout that a language identifier (GetSystemDefaultLangID) selects.
KeyLayout LayoutFromLanguageId(uint16_t languageId);

// Makes LayoutFromLanguageId(languageId) the current layout used by the
// functions below that take no explicit layout. Until it is called the current
// layout is English (9, sublanguage 1, no AltGr).
void SelectLayout(uint16_t languageId);
void SelectLayout(const KeyLayout& layout);
const KeyLayout& CurrentLayout();

// ---------------------------------------------------------------------------
// Key codes and virtual keys

// A device key code: HID keyboard usage (0x04..0x73, 0x87..0x8B, 0x90, 0x91,
// modifiers 0xE0..0xE7), mouse buttons 0xF0..0xF4.
inline constexpr uint8_t kKeyNone = 0x00;
inline constexpr uint8_t kKeyMissing = 0xFF;  // the key does not exist in this layout
inline constexpr uint8_t kKeyMouseLeft = 0xF0;
inline constexpr uint8_t kKeyMouseRight = 0xF1;
inline constexpr uint8_t kKeyMouseMiddle = 0xF2;
inline constexpr uint8_t kKeyMouseBack = 0xF3;
inline constexpr uint8_t kKeyMouseForward = 0xF4;
inline constexpr uint8_t kKeyFirstMapped = 0x04;  // KeyCodeToVirtualKey's domain
inline constexpr uint8_t kKeyLastMapped = 0xF4;

// Virtual keys are the host's VK codes (1..0xFE). They are taken as 32-bit
// values so a window message's key is never truncated into a different key;
// anything above 0xFF has no name and no key code.
using VirtualKey = uint32_t;
inline constexpr uint8_t kVkMissing = 0xFF;  // KeyCodeToVirtualKey: key lacking in the layout

// Key code -> virtual key: 0 for none, 0xFF for a key the layout lacks.
uint8_t KeyCodeToVirtualKey(uint8_t keyCode, const KeyLayout& layout);
uint8_t KeyCodeToVirtualKey(uint8_t keyCode);  // current layout

// Asked for the generic Shift (0x10), Control (0x11) and Alt (0x12) keys:
// is the right-hand key (0xA1 VK_RSHIFT, 0xA3 VK_RCONTROL, 0xA5 VK_RMENU)
// down right now? The Windows shell answers with GetKeyState(vk) < 0.
using RightKeyDownQuery = std::function<bool(uint8_t rightVirtualKey)>;

// Installs the query used by the one-argument VirtualKeyToKeyCode. With no
// query installed (or an empty one) the right-hand keys count as up.
void SetRightKeyDownQuery(RightKeyDownQuery query);

// Virtual key -> key code: 0 for none, 0xFF for a key the layout lacks.
uint8_t VirtualKeyToKeyCode(VirtualKey virtualKey, const KeyLayout& layout,
                            const RightKeyDownQuery& rightKeyDown);
uint8_t VirtualKeyToKeyCode(VirtualKey virtualKey);  // current layout and query

// Writes the key's name in the layout into `name` and returns the virtual key;
// returns 0 and leaves `name` alone when the key has no name there.
VirtualKey VirtualKeyName(VirtualKey virtualKey, std::u16string& name,
                          const KeyLayout& layout);
VirtualKey VirtualKeyName(VirtualKey virtualKey, std::u16string& name);  // current layout

enum class KeyNameForm {
  Event,  // a macro key event byte: 0x04..0x6F, modifiers 0x70..0x77; bit 7 ignored
  Raw,    // a plain device key code (0xE0..0xE7 modifiers, 0x87..0x91 input keys)
};

// Display text of a key code in the given form; empty when it has no name.
std::u16string KeyCodeName(uint8_t code, KeyNameForm form, const KeyLayout& layout);
std::u16string KeyCodeName(uint8_t code, KeyNameForm form);  // current layout

// ---------------------------------------------------------------------------
// Display names held in the tables

// A display name of up to 40 UTF-16 code units, zero-terminated. Fixed storage
// so the tables are constant-initialised data and can be refilled in place.
struct DisplayName {
  static constexpr size_t kMaxUnits = 40;
  char16_t text[kMaxUnits + 1] = {};

  std::u16string_view View() const;
  std::u16string String() const { return std::u16string(View()); }
  // Copies at most kMaxUnits units (never half a surrogate pair), stopping at
  // an embedded zero.
  void Assign(std::u16string_view name);
};

// ---------------------------------------------------------------------------
// Button record

// The function of one mouse button in one profile: five bytes in device
// memory at ButtonRecordAddress(profile, slot).
#pragma pack(push, 1)
struct ButtonRecord {
  uint8_t type = 0;
  uint8_t b1 = 0;
  uint8_t b2 = 0;
  uint8_t b3 = 0;
  uint8_t b4 = 0;

  static constexpr uint8_t kTypeWheel = 0;         // b1: 0 up, 1 down
  static constexpr uint8_t kTypeMouseButton = 1;   // b1: 1 left 2 right 4 middle 8 back 16 forward
  static constexpr uint8_t kTypeKey = 2;           // b1: HID modifier mask, b2: key code or 0
  static constexpr uint8_t kTypeConsumer = 3;      // b1: consumer usage (low byte)
  static constexpr uint8_t kTypeDoubleClick = 4;   // 1, 2, 6, 2
  static constexpr uint8_t kTypeMacro = 6;         // the button's macro block
  static constexpr uint8_t kTypeLevelUp = 9;
  static constexpr uint8_t kTypeLevelDown = 10;
  static constexpr uint8_t kTypeLevelRotate = 11;
  static constexpr uint8_t kTypeLaunch = 15;       // program path held on the computer
  static constexpr uint8_t kTypeTemporary = 16;    // b1, b2: resolution pair in 50 cpi units
  static constexpr uint8_t kTypeOnTheFly = 21;
  static constexpr uint8_t kTypeOff = 255;

  friend bool operator==(const ButtonRecord&, const ButtonRecord&) = default;
};
#pragma pack(pop)
static_assert(sizeof(ButtonRecord) == 5);

inline constexpr int kButtonCount = 9;     // assignable buttons 0..8
inline constexpr int kNamedProfileLimit = 9;  // ButtonFunctionName accepts profiles 0..9

// Device address of the record of `slot` in `profile`: ButtonRecordAddress of
// device/memory_map.h, (p + 2) * 0x80 + 0x13 + 5 * slot.

// ---------------------------------------------------------------------------
// Function table

struct FunctionRow {
  DisplayName name;
  uint8_t type;
  uint32_t args[4];  // compared with b1..b4
};
inline constexpr size_t kFunctionRowCount = 21;
// Row order matters: lookups take the first match and the assignment dialog
// picks rows by index.
extern std::array<FunctionRow, kFunctionRowCount> kFunctionTable;

// Rows by index, for the assignment dialog.
inline constexpr int kFunctionMacro = 0;
inline constexpr int kFunctionClick = 1;
inline constexpr int kFunctionOff = 2;
inline constexpr int kFunctionRightButton = 3;
inline constexpr int kFunctionDoubleClick = 4;
inline constexpr int kFunctionBackward = 5;
inline constexpr int kFunctionForward = 6;
inline constexpr int kFunctionScrollButton = 7;
inline constexpr int kFunctionLevelUp = 8;
inline constexpr int kFunctionLevelDown = 9;
inline constexpr int kFunctionCtrl = 10;
inline constexpr int kFunctionShift = 11;
inline constexpr int kFunctionAlt = 12;
inline constexpr int kFunctionLaunch = 13;
inline constexpr int kFunctionTemporary = 14;
inline constexpr int kFunctionScrollUp = 15;
inline constexpr int kFunctionScrollDown = 16;
inline constexpr int kFunctionOnTheFly = 17;
inline constexpr int kFunctionLevelRotate = 18;
inline constexpr int kFunctionVolumeUp = 19;
inline constexpr int kFunctionVolumeDown = 20;

// The record a function row stands for (arguments truncated to bytes).
ButtonRecord FunctionRecord(int row);

// ---------------------------------------------------------------------------
// Command table

struct CommandRow {
  DisplayName name;
  uint32_t length;    // bytes the command takes in a macro script
  uint8_t bytes[20];  // macro event bytes (never read by this system)
};
inline constexpr size_t kCommandRowCount = 22;
inline constexpr int kCommandHeadingRow = 21;  // "Commands": the list's heading, no bytes
extern std::array<CommandRow, kCommandRowCount> kCommandTable;

// ---------------------------------------------------------------------------
// Label lists

extern std::array<DisplayName, 4> kInsertPositionNames;
extern std::array<DisplayName, 5> kSensitivityKindNames;
extern std::array<DisplayName, 4> kRunModeNames;
extern std::array<DisplayName, 6> kCategoryNames;

inline constexpr int kCategoryDefault = 0;
inline constexpr int kCategoryMacro = 1;
inline constexpr int kCategorySingleKey = 2;
inline constexpr int kCategorySensitivity = 3;
inline constexpr int kCategoryLaunch = 4;
inline constexpr int kCategoryDisable = 5;

// ---------------------------------------------------------------------------
// Naming a button record

// Where ButtonFunctionName gets what is not in this module.
struct ButtonNameSources {
  // Value of the shadow image cell at a device address: 0..255, or -1 when it
  // cannot be read (then the button has no name).
  std::function<int(uint16_t address)> readCell;
  // The main window's copy of the button's 256-byte macro block, or an empty
  // span when it has none. May be empty (no blocks).
  std::function<std::span<const uint8_t>(int button, int profile)> macroBlock;
  // Registry value "PF<profile>T<button + 1> AP Name", or empty when missing.
  // May be empty (no names).
  std::function<std::u16string(int button, int profile)> launchName;
};

// Display text of a record as button `button` of `profile`; empty for none.
std::u16string ButtonRecordName(const ButtonRecord& record, int button, int profile,
                                const ButtonNameSources& sources,
                                const KeyLayout& layout);

// Reads the five-byte record of `button` (0..8) in `profile` (0..9) through
// sources.readCell and names it in the current layout; empty for none (button
// or profile out of range, unreadable cell, unnamed record).
std::u16string ButtonFunctionName(int button, int profile, const ButtonNameSources& sources);

// Reads a record; 1 on success, 0 when out of range or a cell is unreadable.
int ReadButtonRecord(int button, int profile,
                     const std::function<int(uint16_t address)>& readCell,
                     ButtonRecord& record);

// ---------------------------------------------------------------------------
// Display names from the language file

// The rows of the language file's tables, each a text (a fixed-width row may be
// passed whole: it ends at its first zero). Row counts must be 21, 22, 6, 4, 5, 4.
struct VocabularyNameRows {
  std::span<const std::u16string_view> functionNames;        // button function names
  std::span<const std::u16string_view> commandNames;         // command names
  std::span<const std::u16string_view> categoryNames;        // assignment kinds
  std::span<const std::u16string_view> runModeNames;         // macro repeat modes
  std::span<const std::u16string_view> sensitivityKindNames; // sensitivity function kinds
  std::span<const std::u16string_view> insertPositionNames;  // insert positions
};

// Puts the given names into the name fields, row by row; the numeric columns
// never change. 1 on success; 0 when a list has the wrong number of rows, in
// which case nothing is changed.
int ReplaceDisplayNames(const VocabularyNameRows& rows);

// Puts the built-in English names back into every name field.
void RestoreDefaultDisplayNames();

}  // namespace pelmo
