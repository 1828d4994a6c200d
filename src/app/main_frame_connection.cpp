// MainFrame: finding the mouse, and what arrivals and removals do to the
// connection.
#include <set>

#include "app/main_frame.h"

#include "device/connect.h"
#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {

namespace {

// The table entry whose path is `path`, searched from the last one down; -1.
int FindPath(const CHidClient& hid, int count, const std::u16string& path) {
  for (int i = count - 1; i >= 0; --i) {
    const char16_t* entry = hid.GetDevice(i);
    if (entry && path == entry) return i;
  }
  return -1;
}

}  // namespace

void MainFrame::OnInitDialog() {
  // What an earlier run left behind (it may have crashed while the macro
  // editor recorded) is cleared before this run publishes its own.
  ClearPublishedState();
  PublishWindow(store_, kProcessHandle, view_.WindowHandle());
  PublishCurrentDialog();
  if (!startHidden_) Connect();
}

void MainFrame::Connect() {
  // A connection made anew over a live one (a second arrival notice of the
  // same mouse) reloads the image: pending edits are kept for it first.
  if (connected_) KeepEdits();
  restartPending_ = false;
  view_.KillTimer(kTimerRetry);
  hid_.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  hid_.RegisterNotify(static_cast<uintptr_t>(static_cast<intptr_t>(view_.WindowHandle())));
  trevi_.Reset();
  fallbackConnection_ = false;
  connected_ = false;
  Sync();

  int count = hid_.GetRecognizedDevices();
  if (count > 0) {
    selectedIndex_ = 0;
    countAtConnect_ = count;
    if (count > 1) selectedIndex_ = view_.RunDeviceSelection(SelectionLines());
    if (selectedIndex_ < 0 || selectedIndex_ >= countAtConnect_) {
      selectedIndex_ = 0;
      countAtConnect_ = 0;
      Exit();
      return;
    }
    trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex_));
  } else {
    hid_.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
    selectedIndex_ = 0;
    count = hid_.GetRecognizedDevices();
    if (count <= 0) {
      countAtConnect_ = 0;
      ConnectFailed(false);
      return;
    }
    countAtConnect_ = count;
    fallbackConnection_ = true;
  }
  if (!ConnectTo(selectedIndex_)) return;

  connected_ = true;
  ready_ = false;
  Sync();
  LoadConfiguration();
}

bool MainFrame::ConnectTo(int index) {
  supportedIdIndex_ = -1;
  const ConnectStep step = ConnectMouse(hid_, trevi_, index, fallbackConnection_, &supportedIdIndex_);
  if (step != ConnectStep::kConnected) {
    // A mouse that does not answer its controller check or whose block
    // interface cannot be found yet may be starting up: it is tried again.
    ConnectFailed(step == ConnectStep::kNoMouse || step == ConnectStep::kChipId ||
                  step == ConnectStep::kBlockInterface);
    return false;
  }
  currentView_ = kViewParked;
  connectedDevice_ = DeviceIdentity();
  PostOsd(kOsdDeviceKind, trevi_.deviceKind());
  return true;
}

void MainFrame::ConnectFailed(bool mousePresent) {
  connected_ = false;
  Sync();
  SetView(kViewPlugIn);
  if (mousePresent) {
    retryKeepsWindow_ = true;
    view_.StartTimer(kTimerRetry, kRetryPeriodMs);
  }
}

void MainFrame::DropConnection() {
  pendingSwitch_ = -1;
  heldSwitch_ = -1;
  primaryArrivedDuringSave_ = false;
  // A requester of the macro area waits for an answer: it failed.
  if (transfer_.Kind() == TransferKind::kMacroArea) AnswerMacroArea(macroAreaAnswer_, false);
  if (heldMacroArea_) AnswerMacroArea(*heldMacroArea_, false);
  heldMacroArea_.reset();
  KeepEdits();
  changesPending_ = false;
  KillTransferTimers();
  // The mouse may be gone: a running transfer ends without a word to it.
  transfer_.End(true);
  view_.ShowBusy(false);
  store_.WriteNumber(kConfigureHandle, -1);
  view_.CancelDialogs(false);
  PublishCurrentDialog();
  if (currentView_ == kViewConfig) {
    view_.EnableControls(true);
    PublishCurrentDialog();
  }
  SetView(kViewPlugIn);
  Sync();
}

std::u16string MainFrame::DeviceIdentity() const {
  const char16_t* path = hid_.GetDevice(selectedIndex_);
  std::u16string id = path ? path : u"";
  id += u'|';
  id += CHidClient::Id2String(hid_.GetDeviceVID(selectedIndex_), hid_.GetDevicePID(selectedIndex_));
  return id;
}

void MainFrame::KeepEdits() {
  // (A write that broke off may have left cells of the profile unknown; the
  // edited ones keep their values.)
  if (!HasProfile()) return;
  // Nothing pending: whatever was kept before stays kept.
  if (!changesPending_ && applyDirty_.empty()) return;
  KeptEdits kept;
  // The device table may already be gone with the mouse: the identity taken
  // at connecting names it.
  kept.device = connectedDevice_;
  kept.profile = currentProfile_;
  // The cells still dirty, and those an Apply under way was writing (a write
  // that failed may have taken their flags).
  std::set<int> cells(applyDirty_.begin(), applyDirty_.end());
  for (int address : DirtyCellsOfProfile()) cells.insert(address);
  for (int address : cells) {
    kept.cells.emplace_back(address, static_cast<uint8_t>(trevi_.CellValue(address)));
  }
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const MacroBlock* block = slots_.Bank().Block(slot);
    if (slots_.Bank().State(slot) == kSlotChanged && block) kept.slots.emplace_back(slot, *block);
  }
  kept.link = linkEnabled_;
  keptEdits_ = std::move(kept);
}

