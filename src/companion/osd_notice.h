#pragma once
// The notices of the companion program: what a WM_OSD_NOTIFY code and its
// lParam say on screen, and the companion's own few texts (notices, the menu
// of its notification-area icon).
//
// The companion speaks the language the application shows: it loads the
// language file the application chose by the system language, and its texts
// are named labels of that file. A file without them, or one that does not
// load, gives their English.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/ui_texts.h"

namespace pelmo {

enum class TrayText {
  kProfile,          // "Profile" before a number
  kLevel,            // "Level" before a number
  kExtraButton,      // "Extra button" before a number
  kMouseConnected,
  kLightingNormal,
  kLightingBattle,
  kRunning,          // the notice of a start by hand
  kRunningDetail,
  kSwitchingOff,     // notice when per-game switching is turned off
  kSwitchingOn,
  kMenuOpen,         // "Open Pelmo"
  kMenuSwitching,    // "Switch profiles by game" (checked while on)
  kMenuQuit,
  kIconTip,
  kMenuExitPelmo,    // ends the running Pelmo (its own icon stands aside for ours)
  kCannotStart,      // notice: Pelmo.exe could not be started; the detail names the file
  kCount
};

// The label a text is in the language file.
UiLabel TrayLabel(TrayText text);
// The text in the language of texts; empty for kCount.
std::u16string_view TrayString(const CUiTexts& texts, TrayText text);

// The product name shown under a mouse-recognised notice.
inline constexpr std::u16string_view kMouseProductName = u"Wireless Korvo Gaming Mouse";

struct Notice {
  std::u16string title;
  std::u16string detail;  // may be empty
  bool operator==(const Notice&) const = default;
};

// The notice for WM_OSD_NOTIFY (code, lParam); nothing for a code the
// companion does not show or an argument outside what the senders post.
// profileName: the name of the profile of a code-6 notice, empty when not
// known. verticalFirst: the mouse keeps the vertical value first in each
// sensitivity pair (the application publishes it), so the first value of a
// code-1 notice is Y.
//   1  sensitivity: second << 16 | first << 8 | profile << 4 | level, values
//      in units of 50 DPI (1..164)
//   2  extra button: 3 first, 4 second
//   6  profile index 0..4
//   7  device kind 0x2600, 0x2601 or 0xD001
//   10 lighting mode: 1 battle, 0 normal
std::optional<Notice> ComposeNotice(uint32_t code, uint32_t lParam, const CUiTexts& texts,
                                    std::u16string_view profileName = {}, bool verticalFirst = false);

// How long a notice stays fully visible, then how long it fades out.
inline constexpr unsigned kNoticeHoldMs = 1500;
inline constexpr unsigned kNoticeFadeMs = 300;
inline constexpr unsigned kNoticeFadeStepMs = 30;
inline constexpr unsigned char kNoticeOpacity = 235;

// The opacity of a notice `elapsedMs` after it appeared: kNoticeOpacity while
// held, then falling evenly to 0 at the end of the fade.
unsigned char NoticeOpacityAt(unsigned elapsedMs);

}  // namespace pelmo
