// Faults of the main window's core that lost or corrupted settings, each
// reproduced against the virtual mouse: macro blocks of the wrong profile,
// notifications acting in the middle of a transfer, unplugging the mouse in
// use, failed writes and commits, unread profiles, connects that are never
// retried, and what profile files may bring in.
#include "main_frame_fixture.h"

#include "macros/macro_block.h"

namespace pelmo {
namespace mainframe_test {
namespace {

MacroBlock NamedBlock(std::u16string_view name, uint8_t fill) {
  MacroBlock block;
  block.SetName(name);
  block.SetScriptLength(3);
  for (size_t i = 0; i < 3; ++i) block.script[i] = static_cast<uint8_t>(fill + i);
  return block;
}

void PutBlock(VirtualMouse& mouse, int profile, int slot, const MacroBlock& block) {
  for (size_t i = 0; i < MacroBlock::kSize; ++i) {
    mouse.Poke(static_cast<uint16_t>(MacroCellAddress(profile, slot, static_cast<int>(i))), block.Bytes()[i]);
  }
}

MacroBlock BlockIn(const VirtualMemory& memory, int profile, int slot) {
  MacroBlock block;
  for (size_t i = 0; i < MacroBlock::kSize; ++i) {
    block.Bytes()[i] = memory[size_t(MacroCellAddress(profile, slot, static_cast<int>(i)))];
  }
  return block;
}

// Makes every four-byte group of profile 0's settings up to `groups` dirty.
void EditGroups(MainFrame& f, int groups) {
  const int base = ProfileBase(0);
  for (int group = 0; group < groups; ++group) {
    const int address = base + 4 * group;
    f.Trevi().SetCell(address, (f.Trevi().CellValue(address) + 1) & 0xFF);
  }
  f.MarkChanged();
}

bool ProfileCommitted(const VirtualMouse& mouse, const MainFrame& f, int profile) {
  const VirtualMemory committed = mouse.CommittedMemory();
  for (int i = 0; i < kProfileBlockSize; ++i) {
    if (committed[size_t(ProfileBase(profile) + i)] != f.Trevi().CellValue(ProfileBase(profile) + i)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- macro blocks and profiles

TEST_F(MainFrameTest, MacroBlocksStayWithTheirProfile) {
  hid.AddMouse(MouseConfig(kKindPrimary));
  clock.watched = hid.mouse(0);
  PutBlock(Mouse(), 0, 7, NamedBlock(u"Zero", 0x10));
  PutBlock(Mouse(), 1, 7, NamedBlock(u"One", 0x20));
  MainFrame& f = Make();
  f.Connect();
  view.nameEdit = u"Profile#1";
  f.OnProfileButton(1);
  view.nameEdit = u"Profile#2";
  ASSERT_EQ(f.currentProfile(), 1);
  std::u16string name;
  ASSERT_TRUE(f.MacroSlots().GetMacroName(7, name));
  EXPECT_EQ(name, u"One");
  // Back to profile 0, whose cells are in the image already: its own macros.
  f.OnProfileButton(0);
  view.nameEdit = u"Profile#1";
  ASSERT_TRUE(f.MacroSlots().GetMacroBlock(7, true));
  ASSERT_TRUE(f.MacroSlots().GetMacroName(7, name));
  EXPECT_EQ(name, u"Zero");
  // A change to it lands in profile 0's block only, in the mouse and the file.
  ASSERT_TRUE(f.MacroSlots().SetMacroName(7, u"Zeta"));
  f.MarkChanged();
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
  const VirtualMemory committed = Mouse().CommittedMemory();
  EXPECT_EQ(BlockIn(committed, 0, 7).Name(), u"Zeta");
  EXPECT_EQ(BlockIn(committed, 1, 7).Name(), u"One");
  const std::vector<uint8_t>* file = files.File("data/Profile#1.PF");
  ASSERT_TRUE(file);
  ProfileFileImage image;
  std::copy_n(file->begin(), std::min(file->size(), ProfileFileImage::kSize), image.Bytes().begin());
  EXPECT_EQ(image.macroBlocks[7].Name(), u"Zeta");
}

// ---------------------------------------------------------------- notifications while busy

TEST_F(MainFrameTest, NotificationsDuringATimedSaveWaitForItsEnd) {
  MainFrame& f = Connected(kKindFallback);
  view.nameEdit = u"Profile#1";
  EditGroups(f, 25);
  f.SaveProfile();
  ASSERT_TRUE(f.busy());
  RunTimers(3);
  // Two switches by the dispatcher and a macro-area request arrive meanwhile.
  EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 2), 1);
  EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 3), 1);
  EXPECT_EQ(f.OnUiNotify(kUiReadMacroArea, kAnswerWindow), 1);
  EXPECT_EQ(f.currentProfile(), 0);
  EXPECT_EQ(f.heldSwitch(), 3);
  RunTimers();
  // The whole save went in, then the request was answered and the latest
  // switch carried out.
  EXPECT_EQ(f.lastApply(), ApplyOutcome::kSaved);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(DwordWrites(Mouse()).size(), 25u + 0u);
  for (int i = 0; i < kProfileBlockSize; ++i) {
    ASSERT_EQ(Mouse().CommittedMemory()[size_t(ProfileBase(0) + i)], f.Trevi().CellValue(ProfileBase(0) + i)) << i;
  }
  ASSERT_FALSE(poster.posts.empty());
  bool answered = false;
  for (const Posted& p : poster.posts) answered |= p.window == kAnswerWindow && p.lParam == 1;
  EXPECT_TRUE(answered);
  EXPECT_EQ(f.currentProfile(), 3);
  EXPECT_EQ(view.shownProfile, 3);
  EXPECT_EQ(f.heldSwitch(), -1);
  EXPECT_FALSE(f.busy());
}

// ---------------------------------------------------------------- pending edits and the dispatcher

TEST_F(MainFrameTest, ADispatcherSwitchWaitsForPendingEditsAndTheyReachTheMouse) {
  for (uint16_t kind : {kKindPrimary, kKindFallback}) {
    for (int groups : {2, 25}) {
      SCOPED_TRACE(::testing::Message() << kind << " groups " << groups);
      VirtualHidBackend local;
      MainFrame& f = ConnectedTo(local, kind);
      auto mouse = local.mouse(0);
      ASSERT_TRUE(f.ready());
      view.nameEdit = u"Profile#1";
      EditGroups(f, groups);
      EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 2), 1);
      // Held: the edits stay with their profile and Apply still offers them.
      EXPECT_EQ(f.currentProfile(), 0);
      EXPECT_TRUE(f.changesPending());
      EXPECT_EQ(f.heldSwitch(), 2);
      f.SaveProfile();
      RunTimers();
      EXPECT_TRUE(ProfileCommitted(*mouse, f, 0));
      EXPECT_EQ(mouse->CommittedMemory()[size_t(ProfileBase(0))], f.Trevi().CellValue(ProfileBase(0)));
      // Then the switch is carried out.
      EXPECT_EQ(f.currentProfile(), 2);
      EXPECT_EQ(view.shownProfile, 2);
      EXPECT_FALSE(f.changesPending());
      Release(local);
    }
  }
}

