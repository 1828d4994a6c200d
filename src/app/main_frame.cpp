#include "app/main_frame.h"

#include <algorithm>
#include <set>
#include <utility>

#include "device/connect.h"
#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {

namespace {

constexpr uint8_t kBracketOpen = kBracketBegin;
constexpr uint8_t kBracketClose = kBracketEnd;
constexpr uint8_t kLedSteady = kLedArgument;
constexpr uint8_t kLedPointOut = 0x00;
constexpr uint8_t kLedBlink = 0x02;
constexpr uint8_t kLedRestore = 0x03;
constexpr uint8_t kCtlActivate = kCtlSelectProfile;
constexpr uint32_t kPrepareMs = 40;
constexpr uint32_t kInlineWriteMs = 10;
constexpr uint32_t kStatusRetryMs = 20;
constexpr uint32_t kStatusAnswerMs = 50;
constexpr size_t kInlineSaveLimit = 20;  // queues this long or longer run on timer 2305
constexpr int kButtonTypeMacro = 6;

// Status answer: report id, echo of the control command, then the flags.
constexpr uint8_t kStatusMark1 = 0xB0;
constexpr uint8_t kStatusMark2 = 0xC4;

// Battery measure thresholds for the levels 5 down to 1.
constexpr std::array<int, 5> kBatteryThresholds{63, 62, 60, 58, 57};

constexpr std::u16string_view kNoName = u"Default";

// Macro-area read: the header of each of the profile's twelve blocks first
// (run mode .. name length), then the name and script bytes the headers
// announce.
constexpr int kMacroHeaderCells = 6;
constexpr int kMacroNameField = 6;
constexpr int kMacroScriptField = 46;

}  // namespace

MainFrame::MainFrame(MainFrameView& view, HidBackend& hid, const MainFrameDeps& deps)
    : view_(view),
      hidBackend_(hid),
      clock_(deps.clock ? *deps.clock : DefaultClock()),
      poster_(deps.poster ? *deps.poster : PlatformPoster()),
      hid_(hidBackend_),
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
  slotConnection_.connected = connected;
  slotConnection_.currentProfile = currentProfile;
  slotConnection_.fallbackConnection = fallbackConnection;
  files_.SetProfile(currentProfile);
}

void MainFrame::SetView(int page) {
  if (currentView == page) return;
  if (currentView < 0) view_.ParkWindow();
  if (currentView >= kViewPlugIn && currentView <= kViewConfig) view_.HidePage(currentView);
  view_.ShowPage(page);
  currentView = page;
}

void MainFrame::PostOsd(uint32_t code, intptr_t lParam) { PostOsdNotify(store_, code, lParam, poster_); }

void MainFrame::PublishCurrentDialog() { store_.WriteNumber(kCurrentDialog, 0); }

void MainFrame::KillTransferTimers() {
  for (int id = kFirstTransferTimer; id <= kLastTransferTimer; ++id) view_.KillTimer(id);
}

void MainFrame::SendControlRetried(uint8_t sub, uint8_t a1, uint8_t a2) {
  for (int i = 0; i < kCommandRetries; ++i) {
    if (trevi_.SendControl(sub, a1, a2)) return;
  }
}

void MainFrame::ReadLinkSwitch() {
  linkEnabled = currentProfile >= 0 && currentProfile < kProfileCount &&
                IsFlagOn(store_.ReadNumber(LinkSwitchName(currentProfile)));
}

std::u16string MainFrame::CurrentName() const {
  std::u16string name = ProfileNameFromCells(trevi_, currentProfile);
  return name.empty() ? std::u16string(kNoName) : name;
}

// ---------------------------------------------------------------- start

void MainFrame::OnInitDialog() {
  PublishWindow(store_, kProcessHandle, view_.WindowHandle());
  PublishCurrentDialog();
  if (!startHidden) Connect();
}

