/*
 * Checks the key and button vocabulary: turning language identifiers into keyboard layouts,
 * mapping key codes to virtual keys and back, naming keys in event and raw form, the function and
 * command tables, naming button records read from a device image, and replacing display names with
 * a language's own. The layout-wide tests build an expected array from the included tables, with
 * per-language rows and test-chosen names laid over a base, and compare every byte value in every
 * language of kAllLanguages. The selected layout, the installed right-key query and the display
 * names are process-wide, so the fixture restores all three before and after every test.
 * ButtonNameTest feeds records, macro blocks and launch names through ButtonNameSources callbacks
 * backed by its own containers.
 */
#include "buttons/vocabulary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelmo {
namespace {

// One row of a base mapping table from the included expectations: byte from maps to byte to in
// every layout unless a layout row says otherwise.
struct CodePair {
  uint8_t from;
  uint8_t to;
};
// A mapping row that applies only when the layout's language identifier equals languageId;
// ExpectedMap writes these after the base rows, so a layout row wins over the base.
struct LayoutCodePair {
  uint16_t languageId;
  uint8_t from;
  uint8_t to;
};
// A base name row: code is named name in every layout unless a layout row or a chosen name
// replaces it.
struct CodeName {
  uint8_t code;
  const char16_t* name;
};
// A name row for one language only, laid over the base names by ExpectedVkNames and
// ExpectedEventNames.
struct LayoutName {
  uint16_t languageId;
  uint8_t code;
  const char16_t* name;
};

#include "buttons/vocabulary_expected.inc"

// Language identifiers: primary language | sublanguage << 10.
constexpr uint16_t kUsEnglish = 0x0409;
// Worked split: 0x0809 is binary 0000 1000 0000 1001, so the low 10 bits give primary 9 and the
// top 6 bits give sublanguage 2, which the layout test expects as layoutCode 9 and layoutSubCode
// 2.
constexpr uint16_t kUkEnglish = 0x0809;
constexpr uint16_t kCzech = 0x0405;
constexpr uint16_t kDanish = 0x0406;
constexpr uint16_t kGerman = 0x0407;
constexpr uint16_t kGreek = 0x0408;
constexpr uint16_t kSpanish = 0x0C0A;
constexpr uint16_t kFinnish = 0x040B;
constexpr uint16_t kFrench = 0x040C;
constexpr uint16_t kItalian = 0x0410;
constexpr uint16_t kJapanese = 0x0411;
constexpr uint16_t kKorean = 0x0412;
constexpr uint16_t kDutch = 0x0413;  // a language no table knows
constexpr uint16_t kPolish = 0x0415;
constexpr uint16_t kBrazilian = 0x0416;
constexpr uint16_t kPortuguese = 0x0816;
constexpr uint16_t kRussian = 0x0419;
constexpr uint16_t kSwedish = 0x041D;
constexpr uint16_t kTurkish = 0x041F;

// Every layout-wide test loops over these 21 ids; 0x0C16 and 0x040A share their primary language
// with kPortuguese and kSpanish but carry a sublanguage that no named constant uses, so those
// pairs are checked too.
constexpr uint16_t kAllLanguages[] = {kUsEnglish, kUkEnglish, kCzech,   kDanish,     kGerman,
                                      kGreek,     kSpanish,   kFinnish, kFrench,     kItalian,
                                      kJapanese,  kKorean,    kDutch,   kPolish,     kBrazilian,
                                      kPortuguese, 0x0C16,    kRussian, kSwedish,    kTurkish,
                                      0x040A /* Spanish, traditional sort */};

// Short alias for loops; each call builds the layout from the id afresh instead of reading the
// selected layout.
KeyLayout L(uint16_t languageId) { return LayoutFromLanguageId(languageId); }

// Formats a value as 0x followed by at least two upper-case hex digits, for failure messages; 16
// bytes hold the longest 32-bit result, 0x plus eight digits plus the terminator.
std::string Hex(unsigned v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u" + Hex(c).substr(2);
    }
  }
  return out;
}

// Names the test adds where the tables leave a choice: the Russian row names
// the Z position with я.
const LayoutName kChosenNames[] = {
    {kRussian, 0x5A, u"я"},
};
// Event-form counterpart of kChosenNames: code 0x1D is Z in the base event numbering (A is 0x04,
// so Z is 0x04 + 25), and the Russian row gives it the same я.
const LayoutName kChosenEventNames[] = {
    {kRussian, 0x1D, u"я"},
};

// The functions without a layout argument read the layout chosen by SelectLayout and the query
// installed by SetRightKeyDownQuery, and ReplaceDisplayNames changes the tables for every caller,
// so each test starts and ends with US English, no query and the default names.
class VocabularyTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Running it in TearDown as well as SetUp means a test that stops at a failed ASSERT still
  // leaves the defaults behind for whatever runs next.
  static void Reset() {
    RestoreDefaultDisplayNames();
    SelectLayout(kUsEnglish);
    SetRightKeyDownQuery(nullptr);
  }
};

// ---------------------------------------------------------------------------
// Layout selection

TEST_F(VocabularyTest, LayoutFromLanguageIdSplitsTheIdAndSetsAltGr) {
  // Expected split of one id: code is the low 10 bits, sub the high 6 bits, and altGr whether the
  // layout treats right Alt as AltGr.
  struct Case {
    uint16_t id;
    uint16_t code;
    uint16_t sub;
    bool altGr;
  };
  // Worked cases: 0x0C0A gives code 10 and sub 3 (0x0C0A >> 10); 0xFFFF gives the largest values,
  // 0x3FF and 0x3F; 0 gives all zero; kDutch shows that a language no table knows still gets a
  // split layout, without AltGr.
  const Case cases[] = {
      {kUsEnglish, 9, 1, false},  {kUkEnglish, 9, 2, true},   {0x0C09, 9, 3, false},
      {kCzech, 5, 1, true},       {kDanish, 6, 1, false},     {kGerman, 7, 1, true},
      {0x0807, 7, 2, true},       {kGreek, 8, 1, true},       {kSpanish, 10, 3, true},
      {kFinnish, 11, 1, false},   {kFrench, 12, 1, true},     {kItalian, 16, 1, true},
      {kJapanese, 17, 1, false},  {kKorean, 18, 1, false},    {kPolish, 21, 1, true},
      {kBrazilian, 22, 1, true},  {kPortuguese, 22, 2, true}, {kRussian, 25, 1, false},
      {kSwedish, 29, 1, false},   {kTurkish, 31, 1, true},    {kDutch, 19, 1, false},
      {0xFFFF, 0x3FF, 0x3F, false}, {0, 0, 0, false},
  };
  // Each id is checked on its own, with its hex value in the message so a failing row is easy to
  // find.
  for (const Case& c : cases) {
    KeyLayout l = LayoutFromLanguageId(c.id);
    EXPECT_EQ(l.layoutCode, c.code) << Hex(c.id);
    EXPECT_EQ(l.layoutSubCode, c.sub) << Hex(c.id);
    EXPECT_EQ(l.altGrLayout, c.altGr) << Hex(c.id);
  }
}

// Reset has already selected US English, so the first checks use its layout; after
// SelectLayout(kFrench) the same calls give French results, showing that the selected layout is
// what they read.
TEST_F(VocabularyTest, SelectLayoutDrivesTheFunctionsWithoutALayoutArgument) {
  EXPECT_EQ(CurrentLayout().layoutCode, 9);
  EXPECT_EQ(KeyCodeToVirtualKey(0x04), 0x41);
  EXPECT_EQ(KeyCodeName(0x76, KeyNameForm::Event), u"R-Alt");

  // French swaps A and Q, so code 0x04 goes to virtual key 0x51 and 0x51 comes back as 0x04; code
  // 0x76 reads AltGr because this layout sets altGrLayout.
  SelectLayout(kFrench);
  EXPECT_EQ(CurrentLayout().layoutCode, 12);
  EXPECT_TRUE(CurrentLayout().altGrLayout);
  EXPECT_EQ(KeyCodeToVirtualKey(0x04), 0x51);
  EXPECT_EQ(VirtualKeyToKeyCode(0x51), 0x04);
  std::u16string name;
  EXPECT_EQ(VirtualKeyName(0xDF, name), 0xDFu);
  EXPECT_EQ(name, u"!");
  EXPECT_EQ(KeyCodeName(0x76, KeyNameForm::Event), u"AltGr");
  EXPECT_EQ(KeyCodeName(0x04, KeyNameForm::Raw), u"Q");
}

