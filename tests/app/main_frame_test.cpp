// The main window's connection core against the virtual mouse, with a view
// that records what the window would show and a clock that never sleeps.
#include "main_frame_fixture.h"

#include <atomic>

namespace pelmo {
namespace mainframe_test {
namespace {

// ---------------------------------------------------------------- connect

struct ConnectCase {
  // The identity version given to MouseConfig. The case whose version equals kKindFallback
  // connects the stepwise way and runs its load on the step timers; every other case has its
  // profile in place as soon as OnInitDialog returns.
  uint16_t version;
  // Byte poked into kCellActiveProfile: its low nibble names the profile and its high nibble the
  // count of profiles. 0x52 names profile 2 of five. 0x55 and 0x57 name profiles beyond the fifth
  // (0..4), and the expected profile for both is 0.
  uint8_t cell;
  // The profile the window must end up showing and reporting as current once the connection is
  // ready.
  int profile;
};

// Each ConnectCase runs on a fresh fixture, so every case starts with an empty registry, files,
// view and backend.
class MainFrameConnect : public MainFrameTest, public ::testing::WithParamInterface<ConnectCase> {};

// Connects through OnInitDialog and checks everything the first load leaves behind. That covers
// the published handle, the page and busy state, the image against the mouse, the display notices,
// the battery and the profile file.
TEST_P(MainFrameConnect, ShowsTheProfileThatCell0x19Names) {
  const ConnectCase c = GetParam();
  // The clock does not watch this mouse, so no pause taken here is recorded.
  hid.AddMouse(MouseConfig(c.version));
  Mouse().Poke(kCellActiveProfile, c.cell);
  Mouse().PowerCycle();  // not committed: power cycle would lose it, so poke again
  Mouse().Poke(kCellActiveProfile, c.cell);
  MainFrame& f = Make();
  // OnInitDialog both publishes the main window under kProcessHandle and connects. The fallback
  // case returns while the stepwise load is still running on its timers.
  f.OnInitDialog();
  EXPECT_EQ(StoreNumber(kProcessHandle), kMainWindow);
  // Which path the frame chose is read back from the frame, not inferred from the version.
  const bool fallback = c.version == kKindFallback;
  EXPECT_EQ(f.fallbackConnection(), fallback);
  EXPECT_TRUE(f.connected());
  if (fallback) {
    // The stepwise load: loading page, busy animation, reads on timer 2304.
    EXPECT_EQ(view.pages.back(), kViewLoading);
    EXPECT_TRUE(f.busy());
    EXPECT_TRUE(view.busyShown);
    EXPECT_EQ(view.busyPeriods, std::vector<uint32_t>{100}) << "the animation's frame period";
    EXPECT_FALSE(view.controlsEnabled);
    EXPECT_FALSE(f.ready());
    const auto ticks = RunTimers();
    // kTimerLoadStep fired 31 times before it stopped.
    EXPECT_EQ(ticks.at(kTimerLoadStep), 31);
    // Slots 7 and 8 hold macros by default: their names are read on 2321.
    EXPECT_EQ(ticks.at(kTimerMacroNames), 22);
    // Both stepwise reads must close their bracket, or the mouse would be left in the open state.
    EXPECT_FALSE(Mouse().Running().bracketOpen);
  }
  EXPECT_TRUE(f.ready());
  EXPECT_FALSE(f.busy());
  EXPECT_FALSE(view.busyShown);
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_EQ(f.currentView(), kViewConfig);
  EXPECT_EQ(view.pages.back(), kViewConfig);
  EXPECT_EQ(f.currentProfile(), c.profile);
  EXPECT_EQ(view.shownProfile, c.profile);
  EXPECT_EQ(view.shownName, DefaultProfileName(c.profile));
  EXPECT_TRUE(view.messages.empty());
  // The whole profile block is in the image and equals the mouse.
  EXPECT_TRUE(fallback || f.Trevi().IsProfileLoaded(c.profile));
  for (int i = 0; i < kProfileBlockSize; ++i) {
    const int address = ProfileBase(c.profile) + i;
    ASSERT_TRUE(f.Trevi().Cell(address).valid) << address;
    ASSERT_EQ(f.Trevi().CellValue(address), Mouse().Peek(uint16_t(address))) << address;
  }
  // One device-kind notice, carrying the version itself as its value.
  EXPECT_EQ(poster.Osd(kOsdDeviceKind), std::vector<intptr_t>{c.version});
  EXPECT_EQ(poster.Osd(kOsdProfile), std::vector<intptr_t>{c.profile});
  EXPECT_EQ(f.batteryValue(), 62);
  // The default file name is one-based. For profile 2 the character u'1' + 2 is u'3', giving
  // data/Profile#3.PF.
  EXPECT_TRUE(files.Exists(fs::path("data") / (u"Profile#" + std::u16string(1, u'1' + c.profile) + u".PF")));
}

// Six cases: four connect the way 0x2600 and 0x2601 do, and two use 0xD001 with the same cells as
// the first two.
INSTANTIATE_TEST_SUITE_P(Kinds, MainFrameConnect,
                         ::testing::Values(ConnectCase{0x2601, 0x52, 2}, ConnectCase{0x2601, 0x55, 0},
                                           ConnectCase{0x2601, 0x57, 0}, ConnectCase{0x2600, 0x54, 4},
                                           ConnectCase{0xD001, 0x52, 2}, ConnectCase{0xD001, 0x55, 0}));

// With the mouse known to the backend but unplugged, the window offers only the plug-in page. An
// arrival does not connect at once but arms the retry timer.
TEST_F(MainFrameTest, NoMouseShowsThePlugInPageAndArrivalConnectsFiveSecondsLater) {
  // Unplugging right after adding keeps slot 0 in the backend, so Replug(0) can bring the same
  // mouse back.
  hid.AddMouse();
  hid.Unplug(0);
  MainFrame& f = Make();
  f.OnInitDialog();
  EXPECT_FALSE(f.connected());
  EXPECT_EQ(view.pages, std::vector<int>{kViewPlugIn});
  EXPECT_TRUE(view.messages.empty());

  hid.Replug(0);
  f.OnDeviceArrival();
  EXPECT_TRUE(f.restartPending());
  // The retry waits 5000 ms, which is the five seconds of the test's name.
  EXPECT_EQ(view.timers.at(kTimerRetry), 5000u);
  f.OnTimer(kTimerRetry);
  // The retry timer is one-shot: the handler kills it before connecting.
  EXPECT_FALSE(view.timers.count(kTimerRetry));
  EXPECT_TRUE(f.connected());
  EXPECT_FALSE(f.restartPending());
  EXPECT_EQ(f.currentView(), kViewConfig);
}

// A hidden start must not open the device at all, so a mouse stays untouched until the window is
// shown.
TEST_F(MainFrameTest, StartingHiddenTouchesNoDeviceUntilShow) {
  hid.AddMouse();
  MainFrame& f = Make();
  f.SetStartHidden(true);
  f.OnInitDialog();
  // Zero transfers and zero opens: not even the handle is taken before OnShow.
  EXPECT_EQ(Mouse().TraceSize(), 0u);
  EXPECT_EQ(Mouse().openCount(), 0);
  EXPECT_FALSE(f.connected());
  // The fake starts visible. Clearing it first shows that OnShow itself brings the window to the
  // front.
  view.visible = false;
  f.OnShow();
  EXPECT_TRUE(view.visible);
  EXPECT_FALSE(f.startHidden());
  EXPECT_TRUE(f.connected());
  EXPECT_EQ(f.currentView(), kViewConfig);
}

TEST_F(MainFrameTest, AnUnsupportedMouseIsNotConnected) {
  VirtualMouse::Config config;
  config.identity.vendorId = 0x1234;  // found by nothing
  hid.AddMouse(config);
  MainFrame& f = Make();
  f.Connect();
  EXPECT_FALSE(f.connected());
  EXPECT_EQ(f.currentView(), kViewPlugIn);
  EXPECT_TRUE(view.messages.empty());
}

// ---------------------------------------------------------------- device selection

TEST_F(MainFrameTest, TwoMiceAreChosenInTheSelectionDialogWhichPointsThemOut) {
  // With two supported mice, Connect runs the selection dialog. The script below stands in for
  // that dialog, and its return value becomes RunDeviceSelection's result.
  hid.AddMouse(MouseConfig(0x2600));
  hid.AddMouse(MouseConfig(0x2601));
  MainFrame& f = Make();
  view.selectionScript = [&] {
    f.SelectionInit();
    // The point-out timer blinks the highlighted mouse every 300 ms.
    EXPECT_EQ(view.timers.at(kTimerPointOut), 300u);
    // Before the first tick the highlighted mouse is in LED mode 0x00. A tick turns it to 0x02,
    // and the other mouse gets no control 0x03 at all.
    EXPECT_EQ(Mouse(0).Running().ledMode, 0x00);
    f.OnTimer(kTimerPointOut);
    EXPECT_EQ(Mouse(0).Running().ledMode, 0x02);
    EXPECT_EQ(Count(Mouse(1), 0x03), 0);
    // Moving the highlight returns the old mouse to 0x03 and starts the new one at 0x00, ready for
    // the next tick.
    f.SelectionChanged(1);
    EXPECT_EQ(Mouse(0).Running().ledMode, 0x03);
    EXPECT_EQ(Mouse(1).Running().ledMode, 0x00);
    f.OnTimer(kTimerPointOut);
    EXPECT_EQ(Mouse(1).Running().ledMode, 0x02);
    EXPECT_EQ(Mouse(0).Running().ledMode, 0x03);
    // Confirming row 1 stops the point-out timer and leaves the chosen mouse in 0x03 as well.
    const int result = f.SelectionEnd(true, 1);
    EXPECT_FALSE(view.timers.count(kTimerPointOut));
    EXPECT_EQ(Mouse(1).Running().ledMode, 0x03);
    return result;
  };
  f.Connect();
  // Each line is the identity version in hex, a colon, then the product string.
  EXPECT_EQ(view.selectionLines, (std::vector<std::u16string>{u"2600: Wireless Korvo Gaming Mouse",
                                                              u"2601: Wireless Korvo Gaming Mouse"}));
  // Both mice were prepared exactly once: the ones left out by the choice are prepared as well,
  // not only the chosen one.
  EXPECT_EQ(Mouse(0).Running().prepareCount, 1);
  EXPECT_EQ(Mouse(1).Running().prepareCount, 1);
  EXPECT_TRUE(f.connected());
  EXPECT_EQ(f.selectedIndex(), 1);
  EXPECT_EQ(f.countAtConnect(), 2);
  // The frame ends up on the second mouse's command path, not the first one found.
  EXPECT_EQ(f.Trevi().devicePath(), hid.CommandPath(1));
  EXPECT_FALSE(view.closed);
}

// Cancelling the selection closes the window without connecting. The point-out state of the first
// mouse is still restored.
TEST_F(MainFrameTest, CancellingTheSelectionEndsTheProgram) {
  hid.AddMouse();
  hid.AddMouse();
  MainFrame& f = Make();
  view.selectionScript = [&] {
    f.SelectionInit();
    return f.SelectionEnd(false, 0);
  };
  f.Connect();
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(f.connected());
  // After a cancel the index stays 0 and no device count is recorded for the connection.
  EXPECT_EQ(f.selectedIndex(), 0);
  EXPECT_EQ(f.countAtConnect(), 0);
  // Mouse 0 was highlighted when the dialog was cancelled, and it is back in 0x03.
  EXPECT_EQ(Mouse(0).Running().ledMode, 0x03);
}

// ---------------------------------------------------------------- status and battery

TEST_F(MainFrameTest, BatteryLevelsAndPictures) {
  // Battery value to level: 56 and below give 0, 57 gives 1, 58–59 give 2, 60–61 give 3, 62 gives
  // 4, and 63 up to 255 give 5.
  for (auto [value, level] : std::vector<std::pair<int, int>>{
           {0, 0}, {56, 0}, {57, 1}, {58, 2}, {59, 2}, {60, 3}, {61, 3}, {62, 4}, {63, 5}, {255, 5}}) {
    EXPECT_EQ(MainFrame::BatteryLevel(value), level) << value;
  }
  // Each version gets its own backend and view but shares the fixture's deps, so registry and
  // files carry over between the two runs.
  for (uint16_t version : {uint16_t{0x2601}, uint16_t{0xD001}}) {
    SCOPED_TRACE(version);
    VirtualHidBackend backend;
    VirtualMouse::Config config = MouseConfig(version);
    // This status makes the frame report charging with a battery value of 60, as checked below.
    config.status = {1, 60, true};
    auto mouse = backend.AddMouse(config);
    FakeView v;
    {
      MainFrame f(v, backend, deps);
      f.Connect();
      while (!v.timers.empty()) f.OnTimer(v.timers.begin()->first);
      ASSERT_TRUE(f.ready());
      EXPECT_TRUE(f.charging());
      EXPECT_EQ(f.batteryValue(), 60);
      // Passing true draws the whole indicator, and passing false redraws only its frame. Level 3
      // follows from the value 60 in the table above.
      f.UpdateBatteryIndicator(true);
      const Battery b = v.battery.back();
      EXPECT_EQ(b.level, 3);
      EXPECT_FALSE(b.frameOnly);
      // The fallback kind shows the plain battery picture without animation. The other kind shows
      // the charging picture animated at 500 ms.
      if (version == kKindFallback) {
        EXPECT_EQ(b.picture, kBatteryPicture);
        EXPECT_EQ(b.animate, 0u);
      } else {
        EXPECT_EQ(b.picture, kChargingPicture);
        EXPECT_EQ(b.animate, 500u);
      }
      f.UpdateBatteryIndicator(false);
      EXPECT_TRUE(v.battery.back().frameOnly);
    }
    // Hung transfers are released and workers drained, as the fixture's destructor does, before
    // this iteration's local backend is destroyed.
    mouse->ReleaseHung();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }
}

// Forwards to the virtual mouse, and gives the next status answers (echo
// 0xC4) another status byte: a controller still busy with the query.
class StatusRewriter : public HidBackend {
 public:
  // Holds a reference only: the wrapped backend must outlive the rewriter.
  explicit StatusRewriter(HidBackend& inner) : inner_(inner) {}
  bool LibrariesLoaded() const override { return inner_.LibrariesLoaded(); }
  bool BeginEnumeration(InterfaceClass cls) override { return inner_.BeginEnumeration(cls); }
  HidEnumEntry EnumerateAt(int index, size_t bytes) override { return inner_.EnumerateAt(index, bytes); }
  void EndEnumeration() override { inner_.EndEnumeration(); }
  HidHandle Open(const std::u16string& path, bool writeAccess) override { return inner_.Open(path, writeAccess); }
  void Close(HidHandle handle) override { inner_.Close(handle); }
  bool GetAttributes(HidHandle handle, HidAttributes& out) override { return inner_.GetAttributes(handle, out); }
  bool GetProductString(HidHandle handle, char16_t* buffer, size_t bytes) override {
    return inner_.GetProductString(handle, buffer, bytes);
  }
  bool GetManufacturerString(HidHandle handle, char16_t* buffer, size_t bytes) override {
    return inner_.GetManufacturerString(handle, buffer, bytes);
  }
  bool GetCaps(HidHandle handle, HidCaps& out) override { return inner_.GetCaps(handle, out); }
  bool SetFeature(HidHandle handle, const uint8_t* report, size_t length) override {
    return inner_.SetFeature(handle, report, length);
  }
  bool GetFeature(HidHandle handle, uint8_t* report, size_t length) override {
    const bool ok = inner_.GetFeature(handle, report, length);
    // Only a successful nine-byte answer whose byte 2 echoes 0xC4 is touched, and only while
    // rewrites remain. Byte 1, the status byte, is then replaced and the count drops by one.
    if (ok && length == 9 && report[2] == 0xC4 && rewrites > 0) {
      --rewrites;
      report[1] = status;
    }
    return ok;
  }
  uintptr_t RegisterNotify(uintptr_t window, InterfaceClass cls) override { return inner_.RegisterNotify(window, cls); }
  bool UnregisterNotify(uintptr_t registration) override { return inner_.UnregisterNotify(registration); }

