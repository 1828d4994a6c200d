// MainFrame: loading the configuration, the status query and the stepwise
// reads of the fallback connection (profile, macro names, macro area).
#include <algorithm>
#include <array>

#include "app/main_frame.h"
#include "buttons/vocabulary.h"
#include "device/memory_map.h"
#include "macros/macro_block.h"
#include "settings/registry_names.h"

namespace pelmo {

namespace {

// Battery measure thresholds for the levels 5 down to 1.
constexpr std::array<int, 5> kBatteryThresholds{63, 62, 60, 58, 57};

// Macro-area read: the header of each of the profile's twelve blocks first
// (run mode .. name length), then the name and script bytes the headers
// announce.
constexpr int kMacroScriptField = static_cast<int>(MacroBlock::kScriptOffset);
constexpr int kMacroNameField = kMacroScriptField - static_cast<int>(MacroBlock::kNameBytes);
constexpr int kMacroHeaderCells = kMacroNameField;

}  // namespace

void MainFrame::LoadConfiguration() {
  Sync();
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return;
  }
  {
    DeviceWork work(*this);
    uint8_t value = 0;
    if (trevi_.ReadByte(kCellOptions, value)) {
      trevi_.StoreRead(kCellOptions, value);
      // The companion's sensitivity notice needs the order of each pair.
      store_.WriteNumber(kAxisOrder, (value & kOptionVerticalFirst) != 0 ? 1 : 0);
    }
    const bool haveActive = trevi_.ReadByte(kCellActiveProfile, value);
    if (haveActive) trevi_.StoreRead(kCellActiveProfile, value);
    const int active = haveActive ? DecodeActiveProfile(value) : -1;
    currentProfile_ = active < 0 ? 0 : active;
    Sync();
    if (fallbackConnection_) {
      LoadProfileStepwise(true);
      return;
    }
    LoadProfileBlocks(currentProfile_);
  }
  FinishLoad();
}

bool MainFrame::LoadProfileBlocks(int profile) {
  Sync();
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return false;
  }
  if (profile < 0 || profile >= kProfileCount) return false;
  DeviceWork work(*this);
  if (!trevi_.ReadProfileBlock(profile)) return false;
  slots_.Bank().ResetStates();
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    if (trevi_.CellValue(ButtonRecordAddress(profile, slot)) == ButtonRecord::kTypeMacro) {
      slots_.GetMacroBlock(slot, true);
    }
  }
  ReadLinkSwitch();
  return true;
}

void MainFrame::LoadProfileStepwise(bool showLoadingPage) {
  Sync();
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return;
  }
  if (!HasProfile()) return;
  view_.EnableControls(false);
  auto bracket = std::make_unique<TransferBracket>(trevi_);
  if (showLoadingPage) SetView(kViewLoading);
  Prepare();
  std::vector<int> addresses;
  const int base = ProfileBase(currentProfile_);
  for (int offset = 0; offset < kProfileBlockSize; offset += 4) addresses.push_back(base + offset);
  transfer_.Begin(TransferKind::kLoad, kTimerLoadStep, std::move(addresses), std::move(bracket));
  view_.ShowBusy(true);

  std::array<uint8_t, 4> values{};
  const int first = transfer_.Next();
  if (!trevi_.ReadDword(first, values)) {
    StepwiseReadFailed(true);
    return;
  }
  for (int i = 0; i < 4; ++i) trevi_.StoreRead(first + i, values[static_cast<size_t>(i)]);
  transfer_.Advance();
  ScheduleStep();
}

void MainFrame::StepwiseReadFailed(bool first) {
  if (first) {
    // Nothing of the profile was read: the connection is tried again in 5 s
    // (a new load), and the window keeps a page with something on it.
    view_.ShowMessage(kMsgLoadFailed);
    EndTransfer();
    view_.EnableControls(true);
    ScheduleRetry(false);
    retryKeepsWindow_ = true;
    return;
  }
  // A load that broke off half-way leaves an image that mixes two states;
  // the program ends rather than let it be edited and written back.
  view_.ShowBusy(false);
  view_.HideWindow();
  view_.ShowMessage(kMsgLoadFailed);
  view_.EnableControls(true);
  EndTransfer();
  Exit();
}

