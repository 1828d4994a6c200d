/*
 * Maps a keystroke from the editor's keyboard hook, as a virtual key and its flags, to the
 * recorder's macro key code. RecorderKeyCode settles the generic Shift, Control and Alt keys by
 * the exact scan-code pattern in the flags. After that it tries the layout's extra keys, then its
 * punctuation row, then the letter and function-key ranges, and last the base table. Anything
 * unmatched is ignored. KeysOf chooses the row and extra keys from the layout code and sub-code.
 * JapaneseProcessKey maps the scan code of a key the input method took to a virtual key.
 */
#include "macros/recorder_keys.h"

#include <array>
#include <utility>

namespace pelmo {

namespace {

struct KeyPair {
  uint8_t virtualKey;
  uint8_t code;
};

// Short alias for marking row columns that a layout leaves unrecorded.
constexpr uint8_t X = kRecorderIgnored;

// Every layout: virtual key -> code. Shift, Control and Alt are decided by
// their scan codes (RecorderKeyCode); the punctuation keys 0xBA..0xDF by the
// layout rows below.
constexpr KeyPair kBaseTable[] = {
    {0x08, 0x2A}, {0x09, 0x2B}, {0x0D, 0x28}, {0x13, 0x48}, {0x14, 0x39}, {0x1B, 0x29},
    {0x20, 0x2C},
    {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D}, {0x24, 0x4A}, {0x25, 0x50}, {0x26, 0x52},
    {0x27, 0x4F}, {0x28, 0x51},
    {0x2C, 0x46}, {0x2D, 0x49}, {0x2E, 0x4C},
    {0x30, 0x27}, {0x31, 0x1E}, {0x32, 0x1F}, {0x33, 0x20}, {0x34, 0x21}, {0x35, 0x22},
    {0x36, 0x23}, {0x37, 0x24}, {0x38, 0x25}, {0x39, 0x26},
    {0x5B, 0x73}, {0x5C, 0x77}, {0x5D, 0x65},
    {0x60, 0x62}, {0x61, 0x59}, {0x62, 0x5A}, {0x63, 0x5B}, {0x64, 0x5C}, {0x65, 0x5D},
    {0x66, 0x5E}, {0x67, 0x5F}, {0x68, 0x60}, {0x69, 0x61},
    {0x6A, 0x55}, {0x6B, 0x57}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54},
    {0x90, 0x53}, {0x91, 0x47},
    {0xA0, 0x71}, {0xA1, 0x75}, {0xA2, 0x70}, {0xA3, 0x74}, {0xA4, 0x72}, {0xA5, 0x76},
    {0xE2, 0x64},
};

// The punctuation keys, in the column order of the layout rows.
constexpr std::array<uint8_t, 12> kPunctuationKeys = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
                                                      0xC0, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
using PunctuationRow = std::array<uint8_t, 12>;

// Column i holds the code for kPunctuationKeys[i]; an X column makes that key ignored.
constexpr PunctuationRow kRowBase = {0x33, 0x2E, 0x36, 0x2D, 0x37, 0x38, 0x35, 0x2F, 0x31, 0x30, 0x34, X};
constexpr PunctuationRow kRowEnglishUk = {0x33, 0x2E, 0x36, 0x2D, 0x37, 0x38, 0x34, 0x2F, 0x64, 0x30, 0x32, 0x35};
constexpr PunctuationRow kRowCzech = {0x33, 0x2D, 0x36, 0x38, 0x37, 0x2E, 0x35, 0x2F, 0x31, 0x30, 0x34, X};
constexpr PunctuationRow kRowNordic = {0x30, 0x2D, 0x36, 0x38, 0x37, 0x31, 0x33, 0x2E, 0x35, 0x2F, 0x34, X};
constexpr PunctuationRow kRowGerman = {0x2F, 0x30, 0x36, 0x38, 0x37, 0x31, 0x33, 0x2D, 0x35, 0x2E, 0x34, X};
constexpr PunctuationRow kRowFrench = {0x30, 0x2E, 0x10, 0x2D, 0x36, 0x37, 0x34, 0x2D, 0x31, 0x2F, 0x35, 0x38};
constexpr PunctuationRow kRowJapanese = {0x34, 0x33, 0x36, 0x2D, 0x37, 0x38, 0x2F, 0x30, 0x89, 0x32, 0x2E, X};
constexpr PunctuationRow kRowPortuguese = {0x30, 0x2F, 0x36, 0x38, 0x37, 0x31, 0x33, 0x2D, 0x35, 0x2E, 0x34, X};
constexpr PunctuationRow kRowTurkish = {0x33, 0x2E, 0x31, 0x2E, 0x38, 0x36, 0x35, 0x2F, 0x37, 0x30, 0x34, 0x2D};

// Keys besides the punctuation that a layout moves.
constexpr KeyPair kFrenchKeys[] = {{0x41, 0x14}, {0x4D, 0x33}, {0x51, 0x04}, {0x57, 0x1D}, {0x5A, 0x1A}};
// Extra keys shared by the Czech and German layouts.
constexpr KeyPair kYzSwapKeys[] = {{0x59, 0x1D}, {0x5A, 0x1C}};
constexpr KeyPair kJapaneseKeys[] = {{0x1C, 0x8A}, {0x1D, 0x8B}, {0xE2, 0x87},
                                     {0xF0, 0x88}, {0xF3, 0x35}, {0xF4, 0x35}};
constexpr KeyPair kKoreanKeys[] = {{0x15, 0x90}, {0x19, 0x91}};

// KeysOf always fills in a punctuation row. The extra list may be empty, with a zero count, and
// the lookup loop then does nothing.
struct LayoutKeys {
  const PunctuationRow* punctuation;
  std::pair<const KeyPair*, size_t> extra;
};

// Deduces the array length, so each extra table's count always matches its contents.
template <size_t N>
constexpr std::pair<const KeyPair*, size_t> Keys(const KeyPair (&keys)[N]) {
  return {keys, N};
}

LayoutKeys KeysOf(const KeyLayout& layout) {
  switch (layout.layoutCode) {
    case kLayoutEnglish:
      // English sub-code 2 uses its own row; any other English sub-code uses the base row.
      return {layout.layoutSubCode == 2 ? &kRowEnglishUk : &kRowBase, {}};
    case kLayoutCzech: return {&kRowCzech, Keys(kYzSwapKeys)};
    case kLayoutDanish:
    case kLayoutFinnish:
    case kLayoutSwedish: return {&kRowNordic, {}};
    case kLayoutGerman: return {&kRowGerman, Keys(kYzSwapKeys)};
    case kLayoutSpanish:
    // Spanish and Italian share the German punctuation row but not its Y/Z keys.
    case kLayoutItalian: return {&kRowGerman, {}};
    case kLayoutFrench: return {&kRowFrench, Keys(kFrenchKeys)};
    case kLayoutJapanese: return {&kRowJapanese, Keys(kJapaneseKeys)};
    case kLayoutKorean: return {&kRowBase, Keys(kKoreanKeys)};
    // Portuguese sub-code 1 falls back to the base row.
    case kLayoutPortuguese: return {layout.layoutSubCode == 1 ? &kRowBase : &kRowPortuguese, {}};
    case kLayoutTurkish: return {&kRowTurkish, {}};
    // Any layout code not listed gets the base row and no extra keys.
    default: return {&kRowBase, {}};
  }
}

}  // namespace