  // Number of status answers still to rewrite; 0 passes every answer through unchanged.
  std::atomic<int> rewrites{0};
  // The status byte written into each rewritten answer.
  std::atomic<uint8_t> status{0xB1};

 private:
  HidBackend& inner_;
};

// A status answer counts only as 0x00, 0xB0, 0xC4: one with another status
// byte leaves charging and the battery measure as they were.
TEST_F(MainFrameTest, AStatusAnswerCountsOnlyWithStatusB0) {
  // The backend pointer must be swapped before Connected, because Make() builds the frame on
  // whatever backend points to.
  StatusRewriter rewriter(hid);
  backend = &rewriter;
  MainFrame& f = Connected();
  // The wireless-status code packs the battery value above bit 16 and charging in bit 0: (7 << 16)
  // | 1 sets battery 7, charging.
  ASSERT_EQ(f.OnUiNotify(kUiWirelessStatus, (7 << 16) | 1), 1);
  // Each non-B0 status byte must make the query fail and leave the 7 and the charging flag set by
  // the notice.
  for (uint8_t status : {0xB1, 0xFF, 0x00}) {
    SCOPED_TRACE(status);
    rewriter.status = status;
    rewriter.rewrites = 1;
    EXPECT_FALSE(f.QueryStatus());
    // The rewrite was used up, so the query did read exactly the altered answer.
    EXPECT_EQ(rewriter.rewrites, 0);
    EXPECT_EQ(f.batteryValue(), 7);
    EXPECT_TRUE(f.charging());
  }
  // With no rewrite left, the mouse's own answer replaces the values: 62 and not charging.
  EXPECT_TRUE(f.QueryStatus());
  EXPECT_EQ(f.batteryValue(), 62);
  EXPECT_FALSE(f.charging());
}

TEST_F(MainFrameTest, AFailedStatusQueryKeepsTheLastValues) {
  MainFrame& f = Connected();
  ASSERT_EQ(f.OnUiNotify(kUiWirelessStatus, (7 << 16) | 1), 1);
  // The query's request is refused on the command interface, so no answer is ever read.
  Mouse().FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Command);
  EXPECT_FALSE(f.QueryStatus());
  EXPECT_EQ(f.batteryValue(), 7);
  EXPECT_TRUE(f.charging());
  Mouse().ClearFaults();
  EXPECT_TRUE(f.QueryStatus());
  EXPECT_EQ(f.batteryValue(), 62);
  EXPECT_FALSE(f.charging());
}

// ---------------------------------------------------------------- profiles

TEST_F(MainFrameTest, ProfileButtonActivatesLoadsAndShowsTheProfile) {
  MainFrame& f = Connected();
  Mouse().ClearTrace();
  // A profile button on the primary path selects on the mouse, loads the block into the image,
  // refreshes the view and writes the profile file, all before it returns.
  f.OnProfileButton(3);
  EXPECT_EQ(f.currentProfile(), 3);
  // 0x53: five profiles, profile 3 in force.
  EXPECT_EQ(Mouse().Peek(kCellActiveProfile), 0x53);
  EXPECT_EQ(Mouse().Running().profile, 3);
  // Exactly one select control (sub 0x07) carrying profile 3 and 0.
  EXPECT_EQ(Count(Mouse(), 0x07, 3, 0), 1);
  EXPECT_TRUE(f.Trevi().IsProfileLoaded(3));
  EXPECT_EQ(view.shownProfile, 3);
  EXPECT_EQ(view.shownName, u"Profile#4");
  EXPECT_TRUE(files.Exists("data/Profile#4.PF"));

  // A profile the mouse does not have is refused.
  EXPECT_FALSE(f.ActivateProfile(5));
  EXPECT_FALSE(f.ActivateProfile(-1));
  // ShowProfile returns 0 both for profile 6 and for the profile already shown, and profile 3
  // stays current.
  EXPECT_EQ(f.ShowProfile(6, true), 0);
  EXPECT_EQ(f.ShowProfile(3, false), 0);
  EXPECT_EQ(f.currentProfile(), 3);
}

// The high nibble of cell 0x0019 is the number of profiles the mouse has: a
// switch to a profile beyond it, asked for by a profile button or by the
// hook library's dispatcher, reaches neither the mouse nor the window.
TEST_F(MainFrameTest, ASwitchToAProfileTheMouseDoesNotHaveIsRefused) {
  hid.AddMouse(MouseConfig(0x2601));
  // With 0x31 the mouse has profiles 0..2 only, so 3 and 4 are out of range.
  Mouse().Poke(kCellActiveProfile, 0x31);  // three profiles, the second in force
  clock.watched = hid.mouse(0);
  MainFrame& f = Make();
  f.OnInitDialog();
  RunTimers();
  ASSERT_EQ(f.currentProfile(), 1);
  Mouse().ClearTrace();
  // The count of profile notices so far, to show that refused switches still post one.
  const size_t told = poster.Osd(kOsdProfile).size();
  for (int p : {3, 4}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(f.ActivateProfile(p));
    f.OnProfileButton(p);
    // The dispatcher's switch is reported handled (1) even though it is refused.
    EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, p), 1);
    EXPECT_EQ(f.currentProfile(), 1);
    EXPECT_EQ(view.shownProfile, 1);
  }
  EXPECT_EQ(Count(Mouse(), kCtlSelectProfile), 0);
  // The trace was cleared first, so an empty one proves no transfer of any kind went out.
  EXPECT_EQ(Mouse().TraceSize(), 0u) << "nothing at all was sent";
  EXPECT_EQ(f.Trevi().CellValue(kCellActiveProfile), 0x31);
  EXPECT_EQ(Mouse().Peek(kCellActiveProfile), 0x31);
  // The dispatcher's sender still hears the profile in force.
  ASSERT_GT(poster.Osd(kOsdProfile).size(), told);
  EXPECT_EQ(poster.Osd(kOsdProfile).back(), 1);
  // The third profile is the mouse's own.
  f.OnProfileButton(2);
  EXPECT_EQ(f.currentProfile(), 2);
  EXPECT_EQ(Count(Mouse(), kCtlSelectProfile, 2, 0), 1);
  EXPECT_EQ(Mouse().Peek(kCellActiveProfile), 0x32);
}

