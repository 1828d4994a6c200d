// The main window's commands: device selection and the device work held
// meanwhile, its messages and questions, and what its buttons and file
// commands do.
#include "app/main_frame_dlg_win32.h"

#include <algorithm>

#include <shellapi.h>
#include <commctrl.h>

#include "app/device_change_win32.h"
#include "app/device_selection_dlg_win32.h"
#include "app/main_frame_internal_win32.h"
#include "app/profile_commands.h"
#include "buttons/message_box_win32.h"
#include "device/memory_map.h"
#include "platform/file_dialog_win32.h"
#include "platform/file_filter.h"
#include "platform/text.h"
#include "settings/language.h"
#include "settings/language_win32.h"
#include "settings/links.h"
#include "settings/links_win32.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/ui_texts.h"

namespace pelmo {

using namespace main_frame;
namespace mb = art::message_box;

int CMainFrameDlg::RunDeviceSelection(const std::vector<std::u16string>& lines) {
  // While the dialog's modal loop runs, a device notice or the retry timer
  // would rebuild the device table or enter Connect again under the lines it
  // shows; they wait until the choice is made. Then the table is read again:
  // the chosen mouse is looked up by its path, and when it went away the
  // user chooses again among the mice now attached.
  CHidClient& hid = frame_.Hid();
  std::vector<std::u16string> shown = lines;
  for (;;) {
    selecting_ = true;
    CDeviceSelectionDlg dialog(frame_, shown);
    const int result = dialog.Choose(Handle());
    selecting_ = false;
    const bool held = heldArrival_ || heldRemoval_;
    if (!held || result < 0) {
      if (heldArrival_ || heldRemoval_ || heldRetry_) PostMessageW(Handle(), kWmReplayDeviceWork, 0, 0);
      return result;
    }
    const char16_t* chosenPath = hid.GetDevice(result);
    const std::u16string chosen = chosenPath ? chosenPath : u"";
    heldArrival_ = heldRemoval_ = false;
    hid.CreateDeviceTable(kSupportedIds, static_cast<int>(std::size(kSupportedIds)), kPrimaryVersionLow,
                          kPrimaryVersionHigh);
    const int count = hid.GetRecognizedDevices();
    // Connect checks the choice against the count it saw; it is the new one
    // now (at least 1, so that a mouse that is gone fails to open and the
    // window shows the plug-in page instead of ending).
    frame_.SetCountAtConnect(count > 0 ? count : 1);
    for (int i = 0; i < count; ++i) {
      const char16_t* path = hid.GetDevice(i);
      if (path && chosen == path) return i;
    }
    if (count <= 1) return 0;
    shown = frame_.SelectionLines();
  }
}

void CMainFrameDlg::ReplayHeldDeviceWork() {
  if (selecting_) return;
  const bool arrival = std::exchange(heldArrival_, false);
  const bool removal = std::exchange(heldRemoval_, false);
  const bool retry = std::exchange(heldRetry_, false);
  // The table is checked again against what is attached now: a removal
  // first (it drops a connection to a mouse that went away), then an
  // arrival or the retry (they connect when nothing is connected).
  if (removal) frame_.OnDeviceRemoval();
  if (arrival) frame_.OnDeviceArrival();
  if (retry && !frame_.connected()) frame_.OnTimer(kTimerRetry);
  UpdateEnables();
}

bool CMainFrameDlg::HoldDuringDeviceWait(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Device notices wait as they do during the selection dialog; commands,
  // notifications and closing go back into the queue, which this thread
  // reads again only when the device call has ended.
  if (msg == WM_DEVICECHANGE) {
    const DeviceChange change = ClassifyDeviceChange(wParam, lParam);
    if (change.hidInterface) {
      heldArrival_ = heldArrival_ || change.event == DeviceChange::Event::kArrival;
      heldRemoval_ = heldRemoval_ || change.event == DeviceChange::Event::kRemoval;
      PostMessageW(Handle(), kWmReplayDeviceWork, 0, 0);
    }
    SetMessageResult(TRUE);
    return true;
  }
  const bool starts = msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_CLOSE || msg == WM_TIMER ||
                      msg == WM_KEYUP || msg == WM_UI_NOTIFY || msg == kWmReplayDeviceWork ||
                      msg == CNotifyIcon::kCallbackMessage;
  if (!starts) return false;
  PostMessageW(Handle(), msg, wParam, lParam);
  SetMessageResult(msg == WM_UI_NOTIFY ? 1 : 0);
  return true;
}

bool CMainFrameDlg::RunMessage(MessageForm form, std::u16string_view text) {
  // The message dialog runs as the button dialog does: code 4 published and
  // the configuration page's controls off while it is open.
  const bool onPage3 = page_ == kViewConfig;
  const bool wereEnabled = controlsEnabled_;
  // Counted, not saved and restored: a load that starts while the box is
  // open keeps its own busy state.
  frame_.BeginDialog();
  if (onPage3) {
    EnableControls(false);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogButtonAssign);
  }
  const bool positive = ShowSkinnedMessage(Handle(), form, text);
  if (onPage3) {
    EnableControls(wereEnabled);
    frame_.Store().WriteNumber(kCurrentDialog, kDialogMain);
  }
  // Last: work held while the box was open may start now.
  frame_.EndDialog();
  return positive;
}