// ---------------------------------------------------------------------------
// Key code <-> virtual key: every code in every layout

template <size_t NB, size_t NR>
std::array<int, 256> ExpectedMap(const CodePair (&base)[NB], const LayoutCodePair (&rows)[NR],
                                 uint16_t languageId) {
  // Zero-filled, so a byte that neither table mentions is expected to map to 0; base pairs are
  // written first and the rows for languageId overwrite them, a later row winning over an earlier
  // one.
  std::array<int, 256> out{};
  for (const CodePair& p : base) out[p.from] = p.to;
  for (const LayoutCodePair& p : rows) {
    if (p.languageId == languageId) out[p.from] = p.to;
  }
  return out;
}

// All 256 key codes in all 21 layouts must equal the base mapping with that language's rows
// applied.
TEST_F(VocabularyTest, KeyCodeToVirtualKeyMatchesTheTablesInEveryLayout) {
  for (uint16_t id : kAllLanguages) {
    auto expected = ExpectedMap(kExpectedBaseCodeToVk, kExpectedCodeToVkRows, id);
    for (int code = 0; code < 256; ++code) {
      EXPECT_EQ(KeyCodeToVirtualKey(static_cast<uint8_t>(code), L(id)), expected[code])
          << "language " << Hex(id) << " code " << Hex(code);
    }
  }
}

// The query reports every right-hand key up, so generic modifiers resolve to their left-hand
// codes, as the tables expect.
TEST_F(VocabularyTest, VirtualKeyToKeyCodeMatchesTheTablesInEveryLayout) {
  const RightKeyDownQuery allUp = [](uint8_t) { return false; };
  for (uint16_t id : kAllLanguages) {
    auto expected = ExpectedMap(kExpectedBaseVkToCode, kExpectedVkToCodeRows, id);
    for (int vk = 0; vk < 256; ++vk) {
      EXPECT_EQ(VirtualKeyToKeyCode(static_cast<VirtualKey>(vk), L(id), allUp), expected[vk])
          << "language " << Hex(id) << " vk " << Hex(vk);
    }
    // Cut to a byte, 0x141 would become 0x41, which maps to the A key; expecting 0 requires values
    // above 0xFF to be refused rather than truncated.
    EXPECT_EQ(VirtualKeyToKeyCode(0x141, L(id), allUp), 0) << "a key above 0xFF is not 0x41";
    EXPECT_EQ(VirtualKeyToKeyCode(0x100, L(id), allUp), 0);
  }
}

// Hand-picked pairs that read more easily than the tables; each row checks one code forwards and
// one virtual key backwards, which need not be the same pair, because several codes can share a
// virtual key and only one of them comes back.
TEST_F(VocabularyTest, KeyMappingExamples) {
  struct Case {
    uint16_t id;
    uint8_t code;
    uint8_t vk;        // KeyCodeToVirtualKey(code)
    uint8_t vkIn;      // a virtual key ...
    uint8_t codeBack;  // ... and VirtualKeyToKeyCode(vkIn)
  };
  const Case cases[] = {
      // Keypad Enter and Return share a virtual key; Return comes back.
      {kUsEnglish, 0x58, 0x0D, 0x0D, 0x28},
      // 0x32 and 0x35 share the grave key; 0x35 comes back.
      {kUsEnglish, 0x32, 0xC0, 0xC0, 0x35},
      // French: A/Q and Z/W swap, M sits on the ; key.
      {kFrench, 0x04, 0x51, 0x51, 0x04},
      {kFrench, 0x14, 0x41, 0x41, 0x14},
      {kFrench, 0x33, 0x4D, 0x4D, 0x33},
      // French: 0x2F, 0x30, 0x31 go out as 0xDC, 0xDD, 0xBA and come back from 0xDD, 0xBA, 0xDC.
      {kFrench, 0x2F, 0xDC, 0xDD, 0x2F},
      {kFrench, 0x30, 0xDD, 0xBA, 0x30},
      {kFrench, 0x31, 0xBA, 0xDC, 0x31},
      {kFrench, 0x38, 0xDF, 0xDF, 0x38},
      // German: Y and Z swap.
      {kGerman, 0x1C, 0x5A, 0x5A, 0x1C},
      {kGerman, 0x1D, 0x59, 0x59, 0x1D},
      // Japanese: input keys, and the < key does not exist.
      {kJapanese, 0x64, 0x00, 0xE2, 0x87},
      {kJapanese, 0x88, 0xF0, 0xF0, 0x88},
      {kJapanese, 0x35, 0xF3, 0xF4, 0x35},
      {kJapanese, 0x8B, 0x1D, 0xEB, 0x00},
      {kUsEnglish, 0x88, 0xFF, 0xF0, 0xFF},
      // Korean input keys exist only in Korean.
      {kKorean, 0x90, 0x15, 0x19, 0x91},
      {kUsEnglish, 0x90, 0x00, 0x15, 0xFF},
      // Turkish: 0xDF comes back as 0x2D; elsewhere 0xDF has no code.
      {kTurkish, 0x2D, 0xDF, 0xDF, 0x2D},
      {kDutch, 0x2D, 0xBD, 0xDF, 0x00},
      {kDanish, 0x2D, 0xBB, 0xDF, 0x00},
      // Mouse buttons and modifiers.
      {kUsEnglish, 0xF4, 0x06, 0x01, 0xF0},
      {kUsEnglish, 0xE6, 0xA5, 0xA5, 0xE6},
  };
  // An empty query; none of the virtual keys below is a generic Shift, Control or Alt, so it is
  // never needed.
  const RightKeyDownQuery allUp;
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeToVirtualKey(c.code, L(c.id)), c.vk) << Hex(c.id) << " " << Hex(c.code);
    EXPECT_EQ(VirtualKeyToKeyCode(c.vkIn, L(c.id), allUp), c.codeBack) << Hex(c.id) << " " << Hex(c.vkIn);
  }
}

// Each of these virtual keys has a US English name but no key code, so naming succeeds while
// mapping back gives 0; a null query is passed since none of them is a generic modifier.
TEST_F(VocabularyTest, KeysWithANameButNoCodeGiveCodeZero) {
  for (uint8_t vk : {0x0C, 0x29, 0x2A, 0x2B, 0x2F, 0x6C}) {
    std::u16string name;
    EXPECT_NE(VirtualKeyName(vk, name, L(kUsEnglish)), 0u) << Hex(vk);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(VirtualKeyToKeyCode(vk, L(kUsEnglish), nullptr), 0) << Hex(vk);
  }
}