void MainFrame::Connect() {
  restartPending = false;
  hid_.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  hid_.RegisterNotify(static_cast<uintptr_t>(static_cast<intptr_t>(view_.WindowHandle())));
  trevi_.Reset();
  fallbackConnection = false;
  connected = false;
  Sync();

  auto fail = [this] {
    connected = false;
    Sync();
    SetView(kViewPlugIn);
  };

  int count = hid_.GetRecognizedDevices();
  if (count > 0) {
    selectedIndex = 0;
    countAtConnect = count;
    if (count > 1) selectedIndex = view_.RunDeviceSelection(SelectionLines());
    if (selectedIndex < 0 || selectedIndex >= countAtConnect) {
      selectedIndex = 0;
      countAtConnect = 0;
      Exit();
      return;
    }
    trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex));
  } else {
    hid_.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
    selectedIndex = 0;
    count = hid_.GetRecognizedDevices();
    if (count <= 0) {
      countAtConnect = 0;
      fail();
      return;
    }
    countAtConnect = count;
    fallbackConnection = true;
  }

  supportedIdIndex = -1;
  if (ConnectMouse(hid_, trevi_, selectedIndex, fallbackConnection, &supportedIdIndex) != ConnectStep::kConnected)
    return fail();
  currentView = kViewParked;
  PostOsd(kOsdDeviceKind, trevi_.deviceKind());

  connected = true;
  ready = false;
  Sync();
  LoadConfiguration();
}

// ---------------------------------------------------------------- loading

void MainFrame::LoadConfiguration() {
  Sync();
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return;
  }
  busy = true;
  uint8_t value = 0;
  if (trevi_.ReadByte(kCellOptions, value)) trevi_.StoreRead(kCellOptions, value);
  const bool haveActive = trevi_.ReadByte(kCellActiveProfile, value);
  if (haveActive) trevi_.StoreRead(kCellActiveProfile, value);
  const int active = haveActive ? DecodeActiveProfile(value) : -1;
  currentProfile = active < 0 ? 0 : active;
  Sync();

  if (fallbackConnection) {
    LoadProfileStepwise(true);
    return;
  }
  LoadProfileBlocks(currentProfile);
  FinishLoad();
  busy = false;
}

bool MainFrame::LoadProfileBlocks(int profile) {
  Sync();
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return false;
  }
  if (profile < 0 || profile >= kProfileCount) return false;
  busy = true;
  if (!trevi_.ReadProfileBlock(profile)) {
    busy = false;
    return false;
  }
  slots_.Bank().ResetStates();
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    if (trevi_.CellValue(ButtonRecordAddress(profile, slot)) == kButtonTypeMacro) {
      slots_.GetMacroBlock(slot, true);
    }
  }
  ReadLinkSwitch();
  busy = false;
  return true;
}

void MainFrame::LoadProfileStepwise(bool showLoadingPage) {
  Sync();
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return;
  }
  if (currentProfile < 0 || currentProfile >= kProfileCount) return;
  view_.EnableControls(false);
  SendControlRetried(kCtlBracket, kBracketOpen, 0x00);
  if (showLoadingPage) SetView(kViewLoading);
  trevi_.SendControl(kCtlPrepare, 0x00, 0x00);
  clock_.SleepMs(kPrepareMs);
  busy = true;
  view_.ShowBusy(true);

  transferQueue.addresses.clear();
  transferQueue.position = 0;
  const int base = ProfileBase(currentProfile);
  for (int offset = 0; offset < kProfileBlockSize; offset += 4) transferQueue.addresses.push_back(base + offset);

  std::array<uint8_t, 4> values{};
  const int first = transferQueue.addresses.front();
  if (!trevi_.ReadDword(first, values)) {
    // The image keeps what it had; the user may try again.
    view_.ShowMessage(kMsgLoadFailed);
    busy = false;
    view_.ShowBusy(false);
    view_.EnableControls(true);
    trevi_.SendControl(kCtlBracket, kBracketClose, 0x00);
    return;
  }
  for (int i = 0; i < 4; ++i) trevi_.StoreRead(first + i, values[static_cast<size_t>(i)]);
  transferQueue.position = 1;
  view_.StartTimer(kTimerLoadStep, kStepPeriodMs);
}

