#include "platform/file_filter.h"

#include <gtest/gtest.h>

namespace pelmo {
namespace {

using namespace std::string_literals;

TEST(SystemFileFilter, TurnsBarsIntoNulsWithDoubleNulEnd) {
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  const Case cases[] = {
      {kProfileFileFilter, u"Mouse Profile Files (*.pf)\0*.pf\0All Files (*.*)\0*.*\0\0"s},
      {kMacroFileFilter, u"Mouse Macro Files (*.mac)\0*.mac\0All Files (*.*)\0*.*\0\0"s},
      {kProgramFileFilter,
       u"Application Files (*.exe)\0*.exe\0Application Files (*.com)\0*.com\0"
       u"Application Files (*.bat)\0*.bat\0All Files (*.*)\0*.*\0\0"s},
      // No closing bars: the same result.
      {u"A|*.a", u"A\0*.a\0\0"s},
      // An unpaired name would be read as a pattern-less entry: dropped.
      {u"A|*.a|B||", u"A\0*.a\0\0"s},
      {u"", u"\0\0"s},
      {u"||", u"\0\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemFileFilter(c.in), c.out);
}

}  // namespace
}  // namespace pelmo