TEST_F(MainFrameTest, ADialogClosingKeepsTheBusyStateOfALoadStartedMeanwhile) {
  MainFrame& f = Connected(kKindFallback);
  f.BeginDialog();
  // A profile load starts while the box is open.
  f.ShowProfile(2, false);
  ASSERT_EQ(f.Transfer().Kind(), TransferKind::kLoad);
  f.EndDialog();
  EXPECT_TRUE(f.busy());
  const int levels = ProfileBase(2) + kOffLevels;
  const int before = f.Trevi().CellValue(levels);
  f.OnUiNotify(kUiReportInterval, 0);
  EXPECT_EQ(f.Trevi().CellValue(levels), before);
  RunTimers();
  EXPECT_FALSE(f.busy());
}

// ---------------------------------------------------------------- links and mice coming and going

TEST_F(MainFrameTest, APrimaryArrivalDuringATimedFallbackSaveLetsTheSaveFinish) {
  hid.AddMouse(MouseConfig(kKindPrimary));
  clock.watched = hid.AddMouse(MouseConfig(kKindFallback));
  hid.Unplug(0);
  MainFrame& f = Make();
  f.Connect();
  RunTimers();
  ASSERT_TRUE(f.fallbackConnection());
  view.nameEdit = u"Profile#1";
  EditGroups(f, 25);
  f.SaveProfile();
  RunTimers(5);
  hid.Replug(0);
  f.OnDeviceArrival();
  EXPECT_TRUE(f.busy());
  EXPECT_TRUE(view.timers.count(kTimerSaveStep));
  RunTimers();
  EXPECT_EQ(f.lastApply(), ApplyOutcome::kSaved);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(ProfileCommitted(Mouse(1), f, 0));
  // Then the primary link takes over.
  EXPECT_FALSE(f.fallbackConnection());
  ASSERT_TRUE(view.timers.count(kTimerRetry));
  f.OnTimer(kTimerRetry);
  EXPECT_TRUE(f.ready());
  EXPECT_EQ(f.Trevi().devicePath(), hid.CommandPath(0));
}