TEST_F(MainFrameTest, SwitchingWithPendingChangesAsksFirst) {
  MainFrame& f = Connected();
  view.nameEdit = u"Profile#1";
  f.Trevi().SetCell(ProfileBase(0) + kOffReportInterval, 0x02);
  f.MarkChanged();
  // Declining the save question cancels the switch itself: the profile stays 0, the edit stays
  // pending and the mouse keeps its old byte.
  view.answer = false;
  f.OnProfileButton(1);
  EXPECT_EQ(view.questions, std::vector<int>{kMsgSaveEachProfile});
  EXPECT_EQ(f.currentProfile(), 0);
  EXPECT_TRUE(f.changesPending());
  EXPECT_NE(Mouse().Peek(uint16_t(ProfileBase(0))), 0x02);

  // Answering yes saves and commits first, then switches.
  view.answer = true;
  const int commits = Mouse().commitCount();
  f.OnProfileButton(1);
  EXPECT_EQ(Mouse().CommittedMemory()[size_t(ProfileBase(0))], 0x02);
  EXPECT_GT(Mouse().commitCount(), commits);
  EXPECT_FALSE(f.changesPending());
  EXPECT_EQ(f.currentProfile(), 1);
}

TEST_F(MainFrameTest, ApplyOnThePrimaryConnectionRenamesWritesAndCommits) {
  MainFrame& f = Connected();
  ASSERT_TRUE(files.Exists("data/Profile#1.PF"));
  // A new name renames the profile file on Apply: the old file disappears and the new one is
  // written.
  view.nameEdit = u"Sniper";
  f.ToggleLink();
  f.MarkChanged();
  const int commits = Mouse().commitCount();
  f.SaveProfile();
  EXPECT_FALSE(f.changesPending());
  EXPECT_EQ(Mouse().commitCount(), commits + 1);
  EXPECT_TRUE(files.Exists("data/Sniper.PF"));
  EXPECT_FALSE(files.Exists("data/Profile#1.PF"));
  const VirtualMemory committed = Mouse().CommittedMemory();
  const size_t base = size_t(ProfileBase(0));
  // Six UTF-16 characters make a length cell of 12, two bytes each.
  EXPECT_EQ(committed[base + kOffNameLength], 12);
  // Name characters sit two bytes apart, so kOffName and kOffName + 2 hold the first two, S and n.
  const std::u16string written{char16_t(committed[base + kOffName]), char16_t(committed[base + kOffName + 2])};
  EXPECT_EQ(written, u"Sn");
  EXPECT_EQ(StoreNumber(LinkSwitchName(0)), 1);
  // The file written by this Apply records the link as the Apply left it:
  // the switch word at 11800 reads 1.
  const std::vector<uint8_t>& file = files.files.at("data/Sniper.PF");
  // The written profile file is 12322 bytes. The link word at 11800 is stored low byte first, so 1
  // reads as 1, 0.
  ASSERT_EQ(file.size(), 12322u);
  EXPECT_EQ(file[11800], 1);
  EXPECT_EQ(file[11801], 0);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(MainFrameTest, ApplyFailuresKeepTheChangesPending) {
  MainFrame& f = Connected();
  view.nameEdit = u"Profile#1";
  f.MarkChanged();
  // The settings block cannot be written: message 8, nothing committed.
  Mouse().FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Block);
  const int commits = Mouse().commitCount();
  f.SaveProfile();
  EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveFailed});
  EXPECT_TRUE(f.changesPending());
  EXPECT_EQ(Mouse().commitCount(), commits);
  Mouse().ClearFaults();

  // The profile file cannot be written (a full or read-only Documents). The
  // file follows the mouse: the mouse commits, then message 3, and the edits
  // stay pending so that the next Apply writes the file.
  view.messages.clear();
  // Both the creation failure and the removed file are needed: the next successful Apply must
  // create data/Profile#1.PF anew.
  files.cannotCreate = true;
  files.Remove("data/Profile#1.PF");
  f.Trevi().SetCell(ProfileBase(0) + kOffLevels + 1, 0x2A);
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kFailed);
  EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveEachProfile});
  EXPECT_EQ(Mouse().commitCount(), commits + 1);
  EXPECT_EQ(Mouse().CommittedMemory()[ProfileBase(0) + kOffLevels + 1], 0x2A);
  EXPECT_TRUE(f.changesPending());
  // The committed cell is still marked dirty, so a later Apply writes it again along with the
  // file.
  EXPECT_TRUE(f.Trevi().Cell(ProfileBase(0) + kOffLevels + 1).dirty);
  files.cannotCreate = false;
  view.messages.clear();
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(files.Exists("data/Profile#1.PF"));
  EXPECT_FALSE(f.changesPending());

  // While busy, Apply does nothing at all.
  view.messages.clear();
  Mouse().ClearTrace();
  f.MarkChanged();
  // BeginDialog makes the frame busy, and a busy frame neither reports anything nor touches the
  // mouse on Apply.
  f.BeginDialog();
  f.SaveProfile();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(Mouse().TraceSize(), 0u);
}

