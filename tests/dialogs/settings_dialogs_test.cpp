// The sensitivity, lighting and power dialogs' cores against the virtual
// mouse: what they read, the exact live transfers and pauses they send, what
// OK stores in the shadow image and the settings store, what Cancel sends
// back, and the notifications they follow or refuse.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "device/memory_map.h"
#include "dialogs/lighting_dialog.h"
#include "dialogs/power_dialog.h"
#include "dialogs/sensitivity_dialog.h"
#include "settings/registry_names.h"
#include "sim/virtual_mouse.h"
#include "support/recording_poster.h"

namespace pelmo {
namespace {

constexpr WindowValue kOsdWindow = 0x2020;
constexpr WindowValue kDialogWindow = 0x3030;
constexpr WindowValue kMainWindow = 0x1010;

// Sleeps take no time; each is remembered at its place among the mouse's
// transfers, so a test sees the pauses between the commands.
class TraceClock : public Clock {
 public:
  explicit TraceClock(VirtualMouse& mouse) : mouse_(mouse) {}
  void SleepMs(uint32_t ms) override {
    sleeps.push_back({mouse_.TraceSize(), ms});
    now_ += ms;
  }
  uint64_t NowMs() override { return now_; }
  bool WaitFor(DoneSignal& done, uint32_t) override { return done.WaitReal(std::chrono::seconds(5)); }
  struct Sleep {
    size_t at;
    uint32_t ms;
  };
  std::vector<Sleep> sleeps;

 private:
  VirtualMouse& mouse_;
  uint64_t now_ = 0;
};

// One mouse with its memory read into the shadow image, the settings store
// with an on-screen display window published, and the dialogs' deps.
struct Rig {
  Rig() : mouse(hid.AddMouse()), clock(*mouse), trevi(hid, clock) {
    trevi.SetDeviceKind(kKindPrimary);
    trevi.OpenDevice(hid.CommandPath(0));
    trevi.FindBlockInterface(0x264A, 0x1002);
    store.WriteNumber(kOsdHandle, kOsdWindow);
    store.WriteNumber(kProcessHandle, kMainWindow);
  }
  // The profile switches handed on to the main window.
  std::vector<intptr_t> SwitchesToMain() const {
    return poster.LParams(kMainWindow, WM_UI_NOTIFY, kUiProfileSwitch);
  }
  // Puts the mouse's working memory of the global cells and the profiles
  // into the image as read (valid, clean); the trace starts empty.
  void Load(int end = kMacroAreaBase) {
    for (int a = 0; a < end; ++a) trevi.StoreRead(a, mouse->Peek(static_cast<uint16_t>(a)));
    mouse->ClearTrace();
    clock.sleeps.clear();
  }
  void Poke(int address, uint8_t value) { mouse->Poke(static_cast<uint16_t>(address), value); }
  SettingsDialogDeps Deps(bool withDevice = true) {
    return SettingsDialogDeps{withDevice ? &trevi : nullptr, &store, &clock, &poster};
  }
  // What the main window does after a dialog's OK: its result goes into the
  // cells of the dialog's profile, the fields it edits only.
  template <typename Core>
  void Commit(const Core& core) {
    if (core.Result()) StoreProfileSettings(trevi, core.profile(), *core.Result(), Core::kEditedFields);
  }

  // The commands sent since Load, as hex of bytes 1..5 ("C40F000310"), with
  // "+N" for every pause of N ms in between.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    const auto trace = mouse->Trace();
    size_t s = 0;
    for (size_t i = 0; i <= trace.size(); ++i) {
      for (; s < clock.sleeps.size() && clock.sleeps[s].at == i; ++s) out.push_back("+" + std::to_string(clock.sleeps[s].ms));
      if (i == trace.size()) break;
      const VirtualTransfer& t = trace[i];
      if (t.direction != VirtualTransfer::Direction::Set || t.iface != VirtualInterface::Command) continue;
      char hex[16];
      snprintf(hex, sizeof hex, "%02X%02X%02X%02X%02X", t.bytes[1], t.bytes[2], t.bytes[3], t.bytes[4], t.bytes[5]);
      out.push_back(hex);
    }
    return out;
  }
  int32_t Number(std::u16string_view name) { return store.ReadNumber(name); }