bool IsModifierPattern(uint32_t flags, uint8_t scanCode, bool extended) {
  const uint32_t repeat = flags & 0xFFFF;
  const uint32_t field = key_flags::ScanField(flags);
  const uint32_t wanted = scanCode | (extended ? 0x100u : 0u);
  return repeat == 1 && field == wanted;
}

uint8_t RecorderKeyCode(uint32_t virtualKey, uint32_t flags, const KeyLayout& layout) {
  // Virtual keys above 0xFF cannot be in any table.
  if (virtualKey > 0xFF) return kRecorderIgnored;
  const uint8_t vk = static_cast<uint8_t>(virtualKey);

  // The generic modifier keys say left or right only through the scan code.
  if (vk == kVkShift) {
    // A generic Shift whose flags match neither scan-code pattern, for example a repeat count
    // other than 1, is ignored rather than guessed.
    if (IsModifierPattern(flags, 0x2A, false)) return 0x71;
    if (IsModifierPattern(flags, 0x36, false)) return 0x75;
    return kRecorderIgnored;
  }
  if (vk == kVkControl) {
    // Both Control keys share a scan code; only the extended bit tells left from right.
    if (IsModifierPattern(flags, 0x1D, false)) return 0x70;
    if (IsModifierPattern(flags, 0x1D, true)) return 0x74;
    return kRecorderIgnored;
  }
  if (vk == kVkMenu) {
    if (IsModifierPattern(flags, 0x38, false)) return 0x72;
    if (IsModifierPattern(flags, 0x38, true)) return 0x76;
    return kRecorderIgnored;
  }

  // Extra keys are checked first, so a layout's own mapping wins. On French, 0x41 gives 0x14
  // rather than the letter-range 0x04; on Japanese, 0xE2 gives 0x87 rather than the base table's
  // 0x64.
  const LayoutKeys keys = KeysOf(layout);
  for (size_t i = 0; i < keys.extra.second; ++i) {
    if (keys.extra.first[i].virtualKey == vk) return keys.extra.first[i].code;
  }
  for (size_t i = 0; i < kPunctuationKeys.size(); ++i) {
    if (kPunctuationKeys[i] == vk) return (*keys.punctuation)[i];
  }
  // Letters count up from 0x04: 0x43 gives 0x06.
  if (vk >= 0x41 && vk <= 0x5A) return static_cast<uint8_t>(0x04 + (vk - 0x41));
  // 0x70..0x7B give 0x3A..0x45, so 0x7B gives 0x45.
  if (vk >= 0x70 && vk <= 0x7B) return static_cast<uint8_t>(0x3A + (vk - 0x70));
  // 0x7C..0x83 give 0x68..0x6F.
  if (vk >= 0x7C && vk <= 0x83) return static_cast<uint8_t>(0x68 + (vk - 0x7C));
  for (const KeyPair& k : kBaseTable) {
    if (k.virtualKey == vk) return k.code;
  }
  return kRecorderIgnored;
}

uint32_t JapaneseProcessKey(uint32_t flags) {
  // The scan field includes the extended bit, so an extended key with the same low scan code does
  // not match and gives 0.
  switch (key_flags::ScanField(flags)) {
    case 0x70: return 0xF0;
    case 0x79: return 0x1C;
    case 0x7B: return 0x1D;
    default: return 0;
  }
}

}  // namespace pelmo
