// MainFrame: the current profile, switching it, Apply (SaveProfile and its
// stepwise form), reset, names and profile files.
#include <set>
#include <utility>

#include "app/main_frame.h"
#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {

namespace {

// Cells whose bytes did not reach the mouse's committed memory become dirty
// again with the values they hold, so that the next Apply sends them. A
// cached write marks a cell dirty only when its value changes, hence the
// detour through another value.
void KeepDirty(CIcTrevi& trevi, const std::vector<int>& cells) {
  for (int address : cells) {
    const int value = trevi.CellValue(address);
    trevi.SetCell(address, value ^ 1);
    trevi.SetCell(address, value);
  }
}

}  // namespace

ProfileChanges MainFrame::StoreDialogResult(int profile, const ProfileSettings& result, ProfileChanges fields) {
  if (!connected()) return kChangeNone;
  const ProfileChanges changes = StoreProfileSettings(Trevi(), profile, result, fields);
  if (changes != kChangeNone) MarkChanged();
  return changes;
}

// ---------------------------------------------------------------- showing and switching

void MainFrame::ShowActiveProfile() {
  const MemoryCell cell = trevi_.Cell(kCellActiveProfile);
  int p = cell.valid || cell.dirty ? DecodeActiveProfile(static_cast<uint8_t>(cell.value)) : -1;
  if (p < 0) p = 0;
  if (p != currentProfile_) view_.SelectProfileButton(currentProfile_, p);
  else view_.SelectProfileButton(kNoProfile, p);
  currentProfile_ = p;
  Sync();
  const std::u16string name = CurrentName();
  if (name != u"Default") files_.SetProfileName(p, name);
  const std::u16string listed = files_.ProfileName(p);
  if (files_.List().Find(listed) >= 0) files_.List().Select(listed);
  view_.RefreshProfile(p, name, linkEnabled_);
}

int MainFrame::ShowProfile(int profile, bool force) {
  Sync();
  if (profile < 0 || profile > kNoProfile) return 0;
  if (!force && profile == currentProfile_) return 0;
  const bool moved = view_.SelectProfileButton(currentProfile_, profile);
  currentProfile_ = moved && profile < kProfileCount ? profile : kNoProfile;
  Sync();
  // The link switch belongs to the profile shown.
  ReadLinkSwitch();
  if (HasProfile() && !trevi_.IsProfileLoaded(currentProfile_)) {
    if (fallbackConnection_) {
      LoadProfileStepwise(false);
      return 1;
    }
    LoadProfileBlocks(currentProfile_);
  }
  view_.RefreshProfile(currentProfile_, CurrentName(), linkEnabled_);
  return 1;
}

bool MainFrame::ActivateProfile(int profile) {
  Sync();
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return false;
  }
  const int cell = trevi_.CellValue(kCellActiveProfile);
  if (profile < 0 || profile >= (cell >> 4)) return false;
  const int value = (cell & 0xF0) | profile;
  // The window shows the profile the mouse runs: a switch the mouse did not
  // take (its answers lost) leaves the window on the profile in force, and
  // the user is told.
  bool switched = true;
  if (fallbackConnection_) trevi_.SetCell(kCellActiveProfile, value);
  else switched = trevi_.FlushCellByte(kCellActiveProfile, value);
  if (switched) switched = trevi_.SendControl(kCtlSelectProfile, static_cast<uint8_t>(profile), 0x00);
  if (!switched) {
    if (fallbackConnection_) trevi_.SetCell(kCellActiveProfile, cell);
    view_.ShowMessage(kMsgSaveFailed);
  }
  return switched;
}

void MainFrame::OnProfileButton(int profile) {
  if (busy()) return;
  if (changesPending_) {
    if (!view_.AskQuestion(kMsgSaveEachProfile)) return;
    // The user's choice comes after any switch the dispatcher asked for.
    heldSwitch_ = -1;
    switch (SaveProfile()) {
      case ApplyOutcome::kRunning:
        // A save that continues on its timer owns the transfer: the switch
        // (and the load it may start) waits for its end.
        pendingSwitch_ = profile;
        return;
      case ApplyOutcome::kSaved:
        break;
      default:
        // The edits stay, and the user has been told why.
        return;
    }
  }
  heldSwitch_ = -1;
  if (!ActivateProfile(profile)) return;
  ShowProfile(profile, false);
  // Also for the profile already shown: the user's choice stands over any
  // dispatched switch, and the hook library must count it as current. A
  // stepwise load that ShowProfile started tells at its end.
  if (busy()) return;
  files_.EnsureProfileFile();
  TellProfileInForce();
}

// ---------------------------------------------------------------- lighting mode

bool MainFrame::IsBattleMode() const {
  if (!HasProfile()) return false;
  return (trevi_.CellValue(ProfileBase(currentProfile_) + kOffLightModeB) & 0x03) == 0x03;
}