  VirtualHidBackend hid;
  std::shared_ptr<VirtualMouse> mouse;
  TraceClock clock;
  CIcTrevi trevi;
  MemoryRegistryBackend registry;
  CRegistryStore store{registry};
  RecordingPoster poster;
};

std::string Live(int offset, int value) {
  char hex[16];
  snprintf(hex, sizeof hex, "C40F00%02X%02X", offset, value);
  return hex;
}
std::string Level(int level) {
  char hex[16];
  snprintf(hex, sizeof hex, "C40F01%02X00", level);
  return hex;
}
std::string Tuning(int value) {
  char hex[16];
  snprintf(hex, sizeof hex, "C5002E%02X00", value);
  return hex;
}
const std::string kLed = "C403030300";
const std::string kPause = "+10";

using Sens = SensitivityDialogCore;
constexpr int B0 = 0x100;  // profile 0
constexpr int B1 = 0x180;  // profile 1

// Profile 0: count 4, level 2 active, pairs (16,17) (32,33) (64,65) (100,101),
// report interval 8, tuning 0x2A (value 10).
void PokeSensitivity(Rig& rig, int base) {
  rig.Poke(base + 0, 0x08);
  rig.Poke(base + 1, 0x2A);
  rig.Poke(base + 2, 0x41);
  const uint8_t bytes[8] = {16, 17, 32, 33, 64, 65, 100, 101};
  for (int i = 0; i < 8; ++i) rig.Poke(base + 3 + i, bytes[i]);
}

// ---------------------------------------------------------------- sensitivity

TEST(SensitivityEdit, ValidationKeepsDigitsWithoutLeadingZerosUpTo8200) {
  struct Case {
    std::u16string typed, shown;
    int value;
  };
  const Case cases[] = {
      {u"8201", u"8200", 164}, {u"99999", u"8200", 164}, {u"8200", u"8200", 164}, {u"8199", u"8199", 163},
      {u"05", u"0", 1},        {u"00", u"0", 1},         {u"0", u"0", 1},        {u"", u"", 1},
      {u"12a", u"12", 1},      {u"1a2", u"1", 1},        {u"a", u"", 1},         {u"175", u"175", 3},
      {u"50", u"50", 1},       {u"51", u"51", 1},        {u"100", u"100", 2},    {u"-5", u"", 1},
  };
  for (const Case& c : cases) {
    const std::u16string shown = Sens::ValidateEditText(c.typed);
    EXPECT_EQ(shown, c.shown) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(Sens::ValueOfText(shown), c.value) << std::string(c.typed.begin(), c.typed.end());
  }
  EXPECT_EQ(Sens::TextOfValue(1), u"50");
  EXPECT_EQ(Sens::TextOfValue(164), u"8200");
}

TEST(SensitivityPicture, ClickAreasAndPictureNumbers) {
  struct Case {
    int count, active, x, y, level;
  };
  const Case cases[] = {
      {4, 0, 62, 111, 0},  {4, 0, 131, 150, 0}, {4, 0, 132, 150, -1}, {4, 0, 178, 150, 1}, {4, 0, 247, 150, 1},
      {4, 0, 296, 111, 2}, {4, 0, 483, 188, -1}, {4, 3, 483, 188, 3},  {4, 0, 483, 174, 3}, {4, 0, 484, 150, -1},
      {4, 0, 61, 150, -1}, {4, 0, 100, 110, -1}, {4, 0, 100, 189, -1}, {2, 0, 300, 150, -1}, {3, 0, 420, 150, -1},
      {2, 0, 200, 175, -1}, {2, 1, 200, 175, 1}, {4, 2, 200, 188, 1},  {4, 1, 300, 180, -1}, {1, 0, 90, 185, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Poke(B0 + 2, static_cast<uint8_t>(c.count << 4 | c.active));
    rig.Load();
    Sens core(0, rig.Deps());
    core.Init();
    EXPECT_EQ(core.OnPictureClick(c.x, c.y), c.level) << c.count << "/" << c.active << " at " << c.x << "," << c.y;
    EXPECT_EQ(core.active(), c.level >= 0 ? c.level : c.active);
  }
  struct Picture {
    int count, active;
    bool xy;
    int id;
  };
  const Picture pictures[] = {{1, 0, false, 205}, {1, 0, true, 215}, {2, 1, false, 204}, {2, 0, true, 213},
                              {3, 2, false, 202}, {3, 1, true, 211}, {4, 3, false, 199}, {4, 0, true, 206}};
  for (const Picture& p : pictures) EXPECT_EQ(Sens::LevelPicture(p.count, p.active, p.xy), p.id);
  EXPECT_EQ(Sens::ValueTextX(164), 411);
  EXPECT_EQ(Sens::ValueTextX(1), 78);
}

TEST(SensitivityInit, ReadsTheProfileWithTheAxisOrderOfCell1AndCutsTheCount) {
  for (bool verticalFirst : {false, true}) {
    Rig rig;
    PokeSensitivity(rig, B1);
    rig.Poke(B1 + 2, 0x62);  // count 6 is cut to 4, level 3 active
    rig.Poke(kCellOptions, verticalFirst ? 0x04 : 0x00);
    rig.Poke(kCellActiveProfile, 0x51);
    rig.Load();
    rig.store.WriteNumber(XYSwitchName(1), 1);
    Sens core(-1, rig.Deps());  // the active profile of cell 0x19
    core.Init();
    EXPECT_EQ(core.profile(), 1);
    EXPECT_EQ(core.count(), 4);
    EXPECT_EQ(core.active(), 2);
    EXPECT_TRUE(core.xySwitch());
    EXPECT_EQ(core.rateCode(), 8);
    EXPECT_EQ(core.tuningPosition(), 10);
    EXPECT_EQ(core.level(1).x, verticalFirst ? 33 : 32);
    EXPECT_EQ(core.level(1).y, verticalFirst ? 32 : 33);
  }
  // Without bit 5 the tuning slider starts from 16; without a device
  // nothing is read and OK keeps the dialog open.
  Rig rig;
  rig.Poke(B0 + 1, 0x07);
  rig.Load();
  Sens core(0, rig.Deps());
  core.Init();
  EXPECT_EQ(core.tuningPosition(), 16);
  Sens detached(0, rig.Deps(false));
  detached.Init();
  detached.OnRateButton(0);
  detached.Apply();
  EXPECT_FALSE(detached.OK());
  EXPECT_TRUE(rig.Sent().empty());
}

TEST(SensitivityOK, Level2XEditHonoursTheAxisOrderAndTheSwitch) {
  struct Case {
    bool verticalFirst, xy;
  };
  for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
    Rig rig;
    PokeSensitivity(rig, B0);
    rig.Poke(kCellOptions, c.verticalFirst ? 0x04 : 0x00);
    rig.Load();
    rig.store.WriteNumber(XYSwitchName(0), c.xy ? 1 : 0);
    rig.store.WriteNumber(kConfigureHandle, kDialogWindow);
    Sens core(0, rig.Deps());
    core.Init();
    const auto kind = c.xy ? Sens::EditKind::kX : Sens::EditKind::kBoth;
    EXPECT_EQ(core.OnEditChanged(kind, 1, u"8201"), u"8200");
    EXPECT_EQ(core.active(), 1);
    ASSERT_TRUE(core.OK());
    rig.Commit(core);
    const int xCell = B0 + 3 + 2 + (c.verticalFirst ? 1 : 0);
    const int yCell = B0 + 3 + 2 + (c.verticalFirst ? 0 : 1);
    EXPECT_EQ(rig.trevi.Cell(xCell).value, 164);
    EXPECT_TRUE(rig.trevi.Cell(xCell).dirty);
    EXPECT_EQ(rig.trevi.Cell(yCell).value, c.xy ? (c.verticalFirst ? 32 : 33) : 164);
    if (!c.xy) {
      for (int l = 0; l < 4; ++l) EXPECT_EQ(rig.trevi.Cell(B0 + 3 + 2 * l).value, rig.trevi.Cell(B0 + 4 + 2 * l).value);
    }
    EXPECT_EQ(rig.trevi.Cell(B0 + 2).value, 0x41);
    EXPECT_FALSE(rig.trevi.Cell(B0 + 2).dirty);  // unchanged: a cached write leaves it clean
    EXPECT_EQ(rig.Number(XYSwitchName(0)), c.xy ? 1 : 0);
    EXPECT_EQ(rig.Number(kConfigureHandle), -1);
    // The display program hears the active level's pair as the cells hold it.
    ASSERT_EQ(rig.poster.posts.size(), 1u);
    const Posted& p = rig.poster.posts[0];
    EXPECT_EQ(p.window, kOsdWindow);
    EXPECT_EQ(p.message, WM_OSD_NOTIFY);
    EXPECT_EQ(p.code, kOsdSensitivity);
    const int first = rig.trevi.CellValue(B0 + 5), second = c.xy ? rig.trevi.CellValue(B0 + 6) : first;
    EXPECT_EQ(p.lParam, static_cast<intptr_t>(second << 16 | first << 8 | 0 << 4 | 1));
  }
}

TEST(SensitivityLive, ApplySendsEveryPairTheLevelsAndTheTuningWithTheirPauses) {
  Rig rig;
  PokeSensitivity(rig, B0);
  rig.Poke(kCellOptions, 0x04);  // X second
  rig.Load();
  rig.store.WriteNumber(XYSwitchName(0), 1);
  Sens core(0, rig.Deps());
  core.Init();
  core.SetCount(3);
  core.OnTuningSlider(31);
  core.Apply();
  EXPECT_TRUE(core.liveChanged());
  const std::vector<std::string> expected = {
      Live(4, 17),  kPause, Live(3, 16),  kPause, Live(6, 33),  kPause, Live(5, 32),  kPause,
      Live(8, 65),  kPause, Live(7, 64),  kPause, Live(10, 101), kPause, Live(9, 100), kPause,
      Live(2, 0x31), Level(1), Live(1, 0x3F), Tuning(0x1F), kPause, Tuning(0x1F), kPause, Tuning(0x1F)};
  EXPECT_EQ(rig.Sent(), expected);
  // Nothing is stored by Apply.
  EXPECT_FALSE(rig.trevi.Cell(B0 + 2).dirty);
  EXPECT_EQ(rig.mouse->Running().settings[2], 0x31);
}

TEST(SensitivityLive, CancelSendsWhatWasReadAtOpeningOnlyAfterALiveChange) {
  Rig rig;
  PokeSensitivity(rig, B0);
  rig.Load();
  rig.store.WriteNumber(XYSwitchName(0), 0);
  {
    Sens core(0, rig.Deps());
    core.Init();
    core.OnValueSlider(Sens::SliderKind::kBoth, 80);
    core.ToggleXYSwitch();
    core.Cancel();
    EXPECT_TRUE(rig.Sent().empty()) << "Cancel without Apply or a rate click";
  }
  {
    // A rate click goes out at once and makes Cancel restore.
    Sens core(0, rig.Deps());
    core.Init();
    core.OnRateButton(3);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{Live(0, 1)});
    rig.mouse->ClearTrace();
    core.OnValueSlider(Sens::SliderKind::kBoth, 80);
    core.Apply();
    rig.mouse->ClearTrace();
    rig.clock.sleeps.clear();
    core.Cancel();
    const std::vector<std::string> expected = {
        Live(3, 16), kPause, Live(4, 17), kPause, Live(5, 32), kPause, Live(6, 33), kPause,
        Live(7, 64), kPause, Live(8, 65), kPause, Live(9, 100), kPause, Live(10, 101), kPause,
        Live(2, 0x41), Live(1, 0x2A), Live(0, 8), Tuning(10), kPause, Tuning(10), kPause, Tuning(10)};
    EXPECT_EQ(rig.Sent(), expected);
    EXPECT_FALSE(core.liveChanged());
    EXPECT_EQ(rig.Number(XYSwitchName(0)), 0);
    // The image is untouched.
    for (int a = B0; a < B0 + 11; ++a) EXPECT_FALSE(rig.trevi.Cell(a).dirty) << a;
  }
}