bool CMainFrameDlg::AskQuestion(int messageNumber) {
  return RunMessage(MessageForm::kQuestion, UiTexts().Message(messageNumber));
}

void CMainFrameDlg::CancelDialogs(bool postClose) {
  // A lost connection closes what works the mouse but leaves a notice up (a
  // message about an edit just lost would otherwise flash and go); an exit
  // closes everything.
  CancelButtonDialogs(!postClose);
  CancelSettingsDialogs(postClose);
  CancelMacroEditor(postClose);
}

void CMainFrameDlg::LaunchProgram(int launchRow) {
  LaunchProgramForIndex(frame_.Store(), static_cast<uintptr_t>(launchRow));
}

std::u16string CMainFrameDlg::NameEditText() const {
  wchar_t text[64] = {};
  GetDlgItemTextW(Handle(), IDC_PROFILE_NAME, text, static_cast<int>(std::size(text)));
  return ToUtf16(text);
}

void CMainFrameDlg::ShowMessage(int number, std::u16string_view extra) {
  // Numbers outside the table show nothing.
  const std::u16string_view text = UiTexts().Message(number);
  if (text.empty()) return;
  const std::u16string shown = std::u16string(text) + std::u16string(extra);
  // One fault can reach the window by two ways (an Apply that fails as the
  // mouse goes away): the user reads the same notice once, not a stack of it.
  if (std::find(openNotices_.begin(), openNotices_.end(), shown) != openNotices_.end()) return;
  openNotices_.push_back(shown);
  RunMessage(MessageForm::kInformation, shown);
  openNotices_.erase(std::find(openNotices_.begin(), openNotices_.end(), shown));
}

WindowValue CMainFrameDlg::WindowHandle() const { return WindowToValue(Handle()); }

void CMainFrameDlg::StartTimer(int id, uint32_t periodMs) { Dialog::StartTimer(id, periodMs); }

void CMainFrameDlg::KillTimer(int id) { Dialog::StopTimer(id); }

// ---- commands ----

void CMainFrameDlg::Hide(bool saveFirst) {
  if (saveFirst && frame_.changesPending() && !ApplyChecked()) return;
  if (!frame_.connected()) {
    ShowMessage(kMsgNoDevice);
  } else if (!frame_.busy()) {
    userHidden_ = true;
    HideWindow();
  } else if (!frame_.fallbackConnection()) {
    ShowMessage(kMsgPleaseWait);
  }
}