// The generic Shift (0x10), Control (0x11) and Alt (0x12) virtual keys do not say which hand, so
// VirtualKeyToKeyCode asks the query about the matching right-hand key and returns the right-hand
// code when it reports down and the left-hand code otherwise.
TEST_F(VocabularyTest, GenericModifiersAskWhetherTheRightHandKeyIsDown) {
  struct Case {
    uint8_t vk;
    uint8_t rightVk;
    uint8_t left;
    uint8_t right;
  };
  // For example 0x10 asks about 0xA1 and gives 0xE1, L-Shift in the raw names, when up, or 0xE5,
  // R-Shift, when down.
  const Case cases[] = {{0x10, 0xA1, 0xE1, 0xE5}, {0x11, 0xA3, 0xE0, 0xE4}, {0x12, 0xA5, 0xE2, 0xE6}};
  for (const Case& c : cases) {
    std::vector<uint8_t> asked;
    bool down = false;
    RightKeyDownQuery query = [&](uint8_t vk) {
      asked.push_back(vk);
      return down;
    };
    EXPECT_EQ(VirtualKeyToKeyCode(c.vk, L(kGerman), query), c.left);
    down = true;
    EXPECT_EQ(VirtualKeyToKeyCode(c.vk, L(kGerman), query), c.right);
    // Exactly one question per call, always about the right-hand key, so two calls leave two equal
    // entries.
    EXPECT_EQ(asked, (std::vector<uint8_t>{c.rightVk, c.rightVk}));
  }

  // The explicit left and right keys never consult the key state.
  int calls = 0;
  // Counts calls so the loop below can show the query is never consulted for keys that already
  // name a side.
  RightKeyDownQuery alwaysDown = [&](uint8_t) {
    ++calls;
    return true;
  };
  const uint8_t explicitCodes[] = {0xE1, 0xE5, 0xE0, 0xE4, 0xE2, 0xE6};
  // 0xA0 to 0xA5 map straight to explicitCodes in order, even though the query would report every
  // key down.
  for (uint8_t vk = 0xA0; vk <= 0xA5; ++vk) {
    EXPECT_EQ(VirtualKeyToKeyCode(vk, L(kUsEnglish), alwaysDown), explicitCodes[vk - 0xA0]);
  }
  EXPECT_EQ(VirtualKeyToKeyCode(0x41, L(kUsEnglish), alwaysDown), 0x04);
  EXPECT_EQ(calls, 0);

  // The installed query serves the one-argument form; none installed = up.
  EXPECT_EQ(VirtualKeyToKeyCode(0x10), 0xE1);
  // Only 0xA1 reports down, so generic Shift resolves to the right-hand 0xE5 while generic
  // Control, which asks about 0xA3, stays on the left-hand 0xE0.
  SetRightKeyDownQuery([](uint8_t vk) { return vk == 0xA1; });
  EXPECT_EQ(VirtualKeyToKeyCode(0x10), 0xE5);
  EXPECT_EQ(VirtualKeyToKeyCode(0x11), 0xE0);
}

// ---------------------------------------------------------------------------
// Virtual key names: every key in every layout

std::array<std::u16string, 256> ExpectedVkNames(uint16_t languageId) {
  // Expected name of each virtual key in one layout, empty meaning none. Digits 0x30-0x39 and
  // letters 0x41-0x5A are named by the character with the same value, 0x60-0x69 are Keypad-0 to
  // Keypad-9 and 0x70-0x87 are F1 to F24 (0x6F + i for i = 1 to 24); the base table, the
  // language's rows and the chosen names then overwrite, in that order.
  std::array<std::u16string, 256> out;
  for (int vk = 0x30; vk <= 0x39; ++vk) out[vk] = std::u16string(1, static_cast<char16_t>(vk));
  for (int vk = 0x41; vk <= 0x5A; ++vk) out[vk] = std::u16string(1, static_cast<char16_t>(vk));
  for (int i = 0; i <= 9; ++i) {
    out[0x60 + i] = u"Keypad-";
    out[0x60 + i].push_back(static_cast<char16_t>(u'0' + i));
  }
  for (int i = 1; i <= 24; ++i) {
    std::string n = "F";
    n += std::to_string(i);
    out[0x6F + i] = std::u16string(n.begin(), n.end());
  }
  for (const CodeName& n : kExpectedBaseVkNamePairs) out[n.code] = n.name;
  for (const LayoutName& n : kExpectedVkNameRows) {
    if (n.languageId == languageId) out[n.code] = n.name;
  }
  for (const LayoutName& n : kChosenNames) {
    if (n.languageId == languageId) out[n.code] = n.name;
  }
  return out;
}

// A key with no expected name must return 0 and leave the output string as it was, which is why it
// is preset to a marker; a named key returns its own virtual key.
TEST_F(VocabularyTest, VirtualKeyNamesMatchTheTablesInEveryLayout) {
  for (uint16_t id : kAllLanguages) {
    auto expected = ExpectedVkNames(id);
    for (int vk = 0; vk < 256; ++vk) {
      std::u16string name = u"untouched";
      VirtualKey got = VirtualKeyName(static_cast<VirtualKey>(vk), name, L(id));
      if (expected[vk].empty()) {
        EXPECT_EQ(got, 0u) << Hex(id) << " " << Hex(vk);
        EXPECT_EQ(name, u"untouched") << Hex(id) << " " << Hex(vk);
      } else {
        EXPECT_EQ(got, static_cast<VirtualKey>(vk)) << Hex(id) << " " << Hex(vk);
        EXPECT_EQ(name, expected[vk]) << Hex(id) << " " << Hex(vk) << " got " << Utf8(name);
      }
    }
    // A value above 0xFF is refused in the same way, with the output untouched.
    std::u16string name = u"untouched";
    EXPECT_EQ(VirtualKeyName(0x141, name, L(id)), 0u);
    EXPECT_EQ(name, u"untouched");
  }
}

// Spot checks across layouts; a null name means the key has none there, as with 0x15 outside
// Korean.
TEST_F(VocabularyTest, VirtualKeyNameExamples) {
  struct Case {
    uint16_t id;
    uint8_t vk;
    const char16_t* name;  // nullptr: no name
  };
  const Case cases[] = {
      {kUsEnglish, 0xC0, u"`"},         {kUsEnglish, 0xDF, nullptr},
      {kUsEnglish, 0x15, nullptr},      {kKorean, 0x15, u"한/영"},
      {kKorean, 0x19, u"한자"},         {kJapanese, 0x1C, u"Switch JP-IME"},
      {kJapanese, 0xF0, u"ローマ字"},   {kJapanese, 0xF3, u"半角/全角"},
      {kJapanese, 0xF4, nullptr},       {kJapanese, 0xBB, u"\uFF1B"},
      {kJapanese, 0xDC, u"\uFFE5"},     {kJapanese, 0xC0, u"@"},
      {kFrench, 0x32, u"é"},            {kFrench, 0x33, u"\""},
      {kFrench, 0x41, u"A"},            {kFrench, 0xDF, u"!"},
      {kTurkish, 0xDF, u"*"},           {kTurkish, 0xC0, u"\""},
      {kGerman, 0xDD, u"`"},            {kGerman, 0xDB, u"ß"},
      {kDanish, 0xDC, u"\u00BD"},       {kSpanish, 0xDD, u"\u00A1"},
      {kSwedish, 0xDC, u"\u00A7"},      {kRussian, 0x41, u"ф"},
      {kRussian, 0x5A, u"я"},           {kDutch, 0xDE, u"'"},
      {kPortuguese, 0xBA, u";"},        {kCzech, 0xBA, u";"},
      {kUsEnglish, 0x87, u"F24"},       {kUsEnglish, 0x69, u"Keypad-9"},
  };
  for (const Case& c : cases) {
    std::u16string name;
    VirtualKey got = VirtualKeyName(c.vk, name, L(c.id));
    if (c.name == nullptr) {
      EXPECT_EQ(got, 0u) << Hex(c.id) << " " << Hex(c.vk);
    } else {
      EXPECT_EQ(got, c.vk) << Hex(c.id) << " " << Hex(c.vk);
      EXPECT_EQ(name, c.name) << Hex(c.id) << " " << Hex(c.vk);
    }
  }
}

// ---------------------------------------------------------------------------
// Key code names

std::array<std::u16string, 128> ExpectedEventNames(uint16_t languageId) {
  // Expected event-form names for codes 0x00-0x7F in one layout. The numbered lambda writes prefix
  // plus a counter starting at number, so 0x3A-0x45 become F1-F12, 0x59-0x61 Keypad-1 to Keypad-9
  // and 0x68-0x6F F13-F20; letters A-Z start at 0x04 and digits 1-9 at 0x1E.
  std::array<std::u16string, 128> out;
  auto numbered = [&](int first, int last, const std::string& prefix, int number) {
    for (int c = first; c <= last; ++c) {
      std::string n = prefix;
      n += std::to_string(number + c - first);
      out[c] = std::u16string(n.begin(), n.end());
    }
  };
  for (int c = 0x04; c <= 0x1D; ++c) out[c] = std::u16string(1, static_cast<char16_t>(u'A' + c - 0x04));
  for (int c = 0x1E; c <= 0x26; ++c) out[c] = std::u16string(1, static_cast<char16_t>(u'1' + c - 0x1E));
  numbered(0x3A, 0x45, "F", 1);
  numbered(0x59, 0x61, "Keypad-", 1);
  numbered(0x68, 0x6F, "F", 13);
  // Base rows first, then the language's rows, then the chosen names, so each later source wins.
  for (const CodeName& n : kExpectedBaseEventNamePairs) out[n.code] = n.name;
  for (const LayoutName& n : kExpectedEventNameRows) {
    if (n.languageId == languageId) out[n.code] = n.name;
  }
  for (const LayoutName& n : kChosenEventNames) {
    if (n.languageId == languageId) out[n.code] = n.name;
  }
  // Applied last, so in every layout with altGrLayout set code 0x76 is expected to read AltGr
  // whatever the tables give it; other layouts keep the table name, R-Alt in the examples.
  if (LayoutFromLanguageId(languageId).altGrLayout) out[0x76] = u"AltGr";
  return out;
}