TEST_F(MainFrameTest, FallbackSaveOfFewGroupsRunsInlineAndCommits) {
  MainFrame& f = Connected(kKindFallback);
  view.nameEdit = u"Profile#1";
  const int base = ProfileBase(0);
  // Three cells of one four-byte group, one of another.
  for (int off : {0x0C, 0x0D, 0x0E}) f.Trevi().SetCell(base + off, 0x11);
  f.Trevi().SetCell(base + 0x4F, 0x07);
  Mouse().ClearTrace();
  const int commits = Mouse().commitCount();
  f.MarkChanged();
  f.SaveProfile();
  // Exactly two writes, one per touched group, addressed by the group's first cell.
  EXPECT_EQ(DwordWrites(Mouse()), (std::vector<int>{base + 0x0C, base + 0x4C}));
  // Two groups stay under the timed threshold, so the save step timer is never started.
  EXPECT_FALSE(view.starts.count(kTimerSaveStep));
  EXPECT_GT(Mouse().commitCount(), commits);
  EXPECT_EQ(Mouse().CommittedMemory()[size_t(base + 0x0D)], 0x11);
  EXPECT_EQ(Mouse().CommittedMemory()[size_t(base + 0x4F)], 0x07);
  EXPECT_FALSE(f.changesPending());
  EXPECT_FALSE(f.busy());
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_FALSE(Mouse().Running().bracketOpen);
  // One profile notice came from the first load and one from this save.
  EXPECT_EQ(poster.Osd(kOsdProfile).size(), 2u);  // the load's and the save's
}

TEST_F(MainFrameTest, FallbackSaveOfTwentyFiveGroupsRunsOnTheTimer) {
  MainFrame& f = Connected(kKindFallback);
  view.nameEdit = u"Profile#1";
  const int base = ProfileBase(0);
  // Adding one to each first cell of 25 groups changes every group, pushing the save onto the
  // timer.
  for (int group = 0; group < 25; ++group) {
    const int address = base + 4 * group;
    f.Trevi().SetCell(address, (f.Trevi().CellValue(address) + 1) & 0xFF);
  }
  Mouse().ClearTrace();
  const int commits = Mouse().commitCount();
  const size_t osdBefore = poster.Osd(kOsdProfile).size();
  const size_t shown = view.busyPeriods.size();
  f.SaveProfile();
  EXPECT_TRUE(f.busy());
  EXPECT_TRUE(view.busyShown);
  ASSERT_EQ(view.busyPeriods.size(), shown + 1);
  EXPECT_EQ(view.busyPeriods.back(), 100u);
  EXPECT_FALSE(view.controlsEnabled);
  // Until the timer has run, nothing is committed and no profile notice is posted.
  EXPECT_EQ(Mouse().commitCount(), commits);
  EXPECT_EQ(poster.Osd(kOsdProfile).size(), osdBefore);
  // Apply is refused while the save runs.
  f.SaveProfile();
  const auto ticks = RunTimers();
  // 24 ticks of the save step timer carry the 25 writes counted next.
  EXPECT_EQ(ticks.at(kTimerSaveStep), 24);
  EXPECT_EQ(DwordWrites(Mouse()).size(), 25u);
  EXPECT_FALSE(f.busy());
  EXPECT_FALSE(view.busyShown);
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_EQ(Mouse().commitCount(), commits + 1);
  EXPECT_EQ(poster.Osd(kOsdProfile).size(), osdBefore + 1);
  EXPECT_FALSE(Mouse().Running().bracketOpen);
  const VirtualMemory committed = Mouse().CommittedMemory();
  for (int i = 0; i < kProfileBlockSize; ++i) {
    // After the timed save, every cell of the block equals the commit and none is dirty.
    ASSERT_EQ(committed[size_t(base + i)], f.Trevi().CellValue(base + i)) << i;
    ASSERT_FALSE(f.Trevi().Cell(base + i).dirty) << i;
  }
}

