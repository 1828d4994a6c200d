#include "app/main_frame.h"

#include <utility>

#include "device/connect.h"
#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {

namespace {

constexpr uint8_t kLedPointOut = 0x00;
constexpr uint8_t kLedBlink = 0x02;
constexpr uint8_t kLedRestore = 0x03;

constexpr std::u16string_view kNoName = u"Default";

}  // namespace

MainFrame::MainFrame(MainFrameView& view, HidBackend& hid, const MainFrameDeps& deps)
    : view_(view),
      hidBackend_(hid),
      clock_(deps.clock ? *deps.clock : DefaultClock()),
      poster_(deps.poster ? *deps.poster : PlatformPoster()),
      hid_(hidBackend_, clock_),
      trevi_(hidBackend_, clock_),
      store_(deps.registry ? *deps.registry : PlatformRegistry()),
      slots_(trevi_, slotConnection_, view_, deps.files ? *deps.files : DefaultFileAccess()),
      files_(deps.files ? *deps.files : DefaultFileAccess(), trevi_, store_, slots_.Bank(), view_) {
  files_.SetDataFolder(deps.dataFolder);
  Sync();
}

MainFrame::~MainFrame() = default;

// ---------------------------------------------------------------- helpers

void MainFrame::Sync() {
  slotConnection_.connected = connected_;
  slotConnection_.currentProfile = currentProfile_;
  slotConnection_.fallbackConnection = fallbackConnection_;
  // The cached macro blocks belong to one profile; another one starts empty.
  slots_.Bank().BindProfile(currentProfile_);
  files_.SetProfile(currentProfile_);
}

void MainFrame::SetView(int page) {
  if (currentView_ == page) return;
  // A window on screen is not parked on its way to the next page: the page
  // takes its place at once, and moving a shown window off-screen only makes
  // it vanish for a moment (under Wine for two seconds while X confirms the move).
  if (currentView_ < 0 && !view_.IsWindowVisible()) view_.ParkWindow();
  if (currentView_ >= kViewPlugIn && currentView_ <= kViewConfig) view_.HidePage(currentView_);
  view_.ShowPage(page);
  currentView_ = page;
}

void MainFrame::PostOsd(uint32_t code, intptr_t lParam) { PostOsdNotify(store_, code, lParam, poster_); }

void MainFrame::PublishCurrentDialog() { store_.WriteNumber(kCurrentDialog, 0); }

void MainFrame::KillTransferTimers() {
  for (int id = kFirstTransferTimer; id <= kLastTransferTimer; ++id) view_.KillTimer(id);
}

void MainFrame::Prepare() {
  trevi_.SendControl(kCtlPrepare, 0x00, 0x00);
  clock_.SleepMs(kPrepareMs);
}

void MainFrame::ReadLinkSwitch() {
  linkEnabled_ = HasProfile() && IsFlagOn(store_.ReadNumber(LinkSwitchName(currentProfile_)));
}

std::u16string MainFrame::CurrentName() const {
  std::u16string name = ProfileNameFromCells(trevi_, currentProfile_);
  return name.empty() ? std::u16string(kNoName) : name;
}

bool MainFrame::ToggleLink() {
  linkEnabled_ = !linkEnabled_;
  MarkChanged();
  return linkEnabled_;
}

void MainFrame::EndDialog() {
  if (dialogs_ > 0) --dialogs_;
  RunHeldWork();
}

void MainFrame::EndTransfer(bool mouseGone) {
  if (transfer_.Active()) view_.KillTimer(transfer_.TimerId());
  view_.ShowBusy(false);
  transfer_.End(mouseGone);
}