TEST_F(MainFrameTest, UnpluggingTheMouseInUseDropsItWhateverItsIndex) {
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    frame.reset();
    VirtualHidBackend local;
    local.AddMouse(MouseConfig(kKindPrimary));
    local.AddMouse(MouseConfig(kKindPrimary));
    backend = &local;
    view = FakeView();
    view.selectionScript = [chosen] { return chosen; };
    MainFrame& f = Make();
    f.Connect();
    ASSERT_TRUE(f.connected());
    ASSERT_EQ(f.Trevi().devicePath(), local.CommandPath(size_t(chosen)));
    // The other mouse leaves: the connection stays, on its new index.
    local.Unplug(size_t(1 - chosen));
    f.OnDeviceRemoval();
    EXPECT_TRUE(f.connected());
    EXPECT_EQ(f.selectedIndex(), 0);
    local.Replug(size_t(1 - chosen));
    // The one in use leaves: dropped, whichever index it had.
    local.Unplug(size_t(chosen));
    f.OnDeviceRemoval();
    EXPECT_FALSE(f.connected());
    EXPECT_EQ(f.currentView(), kViewPlugIn);
    EXPECT_TRUE(view.timers.count(kTimerRetry));
    frame.reset();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }
}

TEST_F(MainFrameTest, AFailedConnectIsRetriedAndEveryArrivalTriesAgain) {
  clock.watched = hid.AddMouse();
  // The controller check gets no answers.
  Mouse().AddFault({VirtualOp::GetFeature, VirtualInterface::Command, -1, nullptr});
  MainFrame& f = Make();
  f.OnInitDialog();
  EXPECT_FALSE(f.connected());
  EXPECT_EQ(f.currentView(), kViewPlugIn);
  ASSERT_TRUE(view.timers.count(kTimerRetry));
  // Still failing: tried again, the window stays where it is.
  f.OnTimer(kTimerRetry);
  EXPECT_FALSE(f.connected());
  EXPECT_TRUE(view.visible);
  ASSERT_TRUE(view.timers.count(kTimerRetry));
  // Unplugged and plugged in twice while not connected: each arrival tries.
  for (int round = 0; round < 2; ++round) {
    view.timers.clear();
    hid.Unplug(0);
    f.OnDeviceRemoval();
    hid.Replug(0);
    f.OnDeviceArrival();
    EXPECT_TRUE(view.timers.count(kTimerRetry)) << round;
  }
  Mouse().ClearFaults();
  f.OnTimer(kTimerRetry);
  EXPECT_TRUE(f.connected());
  EXPECT_EQ(f.currentView(), kViewConfig);
}

// The plug-in page on screen gives way to the configuration page when the
// retry connects, without the window being parked off-screen in between.
TEST_F(MainFrameTest, ARetryThatConnectsReplacesThePlugInPageOnScreen) {
  clock.watched = hid.AddMouse();
  Mouse().AddFault({VirtualOp::GetFeature, VirtualInterface::Command, -1, nullptr});
  MainFrame& f = Make();
  f.OnInitDialog();
  ASSERT_EQ(f.currentView(), kViewPlugIn);
  ASSERT_TRUE(view.visible);
  Mouse().ClearFaults();
  view.pages.clear();
  f.OnTimer(kTimerRetry);
  EXPECT_TRUE(f.connected());
  EXPECT_EQ(view.pages, std::vector<int>{kViewConfig});
}

TEST_F(MainFrameTest, AHiddenWindowIsStillParkedBeforeItsFirstPage) {
  hid.AddMouse();
  view.visible = false;
  MainFrame& f = Make();
  f.OnInitDialog();
  ASSERT_TRUE(f.connected());
  ASSERT_FALSE(view.pages.empty());
  EXPECT_EQ(view.pages.front(), -1);
  EXPECT_EQ(view.pages.back(), kViewConfig);
}

TEST_F(MainFrameTest, OnlyHidInterfacesCountAndNothingBeforeShow) {
  hid.AddMouse();
  hid.Unplug(0);
  MainFrame& f = Make();
  f.OnInitDialog();
  ASSERT_EQ(f.currentView(), kViewPlugIn);
  hid.Replug(0);
  // A USB stick, a port, an event with no record: the plug-in page stays.
  f.OnDeviceChange({DeviceChange::Event::kArrival, false});
  f.OnDeviceChange({DeviceChange::Event::kOther, true});
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(view.timers.empty());
  f.OnDeviceChange({DeviceChange::Event::kArrival, true});
  EXPECT_TRUE(view.timers.count(kTimerRetry));

  // Started hidden: no device is touched before "Show".
  frame.reset();
  view = FakeView();
  Mouse().ClearTrace();
  MainFrame& hidden = Make();
  hidden.SetStartHidden(true);
  hidden.OnInitDialog();
  hidden.OnDeviceChange({DeviceChange::Event::kArrival, true});
  hidden.OnDeviceChange({DeviceChange::Event::kRemoval, true});
  EXPECT_EQ(Mouse().TraceSize(), 0u);
  EXPECT_TRUE(view.timers.empty());
  EXPECT_FALSE(hidden.connected());
}