// Codes 0x80-0xFF must be named like the code with bit 7 cleared, so 0x84 reads A, and 0xF6 reads
// AltGr wherever 0x76 does.
TEST_F(VocabularyTest, EventFormNamesMatchTheTablesInEveryLayoutWithBit7Ignored) {
  for (uint16_t id : kAllLanguages) {
    auto expected = ExpectedEventNames(id);
    for (int code = 0; code < 256; ++code) {
      std::u16string got = KeyCodeName(static_cast<uint8_t>(code), KeyNameForm::Event, L(id));
      EXPECT_EQ(got, expected[code & 0x7F]) << Hex(id) << " " << Hex(code) << " got " << Utf8(got);
    }
  }
}

// Spot checks; an empty string means the code has no event-form name, as for 0x00, 0x03, 0x66,
// 0x67, 0x78 and 0x7F in US English.
TEST_F(VocabularyTest, EventFormNameExamples) {
  struct Case {
    uint16_t id;
    uint8_t code;
    const char16_t* name;
  };
  const Case cases[] = {
      {kUsEnglish, 0x04, u"A"},          {kUsEnglish, 0x84, u"A"},
      {kGerman, 0x76, u"AltGr"},         {kGerman, 0xF6, u"AltGr"},
      {kDanish, 0x76, u"R-Alt"},         {kPolish, 0x76, u"AltGr"},
      {kPolish, 0x33, u";"},             {kUkEnglish, 0x76, u"AltGr"},
      {kUkEnglish, 0x31, u"#"},          {kUkEnglish, 0x32, u"#"},
      {kUkEnglish, 0x64, u"\\"},         {kUsEnglish, 0x31, u"\\"},
      {kUsEnglish, 0x64, u"<"},          {0x0C09, 0x31, u"\\"},
      {kBrazilian, 0x38, u";"},          {kPortuguese, 0x38, u"-"},
      {0x0C16, 0x38, u"-"},              {kBrazilian, 0x2D, u"-"},
      {kPortuguese, 0x2D, u"'"},         {kPortuguese, 0x2E, u"\u00AB"},
      {kFrench, 0x04, u"Q"},             {kFrench, 0x1E, u"&"},
      {kFrench, 0x27, u"à"},             {kFrench, 0x20, u"\""},
      {kFrench, 0x05, u"B"},             {kGerman, 0x1C, u"Z"},
      {kJapanese, 0x35, u"半角/全角"},   {kJapanese, 0x32, u"]"},
      {kJapanese, 0x2F, u"@"},           {kGreek, 0x14, u";"},
      {kGreek, 0x33, u"\u0384"},         {kCzech, 0x1F, u"ě"},
      {kRussian, 0x1C, u"н"},            {kRussian, 0x1D, u"я"},
      {kDutch, 0x76, u"R-Alt"},          {kDutch, 0x33, u";"},
      {kUsEnglish, 0x66, u""},           {kUsEnglish, 0x67, u""},
      {kUsEnglish, 0x00, u""},           {kUsEnglish, 0x03, u""},
      {kUsEnglish, 0x78, u""},           {kUsEnglish, 0x7F, u""},
      {kUsEnglish, 0x83, u""},           {kUsEnglish, 0x6F, u"F20"},
      {kUsEnglish, 0x62, u"Keypad-0"},   {kUsEnglish, 0x58, u"Enter"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeName(c.code, KeyNameForm::Event, L(c.id)), c.name) << Hex(c.id) << " " << Hex(c.code);
  }
}

// Raw form gives some codes a name of their own that depends on the layout, such as 0x88-0x8B and
// 0x90-0x91, empty in some layouts, while 0xE0-0xE7 carry the modifier names, so German 0xE6 reads
// R-Alt even though its event-form 0x76 reads AltGr.
TEST_F(VocabularyTest, RawFormNames) {
  struct Case {
    uint16_t id;
    uint8_t code;
    const char16_t* name;
  };
  const Case cases[] = {
      {kUsEnglish, 0x87, u"<"},         {kJapanese, 0x87, u"\uFFE5"},
      {kUsEnglish, 0x88, u""},          {kJapanese, 0x88, u"ローマ字"},
      {kUsEnglish, 0x89, u""},          {kJapanese, 0x89, u"\uFFE5"},
      {kUsEnglish, 0x8A, u""},          {kJapanese, 0x8A, u"変換"},
      {kUsEnglish, 0x8B, u"No Switch JP-IME"}, {kJapanese, 0x8B, u"无変換"},
      {kUsEnglish, 0x90, u""},          {kKorean, 0x90, u"한/영"},
      {kUsEnglish, 0x91, u""},          {kKorean, 0x91, u"한자"},
      {kJapanese, 0x90, u""},           {kKorean, 0x87, u"<"},
      {kUsEnglish, 0xE0, u"L-Control"}, {kUsEnglish, 0xE1, u"L-Shift"},
      {kUsEnglish, 0xE2, u"L-Alt"},     {kUsEnglish, 0xE3, u"L-Win"},
      {kUsEnglish, 0xE4, u"R-Control"}, {kUsEnglish, 0xE5, u"R-Shift"},
      {kUsEnglish, 0xE6, u"R-Alt"},     {kGerman, 0xE6, u"R-Alt"},
      {kUsEnglish, 0xE7, u"R-Win"},     {kUsEnglish, 0x00, u""},
      {kUsEnglish, 0x03, u""},          {kUsEnglish, 0x7F, u""},
      {kUsEnglish, 0x80, u""},          {kUsEnglish, 0x83, u""},
      {kUsEnglish, 0xFF, u""},          {kUsEnglish, 0x6F, u"F20"},
      {kUsEnglish, 0x04, u"A"},         {kFrench, 0x04, u"Q"},
      {kGerman, 0x76, u"AltGr"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeName(c.code, KeyNameForm::Raw, L(c.id)), c.name) << Hex(c.id) << " " << Hex(c.code);
  }

  // Every code without a name of its own takes the event-form name.
  const std::map<int, bool> ownName = {{0x87, true}, {0x88, true}, {0x89, true}, {0x8A, true},
                                       {0x8B, true}, {0x90, true}, {0x91, true}, {0xFF, true}};
  // Every other code from 0x04 to 0xDF must give the event-form name of the code with bit 7
  // cleared; codes with their own raw name are skipped, and so are 0x7F-0x83, of which the cases
  // above pin 0x7F, 0x80 and 0x83 to empty.
  for (uint16_t id : kAllLanguages) {
    for (int code = 0x04; code < 0xE0; ++code) {
      if (ownName.count(code) || (code >= 0x7F && code <= 0x83)) continue;
      EXPECT_EQ(KeyCodeName(static_cast<uint8_t>(code), KeyNameForm::Raw, L(id)),
                KeyCodeName(static_cast<uint8_t>(code & 0x7F), KeyNameForm::Event, L(id)))
          << Hex(id) << " " << Hex(code);
    }
  }
}

// ---------------------------------------------------------------------------
// Function, command and label tables

