// The companion program's portable decisions: notices for every
// WM_OSD_NOTIFY code in three languages, the command line and a second
// start, and the relay of a dispatched profile switch.
#include <gtest/gtest.h>

#include <string>

#include "device/memory_map.h"
#include "companion/osd_notice.h"
#include "companion/tray_core.h"
#include "settings/notify.h"

namespace pelmo {
namespace {

using Lang = NoticeLanguage;

// ---------------------------------------------------------------- notices

struct NoticeCase {
  uint32_t code;
  uint32_t lParam;
  Lang language;
  const char16_t* title;   // nullptr: no notice
  const char16_t* detail;
};

TEST(OsdNotice, EveryCodeInEachLanguage) {
  const NoticeCase cases[] = {
      // 1: profile 1 (index 1 -> "2"), level index 2, 1600 DPI on both axes.
      {1, OsdSensitivityParam(32, 32, 1, 2), Lang::kEnglish, u"Profile 2 \u00B7 Level 3", u"1600 DPI"},
      {1, OsdSensitivityParam(32, 16, 4, 0), Lang::kEnglish, u"Profile 5 \u00B7 Level 1", u"X 1600 / Y 800 DPI"},
      {1, OsdSensitivityParam(1, 164, 0, 3), Lang::kGerman, u"Profil 1 \u00B7 Stufe 4", u"X 50 / Y 8200 DPI"},
      {1, OsdSensitivityParam(20, 20, 2, 1), Lang::kFrench, u"Profil 3 \u00B7 Niveau 2", u"1000 DPI"},
      {2, 3, Lang::kEnglish, u"Extra button 1", u""},
      {2, 4, Lang::kGerman, u"Zusatztaste 2", u""},
      {2, 4, Lang::kFrench, u"Bouton supplémentaire 2", u""},
      {6, 0, Lang::kEnglish, u"Profile 1", u"Sniper"},
      {6, 4, Lang::kGerman, u"Profil 5", u"Sniper"},
      {7, 0x2601, Lang::kEnglish, u"Mouse connected", u"Wireless Korvo Gaming Mouse"},
      {7, 0x2600, Lang::kGerman, u"Maus verbunden", u"Wireless Korvo Gaming Mouse"},
      {7, 0xD001, Lang::kFrench, u"Souris connectée", u"Wireless Korvo Gaming Mouse"},
      {10, 1, Lang::kEnglish, u"Lighting: battle mode", u""},
      {10, 0, Lang::kGerman, u"Beleuchtung: Normalmodus", u""},
      {10, 1, Lang::kFrench, u"Éclairage : mode combat", u""},
      // Arguments no sender posts, and codes without a notice.
      {1, OsdSensitivityParam(0, 32, 1, 2), Lang::kEnglish, nullptr, nullptr},    // value 0
      {1, OsdSensitivityParam(165, 32, 1, 2), Lang::kEnglish, nullptr, nullptr},  // above 8200 DPI
      {1, OsdSensitivityParam(32, 32, 5, 2), Lang::kEnglish, nullptr, nullptr},   // profile 6
      {1, OsdSensitivityParam(32, 32, 1, 4), Lang::kEnglish, nullptr, nullptr},   // level 5
      {1, OsdSensitivityParam(32, 32, 1, 2) | 0x01000000, Lang::kEnglish, nullptr, nullptr},
      {2, 2, Lang::kEnglish, nullptr, nullptr},
      {2, 5, Lang::kEnglish, nullptr, nullptr},
      {6, 5, Lang::kEnglish, nullptr, nullptr},
      {6, 0xFFFFFFFF, Lang::kEnglish, nullptr, nullptr},
      {7, 0x2602, Lang::kEnglish, nullptr, nullptr},
      {10, 2, Lang::kEnglish, nullptr, nullptr},
      {0, 0, Lang::kEnglish, nullptr, nullptr},
      {3, 0, Lang::kEnglish, nullptr, nullptr},
      {0xFFFFFFFF, 1, Lang::kEnglish, nullptr, nullptr},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " lParam 0x" << std::hex << c.lParam);
    const auto notice = ComposeNotice(c.code, c.lParam, c.language, u"Sniper");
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
  EXPECT_EQ(ComposeNotice(kOsdSensitivity, pair, Lang::kEnglish, {}, false)->detail, u"X 500 / Y 1000 DPI");
  EXPECT_EQ(ComposeNotice(kOsdSensitivity, pair, Lang::kEnglish, {}, true)->detail, u"X 1000 / Y 500 DPI");
}

TEST(OsdNotice, ProfileWithoutAKnownNameHasNoDetail) {
  EXPECT_EQ(ComposeNotice(kOsdProfile, 2, Lang::kEnglish), (Notice{u"Profile 3", u""}));
}

TEST(OsdNotice, LanguageFollowsTheApplicationsLanguageFile) {
  EXPECT_EQ(NoticeLanguageFor(u"German.txt", true), Lang::kGerman);
  EXPECT_EQ(NoticeLanguageFor(u"French.txt", true), Lang::kFrench);
  EXPECT_EQ(NoticeLanguageFor(u"English.txt", true), Lang::kEnglish);
  // A language the companion has no texts for, and a file the application
  // refused (it then shows its built-in English).
  EXPECT_EQ(NoticeLanguageFor(u"Japanese.txt", true), Lang::kEnglish);
  EXPECT_EQ(NoticeLanguageFor(u"German.txt", false), Lang::kEnglish);
}

TEST(OsdNotice, EveryTextExistsInEveryLanguage) {
  for (Lang language : {Lang::kEnglish, Lang::kGerman, Lang::kFrench}) {
    for (int t = 0; t < static_cast<int>(TrayText::kCount); ++t) {
      EXPECT_FALSE(TrayString(language, static_cast<TrayText>(t)).empty()) << t;
    }
  }
  EXPECT_TRUE(TrayString(Lang::kEnglish, TrayText::kCount).empty());
  EXPECT_NE(TrayString(Lang::kGerman, TrayText::kMenuOpen), TrayString(Lang::kEnglish, TrayText::kMenuOpen));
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
