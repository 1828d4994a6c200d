// The recorder's key table for every layout, against rows transcribed as
// text from the design's tables (not from recorder_keys.cpp), so a slip in
// either shows up.
#include "macros/recorder_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace pelmo {
namespace {

using key_flags::Make;

// Base layout, virtual key ranges -> codes, as the table lists them.
constexpr const char* kBaseRows[] = {
    "08 09 0D 13 14 1B 20 = 2A 2B 28 48 39 29 2C",
    "21 22 23 24 25 26 27 28 = 4B 4E 4D 4A 50 52 4F 51",
    "2C 2D 2E = 46 49 4C",
    "30 31 32 33 34 35 36 37 38 39 = 27 1E 1F 20 21 22 23 24 25 26",
    "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A = "
    "04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D",
    "5B 5C 5D = 73 77 65",
    "60 61 62 63 64 65 66 67 68 69 = 62 59 5A 5B 5C 5D 5E 5F 60 61",
    "6A 6B 6D 6E 6F = 55 57 56 63 54",
    "70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F 80 81 82 83 = "
    "3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 68 69 6A 6B 6C 6D 6E 6F",
    "90 91 = 53 47",
    "A0 A1 A2 A3 A4 A5 = 71 75 70 74 72 76",
    "E2 = 64",
};

// Punctuation virtual keys, paired by position with each layout's punctuation column: the first
// code goes to 0xBA and the twelfth to 0xDF.
constexpr const char* kPunctuationKeys = "BA BB BC BD BE BF C0 DB DC DD DE DF";

// code and sub select the layout as KeyLayout takes them. punctuation holds twelve codes, and
// extra holds pairs whose key is exactly two hex digits before the '='.
struct LayoutRow {
  const char* name;
  uint16_t code;
  uint16_t sub;
  const char* punctuation;  // "-" = ignored
  const char* extra;        // further "vk=code" pairs
};

// Layouts sharing the English US punctuation differ only in code and sub. Korean and Japanese add
// extra keys, and Japanese maps both 0xF3 and 0xF4 to 0x35.
constexpr LayoutRow kLayouts[] = {
    {"English US", 9, 1, "33 2E 36 2D 37 38 35 2F 31 30 34 -", ""},
    {"Greek", 8, 1, "33 2E 36 2D 37 38 35 2F 31 30 34 -", ""},
    {"Korean", 18, 1, "33 2E 36 2D 37 38 35 2F 31 30 34 -", "15=90 19=91"},
    {"Russian", 25, 1, "33 2E 36 2D 37 38 35 2F 31 30 34 -", ""},
    {"Polish", 21, 1, "33 2E 36 2D 37 38 35 2F 31 30 34 -", ""},
    {"Portuguese (Brazil)", 22, 1, "33 2E 36 2D 37 38 35 2F 31 30 34 -", ""},
    {"English UK", 9, 2, "33 2E 36 2D 37 38 34 2F 64 30 32 35", ""},
    {"Czech", 5, 1, "33 2D 36 38 37 2E 35 2F 31 30 34 -", "59=1D 5A=1C"},
    {"Danish", 6, 1, "30 2D 36 38 37 31 33 2E 35 2F 34 -", ""},
    {"Finnish", 11, 1, "30 2D 36 38 37 31 33 2E 35 2F 34 -", ""},
    {"Swedish", 29, 1, "30 2D 36 38 37 31 33 2E 35 2F 34 -", ""},
    {"German", 7, 1, "2F 30 36 38 37 31 33 2D 35 2E 34 -", "59=1D 5A=1C"},
    {"Spanish", 10, 3, "2F 30 36 38 37 31 33 2D 35 2E 34 -", ""},
    {"Italian", 16, 1, "2F 30 36 38 37 31 33 2D 35 2E 34 -", ""},
    {"French", 12, 1, "30 2E 10 2D 36 37 34 2D 31 2F 35 38", "41=14 4D=33 51=04 57=1D 5A=1A"},
    {"Japanese", 17, 1, "34 33 36 2D 37 38 2F 30 89 32 2E -",
     "1C=8A 1D=8B E2=87 F0=88 F3=35 F4=35"},
    {"Portuguese (Portugal)", 22, 2, "30 2F 36 38 37 31 33 2D 35 2E 34 -", ""},
    {"Turkish", 31, 1, "33 2E 31 2E 38 36 35 2F 37 30 34 2D", ""},
};

// Builds the expected map in three passes, each overwriting the last: base rows, then punctuation
// ("-" sets kRecorderIgnored), then extras. French's 41=14 thus overrides the base mapping of 0x41
// to 0x04, and keys named nowhere stay kRecorderIgnored.
std::array<int, 256> Expected(const LayoutRow& row) {
  std::array<int, 256> map;
  map.fill(kRecorderIgnored);
  for (const char* text : kBaseRows) {
    const std::string s(text);
    const size_t eq = s.find('=');
    // Splits a row at '=' into a key list and a code list, paired by position; the pairing ends
    // with the shorter list.
    std::istringstream keys(s.substr(0, eq)), codes(s.substr(eq + 1));
    std::string k, c;
    while (keys >> k && codes >> c) map[std::stoi(k, nullptr, 16)] = std::stoi(c, nullptr, 16);
  }
  std::istringstream keys(kPunctuationKeys), codes(row.punctuation);
  std::string k, c;
  while (keys >> k && codes >> c) {
    map[std::stoi(k, nullptr, 16)] = c == "-" ? kRecorderIgnored : std::stoi(c, nullptr, 16);
  }
  std::istringstream extra(row.extra);
  while (extra >> k) {
    // Takes the two hex digits before '=' as the key and everything after it as the code.
    map[std::stoi(k.substr(0, 2), nullptr, 16)] = std::stoi(k.substr(3), nullptr, 16);
  }
  return map;
}

TEST(RecorderKeys, EveryLayoutMapsEveryVirtualKeyAsTheTablesSay) {
  for (const LayoutRow& row : kLayouts) {
    SCOPED_TRACE(row.name);
    const KeyLayout layout{row.code, row.sub, false};
    const std::array<int, 256> expected = Expected(row);
    for (uint32_t vk = 0; vk < 256; ++vk) {
      // The generic Shift, Control and Menu keys depend on the scan code and flag bits, so they
      // are checked separately below.
      if (vk == kVkShift || vk == kVkControl || vk == kVkMenu) continue;
      // A plain press with scan code 0x1E is passed as the flags for every key.
      EXPECT_EQ(RecorderKeyCode(vk, Make(0x1E), layout), expected[vk]) << std::hex << "vk 0x" << vk;
    }
  }
}

TEST(RecorderKeys, GenericModifiersNeedTheExactPattern) {
  const KeyLayout us;
  struct Case {
    uint32_t vk;
    uint32_t flags;
    int code;
  };
  // The scan code picks the side for Shift: 0x2A is left (0x71) and 0x36 is right (0x75). For
  // Control and Menu, the extended bit picks the right key. Any stray set bit, a repeat count
  // other than 1, a missing scan code or a virtual key above 0xFF gives kRecorderIgnored, while
  // the release bit is not checked.
  const Case cases[] = {
      {kVkShift, Make(0x2A), 0x71},
      {kVkShift, Make(0x36), 0x75},
      {kVkShift, Make(0x36, true), kRecorderIgnored},   // extended bit where none belongs
      {kVkShift, Make(0x2A, false, false, 2), kRecorderIgnored},  // repeat count 2
      {kVkControl, Make(0x1D), 0x70},
      {kVkControl, Make(0x1D, true), 0x74},
      {kVkControl, Make(0x1D) | (1u << 25), kRecorderIgnored},  // a reserved bit
      {kVkMenu, Make(0x38), 0x72},
      {kVkMenu, Make(0x38, true), 0x76},
      {kVkMenu, Make(0x38, false, true), 0x72},  // the release bit is not a pattern bit
      {kVkMenu, key_flags::kRelease, kRecorderIgnored},  // forwarded: no scan code
      {0x100, Make(0x1E), kRecorderIgnored},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecorderKeyCode(c.vk, c.flags, us), c.code) << std::hex << c.vk << " " << c.flags;
  }
}

TEST(RecorderKeys, JapaneseInputMethodKeysComeFromTheScanCode) {
  // The key comes from the scan code alone, so 0x79 gives 0x1C, and a scan code with no mapping,
  // such as 0x1E, gives 0.
  EXPECT_EQ(JapaneseProcessKey(Make(0x70)), 0xF0u);
  EXPECT_EQ(JapaneseProcessKey(Make(0x79)), 0x1Cu);
  EXPECT_EQ(JapaneseProcessKey(Make(0x7B)), 0x1Du);
  EXPECT_EQ(JapaneseProcessKey(Make(0x7B, true)), 0u);  // bits 16..27 as a whole
  EXPECT_EQ(JapaneseProcessKey(Make(0x1E)), 0u);
}

}  // namespace
}  // namespace pelmo