void MainFrame::StepwiseReadFailed() {
  // A load that broke off half-way leaves an image that mixes two states;
  // the program ends rather than let it be edited and written back.
  view_.ShowBusy(false);
  view_.HideWindow();
  view_.ShowMessage(kMsgLoadFailed);
  view_.EnableControls(true);
  trevi_.SendControl(kCtlBracket, kBracketClose, 0x00);
  Exit();
}

void MainFrame::LoadStep() {
  view_.KillTimer(kTimerLoadStep);
  if (transferQueue.position >= transferQueue.count()) return;
  const int address = transferQueue.addresses[transferQueue.position];
  std::array<uint8_t, 4> values{};
  if (!trevi_.ReadDword(address, values)) {
    StepwiseReadFailed();
    return;
  }
  for (int i = 0; i < 4; ++i) trevi_.StoreRead(address + i, values[static_cast<size_t>(i)]);
  if (++transferQueue.position < transferQueue.count()) {
    view_.StartTimer(kTimerLoadStep, kStepPeriodMs);
    return;
  }
  busy = false;
  view_.ShowBusy(false);
  // Close this load's bracket before the name read opens its own.
  view_.EnableControls(true);
  trevi_.SendControl(kCtlBracket, kBracketClose, 0x00);
  StartMacroNameRead();
}

void MainFrame::StartMacroNameRead() {
  Sync();
  std::vector<int> list = slots_.MacroNameReadList();
  if (list.empty()) {
    FinishLoad();
    return;
  }
  transferQueue.addresses = std::move(list);
  transferQueue.position = 0;
  view_.EnableControls(false);
  SendControlRetried(kCtlBracket, kBracketOpen, 0x00);
  busy = true;
  view_.ShowBusy(true);
  view_.StartTimer(kTimerMacroNames, kStepPeriodMs);
}

void MainFrame::MacroNameStep() {
  view_.KillTimer(kTimerMacroNames);
  if (transferQueue.position >= transferQueue.count()) return;
  if (!slots_.ReadNameStep(transferQueue.addresses[transferQueue.position])) {
    StepwiseReadFailed();
    return;
  }
  if (++transferQueue.position < transferQueue.count()) {
    view_.StartTimer(kTimerMacroNames, kStepPeriodMs);
    return;
  }
  busy = false;
  view_.ShowBusy(false);
  FinishLoad();
  view_.EnableControls(true);
  trevi_.SendControl(kCtlBracket, kBracketClose, 0x00);
}

void MainFrame::FinishLoad() {
  Sync();
  for (int attempt = 0; attempt < kStatusAttempts; ++attempt) {
    if (QueryStatus() && batteryValue != 0) break;
    clock_.SleepMs(kStatusRetryMs);
  }
  ReadLinkSwitch();
  ShowActiveProfile();
  PostOsd(kOsdProfile, currentProfile);
  ready = true;
  changesPending = false;
  SetView(kViewConfig);
  ShowActiveProfile();
  busy = false;
  view_.EnableControls(true);
  UpdateBatteryIndicator(view_.IsWindowVisible());
  files_.EnsureProfileFile();
}

bool MainFrame::QueryStatus() {
  if (!trevi_.SendControl(kCtlStatus, 0x00, 0x00)) return false;
  clock_.SleepMs(kStatusAnswerMs);
  std::array<uint8_t, kCommandReportLength> answer{};
  if (!trevi_.ReceiveRaw(answer)) return false;
  if (answer[0] != 0x00 || answer[1] != kStatusMark1 || answer[2] != kStatusMark2) return false;
  charging = answer[3] == 1 && answer[6] == 1;
  batteryValue = answer[5];
  return true;
}

int MainFrame::BatteryLevel(int value) {
  for (size_t i = 0; i < kBatteryThresholds.size(); ++i) {
    if (value >= kBatteryThresholds[i]) return static_cast<int>(kBatteryThresholds.size() - i);
  }
  return 0;
}

void MainFrame::UpdateBatteryIndicator(bool visible) {
  const int level = BatteryLevel(batteryValue);
  if (!visible) {
    view_.ShowBattery(kBatteryPicture, level, 0, true);
  } else if (charging && !fallbackConnection) {
    view_.ShowBattery(kChargingPicture, level, kChargingFrameMs, false);
  } else {
    view_.ShowBattery(kBatteryPicture, level, 0, false);
  }
}