// A levels byte whose active level lies beyond its count (or a count of 0)
// opens on the last level in use: a level the picture has a card for.
TEST(SensitivityInit, AnActiveLevelBeyondTheCountIsCutBack) {
  struct Case {
    uint8_t levelsByte;
    int count, active, picture;
  };
  const Case cases[] = {
      {0x25, 2, 1, 204}, {0x33, 3, 2, 202}, {0x4F, 4, 3, 199}, {0x03, 1, 0, 205}, {0x12, 1, 0, 205}, {0x21, 2, 1, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelsByte);
    Rig rig;
    rig.Poke(B0 + 2, c.levelsByte);
    rig.Load();
    Sens core(0, rig.Deps());
    core.Init();
    EXPECT_EQ(core.count(), c.count);
    EXPECT_EQ(core.active(), c.active);
    EXPECT_EQ(core.LevelPicture(), c.picture);
  }
}

// With the X-Y switch off a pair holds one value: Apply sends the X value
// for Y as well, even when the pair was read with two different bytes.
TEST(SensitivityLive, ApplyWithTheSwitchOffSendsXForY) {
  Rig rig;
  PokeSensitivity(rig, B0);
  rig.Load();
  rig.store.WriteNumber(XYSwitchName(0), 0);
  Sens core(0, rig.Deps());
  core.Init();
  core.Apply();
  const std::vector<std::string> expected = {
      Live(3, 16),   kPause, Live(4, 16),  kPause, Live(5, 32),  kPause, Live(6, 32),  kPause,
      Live(7, 64),   kPause, Live(8, 64),  kPause, Live(9, 100), kPause, Live(10, 100), kPause,
      Live(2, 0x41), Level(1), Live(1, 0x2A), Tuning(10), kPause, Tuning(10), kPause, Tuning(10)};
  EXPECT_EQ(rig.Sent(), expected);
  EXPECT_EQ(rig.Number(XYSwitchName(0)), 0);
}