bool CMainFrameDlg::ApplyChecked() {
  // A name that neither a file nor the mouse can hold is refused before
  // anything is written; the user corrects it in the edit.
  const ProfileNameCheck check = CheckProfileName(NameEditText());
  if (check != ProfileNameCheck::kOk) {
    RunMessage(MessageForm::kInformation, ProfileNameCheckText(check));
    SetFocus(Item(IDC_PROFILE_NAME));
    return false;
  }
  frame_.SaveProfile();
  return true;
}

void CMainFrameDlg::OnReset() {
  if (frame_.busy()) {
    ShowMessage(kMsgPleaseWait);
    return;
  }
  if (AskQuestion(kMsgResetProfile)) frame_.ResetProfile(frame_.currentProfile(), true, std::nullopt);
}

void CMainFrameDlg::OnWebPage() {
  OpenedDocument opened = OpenDocument(Handle(), kUserProfilePage, false, SW_HIDE);
  if (!opened.started) {
    ShowMessage(kMsgCannotConnect, ToUtf16(kUserProfilePage));
    return;
  }
  WatchOpened(std::move(opened.process), OpenedKind::kWebPage, {});
}

void CMainFrameDlg::OnHelp() {
  // The guide of the language chosen at start, by its full path: the current
  // folder is whatever the program was started from.
  const std::optional<std::u16string> guide =
      quickGuide_.empty() ? std::nullopt
                          : LocateFile(quickGuide_, kHelpFolder, MakeFileRoots(frame_.Store(), ModuleFolder()));
  const std::u16string fileName = quickGuide_.empty() ? std::u16string(kEnglishQuickGuide) : quickGuide_;
  if (!guide) {
    ShowMessage(kMsgDocumentNotFound, fileName);
    return;
  }
  OpenedDocument opened = OpenDocument(Handle(), ToWide(*guide), true, SW_SHOWNORMAL);
  if (!opened.started) {
    // The file is there; what is missing is a program to show it.
    RunMessage(MessageForm::kInformation, NoProgramForGuideText(*guide));
    return;
  }
  WatchOpened(std::move(opened.process), OpenedKind::kGuide, *guide);
}

std::u16string CMainFrameDlg::NoProgramForGuideText(const std::u16string& guide) {
  return FillInLabel(UiTexts().Label(UiLabel::kHelpNoBrowser), guide);
}

void CMainFrameDlg::WatchOpened(KernelHandle process, OpenedKind kind, std::u16string target) {
  // Nothing to watch: the shell handed the document to a program that runs
  // already, or said nothing more.
  if (!process) return;
  opened_ = std::move(process);
  openedKind_ = kind;
  openedTarget_ = std::move(target);
  openedChecks_ = 0;
  ::SetTimer(Handle(), kTimerOpenWatch, kOpenWatchPeriodMs, nullptr);
}

void CMainFrameDlg::OnOpenWatch() {
  const OpenOutcome outcome = CheckOpened(opened_.Get());
  if (outcome == OpenOutcome::kRunning && ++openedChecks_ < kOpenWatchChecks) return;
  // A dialog opened meanwhile comes first; the news waits until it closes.
  if (outcome == OpenOutcome::kFailed && frame_.busy()) return;
  ::KillTimer(Handle(), kTimerOpenWatch);
  opened_.Reset();
  if (outcome != OpenOutcome::kFailed) return;
  // The program the shell started gave up (under Wine: no browser on the
  // machine); without a word the click would seem to do nothing.
  if (openedKind_ == OpenedKind::kGuide) {
    RunMessage(MessageForm::kInformation, NoProgramForGuideText(openedTarget_));
  } else {
    ShowMessage(kMsgCannotConnect, ToUtf16(kUserProfilePage));
  }
}