// ---------------------------------------------------------------- profiles

void MainFrame::ShowActiveProfile() {
  const MemoryCell cell = trevi_.Cell(kCellActiveProfile);
  int p = cell.valid || cell.dirty ? DecodeActiveProfile(static_cast<uint8_t>(cell.value)) : -1;
  if (p < 0) p = 0;
  if (p != currentProfile) view_.SelectProfileButton(currentProfile, p);
  else view_.SelectProfileButton(kNoProfile, p);
  currentProfile = p;
  Sync();
  const std::u16string name = CurrentName();
  if (name != kNoName) files_.SetProfileName(p, name);
  const std::u16string listed = files_.ProfileName(p);
  if (files_.List().Find(listed) >= 0) files_.List().Select(listed);
  view_.RefreshProfile(p, name, linkEnabled);
}

int MainFrame::ShowProfile(int profile, bool force) {
  Sync();
  if (profile < 0 || profile > kNoProfile) return 0;
  if (!force && profile == currentProfile) return 0;
  const bool moved = view_.SelectProfileButton(currentProfile, profile);
  currentProfile = moved && profile < kProfileCount ? profile : kNoProfile;
  Sync();
  // The link switch belongs to the profile shown.
  ReadLinkSwitch();
  if (currentProfile < kProfileCount && !trevi_.IsProfileLoaded(currentProfile)) {
    if (fallbackConnection) {
      LoadProfileStepwise(false);
      return 1;
    }
    LoadProfileBlocks(currentProfile);
  }
  view_.RefreshProfile(currentProfile, CurrentName(), linkEnabled);
  return 1;
}

bool MainFrame::ActivateProfile(int profile) {
  Sync();
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return false;
  }
  const int cell = trevi_.CellValue(kCellActiveProfile);
  if (profile < 0 || profile >= (cell >> 4)) return false;
  const int value = (cell & 0xF0) | profile;
  if (fallbackConnection) trevi_.SetCell(kCellActiveProfile, value);
  else trevi_.FlushCellByte(kCellActiveProfile, value);
  trevi_.SendControl(kCtlActivate, static_cast<uint8_t>(profile), 0x00);
  return true;
}

void MainFrame::OnProfileButton(int profile) {
  if (busy) return;
  if (changesPending) {
    if (!view_.AskQuestion(kMsgSaveEachProfile)) return;
    SaveProfile();
    // A save that continues on its timer owns the transfer queue: the switch
    // (and the load it may start) waits for its end.
    if (busy) {
      pendingSwitch_ = profile;
      return;
    }
  }
  if (!ActivateProfile(profile)) return;
  ShowProfile(profile, false);
  if (!busy) files_.EnsureProfileFile();
}

void MainFrame::SaveProfile() {
  Sync();
  if (busy) return;
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return;
  }
  if (currentProfile < 0 || currentProfile >= kProfileCount) return;
  files_.RenameProfile(view_.NameEditText());
  const std::u16string name = files_.ProfileName(currentProfile);
  if (!files_.SaveProfileFile(name)) {
    view_.ShowMessage(kMsgSaveEachProfile);
    return;
  }
  SetProfileName(currentProfile, name);
  store_.WriteNumber(LinkSwitchName(currentProfile), linkEnabled ? 1 : 0);

  if (fallbackConnection) {
    if (!SaveProfileStepwise()) {
      PostOsd(kOsdProfile, currentProfile);
      trevi_.SendCommit();
    }
    changesPending = false;
    return;
  }
  if (!trevi_.WriteProfileBlock(currentProfile, name)) {
    view_.ShowMessage(kMsgSaveFailed);
    return;
  }
  bool macrosOk = true;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    if (slots_.Bank().State(slot) == kSlotChanged && !slots_.WriteMacroSlot(slot)) macrosOk = false;
  }
  if (!macrosOk) view_.ShowMessage(kMsgMacroSaveFailed);
  trevi_.SendCommit();
  changesPending = false;
}

