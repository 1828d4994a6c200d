#include "companion/osd_notice.h"

#include <array>

#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "settings/notify.h"

namespace pelmo {
namespace {

constexpr size_t kTextCount = static_cast<size_t>(TrayText::kCount);
using TextRow = std::array<std::u16string_view, kTextCount>;

// One row per language, in the order of TrayText.
constexpr TextRow kEnglish = {
    u"Profile",
    u"Level",
    u"Extra button",
    u"Mouse connected",
    u"Lighting: normal mode",
    u"Lighting: battle mode",
    u"Pelmo is running",
    u"Per-game profiles and notices are on",
    u"Per-game profiles off",
    u"Per-game profiles on",
    u"Open Pelmo",
    u"Switch profiles by game",
    u"Quit",
    u"Pelmo: per-game profiles and notices",
    u"Exit Pelmo",
    u"Pelmo could not be started",
};
constexpr TextRow kGerman = {
    u"Profil",
    u"Stufe",
    u"Zusatztaste",
    u"Maus verbunden",
    u"Beleuchtung: Normalmodus",
    u"Beleuchtung: Kampfmodus",
    u"Pelmo läuft",
    u"Profile je Spiel und Hinweise sind aktiv",
    u"Profile je Spiel aus",
    u"Profile je Spiel an",
    u"Pelmo öffnen",
    u"Profil je nach Spiel wechseln",
    u"Beenden",
    u"Pelmo: Profile je Spiel und Hinweise",
    u"Pelmo beenden",
    u"Pelmo konnte nicht gestartet werden",
};
constexpr TextRow kFrench = {
    u"Profil",
    u"Niveau",
    u"Bouton supplémentaire",
    u"Souris connectée",
    u"Éclairage : mode normal",
    u"Éclairage : mode combat",
    u"Pelmo est actif",
    u"Profils par jeu et notifications activés",
    u"Profils par jeu désactivés",
    u"Profils par jeu activés",
    u"Ouvrir Pelmo",
    u"Changer de profil selon le jeu",
    u"Quitter",
    u"Pelmo : profils par jeu et notifications",
    u"Quitter Pelmo",
    u"Impossible de démarrer Pelmo",
};

struct LanguageRow {
  std::u16string_view file;
  NoticeLanguage language;
};
constexpr LanguageRow kLanguages[] = {
    {u"German.txt", NoticeLanguage::kGerman},
    {u"French.txt", NoticeLanguage::kFrench},
};

const TextRow& Row(NoticeLanguage language) {
  switch (language) {
    case NoticeLanguage::kGerman: return kGerman;
    case NoticeLanguage::kFrench: return kFrench;
    case NoticeLanguage::kEnglish: break;
  }
  return kEnglish;
}

std::u16string Number(unsigned n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return digits;
}

constexpr std::u16string_view kDot = u" \u00B7 ";
constexpr unsigned kDpiPerStep = 50;
constexpr unsigned kLevelValueMax = 164;
constexpr unsigned kLevelsMax = 4;
constexpr uint32_t kFirstExtraButton = 3;
constexpr uint32_t kSecondExtraButton = 4;

std::u16string Counted(NoticeLanguage language, TrayText word, unsigned n) {
  std::u16string out(TrayString(language, word));
  out += u' ';
  out += Number(n);
  return out;
}

}  // namespace

NoticeLanguage NoticeLanguageFor(std::u16string_view languageFile, bool loaded) {
  if (!loaded) return NoticeLanguage::kEnglish;
  for (const LanguageRow& row : kLanguages) {
    if (row.file == languageFile) return row.language;
  }
  return NoticeLanguage::kEnglish;
}

std::u16string_view TrayString(NoticeLanguage language, TrayText text) {
  const size_t index = static_cast<size_t>(text);
  return index < kTextCount ? Row(language)[index] : std::u16string_view{};
}

std::optional<Notice> ComposeNotice(uint32_t code, uint32_t lParam, NoticeLanguage language,
                                    std::u16string_view profileName, bool verticalFirst) {
  switch (code) {
    case kOsdSensitivity: {
      const unsigned level = lParam & 0x0F;
      const unsigned profile = (lParam >> 4) & 0x0F;
      const unsigned first = (lParam >> 8) & 0xFF;
      const unsigned second = (lParam >> 16) & 0xFF;
      if (profile >= static_cast<unsigned>(kProfileCount) || level >= kLevelsMax || (lParam >> 24) != 0) {
        return std::nullopt;
      }
      if (first < 1 || first > kLevelValueMax || second < 1 || second > kLevelValueMax) return std::nullopt;
      Notice notice;
      notice.title = Counted(language, TrayText::kProfile, profile + 1);
      notice.title += kDot;
      notice.title += Counted(language, TrayText::kLevel, level + 1);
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
      return Notice{Counted(language, TrayText::kExtraButton, lParam - kFirstExtraButton + 1), {}};
    case kOsdProfile:
      if (lParam >= static_cast<uint32_t>(kProfileCount)) return std::nullopt;
      return Notice{Counted(language, TrayText::kProfile, lParam + 1), std::u16string(profileName)};
    case kOsdDeviceKind:
      if (lParam != static_cast<uint32_t>(kKindPrimaryLow) && lParam != static_cast<uint32_t>(kKindPrimary) &&
          lParam != static_cast<uint32_t>(kKindFallback)) {
        return std::nullopt;
      }
      return Notice{std::u16string(TrayString(language, TrayText::kMouseConnected)),
                    std::u16string(kMouseProductName)};
    case kOsdLightingMode:
      if (lParam > 1) return std::nullopt;
      return Notice{std::u16string(TrayString(language, lParam == 1 ? TrayText::kLightingBattle
                                                                       : TrayText::kLightingNormal)),
                    {}};
    default:
      return std::nullopt;
  }
}

unsigned char NoticeOpacityAt(unsigned elapsedMs) {
  if (elapsedMs <= kNoticeHoldMs) return kNoticeOpacity;
  const unsigned fading = elapsedMs - kNoticeHoldMs;
  if (fading >= kNoticeFadeMs) return 0;
  // Rounded up: the notice stays visible until the fade's last moment.
  return static_cast<unsigned char>((kNoticeOpacity * (kNoticeFadeMs - fading) + kNoticeFadeMs - 1) / kNoticeFadeMs);
}

}  // namespace pelmo
