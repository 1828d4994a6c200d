/*
 * Turns a WM_OSD_NOTIFY code and its lParam into the title and detail of a notice, and returns
 * nothing for an unknown code or an lParam outside the checked ranges. Each TrayText maps through
 * a fixed table to a UiLabel of the loaded texts, which gives the companion's words.
 * NoticeOpacityAt gives the alpha a notice should have at a given time, for the window's fade
 * timer.
 */
#include "companion/osd_notice.h"

#include <iterator>

#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "settings/notify.h"

namespace pelmo {
namespace {

// The label of each text, in the order of TrayText.
constexpr UiLabel kLabels[] = {
    UiLabel::kCompanionProfile,       UiLabel::kCompanionLevel,          UiLabel::kCompanionExtraButton,
    UiLabel::kCompanionMouseConnected, UiLabel::kCompanionLightingNormal, UiLabel::kCompanionLightingBattle,
    UiLabel::kCompanionRunning,       UiLabel::kCompanionRunningDetail,  UiLabel::kCompanionSwitchingOff,
    UiLabel::kCompanionSwitchingOn,   UiLabel::kCompanionMenuOpen,       UiLabel::kCompanionMenuSwitching,
    UiLabel::kCompanionMenuQuit,      UiLabel::kCompanionIconTip,        UiLabel::kCompanionMenuExitPelmo,
    UiLabel::kCompanionCannotStart,
};
// Keeps the table as long as the enum, so indexing by a TrayText value stays in bounds and
// aligned.
static_assert(std::size(kLabels) == static_cast<size_t>(TrayText::kCount), "one label per text");

// Digits are prepended, and the do-while makes 0 come out as "0"; 205 builds "5", "05", then
// "205".
std::u16string Number(unsigned n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return digits;
}

constexpr std::u16string_view kDot = u" \u00B7 ";
// The sensitivity values are steps of 50 DPI, so 32 shows as 1600 DPI.
constexpr unsigned kDpiPerStep = 50;
constexpr unsigned kLevelValueMax = 164;
constexpr unsigned kLevelsMax = 4;
constexpr uint32_t kFirstExtraButton = 3;
constexpr uint32_t kSecondExtraButton = 4;

// For example kProfile with 3 gives "Profile 3" in English.
std::u16string Counted(const CUiTexts& texts, TrayText word, unsigned n) {
  std::u16string out(TrayString(texts, word));
  out += u' ';
  out += Number(n);
  return out;
}

}  // namespace

UiLabel TrayLabel(TrayText text) {
  const size_t index = static_cast<size_t>(text);
  // An index past the table, such as kCount, maps to UiLabel::kCount.
  return index < std::size(kLabels) ? kLabels[index] : UiLabel::kCount;
}

std::u16string_view TrayString(const CUiTexts& texts, TrayText text) { return texts.Label(TrayLabel(text)); }

std::optional<Notice> ComposeNotice(uint32_t code, uint32_t lParam, const CUiTexts& texts,
                                    std::u16string_view profileName, bool verticalFirst) {
  switch (code) {
    case kOsdSensitivity: {
      // lParam 0x00202031 unpacks to level 1, profile 3, first 32 and second 32, which gives the
      // title "Profile 4 · Level 2" and the detail "1600 DPI".
      const unsigned level = lParam & 0x0F;
      const unsigned profile = (lParam >> 4) & 0x0F;
      const unsigned first = (lParam >> 8) & 0xFF;
      const unsigned second = (lParam >> 16) & 0xFF;
      // The top byte must be zero. Profile and level count from zero and are shown plus one.
      if (profile >= static_cast<unsigned>(kProfileCount) || level >= kLevelsMax || (lParam >> 24) != 0) {
        return std::nullopt;
      }
      if (first < 1 || first > kLevelValueMax || second < 1 || second > kLevelValueMax) return std::nullopt;
      Notice notice;
      notice.title = Counted(texts, TrayText::kProfile, profile + 1);
      notice.title += kDot;
      notice.title += Counted(texts, TrayText::kLevel, level + 1);
      // Equal values give one DPI figure. Otherwise verticalFirst swaps the pair so that the first
      // value is shown as Y.
      if (first == second) {
        notice.detail = Number(first * kDpiPerStep) + u" DPI";
      } else {
        const unsigned x = verticalFirst ? second : first;
        const unsigned y = verticalFirst ? first : second;
        notice.detail = u"X " + Number(x * kDpiPerStep) + u" / Y " + Number(y * kDpiPerStep) + u" DPI";
      }
      return notice;
    }
    case kOsdExtraButton:
      if (lParam != kFirstExtraButton && lParam != kSecondExtraButton) return std::nullopt;
      // lParam 3 shows as extra button 1 and lParam 4 as extra button 2.
      return Notice{Counted(texts, TrayText::kExtraButton, lParam - kFirstExtraButton + 1), {}};
    case kOsdProfile:
      if (lParam >= static_cast<uint32_t>(kProfileCount)) return std::nullopt;
      // The detail is the profile name, empty when the caller passed none.
      return Notice{Counted(texts, TrayText::kProfile, lParam + 1), std::u16string(profileName)};
    case kOsdDeviceKind:
      if (lParam != static_cast<uint32_t>(kKindPrimaryLow) && lParam != static_cast<uint32_t>(kKindPrimary) &&
          lParam != static_cast<uint32_t>(kKindFallback)) {
        return std::nullopt;
      }
      // All three device kinds give the same notice with the fixed product name.
      return Notice{std::u16string(TrayString(texts, TrayText::kMouseConnected)),
                    std::u16string(kMouseProductName)};
    case kOsdLightingMode:
      if (lParam > 1) return std::nullopt;
      return Notice{std::u16string(TrayString(texts, lParam == 1 ? TrayText::kLightingBattle
                                                                       : TrayText::kLightingNormal)),
                    {}};
    default:
      return std::nullopt;
  }
}

unsigned char NoticeOpacityAt(unsigned elapsedMs) {
  if (elapsedMs <= kNoticeHoldMs) return kNoticeOpacity;
  // At 1650 ms, fading is 150 and the opacity is (235·150 + 299) / 300 = 118. At fading 299 it is
  // still 1.
  const unsigned fading = elapsedMs - kNoticeHoldMs;
  if (fading >= kNoticeFadeMs) return 0;
  // Rounded up: the notice stays visible until the fade's last moment.
  return static_cast<unsigned char>((kNoticeOpacity * (kNoticeFadeMs - fading) + kNoticeFadeMs - 1) / kNoticeFadeMs);
}

}  // namespace pelmo