bool MainFrame::SaveProfileStepwise() {
  Sync();
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return false;
  }
  if (currentProfile < 0 || currentProfile >= kProfileCount) return false;
  view_.EnableControls(false);
  SendControlRetried(kCtlBracket, kBracketOpen, 0x00);

  std::set<int> groups;
  const int base = ProfileBase(currentProfile);
  for (int offset = 0; offset < kProfileBlockSize; ++offset) {
    if (trevi_.Cell(base + offset).dirty) groups.insert((base + offset) & ~3);
  }
  transferQueue.addresses.assign(groups.begin(), groups.end());
  transferQueue.position = 0;
  slots_.StageFallbackSave(transferQueue.addresses);
  if (transferQueue.addresses.size() > kTransferQueueLimit) transferQueue.addresses.resize(kTransferQueueLimit);

  if (transferQueue.count() >= kInlineSaveLimit) {
    trevi_.SendControl(kCtlPrepare, 0x00, 0x00);
    clock_.SleepMs(kPrepareMs);
    if (trevi_.FlushCellDword(transferQueue.addresses.front())) {
      transferQueue.position = 1;
      view_.StartTimer(kTimerSaveStep, kStepPeriodMs);
      busy = true;
      view_.ShowBusy(true);
      PublishCurrentDialog();
      return true;
    }
    view_.ShowMessage(kMsgSaveFailed);
    busy = false;
  } else if (transferQueue.count() > 0) {
    for (int address : transferQueue.addresses) {
      const bool ok = trevi_.FlushCellDword(address);
      clock_.SleepMs(kInlineWriteMs);
      if (!ok) break;
    }
    trevi_.SendCommit();
  }
  view_.EnableControls(true);
  trevi_.SendControl(kCtlBracket, kBracketClose, 0x00);
  return false;
}

void MainFrame::SaveStep() {
  view_.KillTimer(kTimerSaveStep);
  if (transferQueue.position >= transferQueue.count()) return;
  if (!trevi_.FlushCellDword(transferQueue.addresses[transferQueue.position])) {
    view_.ShowMessage(kMsgSaveFailed);
    EndStepwiseSave();
    return;
  }
  if (++transferQueue.position < transferQueue.count()) {
    view_.StartTimer(kTimerSaveStep, kStepPeriodMs);
    return;
  }
  EndStepwiseSave();
}

void MainFrame::EndStepwiseSave() {
  transferQueue.position = transferQueue.count();
  view_.ShowBusy(false);
  busy = false;
  if (currentView == kViewConfig) {
    view_.EnableControls(true);
    PublishCurrentDialog();
  }
  PostOsd(kOsdProfile, currentProfile);
  trevi_.SendCommit();
  trevi_.SendControl(kCtlBracket, kBracketClose, 0x00);
  const int pending = std::exchange(pendingSwitch_, -1);
  if (pending >= 0 && connected) {
    changesPending = false;
    OnProfileButton(pending);
  }
}

bool MainFrame::IsBattleMode() const {
  if (currentProfile < 0 || currentProfile >= kProfileCount) return false;
  return (trevi_.CellValue(ProfileBase(currentProfile) + kOffLightModeB) & 0x03) == 0x03;
}

bool MainFrame::SetLightingMode(bool battle) {
  if (currentProfile < 0 || currentProfile >= kProfileCount) return false;
  if (battle == IsBattleMode()) return false;
  const int base = ProfileBase(currentProfile);
  for (const auto& [offset, normal] : {std::pair{kOffLightModeA, 1}, std::pair{kOffLightModeB, 2}}) {
    const int value = (trevi_.CellValue(base + offset) & ~0x03) | (battle ? 0x03 : normal);
    trevi_.SetCell(base + offset, value);
    trevi_.SetProfileByte(static_cast<uint8_t>(offset), static_cast<uint8_t>(value));
    clock_.SleepMs(kInlineWriteMs);
  }
  trevi_.SendControl(kCtlLed, kLedSteady, kLedRestore);
  changesPending = true;
  PostOsd(kOsdLightingMode, battle ? 1 : 0);
  return true;
}