// OK stores the values and tries them on the mouse: the same live bytes as
// Apply, in the same order with the same 10 ms pauses, after the cached
// writes.
TEST(SensitivityOK, OKSendsTheLiveApplyAfterStoring) {
  for (bool xy : {true, false}) {
    SCOPED_TRACE(xy ? "X-Y switch on" : "X-Y switch off");
    Rig rig;
    PokeSensitivity(rig, B0);
    rig.Load();
    rig.store.WriteNumber(XYSwitchName(0), xy ? 1 : 0);
    Sens core(0, rig.Deps());
    core.Init();
    core.OnValueSlider(Sens::SliderKind::kX, 40);  // the second level is active
    core.OnRateButton(1);
    rig.mouse->ClearTrace();
    rig.clock.sleeps.clear();
    ASSERT_TRUE(core.OK());
    rig.Commit(core);
    const int y0 = xy ? 17 : 16, y1 = xy ? 33 : 40, y2 = xy ? 65 : 64, y3 = xy ? 101 : 100;
    const std::vector<std::string> expected = {
        Live(3, 16),   kPause, Live(4, y0),  kPause, Live(5, 40),  kPause, Live(6, y1),  kPause,
        Live(7, 64),   kPause, Live(8, y2),  kPause, Live(9, 100), kPause, Live(10, y3), kPause,
        Live(2, 0x41), Level(1), Live(1, 0x2A), Tuning(10), kPause, Tuning(10), kPause, Tuning(10)};
    EXPECT_EQ(rig.Sent(), expected);
    EXPECT_EQ(rig.trevi.CellValue(B0 + 5), 40);
    EXPECT_TRUE(rig.trevi.Cell(B0 + 5).dirty);
    EXPECT_EQ(rig.trevi.CellValue(B0 + 0), 4);
    EXPECT_EQ(rig.mouse->Running().settings[5], 40);
  }
}

TEST(SensitivitySettings, CountTuningAndRate) {
  Rig rig;
  PokeSensitivity(rig, B0);
  rig.Poke(B0 + 2, 0x43);  // level 4 active
  rig.Load();
  Sens core(0, rig.Deps());
  core.Init();
  core.SetCount(2);
  EXPECT_EQ(core.active(), 1);
  core.SetCount(4);
  EXPECT_EQ(core.active(), 1);
  struct Tune {
    uint8_t before;
    int position;
    uint8_t after;
  };
  for (const Tune t : {Tune{0xCA, 3, 0xE3}, Tune{0x00, 31, 0x3F}, Tune{0x2A, 40, 0x30}, Tune{0x80, -1, 0xB0}}) {
    Rig r;
    r.Poke(B0 + 1, t.before);
    r.Load();
    Sens c(0, r.Deps());
    c.Init();
    c.OnTuningSlider(t.position);
    EXPECT_EQ(c.tuning(), t.after);
  }
  for (int i = 0; i < 4; ++i) {
    core.OnRateButton(i);
    EXPECT_EQ(core.rateCode(), Sens::kRateCodes[i]);
  }
}