// A save stopped by a failed write commits nothing, whether it ran inline or
// on its timer: the mouse keeps the old profile, every cell stays dirty and
// the changes pending, the user sees message 8, and the next Apply sends it all.
TEST_F(MainFrameTest, FallbackSaveStoppedByAFailedWriteCommitsNothing) {
  // Two groups exercise the inline save and 25 the timed one, each on its own backend and window.
  for (int groups : {2, 25}) {
    SCOPED_TRACE(groups);
    VirtualHidBackend local;
    MainFrame& f = ConnectedTo(local, kKindFallback);
    auto mouse = local.mouse(0);
    ASSERT_TRUE(f.ready());
    // This lambda hides the fixture's Mouse(), so each check below reads this iteration's mouse.
    auto Mouse = [&] () -> VirtualMouse& { return *mouse; };
    view.nameEdit = u"Profile#1";
    const int base = ProfileBase(0);
    for (int group = 0; group < groups; ++group) f.Trevi().SetCell(base + 4 * group, 0x99);
    f.MarkChanged();
    const VirtualMemory before = Mouse().CommittedMemory();
    const int commits = Mouse().commitCount();
    // The second four-byte write and every one after it fails.
    auto writes = std::make_shared<int>(0);
    // The fault counts only command-interface writes whose byte 1 is 0xDC, the same four-byte
    // writes DwordWrites collects. The first succeeds and every later one fails.
    Mouse().AddFault({VirtualOp::SetFeature, VirtualInterface::Command, -1,
                      [writes](const uint8_t* b, size_t n) { return n > 1 && b[1] == 0xDC && ++*writes >= 2; }});
    f.SaveProfile();
    RunTimers();
    EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveFailed});
    EXPECT_EQ(f.lastApply(), ApplyOutcome::kFailed);
    EXPECT_FALSE(f.busy());
    EXPECT_TRUE(view.controlsEnabled);
    EXPECT_FALSE(Mouse().Running().bracketOpen);
    EXPECT_EQ(Mouse().commitCount(), commits);
    EXPECT_EQ(Mouse().CommittedMemory(), before);
    EXPECT_TRUE(f.changesPending());
    for (int group = 0; group < groups; ++group) EXPECT_TRUE(f.Trevi().Cell(base + 4 * group).dirty) << group;

    Mouse().ClearFaults();
    Mouse().ClearTrace();
    view.messages.clear();
    f.SaveProfile();
    RunTimers();
    // The retry sends every group again, not just the ones after the failed write.
    EXPECT_EQ(DwordWrites(Mouse()).size(), size_t(groups));
    EXPECT_EQ(f.lastApply(), ApplyOutcome::kSaved);
    EXPECT_FALSE(f.changesPending());
    EXPECT_TRUE(view.messages.empty());
    for (int i = 0; i < kProfileBlockSize; ++i) {
      ASSERT_EQ(Mouse().CommittedMemory()[size_t(base + i)], f.Trevi().CellValue(base + i)) << i;
    }
    // base + 4 is the second group, the first write refused above, which now holds 0x99.
    EXPECT_EQ(Mouse().CommittedMemory()[size_t(base + 4)], 0x99);
    Release(local);
  }
}

TEST_F(MainFrameTest, SwitchingDuringATimedSaveWaitsForItsEnd) {
  MainFrame& f = Connected(kKindFallback);
  view.nameEdit = u"Profile#1";
  const int base = ProfileBase(0);
  for (int group = 0; group < 25; ++group) f.Trevi().SetCell(base + 4 * group, 0x44);
  f.MarkChanged();
  // With changes pending and the default yes answer, the button starts the timed save. The switch
  // waits, so the profile is still 0 while busy.
  f.OnProfileButton(2);
  EXPECT_TRUE(f.busy());
  EXPECT_EQ(f.currentProfile(), 0);
  RunTimers();
  // base + 4 * 20 is the 21st group, written by the timer, so the save finished before the switch.
  EXPECT_EQ(Mouse().CommittedMemory()[size_t(base + 4 * 20)], 0x44);
  EXPECT_EQ(f.currentProfile(), 2);
  EXPECT_EQ(view.shownProfile, 2);
  EXPECT_EQ(Mouse().Running().profile, 2);
  EXPECT_FALSE(f.busy());
  for (int i = 0; i < kProfileBlockSize; ++i) {
    ASSERT_EQ(f.Trevi().CellValue(ProfileBase(2) + i), Mouse().Peek(uint16_t(ProfileBase(2) + i))) << i;
  }
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(MainFrameTest, LightingModeSendsTheLiveBytes) {
  MainFrame& f = Connected();
  const int base = ProfileBase(0);
  // StoreRead puts the values into the image as if read from the mouse.
  f.Trevi().StoreRead(base + kOffLightModeA, 0xA1);
  f.Trevi().StoreRead(base + kOffLightModeB, 0x52);
  ASSERT_FALSE(f.IsBattleMode());
  // Turning battle mode off while it is already off returns false.
  EXPECT_FALSE(f.SetLightingMode(false));
  Mouse().ClearTrace();
  EXPECT_TRUE(f.SetLightingMode(true));
  std::vector<std::vector<uint8_t>> sent;
  for (const VirtualTransfer& t : Mouse().Trace()) {
    if (t.direction == VirtualTransfer::Direction::Set) sent.push_back(t.bytes);
  }
  ASSERT_GE(sent.size(), 3u);
  // The first two writes carry the live mode bytes, which differ from the stored 0xA1 and 0x52.
  // The third transfer is control 0x03 with 0x03, 0x03.
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x00, 0xC4, 0x0F, 0x00, 0x0B, 0xA3, 0x00, 0x00, 0x00}));
  EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x00, 0xC4, 0x0F, 0x00, 0x0F, 0x53, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(IsControl(Mouse().Trace()[2], 0x03, 0x03, 0x03));
  EXPECT_TRUE(f.IsBattleMode());
  // The switch marks the lighting cell dirty and leaves the changes pending for Apply.
  EXPECT_TRUE(f.changesPending());
  EXPECT_TRUE(f.Trevi().Cell(base + kOffLightModeA).dirty);
  EXPECT_EQ(poster.Osd(kOsdLightingMode), std::vector<intptr_t>{1});
  // Switching back restores the stored bytes and posts a second notice with 0.
  EXPECT_TRUE(f.SetLightingMode(false));
  EXPECT_EQ(f.Trevi().CellValue(base + kOffLightModeA), 0xA1);
  EXPECT_EQ(f.Trevi().CellValue(base + kOffLightModeB), 0x52);
  EXPECT_EQ(poster.Osd(kOsdLightingMode), (std::vector<intptr_t>{1, 0}));
}

TEST_F(MainFrameTest, SetProfileNameLimits) {
  MainFrame& f = Connected();
  // An empty name and 23 characters are both rejected; 22 is the longest accepted.
  EXPECT_FALSE(f.SetProfileName(0, u""));
  EXPECT_FALSE(f.SetProfileName(0, std::u16string(23, u'x')));
  // Profiles 5..9 would land in the macro blocks.
  EXPECT_FALSE(f.SetProfileName(6, u"x"));
  EXPECT_TRUE(f.SetProfileName(2, std::u16string(22, u'y')));
  // 22 characters give a length cell of 44, in the image and on the mouse alike.
  EXPECT_EQ(f.Trevi().CellValue(ProfileBase(2) + kOffNameLength), 44);
  EXPECT_EQ(Mouse().Peek(uint16_t(ProfileBase(2) + kOffNameLength)), 44);
  EXPECT_EQ(ProfileNameFromCells(f.Trevi(), 2), std::u16string(22, u'y'));
}

TEST_F(MainFrameTest, ResetWritesTheDefaultsAndForgetsTheLinks) {
  for (uint16_t version : {uint16_t{0x2601}, uint16_t{0xD001}}) {
    SCOPED_TRACE(version);
    frame.reset();
    VirtualHidBackend backend;
    auto mouse = backend.AddMouse(MouseConfig(version));
    this->backend = &backend;
    const int base = ProfileBase(0);
    // Filling the block with 0x5A makes every default byte written by the reset visible in the
    // comparison below.
    for (int i = 0; i < kProfileBlockSize; ++i) mouse->Poke(uint16_t(base + i), 0x5A);
    // 0x50 means five profiles, profile 0 in force.
    mouse->Poke(kCellActiveProfile, 0x50);
    {
      CRegistryStore store(registry);
      // The stored link switch and launch path make the frame start with the link on. The reset
      // must remove that.
      store.WriteNumber(LinkSwitchName(0), 1);
      store.WriteText(LaunchPathName(0, 3), u"C:\\game.exe");
    }
    MainFrame& f = Make();
    f.Connect();
    RunTimers();
    ASSERT_TRUE(f.ready());
    EXPECT_TRUE(f.linkEnabled());
    // A reset with true writes and commits the defaults; its timed part is run by the following
    // RunTimers.
    EXPECT_TRUE(f.ResetProfile(0, true, std::nullopt));
    RunTimers();
    EXPECT_FALSE(f.linkEnabled());
    // -1 is what StoreNumber gives for a value that no longer exists.
    EXPECT_EQ(StoreNumber(LinkSwitchName(0)), -1);
    const VirtualMemory committed = mouse->CommittedMemory();
    for (int i = 0; i < kProfileBlockSize; ++i) {
      ASSERT_EQ(committed[size_t(base + i)], DefaultProfileByte(0, i)) << i;
    }
    EXPECT_EQ(view.shownName, u"Profile#1");
    EXPECT_FALSE(f.busy());

    // A new profile: a name, nothing written, changes pending.
    mouse->ClearTrace();
    // A reset with false and a name only fills the image and leaves changes pending. No four-byte
    // write goes out.
    EXPECT_TRUE(f.ResetProfile(0, false, u"NewPF"));
    EXPECT_TRUE(f.changesPending());
    EXPECT_EQ(ProfileNameFromCells(f.Trevi(), 0), u"NewPF");
    EXPECT_EQ(DwordWrites(*mouse).size(), 0u);
    Release(backend);
  }
}