bool MainFrame::SetLightingMode(bool battle) {
  if (!HasProfile()) return false;
  if (battle == IsBattleMode()) return false;
  const int base = ProfileBase(currentProfile_);
  for (const auto& [offset, normal] : {std::pair{kOffLightModeA, 1}, std::pair{kOffLightModeB, 2}}) {
    const int value = (trevi_.CellValue(base + offset) & ~0x03) | (battle ? 0x03 : normal);
    trevi_.SetCell(base + offset, value);
    trevi_.SetProfileByte(static_cast<uint8_t>(offset), static_cast<uint8_t>(value));
    clock_.SleepMs(kInlineWriteMs);
  }
  trevi_.SendControl(kCtlLed, kLedArgument, 0x03);
  MarkChanged();
  PostOsd(kOsdLightingMode, battle ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- Apply

std::vector<int> MainFrame::DirtyCellsOfProfile() const {
  std::vector<int> cells;
  const int base = ProfileBase(currentProfile_);
  for (int offset = 0; offset < kProfileBlockSize; ++offset) {
    if (trevi_.Cell(base + offset).dirty) cells.push_back(base + offset);
  }
  return cells;
}

void MainFrame::FinishApply(bool saved) {
  // The profile file follows the mouse: it is written only once the mouse
  // has committed, so a file never holds what the mouse refused. A file that
  // cannot be written leaves the edits pending, to be applied again.
  const std::u16string fileName = std::exchange(applyName_, std::u16string());
  if (saved && !fileName.empty() && !files_.SaveProfileFile(fileName)) {
    view_.ShowMessage(kMsgSaveEachProfile);
    saved = false;
  }
  if (saved) {
    changesPending_ = false;
    slots_.MarkWritten(applySlots_);
    lastApply_ = ApplyOutcome::kSaved;
  } else {
    KeepDirty(trevi_, applyDirty_);
    changesPending_ = true;
    lastApply_ = ApplyOutcome::kFailed;
  }
  applyDirty_.clear();
  applySlots_.clear();
  RunHeldWork();
}

void MainFrame::FinishStepwiseApply(StepwiseSave result) {
  // A save on the timer ends in EndStepwiseSave.
  if (result == StepwiseSave::kContinues) return;
  if (result == StepwiseSave::kSaved) TellProfileInForce();
  FinishApply(result == StepwiseSave::kSaved);
}

ApplyOutcome MainFrame::SaveProfile() {
  Sync();
  if (busy()) return ApplyOutcome::kNone;
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return ApplyOutcome::kNone;
  }
  if (!HasProfile()) return ApplyOutcome::kNone;
  // A profile whose settings never came back from the mouse holds guesses:
  // neither the mouse nor its file may get them, and its file keeps its name.
  if (!trevi_.IsProfileLoaded(currentProfile_)) {
    view_.ShowMessage(kMsgSaveFailed);
    lastApply_ = ApplyOutcome::kFailed;
    return lastApply_;
  }
  files_.RenameProfile(view_.NameEditText());
  const std::u16string name = files_.ProfileName(currentProfile_);
  applyName_ = name;
  SetProfileName(currentProfile_, name);
  store_.WriteNumber(LinkSwitchName(currentProfile_), linkEnabled_ ? 1 : 0);

  if (fallbackConnection_) {
    FinishStepwiseApply(SaveProfileStepwise());
    return lastApply_;
  }

  // Primary connection: the settings and name blocks, then every changed
  // macro block, and the commit only when all of them went through.
  int message = -1;
  {
    DeviceWork work(*this);
    applyDirty_ = DirtyCellsOfProfile();
    if (!trevi_.WriteProfileBlock(currentProfile_, name)) {
      message = kMsgSaveFailed;
    } else {
      for (int slot = 0; slot < kButtonSlots; ++slot) {
        if (slots_.Bank().State(slot) == kSlotChanged && !slots_.WriteMacroSlot(slot)) message = kMsgMacroSaveFailed;
      }
      if (message < 0 && !trevi_.SendCommit()) message = kMsgSaveFailed;
    }
  }
  // The outcome is settled before the message box runs: an unplug handled
  // inside its modal loop finds the edits pending and keeps them.
  FinishApply(message < 0);
  if (message >= 0) view_.ShowMessage(message);
  if (lastApply_ == ApplyOutcome::kSaved) TellProfileInForce();
  return lastApply_;
}

StepwiseSave MainFrame::SaveProfileStepwise() {
  Sync();
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return StepwiseSave::kFailed;
  }
  if (!HasProfile()) return StepwiseSave::kFailed;
  view_.EnableControls(false);
  auto bracket = std::make_unique<TransferBracket>(trevi_);

  std::set<int> groups;
  for (int address : DirtyCellsOfProfile()) groups.insert(address & ~3);
  std::vector<int> queue(groups.begin(), groups.end());
  applySlots_ = slots_.StageFallbackSave(queue);
  if (queue.size() > StepwiseTransfer::kQueueLimit) queue.resize(StepwiseTransfer::kQueueLimit);
  applyDirty_.clear();
  for (int group : queue) {
    for (int i = 0; i < 4; ++i) {
      if (trevi_.Cell(group + i).dirty) applyDirty_.push_back(group + i);
    }
  }

  bool written = true;
  if (queue.size() >= kInlineSaveLimit) {
    Prepare();
    if (trevi_.FlushCellDword(queue.front())) {
      transfer_.Begin(TransferKind::kSave, kTimerSaveStep, std::move(queue), std::move(bracket));
      transfer_.Advance();
      ScheduleStep();
      view_.ShowBusy(true);
      PublishCurrentDialog();
      lastApply_ = ApplyOutcome::kRunning;
      return StepwiseSave::kContinues;
    }
    written = false;
  } else {
    for (int address : queue) {
      written = trevi_.FlushCellDword(address);
      clock_.SleepMs(kInlineWriteMs);
      if (!written) break;
    }
    // Never a commit after a failed write: the mouse keeps the old profile.
    if (written) written = trevi_.SendCommit();
  }
  view_.EnableControls(true);
  bracket.reset();
  if (!written) view_.ShowMessage(kMsgSaveFailed);
  return written ? StepwiseSave::kSaved : StepwiseSave::kFailed;
}

