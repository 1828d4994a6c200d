// The companion program's portable decisions: notices for every
// WM_OSD_NOTIFY code in the shipped languages' words, the command line and a second
// start, and the relay of a dispatched profile switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "device/memory_map.h"
#include "companion/osd_notice.h"
#include "companion/tray_core.h"
#include "settings/language.h"
#include "settings/notify.h"
#include "settings/ui_texts.h"

namespace pelmo {
namespace {

// The texts of a shipped language file, loaded once; "" for the built-in
// English.
const CUiTexts& Lang(const std::string& file) {
  static std::map<std::string, std::unique_ptr<CUiTexts>> loaded;
  std::unique_ptr<CUiTexts>& texts = loaded[file];
  if (!texts) {
    texts = std::make_unique<CUiTexts>();
    if (!file.empty()) {
      const std::filesystem::path path = std::filesystem::path(PELMO_TEST_SOURCE_DIR) / "Languages" / file;
      const LanguageLoadResult result =
          LoadLanguageFile(path, std::u16string(file.begin(), file.end()), *texts);
      EXPECT_EQ(result, LanguageLoadResult::kOk) << file;
    }
  }
  return *texts;
}
const std::string kEnglish;
const std::string kGerman = "German.txt";
const std::string kFrench = "French.txt";
const std::string kJapanese = "Japanese.txt";
const std::string kRussian = "Russian.txt";

// ---------------------------------------------------------------- notices

struct NoticeCase {
  uint32_t code;
  uint32_t lParam;
  std::string language;
  const char16_t* title;   // nullptr: no notice
  const char16_t* detail;
};

TEST(OsdNotice, EveryCodeInEachLanguage) {
  const NoticeCase cases[] = {
      // 1: profile 1 (index 1 -> "2"), level index 2, 1600 DPI on both axes.
      {1, OsdSensitivityParam(32, 32, 1, 2), kEnglish, u"Profile 2 \u00B7 Level 3", u"1600 DPI"},
      {1, OsdSensitivityParam(32, 16, 4, 0), kEnglish, u"Profile 5 \u00B7 Level 1", u"X 1600 / Y 800 DPI"},
      {1, OsdSensitivityParam(1, 164, 0, 3), kGerman, u"Profil 1 \u00B7 Stufe 4", u"X 50 / Y 8200 DPI"},
      {1, OsdSensitivityParam(20, 20, 2, 1), kFrench, u"Profil 3 \u00B7 Niveau 2", u"1000 DPI"},
      {2, 3, kEnglish, u"Extra button 1", u""},
      {2, 4, kGerman, u"Zusatztaste 2", u""},
      {2, 4, kFrench, u"Bouton supplémentaire 2", u""},
      {6, 0, kEnglish, u"Profile 1", u"Sniper"},
      {6, 4, kGerman, u"Profil 5", u"Sniper"},
      {7, 0x2601, kEnglish, u"Mouse connected", u"Wireless Korvo Gaming Mouse"},
      {7, 0x2600, kGerman, u"Maus verbunden", u"Wireless Korvo Gaming Mouse"},
      {7, 0xD001, kFrench, u"Souris connectée", u"Wireless Korvo Gaming Mouse"},
      {10, 1, kEnglish, u"Lighting: battle mode", u""},
      {10, 0, kGerman, u"Beleuchtung: Normalmodus", u""},
      {10, 1, kFrench, u"Éclairage : mode combat", u""},
      // Arguments no sender posts, and codes without a notice.
      {1, OsdSensitivityParam(0, 32, 1, 2), kEnglish, nullptr, nullptr},    // value 0
      {1, OsdSensitivityParam(165, 32, 1, 2), kEnglish, nullptr, nullptr},  // above 8200 DPI
      {1, OsdSensitivityParam(32, 32, 5, 2), kEnglish, nullptr, nullptr},   // profile 6
      {1, OsdSensitivityParam(32, 32, 1, 4), kEnglish, nullptr, nullptr},   // level 5
      {1, OsdSensitivityParam(32, 32, 1, 2) | 0x01000000, kEnglish, nullptr, nullptr},
      {2, 2, kEnglish, nullptr, nullptr},
      {2, 5, kEnglish, nullptr, nullptr},
      {6, 5, kEnglish, nullptr, nullptr},
      {6, 0xFFFFFFFF, kEnglish, nullptr, nullptr},
      {7, 0x2602, kEnglish, nullptr, nullptr},
      {10, 2, kEnglish, nullptr, nullptr},
      {0, 0, kEnglish, nullptr, nullptr},
      {3, 0, kEnglish, nullptr, nullptr},
      {0xFFFFFFFF, 1, kEnglish, nullptr, nullptr},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " lParam 0x" << std::hex << c.lParam);
    const auto notice = ComposeNotice(c.code, c.lParam, Lang(c.language), u"Sniper");
    if (!c.title) {
      EXPECT_FALSE(notice.has_value());
      continue;
    }
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->title, c.title);
    EXPECT_EQ(notice->detail, c.detail);
  }
}