TEST_F(VocabularyTest, FunctionTableRowsAndRecords) {
  struct Case {
    int row;
    const char16_t* name;
    ButtonRecord record;
  };
  const Case cases[] = {
      {kFunctionMacro, u"MACRO KEY", {6, 0, 0, 0, 0}},
      {kFunctionClick, u"CLICK", {1, 1, 0, 0, 0}},
      {kFunctionOff, u"BUTTON OFF", {255, 0, 0, 0, 0}},
      {kFunctionRightButton, u"RIGHT BUTTON", {1, 2, 0, 0, 0}},
      {kFunctionDoubleClick, u"DOUBLE CLICK", {4, 1, 2, 6, 2}},
      {kFunctionBackward, u"BACKWARD", {1, 8, 0, 0, 0}},
      {kFunctionForward, u"FORWARD", {1, 16, 0, 0, 0}},
      {kFunctionScrollButton, u"SCROLL BUTTON", {1, 4, 0, 0, 0}},
      {kFunctionLevelUp, u"SENSITIVITY-UP", {9, 0, 0, 0, 0}},
      {kFunctionLevelDown, u"SENSITIVITY-DOWN", {10, 0, 0, 0, 0}},
      {kFunctionCtrl, u"CTRL", {2, 1, 0, 0, 0}},
      {kFunctionShift, u"SHIFT", {2, 2, 0, 0, 0}},
      {kFunctionAlt, u"ALT", {2, 4, 0, 0, 0}},
      {kFunctionLaunch, u"LAUNCH", {15, 0, 0, 0, 0}},
      {kFunctionTemporary, u"TEMPORARY", {16, 0, 0, 0, 0}},
      {kFunctionScrollUp, u"SCROLL UP", {0, 0, 0, 0, 0}},
      {kFunctionScrollDown, u"SCROLL DOWN", {0, 1, 0, 0, 0}},
      {kFunctionOnTheFly, u"ON THE FLY", {21, 0, 0, 0, 0}},
      {kFunctionLevelRotate, u"SENSITIVITY-ROTATE", {11, 0, 0, 0, 0}},
      {kFunctionVolumeUp, u"VOLUME UP", {3, 0xE9, 0, 0, 0}},
      {kFunctionVolumeDown, u"VOLUME DOWN", {3, 0xEA, 0, 0, 0}},
  };
  // The cases must cover every row of kFunctionTable, 21 of them, so a row added to the table
  // fails here until it gets a case.
  ASSERT_EQ(std::size(cases), kFunctionTable.size());
  for (const Case& c : cases) {
    EXPECT_EQ(kFunctionTable[c.row].name.View(), c.name) << c.row;
    EXPECT_EQ(FunctionRecord(c.row), c.record) << c.row;
  }
  // Rows outside the table give a zero record: -1 below it, and 21, one past the last row.
  EXPECT_EQ(FunctionRecord(-1), ButtonRecord{});
  EXPECT_EQ(FunctionRecord(21), ButtonRecord{});
}

TEST_F(VocabularyTest, CommandTableNamesAndLengths) {
  struct Case {
    const char16_t* name;
    uint32_t length;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {u"Page UP", 2, {0x4B, 0xCB}},
      {u"Page DN", 2, {0x4E, 0xCE}},
      {u"Copy", 4, {0x70, 0x06, 0x86, 0xF0}},
      {u"Paste", 4, {0x70, 0x19, 0x99, 0xF0}},
      {u"Close Window", 4, {0x72, 0x3D, 0xBD, 0xF2}},
      {u"Show Desktop", 4, {0x73, 0x07, 0x87, 0xF3}},
      {u"Undo", 4, {0x70, 0x1C, 0x9C, 0xF0}},
      {u"Open Windows Explorer", 6, {0x03, 0x23, 0x02, 0x03, 0x00, 0x00}},
      {u"Delete", 2, {0x4C, 0xCC}},
      {u"Cut", 4, {0x70, 0x1B, 0x9B, 0xF0}},
      {u"Print Screen", 2, {0x46, 0xC6}},
      {u"Lock PC", 4, {0x73, 0x0F, 0x8F, 0xF3}},
      {u"Zoom In", 3, {0x70, 0xFE, 0xF0}},
      {u"Zoom Out", 3, {0x70, 0x7E, 0xF0}},
      {u"All", 4, {0x70, 0x04, 0x84, 0xF0}},
      {u"Find", 4, {0x70, 0x09, 0x89, 0xF0}},
      {u"Print", 4, {0x70, 0x13, 0x93, 0xF0}},
      {u"Save", 4, {0x70, 0x16, 0x96, 0xF0}},
      {u"New", 4, {0x70, 0x11, 0x91, 0xF0}},
      {u"Maximize IE/Media Player", 6, {0x03, 0x83, 0x01, 0x03, 0x00, 0x00}},
      {u"Alt-Tab", 4, {0x72, 0x2B, 0xAB, 0xF2}},
      {u"Commands", 0, {}},
  };
  // One case per row in table order, because rows are compared by index.
  ASSERT_EQ(std::size(cases), kCommandTable.size());
  for (size_t i = 0; i < kCommandTable.size(); ++i) {
    const CommandRow& row = kCommandTable[i];
    EXPECT_EQ(row.name.View(), cases[i].name) << i;
    EXPECT_EQ(row.length, cases[i].length) << i;
    // Only the first length bytes form the command.
    EXPECT_EQ(std::vector<uint8_t>(row.bytes, row.bytes + row.length), cases[i].bytes) << i;
    // Every byte past length must be zero, so a stray byte after a shorter command is caught.
    for (size_t b = row.length; b < sizeof row.bytes; ++b) EXPECT_EQ(row.bytes[b], 0) << i;
  }
  // The heading row is the last, index 21, with length 0 and no bytes.
  EXPECT_EQ(kCommandTable[kCommandHeadingRow].name.View(), u"Commands");
}

TEST_F(VocabularyTest, LabelLists) {
  // Turns a list of DisplayName into plain strings so whole lists can be compared at once.
  auto views = [](const auto& list) {
    std::vector<std::u16string> out;
    for (const DisplayName& n : list) out.push_back(n.String());
    return out;
  };
  using V = std::vector<std::u16string>;
  EXPECT_EQ(views(kInsertPositionNames),
            (V{u"Key before this", u"Key after this", u"Delay time before this", u"Delay time after this"}));
  EXPECT_EQ(views(kSensitivityKindNames), (V{u"Temporary", u"Level up", u"Level down", u"On the fly", u"Rotate"}));
  EXPECT_EQ(views(kRunModeNames),
            (V{u"Once", u"Multiple Times", u"While held down", u"Until pressed again"}));
  EXPECT_EQ(views(kCategoryNames), (V{u"Default", u"Macro (T Key)", u"Single Key", u"Sensitivity",
                                      u"Launch Program", u"Disable"}));
  // Button naming uses this label for a type-2 record it cannot name more closely, so after a
  // language swap that fallback is translated too.
  EXPECT_EQ(kCategoryNames[kCategorySingleKey].View(), u"Single Key");
}

// ---------------------------------------------------------------------------
// Naming button records

// A device image of 0x4000 cells, the macro blocks and the launch names the
// main window would hand over.
class ButtonNameTest : public VocabularyTest {
 protected:
  // One int per cell, zero unless a test writes it; ints leave room for -1 and values above 0xFF,
  // which the tests use for unreadable and out-of-range cells.
  std::vector<int> cells = std::vector<int>(0x4000, 0);
  // Keyed as (button, profile), the same order as the callbacks' arguments.
  std::map<std::pair<int, int>, std::vector<uint8_t>> blocks;     // (button, profile)
  std::map<std::pair<int, int>, std::u16string> launchNames;      // (button, profile)
  // Every address passed to readCell, in order, so a test can see exactly which cells a naming
  // call touched.
  std::vector<uint16_t> reads;

  // Builds callbacks that capture this, so they must not outlive the fixture; tests may null one
  // of them to check the fallback name.
  ButtonNameSources Sources() {
    ButtonNameSources s;
    s.readCell = [this](uint16_t address) -> int {
      reads.push_back(address);
      // Addresses beyond the image read as -1, like an unreadable cell.
      return address < cells.size() ? cells[address] : -1;
    };
    s.macroBlock = [this](int button, int profile) -> std::span<const uint8_t> {
      auto it = blocks.find({button, profile});
      if (it == blocks.end()) return {};
      // The span points into the vector held by the map, so it stays valid only until that entry
      // is replaced or erased.
      return it->second;
    };
    s.launchName = [this](int button, int profile) -> std::u16string {
      auto it = launchNames.find({button, profile});
      // A missing link reads as an empty name, the same as a link whose name is empty.
      return it == launchNames.end() ? std::u16string() : it->second;
    };
    return s;
  }