void MainFrame::RunHeldWork() {
  if (busy() || !connected_) return;
  if (primaryArrivedDuringSave_) {
    // The save that kept the fallback link has ended: the primary link takes
    // over, with a fresh connection unless edits wait to be applied.
    primaryArrivedDuringSave_ = false;
    SwitchToPrimaryLink();
    if (!changesPending_) {
      retryKeepsWindow_ = false;
      view_.StartTimer(kTimerRetry, kRetryPeriodMs);
      return;
    }
  }
  if (heldMacroArea_) {
    const WindowValue window = *std::exchange(heldMacroArea_, std::nullopt);
    ReadMacroArea(window);
    if (busy()) return;
  }
  if (heldSwitch_ >= 0 && !changesPending_) {
    SwitchByDispatcher(std::exchange(heldSwitch_, -1));
  }
}

// ---------------------------------------------------------------- messages

void MainFrame::OnTimer(int id) {
  Sync();
  switch (id) {
    case kTimerLoadStep:
      LoadStep();
      break;
    case kTimerSaveStep:
      SaveStep();
      break;
    case kTimerPointOut:
      trevi_.SendControl(kCtlLed, kLedArgument, kLedBlink);
      break;
    case kTimerRetry:
      view_.KillTimer(kTimerRetry);
      if (currentView_ != kViewConfig && !retryKeepsWindow_) view_.HideWindow();
      Connect();
      break;
    case kTimerMacroAreaFirst:
    case kTimerMacroAreaSecond:
      MacroAreaStep();
      break;
    case kTimerMacroNames:
      MacroNameStep();
      break;
    default:
      break;
  }
}

void MainFrame::SwitchByDispatcher(int profile) {
  const int cell = trevi_.CellValue(kCellActiveProfile);
  // Only a profile the mouse has can become the active one. The sender
  // learns the profile in force whatever came of the switch: the hook
  // library counts the profile it dispatched as current until told.
  if (profile != currentProfile_ && profile >= 0 && profile < kProfileCount && profile < (cell >> 4)) {
    // The mouse switches too, as with a profile button: a cached write alone
    // would show the new profile while the mouse stays on the old one.
    if (ActivateProfile(profile)) ShowProfile(profile, false);
  }
  // A stepwise load that ShowProfile started tells at its end.
  if (!busy()) TellProfileInForce();
}

int MainFrame::OnUiNotify(uint32_t code, intptr_t lParam) {
  Sync();
  const uint32_t param = static_cast<uint32_t>(lParam);
  if (!ready_) {
    // A profile switch that arrives while the first load runs (the companion
    // starts the program to hand it one) is carried out after that load;
    // every other code is ignored until then.
    if (code == kUiProfileSwitch && connected_) heldSwitch_ = static_cast<int>(param & 0xFFFF);
    return 0;
  }
  switch (code) {
    case kUiProfileSwitch: {
      // The companion hands over a dispatched switch once; one that comes
      // before the first load has finished waits for it (see above).
      // A switch while a transfer or a dialog runs, or while the user has
      // edits not yet applied, is held and carried out after; the latest
      // one wins.
      const int profile = static_cast<int>(param & 0xFFFF);
      if (busy() || changesPending_) {
        heldSwitch_ = profile;
      } else {
        heldSwitch_ = -1;
        SwitchByDispatcher(profile);
      }
      return 1;
    }
    case kUiLaunchProgram:
      view_.LaunchProgram(LaunchRowOf(param));
      return 1;
    case kUiNoEffect8:
    case kUiNoEffect10:
      return 1;
    case kUiReportInterval:
      if (!busy() && HasProfile()) {
        const int address = ProfileBase(currentProfile_) + kOffLevels;
        const int value = trevi_.CellValue(address);
        if ((value & 0x0F) != 1) trevi_.SetCell(address, (value & 0xF0) | 1);
      }
      return 1;
    case kUiRescanProfiles:
      files_.ScanProfileFiles();
      return 1;
    case kUiReadMacroArea:
      if (busy()) {
        // Answered when the running work has ended; a later request replaces
        // an earlier one, which is told it failed.
        if (heldMacroArea_) AnswerMacroArea(*heldMacroArea_, false);
        heldMacroArea_ = static_cast<WindowValue>(lParam);
      } else {
        ReadMacroArea(static_cast<WindowValue>(lParam));
      }
      return 1;
    case kUiWirelessStatus:
      if (!busy()) {
        charging_ = WirelessFlagOf(param) != 0;
        batteryValue_ = static_cast<int>(BatteryMeasureOf(param));
        if (view_.IsWindowVisible()) UpdateBatteryIndicator(true);
      }
      return 1;
    default:
      return 0;
  }
}