bool MainFrame::SetProfileName(int profile, std::u16string_view name) {
  // Only the five profiles have name cells; a higher number would write into
  // the macro blocks.
  if (profile < 0 || profile >= kProfileCount) return false;
  if (name.empty() || name.size() > kMaxProfileNameUnits) return false;
  if (!StoreProfileNameCells(trevi_, profile, name)) return false;
  if (!fallbackConnection) return trevi_.WriteProfileName(profile, std::u16string(name));
  return true;
}

bool MainFrame::ResetProfile(int profile, bool write, std::optional<std::u16string> name) {
  Sync();
  if (!connected) {
    view_.ShowMessage(kMsgPlugIn);
    return false;
  }
  if (profile < 0 || profile >= kProfileCount) return false;
  DeleteProfileLinks(store_, profile);
  linkEnabled = false;
  ResetProfileToDefaults(trevi_, profile);
  const std::u16string newName = name ? *name : DefaultProfileName(profile);
  files_.SetProfileName(profile, newName);
  slots_.Bank().ResetStates();

  if (write) PostOsd(kOsdProfile, currentProfile);
  if (files_.List().Find(newName) >= 0) files_.List().Select(newName);
  view_.RefreshProfile(currentProfile, newName, linkEnabled);

  if (write && fallbackConnection) {
    if (!SaveProfileStepwise()) {
      PostOsd(kOsdProfile, currentProfile);
      trevi_.SendCommit();
    }
    return true;
  }
  if (write) {
    if (!trevi_.WriteProfileBlock(profile, newName)) {
      view_.ShowMessage(kMsgSaveFailed);
      return false;
    }
    SetProfileName(profile, newName);
    trevi_.SendCommit();
    changesPending = false;
    return true;
  }
  SetProfileName(currentProfile, newName);
  changesPending = true;
  return true;
}

// ---------------------------------------------------------------- device changes

void MainFrame::DropConnection() {
  pendingSwitch_ = -1;
  busy = false;
  changesPending = false;
  KillTransferTimers();
  // A transfer that was running loses its busy animation with it.
  view_.ShowBusy(false);
  store_.WriteNumber(kConfigureHandle, -1);
  view_.CancelDialogs(false);
  PublishCurrentDialog();
  if (currentView == kViewConfig) {
    view_.EnableControls(true);
    PublishCurrentDialog();
  }
  SetView(kViewPlugIn);
  Sync();
}

void MainFrame::ScheduleRetry(bool hideWindow) {
  connected = false;
  if (hideWindow) restartPending = true;
  Sync();
  DropConnection();
  if (hideWindow) view_.HideWindow();
  view_.StartTimer(kTimerRetry, kRetryPeriodMs);
}

void MainFrame::OnDeviceRemoval() {
  if (!connected) return;
  hid_.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  int count = hid_.GetRecognizedDevices();
  if (count > 0) {
    if (fallbackConnection) {
      fallbackConnection = false;
      int found = -1;
      for (int i = count - 1; i >= 0; --i) {
        const char16_t* path = hid_.GetDevice(i);
        if (path && trevi_.devicePath() == path) {
          found = i;
          break;
        }
      }
      if (found < 0) return ScheduleRetry(false);
      selectedIndex = found;
    }
    if (selectedIndex >= count) return ScheduleRetry(false);
    trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex));
    Sync();
    return;
  }
  hid_.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
  count = hid_.GetRecognizedDevices();
  if (count > 0) {
    if (!fallbackConnection) {
      fallbackConnection = true;
      charging = false;
      const char16_t* path = hid_.GetDevice(0);
      if (!path || !trevi_.OpenDevice(path)) return ScheduleRetry(false);
      countAtConnect = count;
      selectedIndex = 0;
      view_.ShowBattery(kBatteryPicture, BatteryLevel(batteryValue), 0, false);
    }
    if (selectedIndex >= count) return ScheduleRetry(false);
    trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex));
    Sync();
    return;
  }
  ScheduleRetry(false);
}