void MainFrame::SaveStep() {
  view_.KillTimer(kTimerSaveStep);
  if (transfer_.Kind() != TransferKind::kSave || !transfer_.HasNext()) return;
  if (!trevi_.FlushCellDword(transfer_.Next())) {
    EndStepwiseSave(false);
    return;
  }
  transfer_.Advance();
  if (transfer_.HasNext()) {
    ScheduleStep();
    return;
  }
  EndStepwiseSave(true);
}

void MainFrame::EndStepwiseSave(bool written) {
  view_.ShowBusy(false);
  if (currentView_ == kViewConfig) {
    view_.EnableControls(true);
    PublishCurrentDialog();
  }
  bool saved = false;
  if (written) {
    TellProfileInForce();
    saved = trevi_.SendCommit();
  }
  EndTransfer();
  const int pending = std::exchange(pendingSwitch_, -1);
  FinishApply(saved);
  if (!saved) view_.ShowMessage(kMsgSaveFailed);
  if (pending >= 0 && connected_ && saved && !busy()) OnProfileButton(pending);
}

// ---------------------------------------------------------------- names, reset, files

bool MainFrame::SetProfileName(int profile, std::u16string_view name) {
  // Only the five profiles have name cells; a higher number would write into
  // the macro blocks.
  if (profile < 0 || profile >= kProfileCount) return false;
  if (name.empty() || name.size() > CProfileFiles::kStoredNameChars) return false;
  if (!StoreProfileNameCells(trevi_, profile, name)) return false;
  if (!fallbackConnection_) return trevi_.WriteProfileName(profile, std::u16string(name));
  return true;
}

bool MainFrame::ResetProfile(int profile, bool write, std::optional<std::u16string> name) {
  Sync();
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return false;
  }
  if (profile < 0 || profile >= kProfileCount) return false;
  DeleteProfileLinks(store_, profile);
  linkEnabled_ = false;
  ResetProfileToDefaults(trevi_, profile);
  const std::u16string newName = name ? *name : DefaultProfileName(profile);
  files_.SetProfileName(profile, newName);
  slots_.Bank().ResetStates();

  if (write) TellProfileInForce();
  if (files_.List().Find(newName) >= 0) files_.List().Select(newName);
  view_.RefreshProfile(currentProfile_, newName, linkEnabled_);

  if (write && fallbackConnection_) {
    FinishStepwiseApply(SaveProfileStepwise());
    return true;
  }
  if (write) {
    bool saved = false;
    {
      DeviceWork work(*this);
      applyDirty_ = DirtyCellsOfProfile();
      saved = trevi_.WriteProfileBlock(profile, newName);
      if (saved) {
        SetProfileName(profile, newName);
        saved = trevi_.SendCommit();
      }
    }
    if (!saved) view_.ShowMessage(kMsgSaveFailed);
    FinishApply(saved);
    return saved;
  }
  SetProfileName(currentProfile_, newName);
  MarkChanged();
  TellProfileInForce();
  return true;
}

bool MainFrame::LoadProfileFile(std::u16string_view name) {
  Sync();
  if (busy() || !HasProfile()) return false;
  if (!connected_) {
    view_.ShowMessage(kMsgNoDevice);
    return false;
  }
  if (files_.LoadProfileFile(name) != 1) return false;
  MarkChanged();
  ShowProfile(currentProfile_, true);
  TellProfileInForce();
  return true;
}

}  // namespace pelmo