  // Writes the five record bytes at the address ButtonRecordAddress gives, type first and b1 to b4
  // after it, the order in which naming reads them back.
  void Put(int button, int profile, ButtonRecord r) {
    const uint16_t a = static_cast<uint16_t>(ButtonRecordAddress(profile, button));
    cells[a] = r.type;
    cells[a + 1] = r.b1;
    cells[a + 2] = r.b2;
    cells[a + 3] = r.b3;
    cells[a + 4] = r.b4;
  }

  // Selects the layout globally before naming, because ButtonFunctionName takes no layout and
  // names single keys in the selected one; every record goes to button 3 of profile 1, so blocks
  // and launchNames need the key {3, 1} to be found.
  std::u16string Name(ButtonRecord r, uint16_t language = kUsEnglish) {
    SelectLayout(language);
    Put(3, 1, r);
    return ButtonFunctionName(3, 1, Sources());
  }

  // Builds a 256-byte macro block: three fixed header bytes, the name length in bytes at offset 5
  // and the name as little-endian UTF-16 from offset 6. nameLengthBytes lets the length byte
  // disagree with the text, e.g. Block(u"AB", 3) stores A and B but claims three bytes.
  static std::vector<uint8_t> Block(std::u16string_view name, int nameLengthBytes = -1) {
    std::vector<uint8_t> block(256, 0);
    block[0] = 5;
    block[1] = 255;
    block[2] = 1;
    // By default two bytes per unit, so "Reload" stores 12.
    block[5] = static_cast<uint8_t>(nameLengthBytes >= 0 ? nameLengthBytes : 2 * name.size());
    // Stops before offset 46, so at most 20 units, offsets 6 to 45, are written: unit 19 ends at
    // byte 45 and unit 20 would need byte 47.
    for (size_t i = 0; i < name.size() && 6 + 2 * i + 1 < 46; ++i) {
      block[6 + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
      block[6 + 2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
    }
    return block;
  }
};

// The four expected addresses all fit 0x113 + 0x80 × profile + 5 × button, e.g. profile 9, button
// 8 gives 0x113 + 0x480 + 0x28 = 0x5BB, so slots sit five cells apart.
TEST_F(ButtonNameTest, RecordsAreReadAtTheProfileBaseOffsetBySlot) {
  EXPECT_EQ(ButtonRecordAddress(0, 0), 0x113);
  EXPECT_EQ(ButtonRecordAddress(0, 3), 0x122);
  EXPECT_EQ(ButtonRecordAddress(4, 8), 0x33B);
  EXPECT_EQ(ButtonRecordAddress(9, 8), 0x5BB);

  Put(8, 9, {1, 2, 0, 0, 0});
  reads.clear();
  EXPECT_EQ(ButtonFunctionName(8, 9, Sources()), u"RIGHT BUTTON");
  // Naming reads exactly the five cells of the record, in order, and nothing else.
  EXPECT_EQ(reads, (std::vector<uint16_t>{0x5BB, 0x5BC, 0x5BD, 0x5BE, 0x5BF}));

  ButtonRecord r;
  // ReadButtonRecord returns 1 here, where all five cells hold bytes, and fills r in the same
  // order Put wrote them.
  ASSERT_EQ(ReadButtonRecord(8, 9, Sources().readCell, r), 1);
  EXPECT_EQ(r, (ButtonRecord{1, 2, 0, 0, 0}));
}

// Valid slots are buttons 0-8 and profiles 0-9; all are filled with CLICK, so only the range
// decides the name.
TEST_F(ButtonNameTest, OutOfRangeButtonsProfilesAndUnreadableCellsHaveNoName) {
  for (int p = 0; p <= 9; ++p) {
    for (int b = 0; b <= 8; ++b) Put(b, p, {1, 1, 0, 0, 0});
  }
  EXPECT_EQ(ButtonFunctionName(0, 0, Sources()), u"CLICK");
  EXPECT_EQ(ButtonFunctionName(8, 9, Sources()), u"CLICK");
  reads.clear();
  EXPECT_EQ(ButtonFunctionName(9, 0, Sources()), u"");
  EXPECT_EQ(ButtonFunctionName(0, 10, Sources()), u"");
  EXPECT_EQ(ButtonFunctionName(-1, 0, Sources()), u"");
  EXPECT_EQ(ButtonFunctionName(0, -1, Sources()), u"");
  EXPECT_TRUE(reads.empty()) << "nothing is read for an out-of-range button";

  ButtonNameSources noReader = Sources();
  noReader.readCell = nullptr;
  // Without a cell reader there is no record, so the name is empty rather than a default.
  EXPECT_EQ(ButtonFunctionName(0, 0, noReader), u"");

  cells[ButtonRecordAddress(0, 2) + 4] = -1;  // an unreadable cell
  // One bad cell among the five spoils the whole record.
  EXPECT_EQ(ButtonFunctionName(2, 0, Sources()), u"");
  cells[ButtonRecordAddress(0, 2) + 4] = 0x100;  // not a byte
  EXPECT_EQ(ButtonFunctionName(2, 0, Sources()), u"");
}

// Names come from the record type and its four arguments matched against the function table; in
// these cases a record matching no row names as an empty string, except that type 2 falls back to
// the Single Key label.
TEST_F(ButtonNameTest, EveryRecordTypeIsNamed) {
  struct Case {
    ButtonRecord record;
    const char16_t* name;
  };
  const Case cases[] = {
      // Wheel and mouse buttons: the first argument decides, the rest is ignored.
      {{0, 0, 0, 0, 0}, u"SCROLL UP"},
      {{0, 1, 0, 0, 0}, u"SCROLL DOWN"},
      {{0, 1, 7, 7, 7}, u"SCROLL DOWN"},
      {{0, 2, 0, 0, 0}, u""},
      {{1, 1, 0, 0, 0}, u"CLICK"},
      {{1, 2, 0, 0, 0}, u"RIGHT BUTTON"},
      {{1, 4, 0, 0, 0}, u"SCROLL BUTTON"},
      {{1, 8, 0, 0, 0}, u"BACKWARD"},
      {{1, 16, 0, 0, 0}, u"FORWARD"},
      {{1, 3, 0, 0, 0}, u""},
      // Keys: modifiers of either hand, other masks, single keys.
      {{2, 0x01, 0, 0, 0}, u"CTRL"},
      {{2, 0x10, 0, 0, 0}, u"CTRL"},
      {{2, 0x02, 0, 0, 0}, u"SHIFT"},
      {{2, 0x20, 0, 0, 0}, u"SHIFT"},
      {{2, 0x04, 0, 0, 0}, u"ALT"},
      {{2, 0x40, 0, 0, 0}, u"ALT"},
      {{2, 0x08, 0, 0, 0}, u"Single Key"},
      {{2, 0x80, 0, 0, 0}, u"Single Key"},
      {{2, 0x03, 0, 0, 0}, u"Single Key"},
      {{2, 0x01, 0x04, 0, 0}, u"CTRL"},
      {{2, 0, 0, 0, 0}, u"Single Key"},
      {{2, 0, 0x04, 0, 0}, u"A"},
      {{2, 0, 0x28, 0, 0}, u"Return"},
      {{2, 0, 0x3A, 0, 0}, u"F1"},
      {{2, 0, 0x73, 0, 0}, u"F24"},
      {{2, 0, 0xE0, 0, 0}, u"L-Control"},
      {{2, 0, 0xF2, 0, 0}, u"Wheel"},
      {{2, 0, 0xF4, 0, 0}, u"XButton2"},
      {{2, 0, 0x03, 0, 0}, u"Single Key"},  // below the key codes
      {{2, 0, 0xF5, 0, 0}, u"Single Key"},  // above the key codes
      {{2, 0, 0x88, 0, 0}, u"Single Key"},  // a key this layout lacks
      {{2, 0, 0x66, 0, 0}, u"Single Key"},  // a code without a virtual key
      // Consumer controls and double click: all four arguments must match.
      {{3, 0xE9, 0, 0, 0}, u"VOLUME UP"},
      {{3, 0xEA, 0, 0, 0}, u"VOLUME DOWN"},
      {{3, 0xE2, 0, 0, 0}, u""},
      {{3, 0xE9, 1, 0, 0}, u""},
      {{4, 1, 2, 6, 2}, u"DOUBLE CLICK"},
      {{4, 1, 2, 6, 3}, u""},
      // Functions named by type alone.
      {{6, 0, 0, 0, 0}, u"MACRO KEY"},
      {{9, 0, 0, 0, 0}, u"SENSITIVITY-UP"},
      {{10, 0, 0, 0, 0}, u"SENSITIVITY-DOWN"},
      {{11, 0, 0, 0, 0}, u"SENSITIVITY-ROTATE"},
      {{15, 0, 0, 0, 0}, u"LAUNCH"},
      {{16, 4, 4, 0, 0}, u"TEMPORARY"},
      {{21, 0, 0, 0, 0}, u"ON THE FLY"},
      {{255, 0, 0, 0, 0}, u"BUTTON OFF"},
      {{255, 9, 9, 9, 9}, u"BUTTON OFF"},
      // Types without a named function.
      {{5, 0, 0, 0, 0}, u""},
      {{12, 0, 0, 0, 0}, u""},
      {{254, 0, 0, 0, 0}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.record), c.name) << int(c.record.type) << " " << Hex(c.record.b1) << " " << Hex(c.record.b2);
  }
}

// The same record bytes name differently by layout because Name selects the layout first; a code
// the layout has no key for falls back to Single Key.
TEST_F(ButtonNameTest, SingleKeysAreNamedInTheCurrentLayout) {
  EXPECT_EQ(Name({2, 0, 0x04, 0, 0}, kFrench), u"Q");
  EXPECT_EQ(Name({2, 0, 0x1C, 0, 0}, kGerman), u"Z");
  EXPECT_EQ(Name({2, 0, 0x33, 0, 0}, kGerman), u"ö");
  EXPECT_EQ(Name({2, 0, 0x88, 0, 0}, kJapanese), u"ローマ字");
  EXPECT_EQ(Name({2, 0, 0x64, 0, 0}, kJapanese), u"Single Key");  // no < key in Japanese
  EXPECT_EQ(Name({2, 0, 0x90, 0, 0}, kKorean), u"한/영");
  EXPECT_EQ(Name({2, 0, 0x90, 0, 0}, kDutch), u"Single Key");
  EXPECT_EQ(Name({2, 0, 0x05, 0, 0}, kRussian), u"и");
}

// A macro record is named by the text in its own block when the length byte describes whole UTF-16
// units that fit the 40-byte field; otherwise it keeps the function name MACRO KEY.
TEST_F(ButtonNameTest, MacroButtonsShowTheNameInTheirMacroBlock) {
  const ButtonRecord macro{6, 0, 0, 0, 0};
  blocks[{3, 1}] = Block(u"Reload");
  EXPECT_EQ(Name(macro), u"Reload");

  blocks[{3, 1}] = Block(u"ABCDEFGHIJKLMNOPQRST");  // 20 characters, 40 bytes
  EXPECT_EQ(Name(macro), u"ABCDEFGHIJKLMNOPQRST");

  blocks[{3, 1}] = Block(u"Grüße ✓");
  EXPECT_EQ(Name(macro), u"Grüße ✓");

  blocks[{3, 1}] = Block(u"", 0);  // no name
  EXPECT_EQ(Name(macro), u"MACRO KEY");

  blocks[{3, 1}] = Block(u"ABCDEFGHIJKLMNOPQRST", 41);  // longer than the field
  EXPECT_EQ(Name(macro), u"MACRO KEY");

  blocks[{3, 1}] = Block(u"AB", 1);  // half a character
  EXPECT_EQ(Name(macro), u"MACRO KEY");

  // Three bytes hold one whole unit and half of another; the half is dropped, leaving A.
  blocks[{3, 1}] = Block(u"AB", 3);  // one whole character and a stray byte
  EXPECT_EQ(Name(macro), u"A");

  // Twenty bytes of value 4 match neither Block's header bytes nor its size, ending well before
  // offset 46 where the name field ends.
  blocks[{3, 1}] = std::vector<uint8_t>(20, 4);  // a short buffer is never read past
  EXPECT_EQ(Name(macro), u"MACRO KEY");

  blocks.clear();  // the main window has no block
  EXPECT_EQ(Name(macro), u"MACRO KEY");

  // Lookups use the button and profile of the record being named, (3, 1) here.
  blocks[{2, 1}] = Block(u"Other button");  // another button's block does not count
  EXPECT_EQ(Name(macro), u"MACRO KEY");

  // A null macroBlock callback is allowed and gives the function name; Put is needed because the
  // Name helper is bypassed.
  ButtonNameSources noBlocks = Sources();
  noBlocks.macroBlock = nullptr;
  Put(3, 1, macro);
  EXPECT_EQ(ButtonFunctionName(3, 1, noBlocks), u"MACRO KEY");
}

// A launch record shows the linked name when it is non-empty and belongs to the same button and
// profile; an empty name, another profile's link or a null callback all give LAUNCH.
TEST_F(ButtonNameTest, LaunchButtonsShowTheLinkedProgramName) {
  const ButtonRecord launch{15, 0, 0, 0, 0};
  launchNames[{3, 1}] = u"notepad";
  EXPECT_EQ(Name(launch), u"notepad");
  launchNames[{3, 1}] = u"";
  EXPECT_EQ(Name(launch), u"LAUNCH");
  launchNames.clear();
  launchNames[{3, 0}] = u"calc";  // another profile's link
  EXPECT_EQ(Name(launch), u"LAUNCH");

  ButtonNameSources noNames = Sources();
  noNames.launchName = nullptr;
  Put(3, 1, launch);
  EXPECT_EQ(ButtonFunctionName(3, 1, noNames), u"LAUNCH");
}

// ---------------------------------------------------------------------------
// Display names from the language file

struct GermanNames {
  // One entry per row of kFunctionTable in row order, 21 names; each list here must match its
  // table's row count or ReplaceDisplayNames refuses the whole set.
  std::vector<std::u16string_view> functions{
      u"MAKRO-TASTE", u"KLICK", u"TASTE AUS", u"RECHTE TASTE", u"DOPPELKLICK", u"ZURÜCK",
      u"VORWÄRTS", u"RADTASTE", u"EMPFINDLICHKEIT+", u"EMPFINDLICHKEIT-", u"STRG", u"UMSCHALT",
      u"ALT", u"STARTEN", u"VORÜBERGEHEND", u"NACH OBEN ROLLEN", u"NACH UNTEN ROLLEN",
      u"IM FLUG", u"EMPFINDLICHKEIT WECHSELN", u"LAUTER", u"LEISER"};
  // 22 entries; the last replaces the Commands heading row.
  std::vector<std::u16string_view> commands{
      u"Bild auf", u"Bild ab", u"Kopieren", u"Einfügen", u"Fenster schließen", u"Desktop anzeigen",
      u"Rückgängig", u"Explorer öffnen", u"Entfernen", u"Ausschneiden", u"Druck", u"PC sperren",
      u"Vergrößern", u"Verkleinern", u"Alles", u"Suchen", u"Drucken", u"Speichern", u"Neu",
      u"Media Player maximieren", u"Alt-Tab", u"Befehle"};
  // Six entries, one per category; index 2 becomes the Single Key fallback label.
  std::vector<std::u16string_view> categories{u"Standard", u"Makro (T-Taste)", u"Einzeltaste",
                                              u"Empfindlichkeit", u"Programm starten", u"Aus"};
  // Four run modes, matching kRunModeNames.
  std::vector<std::u16string_view> runModes{u"Einmal", u"Mehrmals", u"Solange gedrückt",
                                            u"Bis zum nächsten Druck"};
  // Five kinds, matching kSensitivityKindNames.
  std::vector<std::u16string_view> kinds{u"Vorübergehend", u"Stufe hoch", u"Stufe runter",
                                         u"Im Flug", u"Wechseln"};
  // Four insert positions, matching kInsertPositionNames.
  std::vector<std::u16string_view> positions{u"Taste davor", u"Taste danach", u"Pause davor",
                                             u"Pause danach"};