void MainFrame::OnDeviceArrival() {
  if (connected && !fallbackConnection) return;
  hid_.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  int count = hid_.GetRecognizedDevices();
  if (count > 0 && fallbackConnection) {
    fallbackConnection = false;
    Sync();
    UpdateBatteryIndicator(true);
    if (busy) {
      // A stepwise load on the old link is abandoned, its macro-name read
      // included; connect afresh later.
      busy = false;
      view_.KillTimer(kTimerLoadStep);
      view_.KillTimer(kTimerMacroNames);
      view_.ShowBusy(false);
      view_.EnableControls(true);
      view_.StartTimer(kTimerRetry, kRetryPeriodMs);
    }
  }
  if (count <= 0) {
    hid_.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
    count = hid_.GetRecognizedDevices();
    if (count > 0) {
      if (!fallbackConnection) {
        fallbackConnection = true;
        Sync();
        UpdateBatteryIndicator(true);
      }
    } else {
      ScheduleRetry(true);
      return;
    }
  }
  if (selectedIndex >= 0 && selectedIndex < count) trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex));
  if (!connected && countAtConnect != count) ScheduleRetry(true);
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
      trevi_.SendControl(kCtlLed, kLedSteady, kLedBlink);
      break;
    case kTimerRetry:
      view_.KillTimer(kTimerRetry);
      if (currentView != kViewConfig) view_.HideWindow();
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