void MainFrame::LoadStep() {
  view_.KillTimer(kTimerLoadStep);
  if (transfer_.Kind() != TransferKind::kLoad || !transfer_.HasNext()) return;
  const int address = transfer_.Next();
  std::array<uint8_t, 4> values{};
  if (!trevi_.ReadDword(address, values)) {
    StepwiseReadFailed(false);
    return;
  }
  for (int i = 0; i < 4; ++i) trevi_.StoreRead(address + i, values[static_cast<size_t>(i)]);
  transfer_.Advance();
  if (transfer_.HasNext()) {
    ScheduleStep();
    return;
  }
  // Close this load's bracket before the name read opens its own.
  view_.EnableControls(true);
  EndTransfer();
  StartMacroNameRead();
}

void MainFrame::StartMacroNameRead() {
  Sync();
  std::vector<int> list = slots_.MacroNameReadList();
  if (list.empty()) {
    FinishLoad();
    return;
  }
  view_.EnableControls(false);
  transfer_.Begin(TransferKind::kMacroNames, kTimerMacroNames, std::move(list),
                  std::make_unique<TransferBracket>(trevi_));
  view_.ShowBusy(true);
  ScheduleStep();
}

void MainFrame::MacroNameStep() {
  view_.KillTimer(kTimerMacroNames);
  if (transfer_.Kind() != TransferKind::kMacroNames || !transfer_.HasNext()) return;
  if (!slots_.ReadNameStep(transfer_.Next())) {
    StepwiseReadFailed(false);
    return;
  }
  transfer_.Advance();
  if (transfer_.HasNext()) {
    ScheduleStep();
    return;
  }
  view_.ShowBusy(false);
  // The bracket stays open through FinishLoad and closes after it.
  FinishLoad();
  view_.EnableControls(true);
  EndTransfer();
  RunHeldWork();
}

void MainFrame::FinishLoad() {
  Sync();
  // The mouse takes kStatusAnswerMs to prepare a status answer. The page goes
  // on screen meanwhile: it needs the profile, not the status, and nothing
  // in between talks to the mouse. The battery follows with the answer.
  const bool asked = RequestStatus();
  const uint64_t askedAt = clock_.NowMs();
  ReadLinkSwitch();
  ShowActiveProfile();
  TellProfileInForce();
  ready_ = true;
  changesPending_ = false;
  // The controls come on before the page shows: turned on after it, each
  // would paint a second time.
  view_.EnableControls(true);
  SetView(kViewConfig);
  ShowActiveProfile();
  RestoreKeptEdits();
  bool answered = false;
  if (asked) {
    const uint64_t spent = clock_.NowMs() - askedAt;
    if (spent < kStatusAnswerMs) clock_.SleepMs(static_cast<uint32_t>(kStatusAnswerMs - spent));
    answered = ReadStatusAnswer();
  }
  for (int attempt = 1; attempt < kStatusAttempts && !(answered && batteryValue_ != 0); ++attempt) {
    clock_.SleepMs(kStatusRetryMs);
    answered = QueryStatus();
  }
  UpdateBatteryIndicator(view_.IsWindowVisible());
  files_.EnsureProfileFile();
  RunHeldWork();
}

bool MainFrame::RequestStatus() { return trevi_.SendControl(kCtlStatus, 0x00, 0x00); }

bool MainFrame::ReadStatusAnswer() {
  std::array<uint8_t, kCommandReportLength> answer{};
  if (!trevi_.ReceiveRaw(answer)) return false;
  if (answer[0] != 0x00 || answer[StatusAnswer::kStatus] != kStatusDone ||
      answer[StatusAnswer::kEcho] != kCmdControl) {
    return false;
  }
  charging_ = answer[StatusAnswer::kChargingA] == 1 && answer[StatusAnswer::kChargingB] == 1;
  batteryValue_ = answer[StatusAnswer::kBattery];
  return true;
}