  // Holds views into these lists, so the GermanNames object must outlive any call that uses the
  // rows.
  VocabularyNameRows Rows() const {
    return {functions, commands, categories, runModes, kinds, positions};
  }
};

TEST_F(ButtonNameTest, LanguageNamesReplaceEveryNameAndKeepTheNumbers) {
  GermanNames german;
  // Copies taken before the swap, so the checks below can show names change while types,
  // arguments, lengths and command bytes stay as they were.
  const auto functionsBefore = kFunctionTable;
  const auto commandsBefore = kCommandTable;
  // 1 means every list had the right length and the names were taken.
  ASSERT_EQ(ReplaceDisplayNames(german.Rows()), 1);

  for (size_t i = 0; i < kFunctionTable.size(); ++i) {
    EXPECT_EQ(kFunctionTable[i].name.View(), german.functions[i]) << i;
    EXPECT_EQ(kFunctionTable[i].type, functionsBefore[i].type) << i;
    EXPECT_EQ(std::vector<uint32_t>(kFunctionTable[i].args, kFunctionTable[i].args + 4),
              std::vector<uint32_t>(functionsBefore[i].args, functionsBefore[i].args + 4));
  }
  for (size_t i = 0; i < kCommandTable.size(); ++i) {
    EXPECT_EQ(kCommandTable[i].name.View(), german.commands[i]) << i;
    EXPECT_EQ(kCommandTable[i].length, commandsBefore[i].length) << i;
    EXPECT_EQ(0, memcmp(kCommandTable[i].bytes, commandsBefore[i].bytes, sizeof kCommandTable[i].bytes));
  }
  for (size_t i = 0; i < kCategoryNames.size(); ++i) EXPECT_EQ(kCategoryNames[i].View(), german.categories[i]);
  for (size_t i = 0; i < kRunModeNames.size(); ++i) EXPECT_EQ(kRunModeNames[i].View(), german.runModes[i]);
  for (size_t i = 0; i < kSensitivityKindNames.size(); ++i) EXPECT_EQ(kSensitivityKindNames[i].View(), german.kinds[i]);
  for (size_t i = 0; i < kInsertPositionNames.size(); ++i) EXPECT_EQ(kInsertPositionNames[i].View(), german.positions[i]);

  // Buttons are named with the new names, the "Single Key" label included.
  EXPECT_EQ(Name({1, 8, 0, 0, 0}), u"ZURÜCK");
  // A right-hand Control mask, 0x10, still names through the CTRL row, now in German.
  EXPECT_EQ(Name({2, 0x10, 0, 0, 0}), u"STRG");
  // The fallback label is read from the category list, so it is translated as well.
  EXPECT_EQ(Name({2, 0x08, 0, 0, 0}), u"Einzeltaste");
  EXPECT_EQ(Name({3, 0xEA, 0, 0, 0}), u"LEISER");
  EXPECT_EQ(Name({6, 0, 0, 0, 0}), u"MAKRO-TASTE");

  // Restoring brings back every default, down to the last command row and the last insert
  // position.
  RestoreDefaultDisplayNames();
  EXPECT_EQ(Name({1, 8, 0, 0, 0}), u"BACKWARD");
  EXPECT_EQ(Name({2, 0x08, 0, 0, 0}), u"Single Key");
  EXPECT_EQ(kCommandTable[21].name.View(), u"Commands");
  EXPECT_EQ(kInsertPositionNames[3].View(), u"Delay time after this");
}

// A set is taken whole or not at all: one list too short or too long rejects it, and no list is
// written, not even those before the bad one.
TEST_F(ButtonNameTest, AListWithTheWrongNumberOfRowsChangesNothing) {
  GermanNames german;
  // Member pointers let one loop damage each list in turn while the other five stay correct.
  auto shortLists = {&GermanNames::functions, &GermanNames::commands, &GermanNames::categories,
                     &GermanNames::runModes,  &GermanNames::kinds,    &GermanNames::positions};
  for (auto member : shortLists) {
    GermanNames broken = german;
    (broken.*member).pop_back();
    // A rejected set returns 0.
    EXPECT_EQ(ReplaceDisplayNames(broken.Rows()), 0);
    GermanNames longer = german;
    (longer.*member).push_back(u"extra");
    EXPECT_EQ(ReplaceDisplayNames(longer.Rows()), 0);
  }
  // An empty set has lists of length zero, which match no table.
  EXPECT_EQ(ReplaceDisplayNames(VocabularyNameRows{}), 0);
  // Reset left the defaults; seeing them after thirteen rejected calls, many with a full function
  // list, shows that a rejected set writes nothing.
  EXPECT_EQ(kFunctionTable[0].name.View(), u"MACRO KEY");
  EXPECT_EQ(kCommandTable[0].name.View(), u"Page UP");
  EXPECT_EQ(kCategoryNames[0].View(), u"Default");
  EXPECT_EQ(kRunModeNames[0].View(), u"Once");
  EXPECT_EQ(kSensitivityKindNames[0].View(), u"Temporary");
  EXPECT_EQ(kInsertPositionNames[0].View(), u"Key before this");
}

// A name field holds 40 UTF-16 units followed by a zero; longer names are cut, a name stops at its
// first zero, and a cut never splits a surrogate pair.
TEST_F(ButtonNameTest, NamesAreCutToTheFieldWidthAndAtAZero) {
  GermanNames german;
  // A 50-unit row of the language table, longer than a name field.
  const std::u16string longName(50, u'x');
  // 50 units, ten more than the field holds.
  german.functions[0] = longName;
  // A fixed-width row passed whole: the name ends at its first zero.
  const std::u16string fixedRow = std::u16string(u"KLICK") + std::u16string(45, u'\0');
  german.functions[1] = fixedRow;
  // A surrogate pair straddling unit 40 is dropped whole.
  const std::u16string straddling = std::u16string(39, u'y') + u"\U0001F5B1" + u"z";
  german.commands[0] = straddling;
  // Exactly 40 units, ending in a pair, is kept whole.
  const std::u16string fits = std::u16string(38, u'w') + u"\U0001F5B1";
  german.commands[1] = fits;
  // An empty name is accepted and stored as empty.
  german.categories[0] = u"";
  ASSERT_EQ(ReplaceDisplayNames(german.Rows()), 1);

  EXPECT_EQ(kFunctionTable[0].name.View(), std::u16string(40, u'x'));
  // The unit after the 40 kept ones is the terminator.
  EXPECT_EQ(kFunctionTable[0].name.text[40], u'\0');
  EXPECT_EQ(kFunctionTable[1].name.View(), u"KLICK");
  // Only the 39 units before the pair survive; keeping its first half would leave a lone surrogate
  // in the 40th unit.
  EXPECT_EQ(kCommandTable[0].name.View(), std::u16string(39, u'y'));
  // 38 units plus a two-unit pair is exactly 40, so nothing is cut.
  EXPECT_EQ(kCommandTable[1].name.View(), fits);
  EXPECT_EQ(kCategoryNames[0].View(), u"");

  // A shorter name leaves nothing of the longer one behind.
  german.functions[0] = u"ab";
  // Replacing again over the 40-unit name left by the previous call.
  ASSERT_EQ(ReplaceDisplayNames(german.Rows()), 1);
  EXPECT_EQ(kFunctionTable[0].name.View(), u"ab");
  // Every unit after the new name is cleared, not only the first, so text[39], the last unit of
  // the old name, is zero too.
  EXPECT_EQ(kFunctionTable[0].name.text[2], u'\0');
  EXPECT_EQ(kFunctionTable[0].name.text[39], u'\0');
}

}  // namespace
}  // namespace pelmo