// ---------------------------------------------------------------- reads that fail

TEST_F(MainFrameTest, AFirstStepwiseReadFailureRetriesFromThePlugInPage) {
  clock.watched = hid.AddMouse(MouseConfig(kKindFallback));
  MainFrame& f = Make();
  Mouse().AddFault({VirtualOp::SetFeature, VirtualInterface::Command, -1,
                    [](const uint8_t* b, size_t n) { return n > 1 && b[1] == 0xDD; }});
  f.Connect();
  EXPECT_EQ(view.messages, std::vector<int>{kMsgLoadFailed});
  EXPECT_FALSE(f.busy());
  EXPECT_FALSE(view.busyShown);
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_FALSE(view.timers.count(kTimerLoadStep));
  EXPECT_FALSE(view.closed);
  EXPECT_EQ(f.currentView(), kViewPlugIn);
  EXPECT_FALSE(Mouse().Running().bracketOpen);
  ASSERT_TRUE(view.timers.count(kTimerRetry));
  Mouse().ClearFaults();
  f.OnTimer(kTimerRetry);
  RunTimers();
  EXPECT_TRUE(f.ready());
  EXPECT_EQ(f.currentView(), kViewConfig);
  EXPECT_TRUE(view.visible);
}

TEST_F(MainFrameTest, ADropDuringAMacroAreaReadAnswersFailed) {
  MainFrame& f = Connected();
  f.OnUiNotify(kUiReadMacroArea, kAnswerWindow);
  RunTimers(5);
  ASSERT_TRUE(f.busy());
  hid.Unplug(0);
  f.OnDeviceRemoval();
  ASSERT_FALSE(poster.posts.empty());
  const Posted answer = poster.posts.back();
  EXPECT_EQ(answer.window, kAnswerWindow);
  EXPECT_EQ(answer.message, WM_UI_NOTIFY);
  EXPECT_EQ(answer.code, kUiReadMacroArea);
  EXPECT_EQ(answer.lParam, 0);
  EXPECT_FALSE(f.busy());
}

// ---------------------------------------------------------------- Apply on the primary connection

TEST_F(MainFrameTest, APrimaryApplyCommitsOnlyWhenEveryWriteAndTheCommitWentThrough) {
  struct Case {
    const char* what;
    std::function<void(VirtualMouse&)> fault;
    int message;
  };
  const std::vector<Case> cases = {
      {"settings block", [](VirtualMouse& m) {
         m.AddFault({VirtualOp::SetFeature, VirtualInterface::Block, -1,
                     [](const uint8_t* b, size_t) { return b[0] == 5; }});
       }, kMsgSaveFailed},
      {"macro block", [](VirtualMouse& m) {
         m.AddFault({VirtualOp::SetFeature, VirtualInterface::Block, -1,
                     [](const uint8_t* b, size_t) { return b[0] == 4; }});
       }, kMsgMacroSaveFailed},
      {"commit", [](VirtualMouse& m) {
         m.AddFault({VirtualOp::SetFeature, VirtualInterface::Command, -1,
                     [](const uint8_t* b, size_t n) { return n > 2 && b[1] == kCmdControl && b[2] == kCtlCommit; }});
       }, kMsgSaveFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualHidBackend local;
    MainFrame& f = ConnectedTo(local, kKindPrimary);
    auto mouse = local.mouse(0);
    view.nameEdit = u"Profile#1";
    EditGroups(f, 3);
    ASSERT_TRUE(f.MacroSlots().GetMacroBlock(7, true));
    ASSERT_TRUE(f.MacroSlots().SetMacroName(7, u"Changed"));
    const VirtualMemory before = mouse->CommittedMemory();
    const int commits = mouse->commitCount();
    c.fault(*mouse);
    EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kFailed);
    EXPECT_EQ(view.messages, std::vector<int>{c.message});
    EXPECT_EQ(mouse->commitCount(), commits);
    EXPECT_EQ(mouse->CommittedMemory(), before);
    EXPECT_TRUE(f.changesPending());
    EXPECT_TRUE(f.Trevi().Cell(ProfileBase(0)).dirty);
    EXPECT_EQ(f.MacroSlots().Bank().State(7), kSlotChanged);
    // The next Apply sends it all.
    mouse->ClearFaults();
    view.messages.clear();
    EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(ProfileCommitted(*mouse, f, 0));
    EXPECT_EQ(BlockIn(mouse->CommittedMemory(), 0, 7).Name(), u"Changed");
    EXPECT_FALSE(f.changesPending());
    Release(local);
  }
}

