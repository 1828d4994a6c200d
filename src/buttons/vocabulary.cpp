/*
 * Translates between one-byte key codes and Windows virtual keys, names keys for a keyboard
 * layout, and holds the function, command and display-name tables that name button assignments.
 * English base tables are built once from pair and name lists, and a per-layout row overrides
 * single entries; in every row table only the first row that matches the layout counts. A
 * process-wide current layout and right-key query, set through SelectLayout and
 * SetRightKeyDownQuery, serve the overloads that take no layout. Button records are read cell by
 * cell through a caller's reader and named from the function table, a macro block header or a
 * launch-name source. ReplaceDisplayNames and RestoreDefaultDisplayNames rewrite the names in
 * place.
 */
#include "buttons/vocabulary.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace pelmo {

namespace {

// ---------------------------------------------------------------------------
// Table building blocks

// Which layouts a layout row applies to: any of up to three layout codes,
// optionally only with one sublanguage. A table's rows are tried in order and
// only the first row that matches the layout is used, so a sublanguage row
// must stand before the row for the other sublanguages of its language.
struct LayoutMatch {
  // Zero entries never match, so layout code 0 matches no row.
  uint16_t codes[3];
  int subCode = -1;  // -1: any sublanguage

  bool Matches(const KeyLayout& layout) const {
    // A row with a sublanguage fails at once on any other sublanguage, before its codes are
    // checked.
    if (subCode >= 0 && layout.layoutSubCode != subCode) return false;
    for (uint16_t code : codes) {
      if (code != 0 && code == layout.layoutCode) return true;
    }
    return false;
  }
};

// Unused code slots stay 0, which Matches skips.
constexpr LayoutMatch Only(uint16_t a, uint16_t b = 0, uint16_t c = 0) { return {{a, b, c}, -1}; }
constexpr LayoutMatch OnlySub(uint16_t a, int sub) { return {{a, 0, 0}, sub}; }

// A key code and the virtual key it stands for; `count` consecutive codes
// map to consecutive keys. A pair serves both lookups or only one.
enum class Way : uint8_t { Both, ToVkOnly, ToCodeOnly };
struct KeyPair {
  uint8_t code = 0;
  uint8_t vk = 0;
  // Also the run length: K(0x04, 0x41, 26), for example, covers codes 0x04 to 0x1D.
  uint8_t count = 0;  // 0: an unused entry, which ends a row
  Way way = Way::Both;
};
constexpr KeyPair K(uint8_t code, uint8_t vk, uint8_t count = 1) { return {code, vk, count, Way::Both}; }
// Lets two codes share one virtual key while the reverse lookup still has a single answer. K(0x28,
// 0x0D) and KeyOnlyToVk(0x58, 0x0D) both give vk 0x0D, and vk 0x0D maps back only to 0x28.
constexpr KeyPair KeyOnlyToVk(uint8_t code, uint8_t vk) { return {code, vk, 1, Way::ToVkOnly}; }
constexpr KeyPair VkOnlyToKey(uint8_t code, uint8_t vk) { return {code, vk, 1, Way::ToCodeOnly}; }

enum class Lookup { CodeToVk, VkToCode };

// What `pair` maps `key` to in `lookup`, or -1 when it does not map it.
int MapThrough(const KeyPair& pair, Lookup lookup, unsigned key) {
  const bool toVk = lookup == Lookup::CodeToVk;
  // A pair marked for the other direction maps nothing in this lookup.
  if (pair.way == (toVk ? Way::ToCodeOnly : Way::ToVkOnly)) return -1;
  const unsigned from = toVk ? pair.code : pair.vk;
  const unsigned to = toVk ? pair.vk : pair.code;
  // The range is half-open: from up to, but not including, from + count.
  if (key < from || key >= from + pair.count) return -1;
  return static_cast<int>(to + (key - from));
}

// Fixed capacity so the rows are plain constant data; unused entries stay
// zero and end the list.
constexpr size_t kRowCapacity = 16;

struct KeyRow {
  LayoutMatch layouts;
  KeyPair pairs[kRowCapacity];
};

// One name for one code.
struct NamedCode {
  uint8_t code;
  std::u16string_view name;
};
// Consecutive codes from `first`, each named by one character of `chars`.
struct CharRun {
  uint8_t first;
  std::u16string_view chars;
};
// Codes first..last named prefix + number, number counting up from `number`.
struct NumberRun {
  uint8_t first;
  uint8_t last;
  std::u16string_view prefix;
  int number;
};

// Names end at the first entry with code 0 and runs at the first run starting at 0, so a row can
// never rename code 0.
struct NameRow {
  LayoutMatch layouts;
  NamedCode names[kRowCapacity];
  CharRun runs[2] = {};
};

struct BaseNames {
  std::initializer_list<NamedCode> names;
  std::initializer_list<CharRun> runs;
  std::initializer_list<NumberRun> numbered;
};

using CodeArray = std::array<uint8_t, 256>;
using NameArray = std::array<std::u16string, 256>;

template <size_t N>
CodeArray BuildCodes(const KeyPair (&pairs)[N], Lookup lookup) {
  CodeArray out{};
  for (const KeyPair& p : pairs) {
    for (unsigned key = 0; key < out.size(); ++key) {
      const int to = MapThrough(p, lookup, key);
      if (to >= 0) out[key] = static_cast<uint8_t>(to);
    }
  }
  return out;
}

// The numbered runs are written first, then the character runs, then single names, so on any
// overlap the later kind wins. For example, {0x70, 0x87, u"F", 1} gives 0x70 the name F1 and 0x87
// the name F24.
NameArray BuildNames(const BaseNames& base) {
  NameArray out;
  for (const NumberRun& run : base.numbered) {
    for (int c = run.first; c <= run.last; ++c) {
      std::u16string text(run.prefix);
      // The number's decimal digits are ASCII, so each one widens unchanged to a UTF-16 unit.
      for (char ch : std::to_string(run.number + (c - run.first))) text.push_back(static_cast<char16_t>(ch));
      out[c] = std::move(text);
    }
  }
  for (const CharRun& run : base.runs) {
    for (size_t i = 0; i < run.chars.size(); ++i) out[run.first + i] = std::u16string(1, run.chars[i]);
  }
  for (const NamedCode& n : base.names) out[n.code] = std::u16string(n.name);
  return out;
}

template <class Row, size_t N>
const Row* RowFor(const Row (&rows)[N], const KeyLayout& layout) {
  for (const Row& row : rows) {
    if (row.layouts.Matches(layout)) return &row;
  }
  return nullptr;
}

// What a layout row gives `key` in `lookup`, or -1 when the row leaves it alone.
int OverrideCode(const KeyRow* row, Lookup lookup, unsigned key) {
  if (row == nullptr) return -1;
  for (const KeyPair& p : row->pairs) {
    if (p.count == 0) break;
    const int to = MapThrough(p, lookup, key);
    if (to >= 0) return to;
  }
  return -1;
}


// Puts the name a layout row gives `code` into `name`; false when the row leaves it alone.
bool OverrideName(const NameRow* row, unsigned code, std::u16string& name) {
  if (row == nullptr) return false;
  for (const NamedCode& n : row->names) {
    if (n.code == 0) break;
    if (n.code == code) {
      name = std::u16string(n.name);
      return true;
    }
  }
  for (const CharRun& run : row->runs) {
    if (run.first == 0) break;
    // The run covers one code for each character, starting at run.first.
    if (code >= run.first && code < run.first + run.chars.size()) {
      name = std::u16string(1, run.chars[code - run.first]);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Layout selection

// Layouts in which the right Alt key is AltGr; English only in the United Kingdom.
constexpr uint16_t kAltGrLayouts[] = {kLayoutCzech,  kLayoutGerman, kLayoutGreek,
                                      kLayoutSpanish, kLayoutFrench, kLayoutItalian,
                                      kLayoutPolish, kLayoutPortuguese, kLayoutTurkish};
// Sublanguage value that makes English an AltGr layout and selects the United Kingdom English name
// row.
constexpr uint16_t kSubLanguageUnitedKingdom = 2;

// The process-wide layout; it stays default-constructed until SelectLayout is called.
KeyLayout& CurrentLayoutStorage() {
  static KeyLayout layout;
  return layout;
}

// Stays empty until SetRightKeyDownQuery is called; an empty query never reports a right-hand key
// as down.
RightKeyDownQuery& RightKeyQueryStorage() {
  static RightKeyDownQuery query;
  return query;
}

// ---------------------------------------------------------------------------
// Key codes <-> virtual keys
//
// One table serves both lookups. Most pairs hold both ways; where two key codes
// give one virtual key (the two Enter keys, say) or a virtual key has a code
// of its own (the generic modifiers, the IME keys), the pair holds one way.

constexpr KeyPair kBasePairs[] = {
    K(0x04, 0x41, 26), K(0x1E, 0x31, 9), K(0x27, 0x30), K(0x28, 0x0D), K(0x29, 0x1B),
    K(0x2A, 0x08, 2), K(0x2C, 0x20), K(0x2D, 0xBD), K(0x2E, 0xBB), K(0x2F, 0xDB), K(0x30, 0xDD),
    K(0x31, 0xDC), KeyOnlyToVk(0x32, 0xC0), K(0x33, 0xBA), K(0x34, 0xDE), K(0x35, 0xC0),
    K(0x36, 0xBC), K(0x37, 0xBE, 2), K(0x39, 0x14), K(0x3A, 0x70, 12), K(0x46, 0x2C), K(0x47, 0x91),
    K(0x48, 0x13), K(0x49, 0x2D), K(0x4A, 0x24), K(0x4B, 0x21), K(0x4C, 0x2E), K(0x4D, 0x23),
    K(0x4E, 0x22), K(0x4F, 0x27), K(0x50, 0x25), K(0x51, 0x28), K(0x52, 0x26), K(0x53, 0x90),
    K(0x54, 0x6F), K(0x55, 0x6A), K(0x56, 0x6D), K(0x57, 0x6B), KeyOnlyToVk(0x58, 0x0D),
    K(0x59, 0x61, 9), K(0x62, 0x60), K(0x63, 0x6E), K(0x64, 0xE2), K(0x65, 0x5D), K(0x67, 0x92),
    K(0x68, 0x7C, 12), KeyOnlyToVk(0x87, 0xC1), KeyOnlyToVk(0x88, 0xFF), KeyOnlyToVk(0x89, 0xFF),
    KeyOnlyToVk(0x8A, 0xFF), K(0x8B, 0xEB), VkOnlyToKey(0xE0, 0x11), K(0xE0, 0xA2),
    VkOnlyToKey(0xE1, 0x10), K(0xE1, 0xA0), VkOnlyToKey(0xE2, 0x12), K(0xE2, 0xA4), K(0xE3, 0x5B),
    K(0xE4, 0xA3), K(0xE5, 0xA1), K(0xE6, 0xA5), K(0xE7, 0x5C), K(0xF0, 0x01, 2), K(0xF2, 0x04, 3),
    VkOnlyToKey(0xFF, 0x15), VkOnlyToKey(0xFF, 0x19), VkOnlyToKey(0xFF, 0x1C),
    VkOnlyToKey(0xFF, 0x1D), VkOnlyToKey(0xFF, 0xF0), VkOnlyToKey(0xFF, 0xF3),
    VkOnlyToKey(0xFF, 0xF4),
};

// Each row changes only the listed keys and leaves the rest of the base table in force. In the
// German row, code 0x1C gives vk 0x5A, where the base table would give 0x59. Row order matters
// only when two rows could match the same layout.
constexpr KeyRow kKeyRows[] = {
    {Only(kLayoutDanish, kLayoutFinnish, kLayoutSwedish),
     {K(0x2D, 0xBB), K(0x2E, 0xDB), K(0x2F, 0xDD), K(0x30, 0xBA), K(0x31, 0xBF), K(0x33, 0xC0),
      K(0x35, 0xDC), K(0x38, 0xBD)}},
    {Only(kLayoutGerman),
     {K(0x1C, 0x5A), K(0x1D, 0x59), K(0x2D, 0xDB), K(0x2E, 0xDD), K(0x2F, 0xBA, 2), K(0x31, 0xBF),
      K(0x33, 0xC0), K(0x35, 0xDC), K(0x38, 0xBD)}},
    {Only(kLayoutSpanish, kLayoutItalian),
     {K(0x2D, 0xDB), K(0x2E, 0xDD), K(0x2F, 0xBA, 2), K(0x31, 0xBF), K(0x33, 0xC0), K(0x35, 0xDC),
      K(0x38, 0xBD)}},
    {Only(kLayoutFrench),
     {K(0x04, 0x51), K(0x10, 0xBC), K(0x14, 0x41), K(0x1A, 0x5A), K(0x1D, 0x57), K(0x2D, 0xDB),
      KeyOnlyToVk(0x2F, 0xDC), VkOnlyToKey(0x2F, 0xDD), VkOnlyToKey(0x30, 0xBA),
      KeyOnlyToVk(0x31, 0xBA), K(0x33, 0x4D), K(0x34, 0xC0), K(0x35, 0xDE), K(0x36, 0xBE, 2),
      K(0x38, 0xDF)}},
    {Only(kLayoutJapanese),
     {VkOnlyToKey(0x00, 0xEB), K(0x2E, 0xDE), K(0x2F, 0xC0), K(0x30, 0xDB), K(0x32, 0xDD),
      K(0x33, 0xBB), K(0x34, 0xBA), K(0x35, 0xF3), VkOnlyToKey(0x35, 0xF4), KeyOnlyToVk(0x64, 0x00),
      K(0x87, 0xE2), K(0x88, 0xF0), K(0x89, 0xDC), K(0x8A, 0x1C, 2)}},
    {Only(kLayoutKorean),
     {K(0x90, 0x15), K(0x91, 0x19)}},
    {Only(kLayoutTurkish),
     {K(0x2D, 0xDF), K(0x2E, 0xBD), K(0x31, 0xBC), K(0x36, 0xBF), K(0x37, 0xDC), K(0x38, 0xBE)}},
};

// The English tables, which a layout row overrides key by key.
const CodeArray& BaseTable(Lookup lookup) {
  // Each direction is built on first use and kept for the life of the process.
  static const CodeArray codeToVk = BuildCodes(kBasePairs, Lookup::CodeToVk);
  static const CodeArray vkToCode = BuildCodes(kBasePairs, Lookup::VkToCode);
  return lookup == Lookup::CodeToVk ? codeToVk : vkToCode;
}

// The generic Shift, Control and Alt keys become the right-hand key code while
// the right-hand key is down; the left-hand code comes from the tables.
struct GenericModifier {
  uint8_t genericVk;
  uint8_t rightVk;
  uint8_t rightCode;
};
// The right-hand codes match the base table's pairs for VK_RSHIFT, VK_RCONTROL and VK_RMENU.
constexpr GenericModifier kGenericModifiers[] = {
    {0x10, 0xA1, 0xE5},  // Shift: VK_RSHIFT
    {0x11, 0xA3, 0xE4},  // Control: VK_RCONTROL
    {0x12, 0xA5, 0xE6},  // Alt: VK_RMENU
};

// ---------------------------------------------------------------------------
// Virtual key names

const NameArray& BaseVkNames() {
  // Codes that no entry names keep an empty string, which VirtualKeyName reports as no name.
  static const NameArray table = BuildNames({
      {{0x01, u"Left Button"}, {0x02, u"Right Button"}, {0x04, u"Wheel"}, {0x05, u"XButton1"},
       {0x06, u"XButton2"}, {0x08, u"Backspace"}, {0x09, u"Tab"}, {0x0C, u"Clear"},
       {0x0D, u"Return"}, {0x10, u"Shift"}, {0x11, u"Control"}, {0x12, u"Alt"},
       {0x13, u"Pause"}, {0x14, u"Caps Lock"}, {0x1B, u"Escape"}, {0x20, u"Space"},
       {0x21, u"Prior"}, {0x22, u"Next"}, {0x23, u"End"}, {0x24, u"Home"}, {0x25, u"Left"},
       {0x26, u"Up"}, {0x27, u"Right"}, {0x28, u"Down"}, {0x29, u"Select"}, {0x2A, u"Print"},
       {0x2B, u"Execute"}, {0x2C, u"Prt SC"}, {0x2D, u"Insert"}, {0x2E, u"Delete"},
       {0x2F, u"Help"}, {0x5B, u"L-Win"}, {0x5C, u"R-Win"}, {0x5D, u"Apps"}, {0x6A, u"*"},
       {0x6B, u"+"}, {0x6C, u"Separator"}, {0x6D, u"-"}, {0x6E, u"Decimal"}, {0x6F, u"/"},
       {0x90, u"Num lock"}, {0x91, u"Scroll Lock"}, {0x92, u"Keypad-="}, {0xA0, u"L-Shift"},
       {0xA1, u"R-Shift"}, {0xA2, u"L-Control"}, {0xA3, u"R-Control"}, {0xA4, u"L-Alt"},
       {0xA5, u"R-Alt"}, {0xBA, u";"}, {0xBB, u"+"}, {0xBC, u","}, {0xBD, u"-"}, {0xBE, u"."},
       {0xBF, u"/"}, {0xC0, u"`"}, {0xDB, u"["}, {0xDC, u"\\"}, {0xDD, u"]"}, {0xDE, u"'"},
       {0xE2, u"<"}, {0xEB, u"No Switch JP-IME"}},
      {{0x30, u"0123456789"}, {0x41, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {{0x60, 0x69, u"Keypad-", 0}, {0x70, 0x87, u"F", 1}},
  });
  return table;
}

// These rows rename only the punctuation and special keys. Russian and French also replace a whole
// run of letters or digits.
constexpr NameRow kVkNameRows[] = {
    {Only(kLayoutDanish),
     {{0xBA, u"¨"}, {0xBF, u"'"}, {0xC0, u"æ"}, {0xDB, u"´"}, {0xDC, u"½"}, {0xDD, u"å"},
      {0xDE, u"ø"}}},
    {Only(kLayoutGerman),
     {{0xBA, u"ü"}, {0xBF, u"#"}, {0xC0, u"ö"}, {0xDB, u"ß"}, {0xDC, u"^"}, {0xDD, u"`"},
      {0xDE, u"ä"}}},
    {Only(kLayoutSpanish),
     {{0xBA, u"`"}, {0xBF, u"ç"}, {0xC0, u"ñ"}, {0xDB, u"'"}, {0xDC, u"º"}, {0xDD, u"¡"},
      {0xDE, u"´"}}},
    {Only(kLayoutFinnish, kLayoutSwedish),
     {{0xBA, u"¨"}, {0xBF, u"'"}, {0xC0, u"ö"}, {0xDB, u"´"}, {0xDC, u"§"}, {0xDD, u"å"},
      {0xDE, u"ä"}}},
    {Only(kLayoutFrench),
     {{0xBA, u"*"}, {0xBB, u"="}, {0xBF, u":"}, {0xC0, u"ù"}, {0xDB, u")"}, {0xDC, u"^"},
      {0xDD, u"$"}, {0xDE, u"²"}, {0xBE, u";"}, {0xDF, u"!"}},
     {{0x30, u"à&é\"'(-è_ç"}}},
    {Only(kLayoutItalian),
     {{0xBA, u"è"}, {0xBF, u"ù"}, {0xC0, u"ò"}, {0xDB, u"'"}, {0xDD, u"ì"}, {0xDE, u"à"}}},
    {Only(kLayoutJapanese),
     {{0xBA, u":"}, {0xBB, u"；"}, {0xC0, u"@"}, {0xDC, u"￥"}, {0xDE, u"^"},
      {0x1C, u"Switch JP-IME"}, {0x1D, u"No Switch JP-IME"}, {0xE2, u"￥"}, {0xF0, u"ローマ字"},
      {0xF3, u"半角/全角"}}},
    {Only(kLayoutKorean), {{0x15, u"한/영"}, {0x19, u"한자"}}},
    // The Z position (0x5A) of the Russian keyboard carries я.
    {Only(kLayoutRussian),
     {{0xBA, u"Ж"}, {0xBB, u"="}, {0xBF, u"."}, {0xC0, u"ё"}, {0xDB, u"х"}, {0xDD, u"Ъ"},
      {0xDE, u"э"}, {0xBC, u"Б"}, {0xBE, u"Ю"}},
     {{0x41, u"фисвуапршолдьтщзйкыегмцчня"}}},
    {Only(kLayoutTurkish),
     {{0xBA, u"ş"}, {0xBF, u"ö"}, {0xC0, u"\""}, {0xDB, u"ğ"}, {0xDC, u"ç"}, {0xDD, u"ü"},
      {0xDE, u"i"}, {0xDF, u"*"}}},
};

// ---------------------------------------------------------------------------
// Key code names, event form (codes 0x00..0x7F; bit 7 is the release)

const NameArray& BaseEventNames() {
  // Three numbered runs: 0x3A to 0x45 become F1 to F12, 0x59 to 0x61 become Keypad-1 to Keypad-9,
  // and 0x68 to 0x6F become F13 to F20.
  static const NameArray table = BuildNames({
      {{0x28, u"Return"}, {0x29, u"Escape"}, {0x2A, u"Backspace"}, {0x2B, u"Tab"},
       {0x2C, u"Space"}, {0x2D, u"-"}, {0x2E, u"+"}, {0x2F, u"["}, {0x30, u"]"}, {0x31, u"\\"},
       {0x32, u"`"}, {0x33, u";"}, {0x34, u"'"}, {0x35, u"`"}, {0x36, u","}, {0x37, u"."},
       {0x38, u"/"}, {0x39, u"Caps Lock"}, {0x46, u"Prt SC"}, {0x47, u"Scroll Lock"},
       {0x48, u"Pause"}, {0x49, u"Insert"}, {0x4A, u"Home"}, {0x4B, u"Prior"}, {0x4C, u"Delete"},
       {0x4D, u"End"}, {0x4E, u"Next"}, {0x4F, u"Right"}, {0x50, u"Left"}, {0x51, u"Down"},
       {0x52, u"Up"}, {0x53, u"Num lock"}, {0x54, u"/"}, {0x55, u"*"}, {0x56, u"-"},
       {0x57, u"+"}, {0x58, u"Enter"}, {0x62, u"Keypad-0"}, {0x63, u"Decimal"}, {0x64, u"<"},
       {0x65, u"Apps"}, {0x70, u"L-Control"}, {0x71, u"L-Shift"}, {0x72, u"L-Alt"},
       {0x73, u"L-Win"}, {0x74, u"R-Control"}, {0x75, u"R-Shift"}, {0x76, u"R-Alt"},
       {0x77, u"R-Win"}},
      {{0x04, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {0x1E, u"1234567890"}},
      {{0x3A, 0x45, u"F", 1}, {0x59, 0x61, u"Keypad-", 1}, {0x68, 0x6F, u"F", 13}},
  });
  return table;
}

// The event code named R-Alt in the base table; EventName renames it in AltGr layouts.
constexpr uint8_t kEventRightAlt = 0x76;
constexpr std::u16string_view kAltGrName = u"AltGr";

// The one English row requires the United Kingdom sublanguage, so other English layouts keep the
// base names.
constexpr NameRow kEventNameRows[] = {
    {OnlySub(kLayoutEnglish, kSubLanguageUnitedKingdom),
     {{0x31, u"#"}, {0x32, u"#"}, {0x64, u"\\"}}},
    {Only(kLayoutCzech),
     {{0x2D, u"="}, {0x2E, u"´"}, {0x2F, u"ú"}, {0x30, u")"}, {0x31, u"¨"}, {0x33, u"ů"},
      {0x34, u"§"}, {0x35, u";"}, {0x38, u"-"}, {0x1C, u"Z"}, {0x1D, u"Y"}},
     {{0x1E, u"+ěščřžýáíé"}}},
    {Only(kLayoutDanish),
     {{0x2D, u"+"}, {0x2E, u"´"}, {0x2F, u"å"}, {0x30, u"¨"}, {0x31, u"'"}, {0x33, u"æ"},
      {0x35, u"½"}, {0x38, u"-"}}},
    {Only(kLayoutGerman),
     {{0x2D, u"ß"}, {0x2E, u"`"}, {0x2F, u"ü"}, {0x30, u"+"}, {0x31, u"#"}, {0x33, u"ö"},
      {0x34, u"ä"}, {0x35, u"^"}, {0x38, u"-"}, {0x1C, u"Z"}, {0x1D, u"Y"}}},
    {Only(kLayoutGreek),
     {{0x2E, u"="}, {0x33, u"΄"}},
     {{0x04, u"αβψδεφγηιξκλμνοπ;ρστθωςχυζ"}}},
    {Only(kLayoutSpanish),
     {{0x2D, u"'"}, {0x2E, u"¡"}, {0x2F, u"`"}, {0x30, u"+"}, {0x31, u"ç"}, {0x33, u"ñ"},
      {0x34, u"´"}, {0x35, u"º"}, {0x38, u"-"}}},
    {Only(kLayoutFinnish, kLayoutSwedish),
     {{0x2D, u"+"}, {0x2E, u"´"}, {0x2F, u"å"}, {0x30, u"¨"}, {0x31, u"'"}, {0x33, u"ö"},
      {0x35, u"§"}, {0x38, u"-"}}},
    {Only(kLayoutFrench),
     {{0x2D, u")"}, {0x2F, u"^"}, {0x30, u"$"}, {0x31, u"*"}, {0x33, u"M"}, {0x34, u"ù"},
      {0x35, u"²"}, {0x38, u"!"}, {0x04, u"Q"}, {0x10, u","}, {0x14, u"A"}, {0x1A, u"Z"},
      {0x1D, u"W"}, {0x36, u";"}, {0x37, u":"}},
     {{0x1E, u"&é\"'(-è_çà"}}},
    {Only(kLayoutItalian),
     {{0x2D, u"'"}, {0x2E, u"ì"}, {0x2F, u"è"}, {0x30, u"+"}, {0x31, u"ù"}, {0x33, u"ò"},
      {0x34, u"à"}, {0x35, u"\\"}}},
    {Only(kLayoutJapanese),
     {{0x2E, u"^"}, {0x2F, u"@"}, {0x30, u"["}, {0x33, u"；"}, {0x34, u":"},
      {0x35, u"半角/全角"}, {0x32, u"]"}}},
    // Brazilian first: the Portuguese row takes every other sublanguage.
    {OnlySub(kLayoutPortuguese, 1),
     {{0x2E, u"="}, {0x2F, u"´"}, {0x30, u"["}, {0x31, u"]"}, {0x33, u"ç"}, {0x34, u"~"},
      {0x35, u"'"}, {0x38, u";"}}},
    {Only(kLayoutPortuguese),
     {{0x2D, u"'"}, {0x2E, u"«"}, {0x2F, u"+"}, {0x30, u"´"}, {0x31, u"~"}, {0x33, u"ç"},
      {0x34, u"º"}, {0x35, u"\\"}, {0x38, u"-"}}},
    // The Z position (0x1D) of the Russian keyboard carries я.
    {Only(kLayoutRussian),
     {{0x2E, u"="}, {0x2F, u"х"}, {0x30, u"Ъ"}, {0x33, u"Ж"}, {0x34, u"э"}, {0x35, u"ё"},
      {0x38, u"."}, {0x36, u"Б"}, {0x37, u"Ю"}},
     {{0x04, u"фисвуапршолдьтщзйкыегмцчня"}}},
    {Only(kLayoutTurkish),
     {{0x2D, u"*"}, {0x2E, u"-"}, {0x2F, u"ğ"}, {0x30, u"ü"}, {0x31, u","}, {0x33, u"ş"},
      {0x34, u"i"}, {0x38, u"."}, {0x36, u"ö"}, {0x37, u"ç"}}},
};

// ---------------------------------------------------------------------------
// Key code names, raw form: codes with a name of their own; every other code
// takes the event-form name of the code with bit 7 cleared.
struct RawName {
  // An inclusive range of raw codes that share one fixed name.
  uint8_t first;
  uint8_t last;
  std::u16string_view name;
};
// A raw code inside any of these ranges takes its name from here and never falls through to the
// event form.
constexpr RawName kRawNames[] = {
    {0x00, 0x03, u""},
    {0x7F, 0x83, u""},
    {0x87, 0x87, u"<"},
    {0x88, 0x8A, u""},
    {0x8B, 0x8B, u"No Switch JP-IME"},
    {0x90, 0x91, u""},
    {0xE0, 0xE0, u"L-Control"},
    {0xE1, 0xE1, u"L-Shift"},
    {0xE2, 0xE2, u"L-Alt"},
    {0xE3, 0xE3, u"L-Win"},
    {0xE4, 0xE4, u"R-Control"},
    {0xE5, 0xE5, u"R-Shift"},
    {0xE6, 0xE6, u"R-Alt"},
    {0xE7, 0xE7, u"R-Win"},
    {0xFF, 0xFF, u""},
};

// Only these two layouts rename raw codes; each row is checked before kRawNames.
constexpr NameRow kRawNameRows[] = {
    {Only(kLayoutJapanese),
     {{0x87, u"￥"}, {0x88, u"ローマ字"}, {0x89, u"￥"}, {0x8A, u"変換"}, {0x8B, u"无変換"}}},
    {Only(kLayoutKorean), {{0x90, u"한/영"}, {0x91, u"한자"}}},
};

// ---------------------------------------------------------------------------
// Function, command and label tables: built-in English defaults

constexpr std::array<FunctionRow, kFunctionRowCount> kDefaultFunctionTable = {{
    {{u"MACRO KEY"}, ButtonRecord::kTypeMacro, {0, 0, 0, 0}},
    {{u"CLICK"}, ButtonRecord::kTypeMouseButton, {1, 0, 0, 0}},
    {{u"BUTTON OFF"}, ButtonRecord::kTypeOff, {0, 0, 0, 0}},
    {{u"RIGHT BUTTON"}, ButtonRecord::kTypeMouseButton, {2, 0, 0, 0}},
    {{u"DOUBLE CLICK"}, ButtonRecord::kTypeDoubleClick, {1, 2, 6, 2}},
    {{u"BACKWARD"}, ButtonRecord::kTypeMouseButton, {8, 0, 0, 0}},
    {{u"FORWARD"}, ButtonRecord::kTypeMouseButton, {16, 0, 0, 0}},
    {{u"SCROLL BUTTON"}, ButtonRecord::kTypeMouseButton, {4, 0, 0, 0}},
    {{u"SENSITIVITY-UP"}, ButtonRecord::kTypeLevelUp, {0, 0, 0, 0}},
    {{u"SENSITIVITY-DOWN"}, ButtonRecord::kTypeLevelDown, {0, 0, 0, 0}},
    {{u"CTRL"}, ButtonRecord::kTypeKey, {1, 0, 0, 0}},
    {{u"SHIFT"}, ButtonRecord::kTypeKey, {2, 0, 0, 0}},
    {{u"ALT"}, ButtonRecord::kTypeKey, {4, 0, 0, 0}},
    {{u"LAUNCH"}, ButtonRecord::kTypeLaunch, {0, 0, 0, 0}},
    {{u"TEMPORARY"}, ButtonRecord::kTypeTemporary, {0, 0, 0, 0}},
    {{u"SCROLL UP"}, ButtonRecord::kTypeWheel, {0, 0, 0, 0}},
    {{u"SCROLL DOWN"}, ButtonRecord::kTypeWheel, {1, 0, 0, 0}},
    {{u"ON THE FLY"}, ButtonRecord::kTypeOnTheFly, {0, 0, 0, 0}},
    {{u"SENSITIVITY-ROTATE"}, ButtonRecord::kTypeLevelRotate, {0, 0, 0, 0}},
    // Consumer-control usages Volume Increment and Volume Decrement.
    {{u"VOLUME UP"}, ButtonRecord::kTypeConsumer, {0xE9, 0, 0, 0}},
    {{u"VOLUME DOWN"}, ButtonRecord::kTypeConsumer, {0xEA, 0, 0, 0}},
}};

// Event bytes as in a macro script: modifiers 0x70..0x77, bit 7 = release,
// 0x03 + 16-bit usage = consumer control, 0x7E/0xFE = wheel.
constexpr std::array<CommandRow, kCommandRowCount> kDefaultCommandTable = {{
    {{u"Page UP"}, 2, {0x4B, 0xCB}},
    {{u"Page DN"}, 2, {0x4E, 0xCE}},
    {{u"Copy"}, 4, {0x70, 0x06, 0x86, 0xF0}},
    {{u"Paste"}, 4, {0x70, 0x19, 0x99, 0xF0}},
    {{u"Close Window"}, 4, {0x72, 0x3D, 0xBD, 0xF2}},
    {{u"Show Desktop"}, 4, {0x73, 0x07, 0x87, 0xF3}},
    {{u"Undo"}, 4, {0x70, 0x1C, 0x9C, 0xF0}},
    {{u"Open Windows Explorer"}, 6, {0x03, 0x23, 0x02, 0x03, 0x00, 0x00}},
    {{u"Delete"}, 2, {0x4C, 0xCC}},
    {{u"Cut"}, 4, {0x70, 0x1B, 0x9B, 0xF0}},
    {{u"Print Screen"}, 2, {0x46, 0xC6}},
    {{u"Lock PC"}, 4, {0x73, 0x0F, 0x8F, 0xF3}},
    {{u"Zoom In"}, 3, {0x70, 0xFE, 0xF0}},
    {{u"Zoom Out"}, 3, {0x70, 0x7E, 0xF0}},
    {{u"All"}, 4, {0x70, 0x04, 0x84, 0xF0}},
    {{u"Find"}, 4, {0x70, 0x09, 0x89, 0xF0}},
    {{u"Print"}, 4, {0x70, 0x13, 0x93, 0xF0}},
    {{u"Save"}, 4, {0x70, 0x16, 0x96, 0xF0}},
    {{u"New"}, 4, {0x70, 0x11, 0x91, 0xF0}},
    {{u"Maximize IE/Media Player"}, 6, {0x03, 0x83, 0x01, 0x03, 0x00, 0x00}},
    {{u"Alt-Tab"}, 4, {0x72, 0x2B, 0xAB, 0xF2}},
    {{u"Commands"}, 0, {}},
}};

// The four names the editors show for where an inserted item goes.
constexpr std::array<DisplayName, 4> kDefaultInsertPositionNames = {{
    {u"Key before this"}, {u"Key after this"}, {u"Delay time before this"}, {u"Delay time after this"},
}};
constexpr std::array<DisplayName, 5> kDefaultSensitivityKindNames = {{
    {u"Temporary"}, {u"Level up"}, {u"Level down"}, {u"On the fly"}, {u"Rotate"},
}};
// Entry 1 is the "Multiple Times" mode named in the dialog's CaptionWithCount.
constexpr std::array<DisplayName, 4> kDefaultRunModeNames = {{
    {u"Once"}, {u"Multiple Times"}, {u"While held down"}, {u"Until pressed again"},
}};
// ButtonRecordName looks up the single-key name in this table by kCategorySingleKey.
constexpr std::array<DisplayName, 6> kDefaultCategoryNames = {{
    {u"Default"}, {u"Macro (T Key)"}, {u"Single Key"}, {u"Sensitivity"}, {u"Launch Program"}, {u"Disable"},
}};

// Macro block header fields read for a macro button's name.
constexpr size_t kMacroNameLengthOffset = 5;
// The name's bytes start here in the block, and the byte at offset 5 gives their count.
constexpr size_t kMacroNameOffset = 6;
// At most 40 bytes, which is 20 UTF-16 units. Any block shorter than 46 bytes has no name.
constexpr size_t kMacroNameMaxBytes = 40;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// ---------------------------------------------------------------------------
// Tables (constant-initialised from the defaults; names refilled in place)

constinit std::array<FunctionRow, kFunctionRowCount> kFunctionTable = kDefaultFunctionTable;
// constinit gives these tables their English defaults at compile time, so they hold valid names
// before any dynamic initialiser runs. Only their names are ever rewritten.
constinit std::array<CommandRow, kCommandRowCount> kCommandTable = kDefaultCommandTable;
constinit std::array<DisplayName, 4> kInsertPositionNames = kDefaultInsertPositionNames;
constinit std::array<DisplayName, 5> kSensitivityKindNames = kDefaultSensitivityKindNames;
constinit std::array<DisplayName, 4> kRunModeNames = kDefaultRunModeNames;
constinit std::array<DisplayName, 6> kCategoryNames = kDefaultCategoryNames;

// ---------------------------------------------------------------------------
// DisplayName

std::u16string_view DisplayName::View() const {
  // Stops at the first zero unit. A buffer filled to kMaxUnits has no terminator and is read in
  // full.
  size_t n = 0;
  while (n < kMaxUnits && text[n] != 0) ++n;
  return std::u16string_view(text, n);
}

void DisplayName::Assign(std::u16string_view name) {
  // Cuts the name at kMaxUnits units, or earlier at an embedded zero.
  size_t n = std::min(name.size(), kMaxUnits);
  if (size_t zero = name.substr(0, n).find(u'\0'); zero != std::u16string_view::npos) n = zero;
  // Cutting between the halves of a surrogate pair would leave half a character.
  if (n > 0 && n < name.size() && IsHighSurrogate(name[n - 1])) --n;
  // Clears the whole buffer first, so nothing of a longer previous name is left after the new one.
  std::fill(std::begin(text), std::end(text), u'\0');
  std::copy_n(name.data(), n, text);
}

// ---------------------------------------------------------------------------
// Layout

KeyLayout LayoutFromLanguageId(uint16_t languageId) {
  KeyLayout layout;
  // Splits a Windows language id: the primary language is in the low 10 bits, the sublanguage in
  // the top 6. For example, 0x0809 gives layoutCode 0x009 and layoutSubCode 2.
  layout.layoutCode = static_cast<uint16_t>(languageId & 0x3FF);
  layout.layoutSubCode = static_cast<uint16_t>(languageId >> 10);
  // AltGr applies to every listed language, and to English only with the United Kingdom
  // sublanguage.
  layout.altGrLayout =
      std::find(std::begin(kAltGrLayouts), std::end(kAltGrLayouts), layout.layoutCode) !=
          std::end(kAltGrLayouts) ||
      (layout.layoutCode == kLayoutEnglish && layout.layoutSubCode == kSubLanguageUnitedKingdom);
  return layout;
}

// Replaces the process-wide layout that every layout-less overload reads.
void SelectLayout(uint16_t languageId) { CurrentLayoutStorage() = LayoutFromLanguageId(languageId); }
void SelectLayout(const KeyLayout& layout) { CurrentLayoutStorage() = layout; }
const KeyLayout& CurrentLayout() { return CurrentLayoutStorage(); }

// ---------------------------------------------------------------------------
// Key codes and virtual keys

uint8_t KeyCodeToVirtualKey(uint8_t keyCode, const KeyLayout& layout) {
  // The layout row is asked first and the English table second. A code that neither maps gives 0.
  int over = OverrideCode(RowFor(kKeyRows, layout), Lookup::CodeToVk, keyCode);
  if (over >= 0) return static_cast<uint8_t>(over);
  return BaseTable(Lookup::CodeToVk)[keyCode];
}

uint8_t KeyCodeToVirtualKey(uint8_t keyCode) { return KeyCodeToVirtualKey(keyCode, CurrentLayout()); }

void SetRightKeyDownQuery(RightKeyDownQuery query) { RightKeyQueryStorage() = std::move(query); }

uint8_t VirtualKeyToKeyCode(VirtualKey virtualKey, const KeyLayout& layout,
                            const RightKeyDownQuery& rightKeyDown) {
  // Keys above one byte have no code and return kKeyNone.
  if (virtualKey > 0xFF) return kKeyNone;
  for (const GenericModifier& g : kGenericModifiers) {
    // A generic Shift, Control or Alt becomes the right-hand code only if a query is set and
    // reports that key down. Vk 0x10 with right Shift down gives 0xE5; otherwise the table gives
    // 0xE1.
    if (g.genericVk == virtualKey && rightKeyDown && rightKeyDown(g.rightVk)) return g.rightCode;
  }
  int over = OverrideCode(RowFor(kKeyRows, layout), Lookup::VkToCode, virtualKey);
  if (over >= 0) return static_cast<uint8_t>(over);
  // A virtual key that no pair maps gives 0.
  return BaseTable(Lookup::VkToCode)[virtualKey];
}

uint8_t VirtualKeyToKeyCode(VirtualKey virtualKey) {
  return VirtualKeyToKeyCode(virtualKey, CurrentLayout(), RightKeyQueryStorage());
}

VirtualKey VirtualKeyName(VirtualKey virtualKey, std::u16string& name, const KeyLayout& layout) {
  // Zero and keys above one byte have no name. The function returns 0 and leaves `name` as it was.
  if (virtualKey == 0 || virtualKey > 0xFF) return 0;
  std::u16string found;
  if (!OverrideName(RowFor(kVkNameRows, layout), virtualKey, found)) found = BaseVkNames()[virtualKey];
  // An unnamed key also returns 0 and leaves `name` unchanged; the key itself comes back only when
  // a name was written.
  if (found.empty()) return 0;
  name = std::move(found);
  return virtualKey;
}

VirtualKey VirtualKeyName(VirtualKey virtualKey, std::u16string& name) {
  return VirtualKeyName(virtualKey, name, CurrentLayout());
}

namespace {

std::u16string EventName(uint8_t code, const KeyLayout& layout) {
  // Clearing bit 7 gives a release the same name as its press; 0x84, for example, is named like
  // 0x04.
  code &= 0x7F;
  // Checked before the layout row, so an AltGr layout always names right Alt AltGr.
  if (code == kEventRightAlt && layout.altGrLayout) return std::u16string(kAltGrName);
  std::u16string name;
  if (OverrideName(RowFor(kEventNameRows, layout), code, name)) return name;
  return BaseEventNames()[code];
}

// The layout row comes first, then the fixed ranges, then the event name. For example, raw 0xE5
// gives R-Shift, while raw 0x84 is in no range and gets 0x04's event name.
std::u16string RawName(uint8_t code, const KeyLayout& layout) {
  std::u16string name;
  if (OverrideName(RowFor(kRawNameRows, layout), code, name)) return name;
  for (const auto& raw : kRawNames) {
    if (code >= raw.first && code <= raw.last) return std::u16string(raw.name);
  }
  return EventName(code, layout);
}

}  // namespace

std::u16string KeyCodeName(uint8_t code, KeyNameForm form, const KeyLayout& layout) {
  return form == KeyNameForm::Raw ? RawName(code, layout) : EventName(code, layout);
}

std::u16string KeyCodeName(uint8_t code, KeyNameForm form) {
  return KeyCodeName(code, form, CurrentLayout());
}

// ---------------------------------------------------------------------------
// Functions and records

ButtonRecord FunctionRecord(int row) {
  // An out-of-range row gives a value-initialised record.
  if (row < 0 || row >= static_cast<int>(kFunctionRowCount)) return ButtonRecord{};
  const FunctionRow& f = kFunctionTable[row];
  return ButtonRecord{f.type, static_cast<uint8_t>(f.args[0]), static_cast<uint8_t>(f.args[1]),
                      static_cast<uint8_t>(f.args[2]), static_cast<uint8_t>(f.args[3])};
}

int ReadButtonRecord(int button, int profile,
                     const std::function<int(uint16_t address)>& readCell,
                     ButtonRecord& record) {
  // The profile bound is inclusive; a bad button, a bad profile or a missing reader returns 0.
  if (button < 0 || button >= kButtonCount || profile < 0 || profile > kNamedProfileLimit) return 0;
  if (!readCell) return 0;
  // The bytes are gathered in a local buffer first, so a failed read leaves `record` unchanged.
  uint8_t bytes[sizeof(ButtonRecord)];
  const uint16_t address = static_cast<uint16_t>(ButtonRecordAddress(profile, button));
  for (size_t i = 0; i < sizeof bytes; ++i) {
    // One reader call per byte, at consecutive addresses; any value outside 0 to 255 fails the
    // whole read.
    int value = readCell(static_cast<uint16_t>(address + i));
    if (value < 0 || value > 0xFF) return 0;
    bytes[i] = static_cast<uint8_t>(value);
  }
  record = ButtonRecord{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]};
  return 1;
}

namespace {

// Lookups take the first matching row: row order is part of the table.
const FunctionRow* FirstRowOfType(uint8_t type) {
  for (const FunctionRow& row : kFunctionTable) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// Matches the first argument against either value. Callers pass the same value twice when only one
// form exists.
const FunctionRow* FirstRowWithFirstArg(uint8_t type, uint32_t a, uint32_t b) {
  for (const FunctionRow& row : kFunctionTable) {
    if (row.type == type && (row.args[0] == a || row.args[0] == b)) return &row;
  }
  return nullptr;
}

// Every one of the four arguments must match; VOLUME UP, for example, needs b1 = 0xE9 and the
// other three 0.
const FunctionRow* FirstRowWithArgs(const ButtonRecord& r) {
  for (const FunctionRow& row : kFunctionTable) {
    if (row.type == r.type && row.args[0] == r.b1 && row.args[1] == r.b2 && row.args[2] == r.b3 &&
        row.args[3] == r.b4) {
      return &row;
    }
  }
  return nullptr;
}

std::u16string RowName(const FunctionRow* row) { return row ? row->name.String() : std::u16string(); }

// The name a macro block carries: UTF-16LE, its byte length in the header.
std::u16string MacroBlockName(std::span<const uint8_t> block) {
  // A length byte of 0 or above 40 gives no name. With an odd count, the last byte is dropped.
  if (block.size() < kMacroNameOffset + kMacroNameMaxBytes) return {};
  const size_t bytes = block[kMacroNameLengthOffset];
  if (bytes < 1 || bytes > kMacroNameMaxBytes) return {};
  std::u16string name;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    // Each unit is read little-endian, low byte first. A zero unit ends the name early.
    char16_t c = static_cast<char16_t>(block[kMacroNameOffset + i] | (block[kMacroNameOffset + i + 1] << 8));
    if (c == 0) break;
    name.push_back(c);
  }
  return name;
}

}  // namespace

std::u16string ButtonRecordName(const ButtonRecord& record, int button, int profile,
                                const ButtonNameSources& sources, const KeyLayout& layout) {
  using T = ButtonRecord;
  switch (record.type) {
    case T::kTypeWheel:
    case T::kTypeMouseButton:
      // Both types are matched on their first argument alone. A mouse-button record with b1 = 2
      // gets RIGHT BUTTON, and a wheel record with b1 = 1 gets SCROLL DOWN.
      return RowName(FirstRowWithFirstArg(record.type, record.b1, record.b1));
    case T::kTypeKey: {
      const std::u16string singleKey = kCategoryNames[kCategorySingleKey].String();
      if (record.b1 != 0) {
        // Either hand's modifier: the right-hand bits are the high nibble.
        const FunctionRow* row = FirstRowWithFirstArg(T::kTypeKey, record.b1, record.b1 >> 4);
        return row ? row->name.String() : singleKey;
      }
      uint8_t vk = 0;
      // Codes outside the mapped range keep vk 0, which VirtualKeyName cannot name, so the record
      // shows the category name.
      if (record.b2 >= kKeyFirstMapped && record.b2 <= kKeyLastMapped) vk = KeyCodeToVirtualKey(record.b2, layout);
      std::u16string name;
      if (VirtualKeyName(vk, name, layout) == 0) return singleKey;
      return name;
    }
    case T::kTypeConsumer:
    case T::kTypeDoubleClick:
      return RowName(FirstRowWithArgs(record));
    case T::kTypeMacro: {
      // The name stored in the macro block wins; with no block reader or an empty name, the record
      // gets its type's first table row.
      if (sources.macroBlock) {
        std::u16string name = MacroBlockName(sources.macroBlock(button, profile));
        if (!name.empty()) return name;
      }
      return RowName(FirstRowOfType(record.type));
    }
    case T::kTypeLaunch: {
      // A non-empty name from the launch source wins over the table row.
      if (sources.launchName) {
        std::u16string name = sources.launchName(button, profile);
        if (!name.empty()) return name;
      }
      return RowName(FirstRowOfType(record.type));
    }
    case T::kTypeLevelUp:
    case T::kTypeLevelDown:
    case T::kTypeLevelRotate:
    case T::kTypeTemporary:
    case T::kTypeOnTheFly:
    case T::kTypeOff:
      // Each of these types is named by its type's first row in the function table.
      return RowName(FirstRowOfType(record.type));
    default:
      // A type the switch does not know gets an empty name.
      return {};
  }
}

std::u16string ButtonFunctionName(int button, int profile, const ButtonNameSources& sources) {
  ButtonRecord record;
  // A failed read gives an empty name; otherwise the record is named with the current layout.
  if (!ReadButtonRecord(button, profile, sources.readCell, record)) return {};
  return ButtonRecordName(record, button, profile, sources, CurrentLayout());
}

// ---------------------------------------------------------------------------
// Display names from the language file

namespace {

template <size_t N>
void AssignNames(std::array<DisplayName, N>& names, std::span<const std::u16string_view> rows) {
  // Reads N rows, so `rows` must hold at least N; ReplaceDisplayNames checks for exact sizes
  // first.
  for (size_t i = 0; i < N; ++i) names[i].Assign(rows[i]);
}

}  // namespace

int ReplaceDisplayNames(const VocabularyNameRows& rows) {
  // Every size is checked before anything is written, so the tables take all the new names or
  // none. A failure returns 0 and leaves the current names in place.
  if (rows.functionNames.size() != kFunctionTable.size() ||
      rows.commandNames.size() != kCommandTable.size() ||
      rows.categoryNames.size() != kCategoryNames.size() ||
      rows.runModeNames.size() != kRunModeNames.size() ||
      rows.sensitivityKindNames.size() != kSensitivityKindNames.size() ||
      rows.insertPositionNames.size() != kInsertPositionNames.size()) {
    return 0;
  }
  for (size_t i = 0; i < kFunctionTable.size(); ++i) kFunctionTable[i].name.Assign(rows.functionNames[i]);
  for (size_t i = 0; i < kCommandTable.size(); ++i) kCommandTable[i].name.Assign(rows.commandNames[i]);
  AssignNames(kCategoryNames, rows.categoryNames);
  AssignNames(kRunModeNames, rows.runModeNames);
  AssignNames(kSensitivityKindNames, rows.sensitivityKindNames);
  AssignNames(kInsertPositionNames, rows.insertPositionNames);
  return 1;
}

void RestoreDefaultDisplayNames() {
  // Only the names are copied back; types and arguments are left as they are.
  for (size_t i = 0; i < kFunctionTable.size(); ++i) kFunctionTable[i].name = kDefaultFunctionTable[i].name;
  for (size_t i = 0; i < kCommandTable.size(); ++i) kCommandTable[i].name = kDefaultCommandTable[i].name;
  kCategoryNames = kDefaultCategoryNames;
  kRunModeNames = kDefaultRunModeNames;
  kSensitivityKindNames = kDefaultSensitivityKindNames;
  kInsertPositionNames = kDefaultInsertPositionNames;
}

}  // namespace pelmo