TEST(SensitivityNotify, FollowsTheLevelRateAndProfileAndRefusesWhatIsOutOfRange) {
  Rig rig;
  PokeSensitivity(rig, B0);
  PokeSensitivity(rig, B1);
  rig.Poke(B0 + 2, 0x30);  // three levels, level 1 active
  rig.Poke(B1 + 0, 0x04);
  rig.Load();
  rig.store.WriteNumber(XYSwitchName(1), 1);
  Sens core(0, rig.Deps());
  core.Init();
  struct Case {
    uint32_t code;
    intptr_t lParam;
    bool handled;
    int active;
  };
  const Case refused[] = {
      {kUiLevelChanged, 0x04, false, 0},   // level 4 does not exist
      {kUiLevelChanged, 0x03, false, 0},   // level 4 of a three-level profile
      {kUiLevelChanged, 0x12, false, 0},   // another profile
      {kUiLevelChanged, 0xA1, false, 0},   // profile 10
      {kUiReportInterval, 0x02, false, 0}, // not a code this dialog knows
      {5, 0, false, 0},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(core.OnUiNotify(c.code, c.lParam), c.handled);
    EXPECT_EQ(core.active(), c.active);
    EXPECT_EQ(rig.trevi.Cell(B0 + 2).value, 0x30);
    EXPECT_EQ(core.rateCode(), 8);
  }
  EXPECT_TRUE(core.OnUiNotify(kUiLevelChanged, 0x02));
  EXPECT_EQ(core.active(), 2);
  EXPECT_EQ(rig.trevi.Cell(B0 + 2).value, 0x32);
  EXPECT_FALSE(rig.trevi.Cell(B0 + 2).dirty);
  EXPECT_TRUE(rig.trevi.Cell(B0 + 2).valid);
  for (auto [bits, code] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{3, 8}, std::pair{0x7C, 1}}) {
    EXPECT_TRUE(core.OnUiNotify(kUiReportInterval, bits));
    EXPECT_EQ(core.rateCode(), code);
  }
  // A profile switch is not followed: it goes on to the main window, which
  // carries it out once the dialog has closed; the dialog keeps its profile.
  core.OnRateButton(0);
  const int shownRate = core.shownRateCode();
  EXPECT_FALSE(core.OnUiNotify(kUiProfileSwitch, 0x01));
  EXPECT_EQ(rig.SwitchesToMain(), std::vector<intptr_t>{1});
  EXPECT_EQ(core.profile(), 0);
  EXPECT_EQ(core.shownRateCode(), shownRate);
  EXPECT_EQ(core.rateCode(), 8);
}

// A switch while the dialog is open, then OK and the main window's Apply:
// the edited levels land in the profile the dialog was opened for, never in
// the profile the switch named.
TEST(SensitivityNotify, OKAfterASwitchStoresIntoTheDialogsOwnProfile) {
  Rig rig;
  rig.Load();
  Sens core(0, rig.Deps());
  core.Init();
  core.OnUiNotify(kUiProfileSwitch, 1);
  core.OnValueSlider(Sens::SliderKind::kBoth, 80);
  core.OK();
  rig.Commit(core);
  int stored = 0;
  for (int a = B0 + 3; a <= B0 + 10; ++a) {
    if (rig.trevi.Cell(a).dirty && rig.trevi.CellValue(a) == 80) ++stored;
  }
  EXPECT_EQ(stored, 2) << "the active level's pair, in profile 0";
  for (int a = B1; a < B1 + 0x80; ++a) EXPECT_FALSE(rig.trevi.Cell(a).dirty) << a;
}

// ---------------------------------------------------------------- lighting

using Light = LightingDialogCore;
constexpr Colour kRed{255, 0, 0};

TEST(LightingSquare, PixelFormula) {
  struct Case {
    Colour hue;
    int x, y;
    Colour pixel;
  };
  const Case cases[] = {
      {kRed, 0, 0, {255, 255, 255}},        {kRed, 255, 0, {254, 0, 0}},       {kRed, 255, 255, {0, 0, 0}},
      {kRed, 128, 99, {155, 28, 28}},        {{0, 0, 255}, 128, 10, {117, 117, 244}},
      {{0, 0, 0}, 255, 0, {0, 1, 1}},       {{0, 0, 0}, 255, 1, {0, 0, 1}},    {{0, 0, 0}, 255, 2, {0, 0, 0}},
      {{0, 0, 0}, 0, 0, {255, 255, 255}},    {{10, 20, 30}, 250, 5, {9, 25, 35}},
  };
  for (const Case& c : cases) {
    const Colour p = Light::SquarePixel(c.hue, c.x, c.y);
    EXPECT_EQ(p, c.pixel) << c.x << "," << c.y << " -> " << int(p.red) << " " << int(p.green) << " " << int(p.blue);
  }
  struct Marker {
    int x, y, cx, cy;
  };
  for (const Marker m : {Marker{328, 79, 333, 84}, Marker{584, 335, 579, 330}, Marker{400, 200, 400, 200}}) {
    int cx = 0, cy = 0;
    Light::MarkerCentre(m.x, m.y, &cx, &cy);
    EXPECT_EQ(cx, m.cx);
    EXPECT_EQ(cy, m.cy);
  }
}

