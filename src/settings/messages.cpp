#include "settings/messages.h"

#include <climits>

namespace pelmo {

std::optional<MessageBoxText> ComposeMessage(const CUiTexts& texts, int number,
                                             std::u16string_view extra) {
  if (number < 0 || number >= kMessageCount) return std::nullopt;
  MessageBoxText box;
  box.caption = std::u16string(texts.MessageCaption());
  box.text = std::u16string(texts.Message(number));
  box.text += extra;
  return box;
}

namespace {
struct PointSizeRow {
  int32_t lowest;   // icon-title heights from here...
  int32_t highest;  // ...to here
  int tenths;
};
// Heights are negative (character heights); the smaller the number, the
// larger the system's font.
constexpr PointSizeRow kPointSizes[] = {
    {-9, INT32_MAX, 150},
    {-12, -10, 109},
    {-15, -13, 90},
    {-18, -16, 75},
    {-24, -19, 55},
    {INT32_MIN, -25, 100},
};
}  // namespace

int PointSizeForIconTitleHeight(int32_t height) {
  for (const PointSizeRow& row : kPointSizes) {
    if (height >= row.lowest && height <= row.highest) return row.tenths;
  }
  return 100;
}

}  // namespace pelmo