// The switch to profile 2 loses its settings report: an edit and Apply then
// write nothing into the mouse, leave Profile#2.PF as it was and say so.
TEST_F(MainFrameTest, AnApplyOnAProfileWhoseSettingsWereNeverReadIsRefused) {
  MainFrame& f = Connected();
  const std::vector<uint8_t> file(ProfileFileImage::kSize, 0x5A);
  files.Put("data/Profile#2.PF", file);
  const size_t fileCount = files.files.size();
  Mouse().AddFault({VirtualOp::GetFeature, VirtualInterface::Block, -1,
                    [](const uint8_t* b, size_t n) { return n > 0 && b[0] == 5; }});
  f.OnProfileButton(1);
  ASSERT_EQ(f.currentProfile(), 1);
  ASSERT_FALSE(f.Trevi().IsProfileLoaded(1));
  Mouse().ClearFaults();

  const VirtualMemory before = Mouse().CommittedMemory();
  const int commits = Mouse().commitCount();
  f.Trevi().SetCell(ProfileBase(1) + 0x0F, 0x03);
  f.MarkChanged();
  view.nameEdit = u"Default";
  view.messages.clear();
  const size_t traced = Mouse().TraceSize();
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kFailed);
  EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveFailed});
  EXPECT_EQ(Mouse().TraceSize(), traced);  // nothing went to the mouse
  EXPECT_EQ(Mouse().commitCount(), commits);
  EXPECT_EQ(Mouse().CommittedMemory(), before);
  ASSERT_NE(files.File("data/Profile#2.PF"), nullptr);
  EXPECT_EQ(*files.File("data/Profile#2.PF"), file);
  EXPECT_EQ(files.files.size(), fileCount);
  EXPECT_TRUE(f.changesPending());
}

// A mouse that hangs inside the commit: the window's thread is told while it
// waits, at a steady beat, so it can keep its busy animation going; device
// work that arrives meanwhile is held, the message comes after the wait has
// ended, and the stuck interface costs no second wait.
TEST_F(MainFrameTest, AHungCommitIsWaitedOutVisiblyAndEndsInMessage8) {
  MainFrame& f = Connected();
  view.nameEdit = u"Profile#1";
  EditGroups(f, 2);
  VirtualFault hang{VirtualOp::SetFeature, VirtualInterface::Command, -1,
                    [](const uint8_t* b, size_t n) { return n > 2 && b[1] == kCmdControl && b[2] == kCtlCommit; }};
  hang.hang = true;
  Mouse().AddFault(hang);
  const int commits = Mouse().commitCount();

  struct Window : WaitObserver {
    void StillWaiting(uint32_t elapsedMs) override {
      notices.push_back(elapsedMs);
      if (during) during();
    }
    void WaitEnded() override {
      ++ended;
      messagesAtEnd = view->messages.size();
    }
    FakeView* view = nullptr;
    std::function<void()> during;
    std::vector<uint32_t> notices;
    int ended = 0;
    size_t messagesAtEnd = 99;
  } window;
  window.view = &view;
  bool busyThroughout = true;
  window.during = [&] {
    busyThroughout = busyThroughout && f.busy() && view.messages.empty();
    // The hook library's switch to profile 3 arrives in the middle.
    if (window.notices.size() == 1) EXPECT_EQ(f.OnUiNotify(kUiProfileSwitch, 2), 1);
  };
  {
    WaitObserverScope scope(window, kOsdFramePeriodMs);
    EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kFailed);
  }
  ASSERT_EQ(window.notices.size(), 98u) << "one wait of the call limit, 250 ms to 9.95 s";
  EXPECT_EQ(window.notices.back(), 9950u);
  EXPECT_EQ(window.ended, 1);
  EXPECT_TRUE(busyThroughout);
  EXPECT_EQ(window.messagesAtEnd, 0u);
  EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveFailed});
  EXPECT_EQ(f.heldSwitch(), 2) << "held: the edits are still pending";
  EXPECT_EQ(f.currentProfile(), 0);
  EXPECT_EQ(Mouse().commitCount(), commits);
  EXPECT_TRUE(f.changesPending());
}

// ---------------------------------------------------------------- macro slots on the fallback connection

TEST_F(MainFrameTest, AFailedFallbackSaveKeepsStagedMacroChanges) {
  MainFrame& f = Connected(kKindFallback);
  view.nameEdit = u"Profile#1";
  ASSERT_TRUE(f.MacroSlots().GetMacroBlock(7, true));
  ASSERT_TRUE(f.MacroSlots().SetMacroName(7, u"Renamed"));
  f.MarkChanged();
  const VirtualMemory before = Mouse().CommittedMemory();
  auto writes = std::make_shared<int>(0);
  Mouse().AddFault({VirtualOp::SetFeature, VirtualInterface::Command, -1,
                    [writes](const uint8_t* b, size_t n) { return n > 1 && b[1] == 0xDC && ++*writes >= 3; }});
  f.SaveProfile();
  RunTimers();
  EXPECT_EQ(f.lastApply(), ApplyOutcome::kFailed);
  EXPECT_EQ(f.MacroSlots().Bank().State(7), kSlotChanged);
  EXPECT_EQ(Mouse().CommittedMemory(), before);
  Mouse().ClearFaults();
  f.SaveProfile();
  RunTimers();
  EXPECT_EQ(f.lastApply(), ApplyOutcome::kSaved);
  EXPECT_EQ(BlockIn(Mouse().CommittedMemory(), 0, 7).Name(), u"Renamed");
  EXPECT_EQ(f.MacroSlots().Bank().State(7), kSlotLoaded);
}