int MainFrame::OnUiNotify(uint32_t code, intptr_t lParam) {
  Sync();
  if (!ready) return 0;
  const uint32_t param = static_cast<uint32_t>(lParam);
  switch (code) {
    case kUiProfileSwitch: {
      const int profile = static_cast<int>(param & 0xFFFF);
      const int cell = trevi_.CellValue(kCellActiveProfile);
      // Only a profile the mouse has can become the active one.
      if (profile != currentProfile && profile < kProfileCount && profile < (cell >> 4)) {
        // The mouse switches too, as with a profile button: a cached write
        // alone would show the new profile while the mouse stays on the old
        // one. During a transfer nothing changes; the sender repeats.
        if (busy || !ActivateProfile(profile)) return 1;
        ShowProfile(profile, false);
        // Shown anew: the display program says so (a stepwise load that
        // ShowProfile started posts at its end).
        if (!busy) PostOsd(kOsdProfile, currentProfile);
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
      if (!busy && currentProfile >= 0 && currentProfile < kProfileCount) {
        const int address = ProfileBase(currentProfile) + kOffLevels;
        const int value = trevi_.CellValue(address);
        if ((value & 0x0F) != 1) trevi_.SetCell(address, (value & 0xF0) | 1);
      }
      return 1;
    case kUiRescanProfiles:
      files_.ScanProfileFiles();
      return 1;
    case kUiReadMacroArea:
      ReadMacroArea(static_cast<WindowValue>(lParam));
      return 1;
    case kUiWirelessStatus:
      if (!busy) {
        charging = WirelessFlagOf(param) != 0;
        batteryValue = static_cast<int>(BatteryMeasureOf(param));
        if (view_.IsWindowVisible()) UpdateBatteryIndicator(true);
      }
      return 1;
    default:
      return 0;
  }
}

void MainFrame::ReadMacroArea(WindowValue answerWindow) {
  macroAreaAnswer_ = answerWindow;
  if (!connected || currentProfile < 0 || currentProfile >= kProfileCount) {
    view_.ShowMessage(kMsgPlugIn);
    if (IsPublishedHandle(macroAreaAnswer_)) poster_.Post(macroAreaAnswer_, WM_UI_NOTIFY, kUiReadMacroArea, 0);
    return;
  }
  transferQueue.addresses.clear();
  transferQueue.position = 0;
  for (int slot = 0; slot < kMacroSlotsPerProfile; ++slot) {
    const int first = MacroCellAddress(currentProfile, slot, 0);
    for (int i = 0; i < kMacroHeaderCells; ++i) transferQueue.addresses.push_back(first + i);
  }
  macroAreaPhase_ = 1;
  trevi_.SendControl(kCtlPrepare, 0x00, 0x00);
  clock_.SleepMs(kPrepareMs);
  view_.StartTimer(kTimerMacroAreaFirst, kStepPeriodMs);
  view_.ShowBusy(true);
  busy = true;
}

void MainFrame::MacroAreaStep() {
  const int timer = macroAreaPhase_ == 1 ? kTimerMacroAreaFirst : kTimerMacroAreaSecond;
  view_.KillTimer(timer);
  if (macroAreaPhase_ == 0) return;
  if (transferQueue.position < transferQueue.count()) {
    const int address = transferQueue.addresses[transferQueue.position];
    uint8_t value = 0;
    if (!trevi_.ReadByte(address, value)) {
      EndMacroArea(false);
      return;
    }
    trevi_.StoreRead(address, value);
    ++transferQueue.position;
  }
  if (transferQueue.position < transferQueue.count()) {
    view_.StartTimer(timer, kStepPeriodMs);
    return;
  }
  if (macroAreaPhase_ == 2) {
    EndMacroArea(true);
    return;
  }
  // Second phase: the name and script bytes each header announces.
  transferQueue.addresses.clear();
  transferQueue.position = 0;
  for (int slot = 0; slot < kMacroSlotsPerProfile; ++slot) {
    const int first = MacroCellAddress(currentProfile, slot, 0);
    const int scriptLength = trevi_.CellValue(first + 3) | trevi_.CellValue(first + 4) << 8;
    const int nameLength = std::min(trevi_.CellValue(first + 5), kMacroScriptField - kMacroNameField);
    for (int i = 0; i < nameLength; ++i) transferQueue.addresses.push_back(first + kMacroNameField + i);
    if (scriptLength + kMacroScriptField <= kMacroBlockSize) {
      for (int i = 0; i < scriptLength; ++i) transferQueue.addresses.push_back(first + kMacroScriptField + i);
    }
  }
  macroAreaPhase_ = 2;
  if (transferQueue.count() == 0) {
    EndMacroArea(true);
    return;
  }
  view_.StartTimer(kTimerMacroAreaSecond, kStepPeriodMs);
}

void MainFrame::EndMacroArea(bool ok) {
  macroAreaPhase_ = 0;
  view_.ShowBusy(false);
  busy = false;
  if (IsPublishedHandle(macroAreaAnswer_)) {
    poster_.Post(macroAreaAnswer_, WM_UI_NOTIFY, kUiReadMacroArea, ok ? 1 : 0);
  }
}

void MainFrame::OnShow() {
  if (restartPending) {
    SetView(kViewWait);
  } else if (startHidden) {
    startHidden = false;
    Connect();
  }
  view_.ShowWindowInFront();
}

void MainFrame::Exit() {
  KillTransferTimers();
  view_.CancelDialogs(true);
  UnpublishWindow(store_, kProcessHandle);
  view_.CloseWindow();
}

void MainFrame::Cancel() {
  if (connected && busy) {
    KillTransferTimers();
    clock_.SleepMs(kInlineWriteMs);
    trevi_.SendControl(kCtlLed, kLedSteady, kLedRestore);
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
  trevi_.SendControl(kCtlPrepare, 0x00, 0x00);
  clock_.SleepMs(kPrepareMs);
  trevi_.SendControl(kCtlLed, kLedSteady, kLedPointOut);
  view_.StartTimer(kTimerPointOut, kPointOutPeriodMs);
}

void MainFrame::SelectionChanged(int selection) {
  if (selection == pointedOut_) return;
  const char16_t* path = hid_.GetDevice(selection);
  if (!path) return;
  if (pointedOut_ >= 0) trevi_.SendControl(kCtlLed, kLedSteady, kLedRestore);
  trevi_.SetDevicePath(path);
  trevi_.SendControl(kCtlPrepare, 0x00, 0x00);
  clock_.SleepMs(kPrepareMs);
  trevi_.SendControl(kCtlLed, kLedSteady, kLedPointOut);
  if (pointedOut_ < 0) view_.StartTimer(kTimerPointOut, kPointOutPeriodMs);
  pointedOut_ = selection;
}

int MainFrame::SelectionEnd(bool ok, int selection) {
  if (pointedOut_ >= 0) {
    view_.KillTimer(kTimerPointOut);
    trevi_.SendControl(kCtlLed, kLedSteady, kLedRestore);
  }
  return ok ? selection : -1;
}

}  // namespace pelmo