TEST_F(MainFrameTest, OperationsNeedingTheMouseSayPlugIn) {
  // Make only constructs the frame and never connects, so each call below finds no device.
  MainFrame& f = Make();
  EXPECT_FALSE(f.ResetProfile(0, true, std::nullopt));
  EXPECT_FALSE(f.LoadProfileBlocks(0));
  EXPECT_EQ(f.SaveProfileStepwise(), StepwiseSave::kFailed);
  EXPECT_FALSE(f.ActivateProfile(0));
  // Each of the four calls reports kMsgNoDevice once.
  EXPECT_EQ(view.messages, std::vector<int>(4, kMsgNoDevice));
}

// ---------------------------------------------------------------- stepwise load failures

// The first read failing: main_frame_faults_test.cpp.

TEST_F(MainFrameTest, LaterStepwiseReadFailingEndsTheProgram) {
  hid.AddMouse(MouseConfig(kKindFallback));
  MainFrame& f = Make();
  f.Connect();
  // Five ticks get the stepwise load past its first reads before the fault is added.
  RunTimers(5);
  // From here on, every command-interface write whose byte 1 is 0xDD fails.
  Mouse().AddFault({VirtualOp::SetFeature, VirtualInterface::Command, -1,
                    [](const uint8_t* b, size_t n) { return n > 1 && b[1] == 0xDD; }});
  RunTimers();
  EXPECT_EQ(view.messages, std::vector<int>{kMsgLoadFailed});
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(view.visible);
  // A failed later read ends the program: the message, the close and hide, and every timer killed.
  EXPECT_TRUE(view.timers.empty());
  EXPECT_FALSE(f.ready());
}

// ---------------------------------------------------------------- unplugging

TEST_F(MainFrameTest, UnplugDropsTheConnectionAndReplugReconnects) {
  MainFrame& f = Connected();
  f.MarkChanged();
  f.BeginDialog();
  // A planted save step timer lets the check below show that the removal kills it.
  view.timers[kTimerSaveStep] = 10;
  hid.Unplug(0);
  f.OnDeviceRemoval();
  EXPECT_FALSE(f.connected());
  EXPECT_FALSE(f.changesPending());
  // The open dialog is cancelled with postClose false, since the window stays open for the plug-in
  // page.
  EXPECT_EQ(view.cancels, std::vector<bool>{false});
  f.EndDialog();  // the cancelled dialog returns
  EXPECT_FALSE(f.busy());
  EXPECT_EQ(f.currentView(), kViewPlugIn);
  EXPECT_EQ(view.pages.back(), kViewPlugIn);
  // EndDialog of the cancelled dialog adds no second cancel.
  EXPECT_EQ(view.cancels, std::vector<bool>{false});
  EXPECT_EQ(StoreNumber(kConfigureHandle), -1);
  // After the removal only the retry timer is left, at 5000 ms.
  EXPECT_EQ(view.timers, (std::map<int, uint32_t>{{kTimerRetry, 5000u}}));
  // A second removal notice changes nothing.
  f.OnDeviceRemoval();

  hid.Replug(0);
  f.OnDeviceArrival();
  // The arrival only arms the retry; the connection comes back on its tick.
  EXPECT_FALSE(f.connected());
  f.OnTimer(kTimerRetry);
  EXPECT_TRUE(f.connected());
  EXPECT_EQ(f.currentView(), kViewConfig);
  EXPECT_TRUE(f.ready());
}

TEST_F(MainFrameTest, LosingOnlyThePrimaryLinkSwitchesToTheFallbackWithoutReloading) {
  hid.AddMouse(MouseConfig(0x2601));
  hid.AddMouse(MouseConfig(kKindFallback));
  MainFrame& f = Make();
  f.Connect();
  ASSERT_TRUE(f.ready());
  ASSERT_FALSE(f.fallbackConnection());
  hid.Unplug(0);
  // Only the fallback mouse remains after the primary is unplugged.
  Mouse(1).ClearTrace();
  f.OnDeviceRemoval();
  EXPECT_TRUE(f.connected());
  EXPECT_TRUE(f.fallbackConnection());
  EXPECT_EQ(f.Trevi().devicePath(), hid.CommandPath(1));
  EXPECT_EQ(f.Trevi().deviceKind(), kKindFallback);
  EXPECT_EQ(f.currentView(), kViewConfig);
  // No timer is armed, so no stepwise load was started for the switch-over.
  EXPECT_TRUE(view.timers.empty());
  EXPECT_EQ(view.battery.back().picture, kBatteryPicture);

  // The primary link coming back clears the fallback again.
  hid.Replug(0);
  // On the primary's return the frame moves back without a removal notice.
  f.OnDeviceArrival();
  EXPECT_FALSE(f.fallbackConnection());
  EXPECT_EQ(f.Trevi().deviceKind(), kKindPrimary);
}

TEST_F(MainFrameTest, PrimaryArrivalDuringAStepwiseLoadAbandonsItAndReconnectsLater) {
  hid.AddMouse(MouseConfig(0x2601));
  hid.AddMouse(MouseConfig(kKindFallback));
  hid.Unplug(0);
  MainFrame& f = Make();
  f.Connect();
  ASSERT_TRUE(f.fallbackConnection());
  // Forty ticks run past the profile reads into the macro-name read.
  RunTimers(40);  // through the profile reads into the macro-name read
  ASSERT_TRUE(f.busy());
  hid.Replug(0);
  // The primary's arrival abandons the load and clears its busy state, leaving only the retry
  // timer.
  f.OnDeviceArrival();
  EXPECT_FALSE(f.fallbackConnection());
  EXPECT_FALSE(f.busy());
  EXPECT_FALSE(view.busyShown);
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_EQ(view.timers, (std::map<int, uint32_t>{{kTimerRetry, 5000u}}));
  f.OnTimer(kTimerRetry);
  EXPECT_TRUE(f.ready());
  EXPECT_FALSE(f.fallbackConnection());
  // The reconnect goes to the primary's command path.
  EXPECT_EQ(f.Trevi().devicePath(), hid.CommandPath(0));
  EXPECT_EQ(f.currentView(), kViewConfig);
}

TEST_F(MainFrameTest, ShowDuringARestartShowsTheWaitPage) {
  MainFrame& f = Connected();
  hid.Unplug(0);
  f.OnDeviceArrival();  // not a primary arrival while connected: ignored
  EXPECT_TRUE(f.connected());
  // A removal alone drops the connection but schedules no restart.
  f.OnDeviceRemoval();
  EXPECT_FALSE(f.connected());
  EXPECT_FALSE(f.restartPending());
  hid.Replug(0);
  f.OnDeviceArrival();  // the mouse is back: drop, hide, retry
  EXPECT_TRUE(f.restartPending());
  // The arrival hides the window while the restart waits.
  EXPECT_FALSE(view.visible);
  // Showing during the wait shows the wait page until the retry connects.
  f.OnShow();
  EXPECT_EQ(f.currentView(), kViewWait);
  EXPECT_TRUE(view.visible);
  f.OnTimer(kTimerRetry);
  EXPECT_TRUE(f.connected());
  EXPECT_EQ(f.currentView(), kViewConfig);
}

// ---------------------------------------------------------------- notifications

TEST_F(MainFrameTest, NotificationsAreIgnoredUntilTheFirstLoad) {
  hid.AddMouse();
  MainFrame& f = Make();
  // Before the first load every listed code returns 0, including 3, so nothing is launched.
  for (uint32_t code : {0u, 3u, 8u, 9u, 10u, 11u, 12u, 18u}) EXPECT_EQ(f.OnUiNotify(code, 1), 0) << code;
  EXPECT_TRUE(view.launched.empty());
}

