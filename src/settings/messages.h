#pragma once
// The numbered messages of the application and the composition of a message
// box: row n of the message table followed directly by an extra text (a file
// name, an address), under the caption of the caption table.

#include <optional>
#include <string>
#include <string_view>

#include "settings/ui_texts.h"

namespace pelmo {

enum MessageNumber : int {
  kMsgNoDevice = 0,
  kMsgBattleMode = 1,
  kMsgResetProfile = 2,
  kMsgSaveEachProfile = 3,
  kMsgNeedLeftButton = 4,
  kMsgFilePathNotFound = 5,  // followed by the name
  kMsgBadFileFormat = 6,
  kMsgLoadFailed = 7,
  kMsgSaveFailed = 8,
  kMsgMacroSaveFailed = 9,
  kMsgWriteFailed = 10,
  kMsgBadSelectedMacro = 11,
  kMsgBufferFull = 12,
  kMsgCannotConnect = 13,    // followed by the address
  kMsgNoSelectedItem = 14,
  kMsgDocumentNotFound = 15,  // followed by the document's name
  kMsgRecordFailed = 16,
  kMsgClearMacro = 17,
  kMsgOverwrite = 18,
  kMsgMacroExists = 19,
  kMsgTooManyInstances = 20,
  kMsgPleaseWait = 21,
};
constexpr int kMessageCount = 22;

struct MessageBoxText {
  std::u16string caption;
  std::u16string text;
};

// The caption and text of message number, or nothing for a number outside
// 0..21 (such numbers show nothing).
std::optional<MessageBoxText> ComposeMessage(const CUiTexts& texts, int number,
                                             std::u16string_view extra = {});

// The size in tenths of a point of the extra font, by the height h of the
// system's icon-title font.
int PointSizeForIconTitleHeight(int32_t height);

}  // namespace pelmo