TEST(LightingPick, WithoutAZoneNothingChangesWithZone1ApplyAndOKCarryThePixel) {
  Rig rig;
  rig.Load();
  rig.store.WriteNumber(kLedEditHandle, kDialogWindow);
  Light core(0, rig.Deps());
  core.Init();
  core.SetHue(kRed);
  const Colour zone0 = core.working(0), zone1 = core.working(1);
  EXPECT_FALSE(core.OnSquareClick(327, 100));  // not the square's
  EXPECT_TRUE(core.OnSquareClick(428, 129));
  EXPECT_EQ(core.working(0), zone0);
  EXPECT_EQ(core.working(1), zone1);
  EXPECT_FALSE(core.changed());
  EXPECT_FALSE(core.hasMarker());

  EXPECT_TRUE(core.SelectZone(1));
  EXPECT_FALSE(core.SelectZone(1));
  EXPECT_TRUE(core.OnSquareClick(428, 129));
  const Colour picked = Light::SquarePixel(kRed, 100, 50);
  EXPECT_EQ(core.working(1), picked);
  EXPECT_EQ(core.previous(1), zone1);
  EXPECT_TRUE(core.changed());
  core.Apply();
  const std::vector<std::string> expected = {
      Live(12, zone0.red),  kPause, Live(13, zone0.green),  kPause, Live(14, zone0.blue),  kPause,
      Live(16, picked.red), kPause, Live(17, picked.green), kPause, Live(18, picked.blue), kPause, kLed};
  EXPECT_EQ(rig.Sent(), expected);
  EXPECT_EQ(core.selectedZone(), -1);
  EXPECT_FALSE(core.changed());

  rig.mouse->ClearTrace();
  rig.clock.sleeps.clear();
  core.OK();
  EXPECT_TRUE(rig.Sent().empty()) << "OK only stores: no colour, no lighting command";
  rig.Commit(core);
  EXPECT_EQ(rig.trevi.Cell(B0 + 16).value, picked.red);
  EXPECT_EQ(rig.trevi.Cell(B0 + 17).value, picked.green);
  EXPECT_EQ(rig.trevi.Cell(B0 + 18).value, picked.blue);
  EXPECT_TRUE(rig.trevi.Cell(B0 + 17).dirty);
  for (int a : {B0 + 12, B0 + 13, B0 + 14, B0 + 15, B0 + 19}) EXPECT_FALSE(rig.trevi.Cell(a).dirty) << a;
  EXPECT_EQ(rig.Number(kLedEditHandle), -1);
}

TEST(LightingCancel, RestoresOnlyTheChangedBytes) {
  Rig rig;
  rig.Poke(B0 + 12, 0x10);
  rig.Poke(B0 + 13, 0x20);
  rig.Poke(B0 + 14, 0x30);
  rig.Load();
  {
    Light core(0, rig.Deps());
    core.Init();
    core.Cancel();
    EXPECT_TRUE(rig.Sent().empty());
  }
  Light core(0, rig.Deps());
  core.Init();
  core.SetHue(kRed);
  core.SelectZone(0);
  core.OnSquareClick(328 + 255, 79 + 255);  // black: 0, 0, 0
  ASSERT_EQ(core.working(0), (Colour{0, 0, 0}));
  core.Cancel();
  EXPECT_EQ(rig.Sent(), (std::vector<std::string>{Live(12, 0x10), kPause, Live(13, 0x20), kPause, Live(14, 0x30),
                                                  kPause, kLed}));
  for (int a = B0 + 12; a <= B0 + 18; ++a) EXPECT_FALSE(rig.trevi.Cell(a).dirty);
}

TEST(LightingNotify, ASwitchWaitsForTheMainWindowAndOKStoresIntoTheDialogsProfile) {
  Rig rig;
  rig.Load();
  Light core(0, rig.Deps());
  core.Init();
  const Colour zone0 = core.working(0);
  EXPECT_FALSE(core.OnUiNotify(kUiProfileSwitch, 2));
  EXPECT_EQ(rig.SwitchesToMain(), std::vector<intptr_t>{2});
  EXPECT_EQ(core.profile(), 0);
  EXPECT_EQ(core.working(0), zone0);
  core.SetHue(kRed);
  core.SelectZone(0);
  core.OnSquareClick(328 + 255, 79);
  core.OK();
  rig.Commit(core);
  EXPECT_EQ(rig.trevi.Cell(B0 + 12).value, 254);
  EXPECT_TRUE(rig.trevi.Cell(B0 + 12).dirty);
  EXPECT_FALSE(rig.trevi.Cell(B0 + 0x80 * 2 + 12).dirty);
}