TEST_F(MainFrameTest, EveryNotificationCode) {
  MainFrame& f = Connected();
  // 0: switch the shown profile and the mouse; the current one and unknown
  // ones do nothing.
  const size_t osdBefore = poster.Osd(kOsdProfile).size();
  EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 3), 1);
  EXPECT_EQ(f.currentProfile(), 3);
  // The display program hears of the profile shown anew.
  ASSERT_EQ(poster.Osd(kOsdProfile).size(), osdBefore + 1);
  EXPECT_EQ(poster.Osd(kOsdProfile).back(), 3);
  EXPECT_EQ(f.Trevi().CellValue(kCellActiveProfile), 0x53);
  EXPECT_EQ(Mouse().Peek(kCellActiveProfile), 0x53);
  EXPECT_EQ(Mouse().Running().profile, 3);
  const int refreshes = view.refreshes;
  // A switch to the profile shown and one to 9 both return 1 but refresh nothing and leave the
  // cell at 0x53.
  EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 3), 1);
  EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 9), 1);
  EXPECT_EQ(view.refreshes, refreshes);
  EXPECT_EQ(f.Trevi().CellValue(kCellActiveProfile), 0x53);
  // 3: launch row from bits 0..6.
  EXPECT_EQ(f.OnUiNotify(kUiLaunchProgram, 0x185), 1);
  EXPECT_EQ(view.launched, std::vector<int>{5});
  // 8, 10: nothing.
  EXPECT_EQ(f.OnUiNotify(8, 0), 1);
  EXPECT_EQ(f.OnUiNotify(10, 0), 1);
  // 9: the level cell's low nibble becomes 1 unless busy.
  const int levels = ProfileBase(3) + kOffLevels;
  // 0x23 becomes 0x21: the high nibble stays and the low nibble becomes 1.
  f.Trevi().StoreRead(levels, 0x23);
  f.BeginDialog();
  EXPECT_EQ(f.OnUiNotify(kUiReportInterval, 0), 1);
  EXPECT_EQ(f.Trevi().CellValue(levels), 0x23);
  f.EndDialog();
  EXPECT_EQ(f.OnUiNotify(kUiReportInterval, 0), 1);
  EXPECT_EQ(f.Trevi().CellValue(levels), 0x21);
  EXPECT_TRUE(f.Trevi().Cell(levels).dirty);
  // 11: rescan the profile files.
  files.Put("data/Extra.PF", std::vector<uint8_t>(16, 0));
  EXPECT_EQ(f.OnUiNotify(kUiRescanProfiles, 0), 1);
  EXPECT_GE(f.ProfileFiles().List().Find(u"Extra"), 0);
  // 18: battery and charging, not while busy.
  f.BeginDialog();
  // While busy the status notice is accepted but dropped, so the battery stays 62.
  EXPECT_EQ(f.OnUiNotify(kUiWirelessStatus, (58 << 16) | 1), 1);
  EXPECT_EQ(f.batteryValue(), 62);
  f.EndDialog();
  const size_t drawn = view.battery.size();
  EXPECT_EQ(f.OnUiNotify(kUiWirelessStatus, (58 << 16) | 1), 1);
  EXPECT_TRUE(f.charging());
  EXPECT_EQ(f.batteryValue(), 58);
  EXPECT_EQ(view.battery.size(), drawn + 1);
  // 58 maps to level 2, as in the battery table.
  EXPECT_EQ(view.battery.back().level, 2);
  // With the window hidden the values still change but the indicator is not redrawn.
  view.visible = false;
  EXPECT_EQ(f.OnUiNotify(kUiWirelessStatus, 60 << 16), 1);
  EXPECT_FALSE(f.charging());
  EXPECT_EQ(view.battery.size(), drawn + 1);
  // Unknown codes are not handled.
  for (uint32_t code : {1u, 2u, 4u, 17u, 19u, 0x9101u}) EXPECT_EQ(f.OnUiNotify(code, 0), 0) << code;
}

// ---------------------------------------------------------------- the profile in force

// Every change of the profile in force reaches the companion (code 6), which
// tells the hook library: a profile button (also for the profile already
// shown), a dispatched switch (also one that changes nothing), Apply and
// Reset. The profile's name is published first for the companion's notice.
TEST_F(MainFrameTest, EveryChangeOfTheProfileInForceIsTold) {
  MainFrame& f = Connected();
  // All profile notices posted to the display window so far.
  auto told = [&] { return poster.Osd(kOsdProfile); };
  // The first load posted exactly one.
  ASSERT_EQ(told().size(), 1u);  // the first load
  struct Step {
    const char* what;
    std::function<void()> act;
    intptr_t profile;
  };
  const Step steps[] = {
      {"profile button", [&] { f.OnProfileButton(2); }, 2},
      {"the profile already shown", [&] { f.OnProfileButton(2); }, 2},
      {"dispatched switch", [&] { f.OnUiNotify(kUiProfileSwitch, 4); }, 4},
      {"dispatched switch to the profile shown", [&] { f.OnUiNotify(kUiProfileSwitch, 4); }, 4},
      {"dispatched switch to a profile the mouse lacks", [&] { f.OnUiNotify(kUiProfileSwitch, 9); }, 4},
      {"Apply", [&] { f.MarkChanged(); f.SaveProfile(); }, 4},
      {"Reset", [&] { f.ResetProfile(4, false, std::nullopt); }, 4},
  };
  size_t count = told().size();
  for (const Step& step : steps) {
    step.act();
    const std::vector<intptr_t> all = told();
    // Each step, even one that changes nothing or is refused, posts exactly one more notice,
    // carrying the profile in force.
    ASSERT_EQ(all.size(), count + 1) << step.what;
    EXPECT_EQ(all.back(), step.profile) << step.what;
    count = all.size();
  }
  CRegistryStore store(registry);
  // The name of profile index 2 is published under PF2 Name as Profile#3, its one-based default.
  // 520 is the read limit passed to ReadText.
  EXPECT_EQ(store.ReadText(u"PF2 Name", 520).value_or(u"?"), u"Profile#3");
  EXPECT_EQ(store.ReadText(u"PF4 Name", 520).value_or(u"?"), view.shownName);
}

// On the fallback connection the switch loads the profile on the timer and
// tells once, at the end.
TEST_F(MainFrameTest, AStepwiseSwitchTellsTheProfileInForceAtItsEnd) {
  MainFrame& f = Connected(kKindFallback);
  const size_t before = poster.Osd(kOsdProfile).size();
  f.OnProfileButton(3);
  // Starting the stepwise switch posts nothing; the notice comes once its timers have run.
  EXPECT_EQ(poster.Osd(kOsdProfile).size(), before);
  RunTimers();
  ASSERT_EQ(poster.Osd(kOsdProfile).size(), before + 1);
  EXPECT_EQ(poster.Osd(kOsdProfile).back(), 3);
}

// The companion hands a switch over once, possibly while the program it has
// just started is still loading: the switch waits for the load.
TEST_F(MainFrameTest, ASwitchArrivingDuringTheFirstLoadIsCarriedOutAfterIt) {
  clock.watched = hid.AddMouse(MouseConfig(kKindFallback));
  MainFrame& f = Make();
  f.OnInitDialog();
  ASSERT_FALSE(f.ready());
  // During the first load the switch returns 0 yet is remembered and carried out after the load.
  EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 3), 0);
  // The launch also returns 0 but is dropped: nothing is launched after the load.
  EXPECT_EQ(f.OnUiNotify(kUiLaunchProgram, 1), 0);  // other codes still wait for nothing
  RunTimers();
  EXPECT_TRUE(f.ready());
  EXPECT_EQ(f.currentProfile(), 3);
  EXPECT_EQ(Mouse().Running().profile, 3);
  EXPECT_EQ(poster.Osd(kOsdProfile).back(), 3);
  EXPECT_TRUE(view.launched.empty());
}

