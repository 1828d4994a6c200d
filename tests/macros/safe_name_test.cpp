/*
 * Checks that IsSafeFileName accepts ordinary names, including ones that only resemble device
 * names (COM0, COM10, nul1) and ones with dots, symbols or characters beyond the basic plane. It
 * refuses names that are empty, leave the folder, carry a drive or separator, end in a dot or
 * space, name a device with or without an extension, contain reserved or control characters,
 * exceed 200 code units, or hold an unpaired surrogate. PathInFolder applies the same check and
 * also refuses an empty folder.
 */
#include "macros/safe_name.h"

#include <gtest/gtest.h>

namespace pelmo {
namespace {

TEST(SafeName, AcceptsOrdinaryNames) {
  const char16_t* names[] = {
      u"Fire", u"NewMacro_12", u"a.b", u"..a", u" lead", u"Combo (2)", u"CONSOLE", u"COM0",
      u"COM10", u"LPT", u"nul1", u"ÄÖÜ €", u"\U0001F600", u"a..b", u"x$y", u"#1!",
  };
  for (const char16_t* n : names) EXPECT_TRUE(IsSafeFileName(n)) << std::u16string(n).size();
}

TEST(SafeName, RefusesNamesThatLeaveTheFolderOrAreNoFile) {
  const std::u16string names[] = {
      u"", u".", u"..", u"..\\evil", u"../evil", u"a/b", u"a\\b", u"C:x", u"C:", u"\\\\server",
      u"a.", u"a ", u"a. ", u"CON", u"con", u"Con.txt", u"CON .x", u"PRN", u"AUX", u"NUL",
      u"nul.Mac", u"COM1", u"com9", u"LPT1", u"lpt5.a", u"COM\u00B9", u"LPT\u00B3", u"CONIN$",
      u"conout$", u"a<b", u"a>b", u"a\"b", u"a|b", u"a?b", u"a*b", u"a\tb", std::u16string(1, u'\0'),
      u"x\u001F", std::u16string(201, u'x'), std::u16string(1, char16_t(0xD800)),
      std::u16string(1, char16_t(0xDC00)) + u"a",
  };
  for (const std::u16string& n : names) {
    EXPECT_FALSE(IsSafeFileName(n)) << "index " << (&n - names);
  }
  // 200 code units is the longest name accepted.
  EXPECT_TRUE(IsSafeFileName(std::u16string(200, u'x')));
}

TEST(SafeName, PathInFolderJoinsOnlySafeNames) {
  const std::filesystem::path folder = std::filesystem::path("data");
  const auto path = PathInFolder(folder, u"Fire", u".Mac");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->parent_path(), folder);
  EXPECT_EQ(path->filename().u16string(), u"Fire.Mac");
  EXPECT_FALSE(PathInFolder(folder, u"..", u".Mac").has_value());
  EXPECT_FALSE(PathInFolder(std::filesystem::path(), u"Fire", u".Mac").has_value());
}

}  // namespace
}  // namespace pelmo