void CMainFrameDlg::OnLightingMode(bool battle) {
  if (!frame_.connected() || battle == frame_.IsBattleMode()) return;
  if (frame_.currentProfile() < 0 || frame_.currentProfile() >= kProfileCount) return;
  if (battle) RunMessage(MessageForm::kInformation, UiTexts().Message(kMsgBattleMode));
  frame_.SetLightingMode(battle);
  RedrawLightingButtons();
}

void CMainFrameDlg::OnLinkProgram() {
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  std::u16string path;
  const std::u16string start = ReadLinkedProgram(frame_.Store(), p).value_or(std::u16string());
  if (!ChooseProgram(Handle(), start, &path)) return;
  if (StoreLinkedProgram(frame_.Store(), p, path)) frame_.MarkChanged();
  RefreshLinkControls();
}

void CMainFrameDlg::OnLinkSwitch() {
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  // Without a linked program there is nothing to switch on: the switch asks
  // for the program first.
  if (!frame_.linkEnabled() && !ReadLinkedProgram(frame_.Store(), p)) {
    OnLinkProgram();
    if (!ReadLinkedProgram(frame_.Store(), p)) return;
  }
  frame_.ToggleLink();
  RefreshLinkControls();
}

void CMainFrameDlg::RefreshLinkControls() {
  const int p = frame_.currentProfile();
  const std::optional<std::u16string> program =
      p >= 0 && p < kProfileCount ? ReadLinkedProgram(frame_.Store(), p) : std::nullopt;
  // The switch stays off while no program is linked.
  if (!program) frame_.SetLinkEnabled(false);
  if (auto& link = strips_[IDC_LINK_SWITCH]) {
    const int bitmap = LinkSwitchBitmap(frame_.linkEnabled());
    if (bitmap != linkSwitchShown_) {
      link->SetFrameBitmap(bitmap);
      linkSwitchShown_ = bitmap;
    }
    std::u16string tip(UiTexts().Tooltip(26));
    if (program) {
      const size_t slash = program->find_last_of(u"\\/");
      tip += u": " + (slash == std::u16string::npos ? *program : program->substr(slash + 1));
    }
    link->SetTipText(ToWide(tip).c_str());
  }
  if (auto it = commands_.find(IDC_LINK_PROGRAM); it != commands_.end() && it->second) {
    std::u16string tip(UiTexts().Tooltip(27));
    if (program) tip += u"\n" + *program;
    it->second->SetTipText(ToWide(tip).c_str());
  }
  // Which program the link names, in sight: its file name under the button,
  // the whole path in the tooltip.
  HWND label = Item(IDC_LINKED_PROGRAM);
  if (!label) return;
  std::wstring name = ToWide(UiTexts().Label(UiLabel::kNoProgramLinked));
  std::wstring path;
  if (program && !program->empty()) {
    const size_t slash = program->find_last_of(u"\\/");
    name = ToWide(slash == std::u16string::npos ? *program : program->substr(slash + 1));
    path = ToWide(*program);
  }
  wchar_t shown[MAX_PATH] = {};
  GetWindowTextW(label, shown, MAX_PATH);
  if (name != shown) {
    SetWindowTextW(label, name.c_str());
    // The label is drawn over the page picture: the picture comes back first.
    RECT r{};
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(Handle(), &r, TRUE);
  }
  linkedProgramTip_ = path.empty() ? name : path;
  if (plainTips_) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = Handle();
    info.uId = reinterpret_cast<UINT_PTR>(label);
    info.lpszText = const_cast<wchar_t*>(path.empty() ? name.c_str() : path.c_str());
    SendMessageW(plainTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void CMainFrameDlg::OnFileListPick() {
  const int index = static_cast<int>(SendDlgItemMessageW(Handle(), IDC_FILE_LIST, CB_GETCURSEL, 0, 0));
  const wchar_t* text = fileList_.TextAt(index);
  const int p = frame_.currentProfile();
  CProfileFiles& files = frame_.ProfileFiles();
  if (!text || p < 0 || p >= kProfileCount || frame_.busy()) {
    SyncFileList();
    return;
  }
  files.SetProfile(p);
  if (ToUtf16(text) == files.ProfileName(p) && !frame_.changesPending()) return;  // already shown
  if (const int loaded = LoadProfileFileAsCurrent(files, frame_.Trevi(), ToUtf16(text)); loaded != 1) {
    if (loaded == 0) ShowMessage(kMsgLoadFailed, u" " + ToUtf16(text) + u".PF");
    SyncFileList();
    return;
  }
  frame_.MarkChanged();
  frame_.ShowProfile(p, true);
  CPostMessagePoster poster;
  PostOsdNotify(frame_.Store(), kOsdProfile, p, poster);
}

void CMainFrameDlg::OnFileCommand(int id) {
  CProfileFiles& files = frame_.ProfileFiles();
  const int p = frame_.currentProfile();
  if (p < 0 || p >= kProfileCount) return;
  files.SetProfile(p);
  FileDialogRequest request;
  request.filter = kProfileFileFilter;
  request.defaultExtension = kProfileFileExtension;
  request.initialFolder = files.DataFolder().wstring();
  request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  RealFileAccess disk;
  switch (id) {
    case IDC_NEW_PROFILE:
      if (auto name = files.NewProfileName()) {
        frame_.ResetProfile(p, false, *name);
        frame_.MarkChanged();
      }
      break;
    case IDC_DELETE_PROFILE: {
      const std::u16string current = files.List().Current();
      if (current.empty()) {
        ShowMessage(kMsgNoSelectedItem);
        break;
      }
      if (!RunMessage(MessageForm::kQuestion, DeleteQuestionText(current))) break;
      if (!files.DeleteProfile()) ShowMessage(kMsgWriteFailed, u" " + current + u".PF");
      // The list, its box and the name field show the profile as it now is:
      // its name stays (the mouse holds it), the deleted file is gone.
      files.ScanProfileFiles();
      files.List().ClearCurrent();
      SyncFileList();
      InvalidateRect(Item(IDC_FILE_LIST), nullptr, TRUE);
      break;
    }
    case IDC_DUPLICATE_PROFILE:
      if (auto name = files.DuplicateProfileName()) {
        settingName_ = true;
        SetDlgItemTextW(Handle(), IDC_PROFILE_NAME, ToWide(*name).c_str());
        settingName_ = false;
        frame_.MarkChanged();
      }
      break;
    case IDC_EXPORT_PROFILE: {
      // Checked before a destination is asked for: the file of the name shown.
      const auto source = ExportSource(disk, files);
      if (!source) {
        ShowMessage(kMsgNoSelectedItem);
        break;
      }
      const std::u16string name = files.ProfileName(p);
      request.initialName = ToWide(name);
      std::wstring path;
      if (!AskSaveFileName(Handle(), request, &path)) break;
      files.List().Select(name);
      const bool exported = files.ExportProfile(std::filesystem::path(path)) == 1;
      SyncFileList();
      if (exported) RunMessage(MessageForm::kInformation, ExportedText(ToUtf16(path)));
      break;
    }
    case IDC_IMPORT_PROFILE: {
      request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
      std::wstring path;
      if (!AskOpenFileName(Handle(), request, &path)) break;
      const ImportCheck check = CheckImportFile(disk, files, std::filesystem::path(path));
      if (check != ImportCheck::kOk) {
        RunMessage(MessageForm::kInformation, ImportCheckText(check));
        break;
      }
      if (files.ImportProfile(std::filesystem::path(path))) {
        SyncFileList();
        const std::u16string fileName = std::filesystem::path(path).filename().u16string();
        RunMessage(MessageForm::kInformation, ImportedText(fileName.substr(0, fileName.size() - 3)));
      } else {
        ShowMessage(kMsgWriteFailed);
      }
      break;
    }
    default:
      break;
  }
}


}  // namespace pelmo