// The mouse's option bit says which value of a pair is X: with the vertical
// value first, a pair (first 10, second 20) is X 1000 / Y 500.
TEST(OsdNotice, SensitivityAxesFollowTheMousesPairOrder) {
  const uint32_t pair = OsdSensitivityParam(10, 20, 0, 0);
  EXPECT_EQ(ComposeNotice(kOsdSensitivity, pair, Lang(kEnglish), {}, false)->detail, u"X 500 / Y 1000 DPI");
  EXPECT_EQ(ComposeNotice(kOsdSensitivity, pair, Lang(kEnglish), {}, true)->detail, u"X 1000 / Y 500 DPI");
}

TEST(OsdNotice, ProfileWithoutAKnownNameHasNoDetail) {
  EXPECT_EQ(ComposeNotice(kOsdProfile, 2, Lang(kEnglish)), (Notice{u"Profile 3", u""}));
}

// The words come from the language file: a translation that only the file
// carries, and a file without the companion's rows (an older or a user-made
// one) speaks their English.
TEST(OsdNotice, WordsComeFromTheLanguageFile) {
  EXPECT_EQ(ComposeNotice(kOsdLightingMode, 1, Lang(kJapanese))->title,
            u"\u30e9\u30a4\u30c6\u30a3\u30f3\u30b0: \u30d0\u30c8\u30eb\u30e2\u30fc\u30c9");
  EXPECT_EQ(ComposeNotice(kOsdExtraButton, 3, Lang(kRussian))->title,
            u"\u0414\u043e\u043f. \u043a\u043d\u043e\u043f\u043a\u0430 1");
  auto older = std::make_unique<CUiTexts>();
  ASSERT_TRUE(older->SetLabel(UiLabel::kCompanionProfile, u"Profil"));
  const auto notice = ComposeNotice(kOsdSensitivity, OsdSensitivityParam(32, 32, 1, 2), *older);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->title, u"Profil 2 \u00B7 Level 3");
  EXPECT_EQ(TrayString(*older, TrayText::kMenuQuit), u"Quit");
}

TEST(OsdNotice, EveryTextExistsInEveryLanguage) {
  for (const std::string& file : {kEnglish, kGerman, kFrench, kJapanese, kRussian}) {
    SCOPED_TRACE(file);
    for (int t = 0; t < static_cast<int>(TrayText::kCount); ++t) {
      EXPECT_FALSE(TrayString(Lang(file), static_cast<TrayText>(t)).empty()) << t;
    }
  }
  EXPECT_TRUE(TrayString(Lang(kEnglish), TrayText::kCount).empty());
  EXPECT_NE(TrayString(Lang(kGerman), TrayText::kMenuOpen), TrayString(Lang(kEnglish), TrayText::kMenuOpen));
  // Each text its own label.
  for (int a = 0; a < static_cast<int>(TrayText::kCount); ++a) {
    for (int b = a + 1; b < static_cast<int>(TrayText::kCount); ++b) {
      EXPECT_NE(TrayLabel(static_cast<TrayText>(a)), TrayLabel(static_cast<TrayText>(b))) << a << " " << b;
    }
  }
}

// A notice stays fully visible for 1.5 s, then fades out evenly over 0.3 s.
TEST(OsdNotice, HoldsThenFadesOut) {
  EXPECT_EQ(NoticeOpacityAt(0), kNoticeOpacity);
  EXPECT_EQ(NoticeOpacityAt(1500), kNoticeOpacity);
  EXPECT_LT(NoticeOpacityAt(1530), kNoticeOpacity);
  const unsigned char half = NoticeOpacityAt(1650);
  EXPECT_NEAR(half, kNoticeOpacity / 2, 1);
  EXPECT_GT(NoticeOpacityAt(1799), 0);
  EXPECT_EQ(NoticeOpacityAt(1800), 0);
  EXPECT_EQ(NoticeOpacityAt(0xFFFFFFFFu), 0);
}