bool MainFrame::QueryStatus() {
  if (!RequestStatus()) return false;
  clock_.SleepMs(kStatusAnswerMs);
  return ReadStatusAnswer();
}

int MainFrame::BatteryLevel(int value) {
  for (size_t i = 0; i < kBatteryThresholds.size(); ++i) {
    if (value >= kBatteryThresholds[i]) return static_cast<int>(kBatteryThresholds.size() - i);
  }
  return 0;
}

void MainFrame::UpdateBatteryIndicator(bool visible) {
  const int level = BatteryLevel(batteryValue_);
  if (!visible) {
    view_.ShowBattery(kBatteryPicture, level, 0, true);
  } else if (charging_ && !fallbackConnection_) {
    view_.ShowBattery(kChargingPicture, level, kChargingFrameMs, false);
  } else {
    view_.ShowBattery(kBatteryPicture, level, 0, false);
  }
}

// ---------------------------------------------------------------- macro area

void MainFrame::AnswerMacroArea(WindowValue window, bool ok) {
  if (IsPublishedHandle(window)) poster_.Post(window, WM_UI_NOTIFY, kUiReadMacroArea, ok ? 1 : 0);
}

void MainFrame::ReadMacroArea(WindowValue answerWindow) {
  macroAreaAnswer_ = answerWindow;
  if (!connected_ || !HasProfile()) {
    view_.ShowMessage(kMsgNoDevice);
    AnswerMacroArea(answerWindow, false);
    return;
  }
  std::vector<int> addresses;
  for (int slot = 0; slot < kMacroSlotsPerProfile; ++slot) {
    const int first = MacroCellAddress(currentProfile_, slot, 0);
    for (int i = 0; i < kMacroHeaderCells; ++i) addresses.push_back(first + i);
  }
  Prepare();
  transfer_.Begin(TransferKind::kMacroArea, kTimerMacroAreaFirst, std::move(addresses));
  ScheduleStep();
  view_.ShowBusy(true);
}

void MainFrame::MacroAreaStep() {
  if (transfer_.Kind() != TransferKind::kMacroArea) return;
  view_.KillTimer(transfer_.TimerId());
  if (transfer_.HasNext()) {
    const int address = transfer_.Next();
    uint8_t value = 0;
    if (!trevi_.ReadByte(address, value)) {
      EndMacroArea(false);
      return;
    }
    trevi_.StoreRead(address, value);
    transfer_.Advance();
  }
  if (transfer_.HasNext()) {
    ScheduleStep();
    return;
  }
  if (transfer_.TimerId() == kTimerMacroAreaSecond) {
    EndMacroArea(true);
    return;
  }
  // Second phase: the name and script bytes each header announces.
  std::vector<int> addresses;
  for (int slot = 0; slot < kMacroSlotsPerProfile; ++slot) {
    const int first = MacroCellAddress(currentProfile_, slot, 0);
    const int scriptLength = trevi_.CellValue(first + 3) | trevi_.CellValue(first + 4) << 8;
    const int nameLength = std::min(trevi_.CellValue(first + 5), kMacroScriptField - kMacroNameField);
    for (int i = 0; i < nameLength; ++i) addresses.push_back(first + kMacroNameField + i);
    if (scriptLength + kMacroScriptField <= kMacroBlockSize) {
      for (int i = 0; i < scriptLength; ++i) addresses.push_back(first + kMacroScriptField + i);
    }
  }
  if (addresses.empty()) {
    EndMacroArea(true);
    return;
  }
  transfer_.NextPhase(kTimerMacroAreaSecond, std::move(addresses));
  ScheduleStep();
}

void MainFrame::EndMacroArea(bool ok) {
  EndTransfer();
  AnswerMacroArea(macroAreaAnswer_, ok);
  RunHeldWork();
}

}  // namespace pelmo