void MainFrame::RestoreKeptEdits() {
  if (!keptEdits_) return;
  const KeptEdits kept = std::move(*std::exchange(keptEdits_, std::nullopt));
  if (kept.device != connectedDevice_ || kept.profile != currentProfile_) {
    // Another mouse, or the mouse runs another profile now: the edits would
    // land where they were not made. They are dropped, and the user is told.
    view_.ShowMessage(kMsgSaveFailed);
    return;
  }
  // Dirty again even where the mouse's working memory already holds the
  // value (an Apply that wrote but never committed): only a commit saves it.
  for (const auto& [address, value] : kept.cells) {
    trevi_.SetCell(address, value ^ 1);
    trevi_.SetCell(address, value);
  }
  for (const auto& [slot, block] : kept.slots) {
    if (MacroBlock* buffer = slots_.Bank().Allocate(slot)) {
      *buffer = block;
      slots_.Bank().SetState(slot, kSlotChanged);
    }
  }
  linkEnabled_ = kept.link;
  changesPending_ = true;
  view_.RefreshProfile(currentProfile_, CurrentName(), linkEnabled_);
}

void MainFrame::ScheduleRetry(bool hideWindow) {
  connected_ = false;
  if (hideWindow) restartPending_ = true;
  Sync();
  DropConnection();
  if (hideWindow) view_.HideWindow();
  retryKeepsWindow_ = false;
  view_.StartTimer(kTimerRetry, kRetryPeriodMs);
}

void MainFrame::OnDeviceChange(const DeviceChange& change) {
  // Volumes, ports and other device classes say nothing about the mouse.
  if (!change.hidInterface) return;
  if (change.event == DeviceChange::Event::kArrival) OnDeviceArrival();
  if (change.event == DeviceChange::Event::kRemoval) OnDeviceRemoval();
}

void MainFrame::OnDeviceRemoval() {
  if (!connected_) return;
  hid_.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  int count = hid_.GetRecognizedDevices();
  if (count > 0) {
    // The mouse in use stays only when its path is still listed, whichever
    // index it has now.
    const int found = FindPath(hid_, count, trevi_.devicePath());
    if (found < 0) return ScheduleRetry(false);
    fallbackConnection_ = false;
    selectedIndex_ = found;
    trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex_));
    Sync();
    return;
  }
  hid_.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
  count = hid_.GetRecognizedDevices();
  if (count <= 0) return ScheduleRetry(false);
  if (!fallbackConnection_) {
    fallbackConnection_ = true;
    charging_ = false;
    const char16_t* path = hid_.GetDevice(0);
    if (!path || !trevi_.OpenDevice(path)) return ScheduleRetry(false);
    countAtConnect_ = count;
    selectedIndex_ = 0;
    view_.ShowBattery(kBatteryPicture, BatteryLevel(batteryValue_), 0, false);
  } else {
    const int found = FindPath(hid_, count, trevi_.devicePath());
    if (found < 0) return ScheduleRetry(false);
    selectedIndex_ = found;
  }
  trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex_));
  Sync();
}

void MainFrame::SwitchToPrimaryLink() {
  fallbackConnection_ = false;
  Sync();
  UpdateBatteryIndicator(true);
}

void MainFrame::OnDeviceArrival() {
  // Started hidden: nothing touches a device before "Show".
  if (startHidden_) return;
  if (connected_ && !fallbackConnection_) return;
  hid_.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  int count = hid_.GetRecognizedDevices();
  const bool primaryFound = count > 0;
  if (!primaryFound) {
    hid_.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
    count = hid_.GetRecognizedDevices();
  }
  if (!connected_) {
    // Every arrival of a mouse tries again, whatever the tables held before;
    // an arrival of anything else leaves the plug-in page as it is.
    if (count > 0) ScheduleRetry(true);
    return;
  }
  // Connected on the fallback link.
  if (count <= 0) return ScheduleRetry(true);
  if (primaryFound) {
    const TransferKind kind = transfer_.Kind();
    if (kind == TransferKind::kSave || kind == TransferKind::kMacroArea) {
      // A save (or a read someone waits for) finishes on the link it started
      // on; the connection changes after it.
      primaryArrivedDuringSave_ = true;
      return;
    }
    SwitchToPrimaryLink();
    if (kind == TransferKind::kLoad || kind == TransferKind::kMacroNames) {
      // A stepwise load on the old link is abandoned, its macro-name read
      // included; connect afresh later.
      EndTransfer();
      view_.EnableControls(true);
      retryKeepsWindow_ = false;
      view_.StartTimer(kTimerRetry, kRetryPeriodMs);
    }
  }
  if (selectedIndex_ >= 0 && selectedIndex_ < count) trevi_.SetDeviceKind(hid_.GetDeviceVer(selectedIndex_));
}

}  // namespace pelmo