void MainFrame::OnShow() {
  if (restartPending_) {
    SetView(kViewWait);
  } else if (startHidden_) {
    startHidden_ = false;
    Connect();
  }
  view_.ShowWindowInFront();
}

void MainFrame::Exit() {
  KillTransferTimers();
  transfer_.End(true);
  view_.CancelDialogs(true);
  ClearPublishedState();
  view_.CloseWindow();
}

void MainFrame::ClearPublishedState() {
  // Every value this program publishes for the others: a handle that names
  // no window of ours, or a recording flag without a recorder, must not
  // outlive the run (the hook library swallows system keys while the flag
  // stands).
  for (std::u16string_view name :
       {kProcessHandle, kConfigureHandle, kLedEditHandle, kMacroEditHandle, kPowerControlHandle}) {
    UnpublishWindow(store_, name);
  }
  store_.WriteNumber(kMacroRecordStart, 0);
  store_.WriteNumber(kCurrentDialog, kDialogMain);
}

void MainFrame::TellProfileInForce() {
  if (!HasProfile()) return;
  // The companion names the profile in its notice; it reads the name here
  // rather than scanning the profile files.
  store_.WriteText(ShownProfileName(currentProfile_), CurrentName());
  PostOsd(kOsdProfile, currentProfile_);
}

void MainFrame::Cancel() {
  if (connected_ && busy()) {
    KillTransferTimers();
    clock_.SleepMs(kInlineWriteMs);
    trevi_.SendControl(kCtlLed, kLedArgument, kLedRestore);
  }
  Exit();
}

// ---------------------------------------------------------------- device selection

std::vector<std::u16string> MainFrame::SelectionLines() const {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::vector<std::u16string> lines;
  for (int i = 0; i < hid_.GetRecognizedDevices(); ++i) {
    unsigned version = hid_.GetDeviceVer(i);
    std::u16string hex;
    do {
      hex.insert(hex.begin(), kHex[version & 0x0F]);
      version >>= 4;
    } while (version != 0);
    const char16_t* product = hid_.GetDeviceName(i);
    lines.push_back(hex + u": " + (product ? product : u""));
  }
  return lines;
}

void MainFrame::SelectionInit() {
  pointedOut_ = 0;
  if (const char16_t* path = hid_.GetDevice(0)) trevi_.SetDevicePath(path);
  Prepare();
  trevi_.SendControl(kCtlLed, kLedArgument, kLedPointOut);
  view_.StartTimer(kTimerPointOut, kPointOutPeriodMs);
}

void MainFrame::SelectionChanged(int selection) {
  if (selection == pointedOut_) return;
  const char16_t* path = hid_.GetDevice(selection);
  if (!path) return;
  if (pointedOut_ >= 0) trevi_.SendControl(kCtlLed, kLedArgument, kLedRestore);
  trevi_.SetDevicePath(path);
  Prepare();
  trevi_.SendControl(kCtlLed, kLedArgument, kLedPointOut);
  if (pointedOut_ < 0) view_.StartTimer(kTimerPointOut, kPointOutPeriodMs);
  pointedOut_ = selection;
}

int MainFrame::SelectionEnd(bool ok, int selection) {
  if (pointedOut_ >= 0) {
    view_.KillTimer(kTimerPointOut);
    trevi_.SendControl(kCtlLed, kLedArgument, kLedRestore);
  }
  return ok ? selection : -1;
}

}  // namespace pelmo