// ---------------------------------------------------------------- profile files

TEST_F(MainFrameTest, LoadingAFileFromTheListTellsTheDisplayAndMarksChanges) {
  MainFrame& f = Connected();
  const size_t told = poster.Osd(kOsdProfile).size();
  EXPECT_TRUE(f.LoadProfileFile(u"Profile#1"));
  EXPECT_EQ(poster.Osd(kOsdProfile).size(), told + 1);
  EXPECT_EQ(poster.Osd(kOsdProfile).back(), 0);
  EXPECT_TRUE(f.changesPending());
  EXPECT_FALSE(f.LoadProfileFile(u"Missing"));
  EXPECT_EQ(poster.Osd(kOsdProfile).size(), told + 1);
}

TEST_F(MainFrameTest, RenamingAProfileWithoutItsFileNeverTakesAnothersName) {
  MainFrame& f = Connected();
  files.files.erase(MemoryFiles::Key("data/Profile#1.PF"));
  files.Put("data/Taken.PF", std::vector<uint8_t>(ProfileFileImage::kSize, 0x5A));
  view.nameEdit = u"Taken";
  f.MarkChanged();
  f.SaveProfile();
  EXPECT_EQ(*files.File("data/Taken.PF"), std::vector<uint8_t>(ProfileFileImage::kSize, 0x5A));
  EXPECT_EQ(f.ProfileFiles().ProfileName(0), u"Profile#1");
}

// A profile file is applied whole or not at all: one bad macro block refuses
// it (message 6) before its settings, name, link or launch programs are
// taken. An erased block (all 0xFF, written where a block could not be read)
// carries nothing: its slot keeps its macro and the rest of the file loads.
TEST_F(MainFrameTest, AProfileFileWithABadMacroBlockChangesNothing) {
  MainFrame& f = Connected();
  view.nameEdit = u"Profile#1";
  ASSERT_TRUE(f.MacroSlots().GetMacroBlock(7, true));
  const MacroBlock kept = *f.MacroSlots().Bank().Block(7);
  std::vector<uint8_t>* file = files.File("data/Profile#1.PF");
  ASSERT_TRUE(file && file->size() == ProfileFileImage::kSize);
  ProfileFileImage image;
  std::copy(file->begin(), file->end(), image.Bytes().begin());
  image.profileArea[kOffLevels + 1] = 0x99;                 // a settings change
  SetSwitchWord(image.linkSwitch, true);
  ASSERT_TRUE(SetTextField(image.linkPath, u"C:\\Games\\odd.exe"));
  image.macroBlocks[5] = NamedBlock(u"Fine", 0x40);
  std::fill(image.macroBlocks[6].Bytes().begin(), image.macroBlocks[6].Bytes().end(), uint8_t{0xFF});

  struct Bad {
    const char* what;
    std::function<void(MacroBlock&)> spoil;
  };
  const Bad bads[] = {
      {"script past the block", [](MacroBlock& b) { b.SetScriptLength(65535); }},
      {"name past its field", [](MacroBlock& b) { b = NamedBlock(u"Good", 0x30); b.nameLength = 200; }},
  };
  const int cell = ProfileBase(0) + kOffLevels + 1;
  const int before = f.Trevi().CellValue(cell);
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.what);
    ProfileFileImage odd = image;
    bad.spoil(odd.macroBlocks[8]);
    files.Put("data/Odd.PF", std::vector<uint8_t>(odd.Bytes().begin(), odd.Bytes().end()));
    view.messages.clear();
    EXPECT_FALSE(f.LoadProfileFile(u"Odd"));
    EXPECT_EQ(view.messages, std::vector<int>{kMsgBadFileFormat});
    EXPECT_EQ(f.Trevi().CellValue(cell), before);
    EXPECT_FALSE(f.Trevi().Cell(cell).dirty);
    EXPECT_NE(StoreNumber(LinkSwitchName(0)), 1);
    for (int k = 0; k < 9; ++k) EXPECT_NE(f.MacroSlots().Bank().State(k), kSlotChanged) << k;
    EXPECT_FALSE(f.changesPending());
  }

  // Erased block 6 only: the file loads, slot 6 keeps its macro.
  files.Put("data/Blank.PF", std::vector<uint8_t>(image.Bytes().begin(), image.Bytes().end()));
  view.messages.clear();
  ASSERT_TRUE(f.LoadProfileFile(u"Blank"));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(f.Trevi().CellValue(cell), 0x99);
  EXPECT_EQ(f.MacroSlots().Bank().State(5), kSlotChanged);
  EXPECT_NE(f.MacroSlots().Bank().State(6), kSlotChanged);
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
  const VirtualMemory committed = Mouse().CommittedMemory();
  EXPECT_EQ(BlockIn(committed, 0, 7), kept);
  EXPECT_EQ(BlockIn(committed, 0, 5).Name(), u"Fine");
  EXPECT_LE(BlockIn(committed, 0, 6).ScriptLength(), MacroBlock::kScriptCapacity);
}