// ---------------------------------------------------------------- start

TEST(TrayStartTest, SwitchesAndSecondStart) {
  struct Case {
    std::vector<std::u16string> args;
    bool logon, quit;
  } cases[] = {
      {{}, false, false},
      {{u"/Logon"}, true, false},
      {{u"-LOGON"}, true, false},
      {{u"/logon", u"/quit"}, true, true},
      {{u"logon"}, false, false},       // no switch mark
      {{u"/logonx"}, false, false},     // another word
      {{u"/"}, false, false},
      {{u""}, false, false},
      {{u"/Automation"}, false, false},  // the application's switch, not ours
  };
  for (const Case& c : cases) {
    const TrayOptions o = ParseTrayArguments(c.args);
    EXPECT_EQ(o.logon, c.logon) << (c.args.empty() ? "" : std::string(c.args[0].begin(), c.args[0].end()));
    EXPECT_EQ(o.quit, c.quit);
  }
  EXPECT_EQ(DecideTrayStart(false, {}), TrayStart::kRun);
  EXPECT_EQ(DecideTrayStart(true, {}), TrayStart::kEndQuietly);
  EXPECT_EQ(DecideTrayStart(true, TrayOptions{true, false}), TrayStart::kEndQuietly);
  EXPECT_EQ(DecideTrayStart(true, TrayOptions{false, true}), TrayStart::kAskRunningToQuit);
  EXPECT_EQ(DecideTrayStart(false, TrayOptions{false, true}), TrayStart::kAskRunningToQuit);
}

// ---------------------------------------------------------------- relay

using Action = ProfileSwitchRelay::Action;

// The switch is handed over once: a repeat would override a profile the
// user picked since (the main window holds or drops it from there).
TEST(ProfileSwitchRelayTest, HandsTheSwitchOverOnceToALiveWindow) {
  ProfileSwitchRelay relay;
  EXPECT_EQ(relay.Step(true, false), Action::kNone);  // nothing pending
  relay.Dispatched(3);
  EXPECT_EQ(relay.PendingProfile(), 3);
  EXPECT_EQ(relay.Step(true, false), Action::kPost);
  EXPECT_FALSE(relay.Pending());
  for (int tick = 0; tick < 40; ++tick) ASSERT_EQ(relay.Step(true, false), Action::kNone) << tick;
}

TEST(ProfileSwitchRelayTest, StartsTheApplicationOnceThenWaitsForItsWindow) {
  ProfileSwitchRelay relay;
  relay.Dispatched(2);
  EXPECT_EQ(relay.Step(false, false), Action::kStartApplication);
  EXPECT_EQ(relay.Step(false, true), Action::kNone);   // starting
  EXPECT_EQ(relay.Step(false, false), Action::kNone);  // the start ended without a window: not again
  // A later dispatch replaces the one still waiting.
  relay.Dispatched(4);
  EXPECT_EQ(relay.Step(false, true), Action::kNone);
  EXPECT_EQ(relay.PendingProfile(), 4);
  EXPECT_EQ(relay.Step(true, false), Action::kPost);
  EXPECT_FALSE(relay.Pending());
}

TEST(ProfileSwitchRelayTest, WaitsFifteenSecondsForAWindowAndIgnoresBadProfiles) {
  ProfileSwitchRelay relay;
  relay.Dispatched(5);
  relay.Dispatched(-1);
  EXPECT_FALSE(relay.Pending());
  EXPECT_EQ(ProfileSwitchRelay::kRetryPeriodMs, 500u);
  relay.Dispatched(4);
  EXPECT_EQ(relay.Step(false, false), Action::kStartApplication);
  for (int i = 1; i < 30; ++i) ASSERT_EQ(relay.Step(false, true), Action::kNone) << i;
  EXPECT_TRUE(relay.Pending());
  EXPECT_EQ(relay.Step(false, true), Action::kNone);
  EXPECT_FALSE(relay.Pending()) << "given up after 30 ticks of 500 ms";
  // A new dispatch starts afresh; a cancel drops it.
  relay.Dispatched(4);
  relay.Cancel();
  EXPECT_EQ(relay.Step(true, false), Action::kNone);
}

}  // namespace
}  // namespace pelmo