// A crashed run leaves its handles and the recording flag behind; the next
// start clears them before it publishes its own, and exit clears them again.
TEST_F(MainFrameTest, StartAndExitClearEverythingThisProgramPublishes) {
  const std::u16string_view handles[] = {kConfigureHandle, kLedEditHandle, kMacroEditHandle, kPowerControlHandle};
  {
    CRegistryStore store(registry);
    // Stale values planted as a crashed run would leave them.
    for (std::u16string_view name : handles) store.WriteNumber(name, 0x4444);
    store.WriteNumber(kMacroRecordStart, 1);
    store.WriteNumber(kCurrentDialog, kDialogMacroEditor);
  }
  MainFrame& f = Connected();
  // The start clears the stale handles to -1, resets the recording flag and current dialog, and
  // publishes its own window.
  for (std::u16string_view name : handles) EXPECT_EQ(StoreNumber(name), -1) << std::string(name.begin(), name.end());
  EXPECT_EQ(StoreNumber(kMacroRecordStart), 0);
  EXPECT_EQ(StoreNumber(kCurrentDialog), kDialogMain);
  EXPECT_EQ(StoreNumber(kProcessHandle), kMainWindow);
  {
    CRegistryStore store(registry);
    // Stale values written again while running are cleared by Exit too.
    store.WriteNumber(kMacroRecordStart, 1);
    store.WriteNumber(kMacroEditHandle, 0x4444);
  }
  f.Exit();
  EXPECT_EQ(StoreNumber(kProcessHandle), -1);
  EXPECT_EQ(StoreNumber(kMacroEditHandle), -1);
  EXPECT_EQ(StoreNumber(kMacroRecordStart), 0);
}

// `OSD Handle` naming a window that is not the companion's (it crashed and
// the number was reused): nothing is posted to it.
TEST_F(MainFrameTest, NothingIsPostedToAForeignWindowUnderOsdHandle) {
  // The poster treats kOsdWindow as foreign, so any post to it would show in posts.
  poster.foreign = {kOsdWindow};
  MainFrame& f = Connected();
  f.OnProfileButton(2);
  f.SetLightingMode(true);
  EXPECT_TRUE(poster.posts.empty());
}

// The order of each sensitivity pair (bit 2 of cell 0x0001) is published for
// the companion's notice.
TEST_F(MainFrameTest, TheSensitivityPairOrderIsPublished) {
  // 0xFB has every bit but bit 2 set and publishes 0, while 0x04 publishes 1: the published order
  // follows bit 2 alone.
  for (const auto& [cell, published] : {std::pair{0x04, 1}, std::pair{0x00, 0}, std::pair{0xFB, 0}}) {
    frame.reset();
    VirtualHidBackend local;
    clock.watched = local.AddMouse(MouseConfig(0x2601));
    local.mouse(0)->Poke(kCellOptions, static_cast<uint8_t>(cell));
    backend = &local;
    Make().Connect();
    EXPECT_EQ(StoreNumber(kAxisOrder), published) << cell;
    Release(local);
  }
  // The last iteration left backend on a local that is gone, so it is pointed back at the
  // fixture's.
  backend = &hid;
}

TEST_F(MainFrameTest, MacroAreaReadAnswersTheRequester) {
  MainFrame& f = Connected();
  // Block 2 of profile 0 holds a named macro with a five-byte script.
  const int first = MacroCellAddress(0, 2, 0);
  // Header bytes of the macro block, poked directly into the mouse's memory.
  const std::vector<uint8_t> header{1, 2, 0, 5, 0, 4, 'A', 0, 'B', 0};
  for (size_t i = 0; i < header.size(); ++i) Mouse().Poke(uint16_t(first + int(i)), header[i]);
  // The five script bytes start 46 cells after the block's first cell.
  for (int i = 0; i < 5; ++i) Mouse().Poke(uint16_t(first + 46 + i), uint8_t(0x70 + i));
  EXPECT_EQ(f.OnUiNotify(kUiReadMacroArea, kAnswerWindow), 1);
  EXPECT_TRUE(f.busy());
  EXPECT_TRUE(view.busyShown);
  const auto ticks = RunTimers();
  // The first macro-area timer ticks 72 times and the second at least 9.
  EXPECT_EQ(ticks.at(kTimerMacroAreaFirst), 72);
  EXPECT_GE(ticks.at(kTimerMacroAreaSecond), 9);
  EXPECT_FALSE(f.busy());
  EXPECT_FALSE(view.busyShown);
  ASSERT_FALSE(poster.posts.empty());
  const Posted answer = poster.posts.back();
  EXPECT_EQ(answer.window, kAnswerWindow);
  EXPECT_EQ(answer.message, WM_UI_NOTIFY);
  EXPECT_EQ(answer.code, kUiReadMacroArea);
  // The answer goes to the requesting window with lParam 1 for success.
  EXPECT_EQ(answer.lParam, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Trevi().CellValue(first + 46 + i), 0x70 + i);
  // The name's second character, at first + 8, was read into the image.
  EXPECT_EQ(f.Trevi().CellValue(first + 8), 'B');

  // A failed read answers 0 and stops.
  Mouse().FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Command);
  f.OnUiNotify(kUiReadMacroArea, kAnswerWindow);
  RunTimers();
  Mouse().ClearFaults();
  EXPECT_EQ(poster.posts.back().lParam, 0);
  EXPECT_FALSE(f.busy());
}

// ---------------------------------------------------------------- exit

TEST_F(MainFrameTest, ExitAndCancel) {
  MainFrame& f = Connected();
  EXPECT_EQ(StoreNumber(kProcessHandle), kMainWindow);
  // Planted timers show that Cancel kills every timer, not only ones it started.
  view.timers[kTimerSaveStep] = 10;
  view.timers[kTimerMacroNames] = 10;
  f.BeginDialog();
  Mouse().ClearTrace();
  f.Cancel();
  EXPECT_TRUE(view.timers.empty());
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(view.cancels, std::vector<bool>{true});
  // Cancelling while busy sends one control 0x03 with 0x03, 0x03 and posts the close through the
  // cancelled dialogs.
  EXPECT_EQ(Count(Mouse(), 0x03, 0x03, 0x03), 1);
  EXPECT_EQ(StoreNumber(kProcessHandle), -1);

  // Not busy: no LED command.
  view.closed = false;
  f.EndDialog();
  Mouse().ClearTrace();
  // Not busy, Cancel closes without any transfer.
  f.Cancel();
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(Mouse().TraceSize(), 0u);
}

}  // namespace
}  // namespace mainframe_test
}  // namespace pelmo

namespace pelmo::mainframe_test {

// A settings dialog hands back its profile as values: what it edits goes
// into the cells of the profile it was opened for, Apply becomes available
// and carries exactly that into the mouse; what it does not edit stays as the
// image holds it, and an unchanged result leaves Apply as it was.
TEST_F(MainFrameTest, ADialogsResultGoesIntoItsProfileOnlyAndApplyCarriesIt) {
  MainFrame& f = Connected();
  view.nameEdit = u"Profile#1";
  ASSERT_EQ(f.currentProfile(), 0);
  ASSERT_FALSE(f.changesPending());
  const VirtualMemory before = Mouse().CommittedMemory();

  // Handing back the image's own values changes nothing and leaves Apply unavailable.
  ProfileSettings same = ReadProfileSettings(f.Trevi(), 0);
  EXPECT_EQ(f.StoreDialogResult(0, same, kChangeColours | kChangePower), kChangeNone);
  EXPECT_FALSE(f.changesPending());

  ProfileSettings edited = same;
  edited.colours[1] = Rgb{0x12, 0x34, 0x56};
  edited.powerLevel = 53;  // not a field this dialog hands over
  // Only the colours are reported as changed, and the power level is not taken.
  EXPECT_EQ(f.StoreDialogResult(0, edited, kChangeColours), kChangeColours);
  EXPECT_TRUE(f.changesPending());

  f.SaveProfile();
  RunTimers();
  ASSERT_EQ(f.lastApply(), ApplyOutcome::kSaved);
  const VirtualMemory after = Mouse().CommittedMemory();
  // Zone 1's colour of profile 0 at B(0) + 0x10..0x12, B(0) = 0x100.
  std::vector<int> changed;
  // Every address below the macro area is compared, so any stray change to the settings would
  // show.
  for (size_t a = 0; a < kMacroAreaBase; ++a)
    if (after[a] != before[a]) changed.push_back(static_cast<int>(a));
  EXPECT_EQ(changed, (std::vector<int>{0x110, 0x111, 0x112}));
  EXPECT_EQ(after[0x110], 0x12);
  EXPECT_EQ(after[0x112], 0x56);
}

}  // namespace pelmo::mainframe_test