// A profile index the mouse does not have (a switch notification carries up
// to 9) makes the dialog read and send nothing, whichever button ends the
// edit; profile 4, the last one the mouse has, still goes out.
TEST(LightingProfile, AnIndexBeyondTheFiveProfilesSendsAndStoresNothing) {
  struct Case {
    int profile;
    bool sends;
  };
  for (const Case c : {Case{4, true}, Case{5, false}, Case{7, false}, Case{9, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.profile);
    Rig rig;
    rig.Load();
    Light core(c.profile, rig.Deps());
    core.Init();
    core.SetHue(kRed);
    core.SelectZone(0);
    ASSERT_TRUE(core.OnSquareClick(328 + 255, 79));  // 254, 0, 0
    core.Apply();
    EXPECT_EQ(!rig.Sent().empty(), c.sends);
    if (c.sends) EXPECT_EQ(rig.Sent().back(), kLed);
    rig.mouse->ClearTrace();
    rig.clock.sleeps.clear();
    core.SelectZone(1);
    core.OnSquareClick(328 + 255, 79);
    core.Cancel();
    EXPECT_EQ(!rig.Sent().empty(), c.sends);
    for (int a = 0; a < kMacroAreaBase; ++a) ASSERT_FALSE(rig.trevi.Cell(a).dirty) << a;

    Light stored(c.profile, rig.Deps());
    stored.Init();
    stored.SetHue(kRed);
    stored.SelectZone(0);
    stored.OnSquareClick(328 + 255, 79);
    stored.OK();
    rig.Commit(stored);
    int dirty = 0;
    for (int a = 0; a < kMacroAreaBase; ++a) dirty += rig.trevi.Cell(a).dirty;
    EXPECT_EQ(dirty > 0, c.sends);
  }
}

// ---------------------------------------------------------------- power

using Power = PowerDialogCore;
constexpr int kDelay = 79, kPowerLevel = 80;

TEST(PowerArithmetic, PositionsAndBatteryLevels) {
  for (auto [code, position] : {std::pair{7, 3}, std::pair{0, 0}, std::pair{18, 9}, std::pair{40, 9}, std::pair{-3, 0}})
    EXPECT_EQ(Power::DelayPosition(code), position) << code;
  for (auto [code, position] : {std::pair{49, 0}, std::pair{50, 0}, std::pair{51, 1}, std::pair{53, 3}, std::pair{54, 4},
                                std::pair{200, 4}})
    EXPECT_EQ(Power::LevelPosition(code), position) << code;
  for (auto [measure, level] : {std::pair{0, 0}, std::pair{56, 0}, std::pair{57, 1}, std::pair{58, 2}, std::pair{59, 2},
                                std::pair{60, 3}, std::pair{61, 3}, std::pair{62, 4}, std::pair{63, 5}, std::pair{255, 5}})
    EXPECT_EQ(Power::BatteryLevel(measure), level) << measure;
}

TEST(PowerLive, SliderApplyOKAndCancel) {
  Rig rig;
  rig.Poke(B0 + kDelay, 7);
  rig.Poke(B0 + kPowerLevel, 49);
  rig.Load();
  rig.store.WriteNumber(kPowerControlHandle, kDialogWindow);
  {
    Power core(0, rig.Deps(), false, 60);
    core.Init();
    EXPECT_EQ(Power::DelayPosition(core.delayCode()), 3);
    EXPECT_EQ(Power::LevelPosition(core.levelCode()), 0);
    core.Cancel();
    EXPECT_TRUE(rig.Sent().empty());
  }
  Power core(0, rig.Deps(), false, 60);
  core.Init();
  EXPECT_TRUE(core.OnDelaySlider(3));
  EXPECT_EQ(core.delayCode(), 6);
  EXPECT_FALSE(core.OnDelaySlider(3));
  core.Apply();
  EXPECT_EQ(rig.Sent(), (std::vector<std::string>{Live(kDelay, 6), kPause, Live(kPowerLevel, 49)}));
  rig.mouse->ClearTrace();
  rig.clock.sleeps.clear();
  core.Cancel();
  EXPECT_EQ(rig.Sent(), (std::vector<std::string>{Live(kDelay, 7), kPause, Live(kPowerLevel, 49)}));
  EXPECT_EQ(core.delayCode(), 7);
  EXPECT_EQ(rig.Number(kPowerControlHandle), -1);
  EXPECT_FALSE(rig.trevi.Cell(B0 + kDelay).dirty);
}

TEST(PowerOK, StoresTheCodesAndKeepsAnUnmovedCodeAsItWas) {
  Rig rig;
  rig.Poke(B0 + kDelay, 7);
  rig.Poke(B0 + kPowerLevel, 49);
  rig.Load();
  Power core(0, rig.Deps(), false, 60);
  core.Init();
  core.OnDelaySlider(3);
  core.OK();
  rig.Commit(core);
  EXPECT_EQ(rig.Sent(), (std::vector<std::string>{Live(kDelay, 6), kPause, Live(kPowerLevel, 49)}));
  EXPECT_EQ(rig.trevi.Cell(B0 + kDelay).value, 6);
  EXPECT_TRUE(rig.trevi.Cell(B0 + kDelay).dirty);
  EXPECT_EQ(rig.trevi.Cell(B0 + kPowerLevel).value, 49);
  EXPECT_FALSE(rig.trevi.Cell(B0 + kPowerLevel).dirty);
  EXPECT_TRUE(core.changed());
  // Without a device nothing is read, sent or stored.
  Power detached(0, rig.Deps(false), false, 60);
  detached.Init();
  detached.OnDelaySlider(9);
  detached.Apply();
  detached.OK();
  rig.Commit(detached);
  EXPECT_EQ(rig.trevi.Cell(B0 + kDelay).value, 6);
}

TEST(PowerBattery, StillPictureAnimationAndStatusNotice) {
  Rig rig;
  rig.Load();
  Power core(0, rig.Deps(), false, 59);
  core.Init();
  Power::Indicator i = core.BatteryIndicator();
  EXPECT_EQ(i.firstPicture, 678);
  EXPECT_EQ(i.frame, 2);
  EXPECT_FALSE(i.animate);
  // A status notice brings a new measure; the flag in its low byte is not
  // the dialog's (it keeps the one the main window handed over).
  EXPECT_TRUE(core.OnUiNotify(kUiWirelessStatus, 61 << 16 | 1));
  i = core.BatteryIndicator();
  EXPECT_EQ(i.firstPicture, 678);
  EXPECT_EQ(i.frame, 3);
  EXPECT_FALSE(i.animate);
  EXPECT_FALSE(core.OnUiNotify(kUiLevelChanged, 0x01));
  EXPECT_FALSE(core.OnUiNotify(kUiReportInterval, 0x01));
  EXPECT_FALSE(core.OnUiNotify(kUiProfileSwitch, 3));
  EXPECT_EQ(core.profile(), 0);
  EXPECT_EQ(rig.SwitchesToMain(), std::vector<intptr_t>{3});
  // The fallback connection shows the still picture while charging.
  Power charging(0, rig.Deps(), true, 59);
  charging.Init();
  rig.trevi.SetDeviceKind(kKindFallback);
  EXPECT_FALSE(charging.BatteryIndicator().animate);
  EXPECT_EQ(charging.BatteryIndicator().firstPicture, 678);
}

// The charging animation follows the flag the dialog was opened with; a
// status notice changes the level it shows, whatever its flag byte says.
TEST(PowerBattery, AStatusNoticeTakesTheMeasureAndKeepsTheOpeningFlag) {
  struct Case {
    bool openedCharging;
    intptr_t notice;
    int firstPicture, frame;
    bool animate;
  };
  const Case cases[] = {
      {true, 57 << 16 | 0, 684, 1, true},     {true, 63 << 16 | 0, 684, 5, true},
      {true, 255 << 16 | 0xFF00, 684, 5, true}, {false, 62 << 16 | 1, 678, 4, false},
      {false, 56 << 16 | 0xFF, 678, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.openedCharging << " 0x" << std::hex << c.notice);
    Rig rig;
    rig.Load();
    Power core(0, rig.Deps(), c.openedCharging, 60);
    core.Init();
    EXPECT_EQ(core.BatteryIndicator().animate, c.openedCharging);
    EXPECT_TRUE(core.OnUiNotify(kUiWirelessStatus, c.notice));
    const Power::Indicator i = core.BatteryIndicator();
    EXPECT_EQ(i.firstPicture, c.firstPicture);
    EXPECT_EQ(i.frame, c.frame);
    EXPECT_EQ(i.animate, c.animate);
    EXPECT_EQ(core.charging(), c.openedCharging);
    EXPECT_EQ(core.batteryMeasure(), (c.notice >> 16) & 0xFF);
  }
}

// ---------------------------------------------------------------- a Cancel that cannot restore

// Each dialog tries something live, then the mouse stops taking commands
// before Cancel: the restore fails, and the core says so for the main window
// to tell the user; a Cancel whose commands went through says nothing.
TEST(SettingsCancel, ARestoreThatFailsIsReported) {
  struct Case {
    const char* what;
    std::function<bool(Rig&, bool failing)> run;  // Cancel's answer
  };
  const Case cases[] = {
      {"sensitivity",
       [](Rig& rig, bool failing) {
         Sens core(0, rig.Deps());
         core.Init();
         core.OnValueSlider(Sens::SliderKind::kBoth, 80);
         core.Apply();
         if (failing) rig.mouse->FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Command);
         const bool restored = core.Cancel();
         EXPECT_EQ(core.RestoreFailed(), !restored);
         return restored;
       }},
      {"lighting",
       [](Rig& rig, bool failing) {
         Light core(0, rig.Deps());
         core.Init();
         core.SetHue(kRed);
         core.SelectZone(1);
         core.OnSquareClick(428, 129);
         core.Apply();
         if (failing) rig.mouse->FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Command);
         const bool restored = core.Cancel();
         EXPECT_EQ(core.RestoreFailed(), !restored);
         return restored;
       }},
      {"power",
       [](Rig& rig, bool failing) {
         Power core(0, rig.Deps(), false, 60);
         core.Init();
         core.OnDelaySlider(5);
         core.Apply();
         if (failing) rig.mouse->FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Command);
         const bool restored = core.Cancel();
         EXPECT_EQ(core.RestoreFailed(), !restored);
         return restored;
       }},
  };
  for (const Case& c : cases) {
    for (bool failing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (failing ? ", failing" : ""));
      Rig rig;
      rig.Load();
      EXPECT_EQ(c.run(rig, failing), !failing);
    }
  }
}

}  // namespace
}  // namespace pelmo