// ---------------------------------------------------------------- edits and the connection

// An edit not yet applied survives an unplug and replug of the same mouse:
// it comes back pending (Apply enabled), with its value, and Apply saves it.
TEST_F(MainFrameTest, APendingEditSurvivesAReplugOfTheSameMouse) {
  for (uint16_t kind : {uint16_t{0x2601}, uint16_t{kKindFallback}}) {
    SCOPED_TRACE(kind);
    VirtualHidBackend local;
    MainFrame& f = ConnectedTo(local, kind);
    const int cell = ProfileBase(0) + kOffLevels + 1;
    f.Trevi().SetCell(cell, 0x2A);
    f.MarkChanged();
    local.Unplug(0);
    f.OnDeviceRemoval();
    EXPECT_FALSE(f.connected());
    local.Replug(0, true);
    // Each interface of the mouse announces itself: the window may connect
    // twice in a row.
    for (int arrival = 0; arrival < 2; ++arrival) {
      f.OnDeviceArrival();
      f.OnTimer(kTimerRetry);
      RunTimers();
    }
    ASSERT_TRUE(f.ready());
    EXPECT_TRUE(f.changesPending()) << "the edit was dropped without a word";
    EXPECT_EQ(f.Trevi().CellValue(cell), 0x2A);
    EXPECT_TRUE(f.Trevi().Cell(cell).dirty);
    EXPECT_TRUE(view.messages.empty());
    view.nameEdit = u"Profile#1";
    f.SaveProfile();
    RunTimers();
    EXPECT_EQ(local.mouse(0)->CommittedMemory()[cell], 0x2A);
    EXPECT_FALSE(f.changesPending());
    Release(local);
  }
  backend = &hid;
}

// An Apply whose commit failed left the new values in the mouse's working
// memory; the mouse is replugged without losing power. The page must not
// show them as saved: they stay pending, and the next Apply commits them.
TEST_F(MainFrameTest, AnUncommittedApplyStaysPendingAfterAReplugWithoutPowerLoss) {
  MainFrame& f = Connected();
  view.nameEdit = u"Profile#1";
  const int cell = ProfileBase(0) + kOffLevels + 1;
  const uint8_t committedBefore = Mouse().CommittedMemory()[cell];
  f.Trevi().SetCell(cell, 0x2B);
  f.MarkChanged();
  // The blocks go out on the block interface; the commit's command fails.
  Mouse().FailNext(VirtualOp::SetFeature, -1, VirtualInterface::Command);
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kFailed);
  Mouse().ClearFaults();
  EXPECT_EQ(Mouse().CommittedMemory()[cell], committedBefore);
  hid.Unplug(0);
  f.OnDeviceRemoval();
  hid.Replug(0, false);
  f.OnDeviceArrival();
  f.OnTimer(kTimerRetry);
  RunTimers();
  ASSERT_TRUE(f.ready());
  EXPECT_EQ(f.Trevi().CellValue(cell), 0x2B);
  EXPECT_TRUE(f.changesPending());
  EXPECT_TRUE(f.Trevi().Cell(cell).dirty);
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
  EXPECT_EQ(Mouse().CommittedMemory()[cell], 0x2B);
}

// The edits belong to one profile of one mouse. When the mouse that comes
// back runs another profile, they do not move into it: the user is told.
TEST_F(MainFrameTest, KeptEditsNeverMoveIntoAnotherProfile) {
  MainFrame& f = Connected();
  const int cell = ProfileBase(0) + kOffLevels + 1;
  const int other = ProfileBase(2) + kOffLevels + 1;
  f.Trevi().SetCell(cell, 0x2C);
  f.MarkChanged();
  hid.Unplug(0);
  f.OnDeviceRemoval();
  // Meanwhile the mouse was switched to profile 3 (its own button, say).
  Mouse().Poke(kCellActiveProfile, 0x52);
  hid.Replug(0, false);
  f.OnDeviceArrival();
  f.OnTimer(kTimerRetry);
  RunTimers();
  ASSERT_TRUE(f.ready());
  EXPECT_EQ(f.currentProfile(), 2);
  EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveFailed});
  EXPECT_FALSE(f.changesPending());
  EXPECT_NE(f.Trevi().CellValue(other), 0x2C);
  EXPECT_FALSE(f.Trevi().Cell(other).dirty);
}

// Profile 1 is named "Alpha"; loading Alpha.PF into profile 2 would name
// both Alpha, and profile 2's Apply would overwrite profile 1's file. Refused
// with message 3; nothing changes and profile 1's file stays as it was.
TEST_F(MainFrameTest, TwoProfilesNeverShareOneFile) {
  MainFrame& f = Connected();
  view.nameEdit = u"Alpha";
  f.MarkChanged();
  ASSERT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
  ASSERT_TRUE(files.Exists("data/Alpha.PF"));
  const std::vector<uint8_t> alpha = *files.File("data/Alpha.PF");
  f.OnProfileButton(1);
  ASSERT_EQ(f.currentProfile(), 1);
  view.messages.clear();
  EXPECT_FALSE(f.LoadProfileFile(u"Alpha"));
  EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveEachProfile});
  EXPECT_EQ(f.ProfileFiles().ProfileName(1), u"Profile#2");
  EXPECT_FALSE(f.changesPending());
  view.nameEdit = u"Profile#2";
  f.MarkChanged();
  EXPECT_EQ(f.SaveProfile(), ApplyOutcome::kSaved);
  EXPECT_EQ(*files.File("data/Alpha.PF"), alpha);
}

// A switch whose answers are lost: the mouse stays on profile 1, and so does
// the window (no "Default" name, no blank plates), with a message.
TEST_F(MainFrameTest, ASwitchTheMouseDidNotTakeLeavesTheWindowOnTheProfileInForce) {
  for (uint16_t kind : {uint16_t{0x2601}, uint16_t{kKindFallback}}) {
    SCOPED_TRACE(kind);
    VirtualHidBackend local;
    MainFrame& f = ConnectedTo(local, kind);
    const std::u16string name = view.shownName;
    view.messages.clear();
    local.mouse(0)->InjectNoAnswer(1000);
    f.OnProfileButton(1);
    RunTimers();
    local.mouse(0)->ClearFaults();
    EXPECT_EQ(local.mouse(0)->Running().profile, 0);
    if (kind == kKindFallback) {
      // The select command has no answer to miss there: the profile's load
      // fails instead (message 7), and the retry shows the mouse's profile.
      EXPECT_EQ(view.messages, std::vector<int>{kMsgLoadFailed});
      f.OnTimer(kTimerRetry);
      RunTimers();
    } else {
      EXPECT_EQ(view.messages, std::vector<int>{kMsgSaveFailed});
    }
    EXPECT_EQ(f.currentProfile(), 0);
    EXPECT_EQ(view.shownProfile, 0);
    EXPECT_EQ(view.shownName, name);
    Release(local);
  }
  backend = &hid;
}

// The mouse goes away n transfers into an Apply, for every n the Apply
// makes, and comes back with power loss: the edit ends saved (committed and
// in its file) or pending, and the file is never ahead of the mouse.
TEST_F(MainFrameTest, AnUnplugInTheMiddleOfApplyLeavesTheEditSavedOrPending) {
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    VirtualHidBackend local;
    MainFrame& f = ConnectedTo(local, 0x2601);
    VirtualMouse& mouse = *local.mouse(0);
    const int cell = ProfileBase(0) + kOffLevels + 1;
    f.Trevi().SetCell(cell, 0x2D);
    f.MarkChanged();
    view.nameEdit = u"Profile#1";
    mouse.UnplugAfter(n);
    f.SaveProfile();
    f.OnDeviceRemoval();
    const bool committed = mouse.CommittedMemory()[cell] == 0x2D;
    const std::vector<uint8_t>* file = files.File("data/Profile#1.PF");
    const bool inFile = file && file->size() > 6u + kOffLevels + 1 && (*file)[6 + kOffLevels + 1] == 0x2D;
    EXPECT_FALSE(inFile && !committed) << "the file is ahead of the mouse";
    local.Replug(0, true);
    f.OnDeviceArrival();
    f.OnTimer(kTimerRetry);
    RunTimers();
    ASSERT_TRUE(f.ready());
    if (committed) {
      EXPECT_TRUE(inFile);
    } else {
      EXPECT_TRUE(f.changesPending()) << "the edit is neither saved nor pending";
      EXPECT_EQ(f.Trevi().CellValue(cell), 0x2D);
    }
    Release(local);
  }
  backend = &hid;
}

}  // namespace
}  // namespace mainframe_test
}  // namespace pelmo
