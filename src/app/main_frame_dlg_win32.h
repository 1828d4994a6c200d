#pragma once
// CMainFrameDlg: the main window (dialog 741). The connection logic lives in
// MainFrame (portable); this window draws the four pages from their pictures,
// attaches the skinned controls, turns commands, timers, device notices and
// WM_UI_NOTIFY into MainFrame calls, and implements MainFrameView for it.

#include <windows.h>

#include <array>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/desktop_contract.h"
#include "app/device_wait_win32.h"
#include "app/main_frame.h"
#include "app/notify_icon_win32.h"
#include "app/open_document_win32.h"
#include "dialogs/layout_win32.h"
#include "osd/osd_progress_win32.h"
#include "platform/dialog_win32.h"
#include "platform/gdi_win32.h"
#include "platform/handle_win32.h"
#include "buttons/message_box_win32.h"
#include "settings/fonts_win32.h"
#include "skin/animate_button_win32.h"
#include "skin/color_combo_win32.h"
#include "skin/edit_ex_win32.h"
#include "skin/hover_button_win32.h"
#include "skin/skin_button_win32.h"
#include "skin/text_fit_win32.h"

namespace pelmo {

class CSettingsDialogWin32;
class CSkinMacroDlg;

// The maker's online user-profile login page (button 1007).
inline constexpr const wchar_t* kUserProfilePage = L"https://www.zentra-gaming.example/profile/login";

// Gives the mouse's HID instances in the machine's device registry the
// product's description; skipped quietly without the rights to do so.
void SetDeviceDescription();

class CMainFrameDlg : public Dialog, public MainFrameView {
 public:
  static constexpr int kTemplateId = 741;

  explicit CMainFrameDlg(bool startHidden);
  ~CMainFrameDlg() override;

  // True when another instance already held the single-instance mutex.
  bool AnotherInstanceRuns() const { return mutexExisted_; }
  MainFrame& Frame() { return frame_; }
  int Page() const { return page_; }

  // ---- MainFrameView ----
  void ShowMessage(int number, std::u16string_view extra = {}) override;
  WindowValue WindowHandle() const override;
  void StartTimer(int id, uint32_t periodMs) override;
  void KillTimer(int id) override;
  void ParkWindow() override;
  void HidePage(int page) override;
  void ShowPage(int page) override;
  bool IsWindowVisible() const override;
  void HideWindow() override;
  void ShowWindowInFront() override;
  void CloseWindow() override;
  void EnableControls(bool enable) override;
  void ShowBusy(bool show, uint32_t framePeriodMs = kOsdFramePeriodMs) override;
  bool SelectProfileButton(int oldProfile, int newProfile) override;
  void RefreshProfile(int profile, std::u16string_view name, bool linkEnabled) override;
  void ShowBattery(int picture, int level, uint32_t animatePeriodMs, bool frameOnly) override;
  int RunDeviceSelection(const std::vector<std::u16string>& lines) override;
  bool AskQuestion(int messageNumber) override;
  void CancelDialogs(bool postClose) override;
  void LaunchProgram(int launchRow) override;
  std::u16string NameEditText() const override;

  // The sensitivity (1009), lighting (1012) and power (1746) dialogs, run
  // modally with the current profile (settings_dialogs_host_win32.cpp).
  void OpenSensitivityDialog();
  void OpenLightingDialog();
  void OpenPowerDialog();

 protected:
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override;
  bool OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  static MainFrameDeps MakeDeps();
  void SetUpControls();
  void PlaceControls(int page);
  void ShowControls(int page, bool show);
  const Bitmap& PagePicture(int page);
  void UpdateEnables();
  void RedrawLightingButtons();
  void RedrawButtonNames(int profile);
  void SyncFileList();
  void Hide(bool saveFirst);
  void OnLightingMode(bool battle);
  void OnReset();
  void OnWebPage();
  void OnHelp();
  // The guide and the web page open in other programs; a program that ends
  // in failure soon after its start is reported (OnOpenWatch, on a timer).
  enum class OpenedKind { kGuide, kWebPage };
  void WatchOpened(KernelHandle process, OpenedKind kind, std::u16string target);
  void OnOpenWatch();
  static std::u16string NoProgramForGuideText(const std::u16string& guide);
  void OnFileCommand(int id);
  void OnLinkProgram();
  void OnHover(WPARAM wParam, LPARAM lParam, bool enter);
  void DrawHighlight(int item);
  // Questions and notices of this window: the skinned message dialog, run
  // as a dialog with code 4 (controls off, `Current Dialog` 4).
  bool RunMessage(MessageForm form, std::u16string_view text);
  // Apply (1013, 1015 and Enter in the name field) after the name in the
  // edit passes the name rules; false when it was refused.
  bool ApplyChecked();
  void OnFileListPick();
  void OnLinkSwitch();
  void RefreshLinkControls();
  void AddPlainTooltips();
  // The notification-area icon is shown while the window is hidden and no
  // companion program shows its own.
  void UpdateNotifyIcon();
  // Device notices and the retry timer that arrive while the selection
  // dialog's modal loop runs are held, and replayed once it has ended.
  void ReplayHeldDeviceWork();
  // A message another thread sent while a device call keeps this thread
  // waiting: true when it was held or queued again for after the call.
  bool HoldDuringDeviceWait(UINT msg, WPARAM wParam, LPARAM lParam);
  int RunSettingsDialog(CSettingsDialogWin32& dialog, int dialogCode);
  void CancelSettingsDialogs(bool postClose);
  // Button assignment (button_dialog_host_win32.cpp): the slot a plate or a
  // spot stands for (-1: none), opening the dialog for it, and closing every
  // open instance with Cancel.
  int SlotOfControl(int id) const;
  void OnButtonPlate(int slot);
  void CancelButtonDialogs(bool keepNotices);
  // The macro editor (macro_editor_host_win32.cpp).
  void RunMacroEditor();
  void CancelMacroEditor(bool postClose);

  MainFrame frame_;
  CDialogLayout layout_;
  CNotifyIcon notifyIcon_;
  Icon bigIcon_, smallIcon_;
  HWND plainTips_ = nullptr;  // tooltips of the list, the name field and the battery; a child window
  bool selecting_ = false;    // the device-selection dialog runs
  bool hidden_ = false;       // hidden by a command, a lost mouse or "Automation"
  bool heldArrival_ = false, heldRemoval_ = false, heldRetry_ = false;
  // Skinned controls, by control id.
  std::map<int, std::unique_ptr<CHoverButtonEx>> strips_;
  std::map<int, std::unique_ptr<CUiKeyIndex>> commands_;
  std::array<CHoverButtonEx4, 9> plates_;
  std::array<CHoverButtonEx4, 6> spots_;
  CAnimateHoverButton battery_;
  CEditEx nameEdit_;
  CColorCombox fileList_;
  COsdProgress progress_;
  // While a device call keeps this thread waiting: paints, the busy
  // animation and a line saying so, for every wait of this thread.
  CDeviceWaitView deviceWait_{progress_, [this] { return Handle(); }};
  WaitObserverScope deviceWaitScope_{deviceWait_, kOsdFramePeriodMs};
  CUiFonts fonts_;
  std::array<Bitmap, 4> pages_;  // the pictures of pages 0..3, loaded on first use
  // The configuration page's picture and outline, made on a worker while the
  // controls are set up: together they are a visible part of a start.
  struct PreparedPicture {
    Bitmap picture;
    Region outline;
    SIZE size{};
    std::vector<TextFit> fits;  // of the page's words, in the order of ConfigPageWords
  };
  // Gives the page's words that had to be shortened their whole text as a
  // tooltip over their box.
  void AddCutWordTips(const std::vector<TextFit>& fits);
  // Loads the window's icons and gives them to it, once.
  void SetUpIcons();
  std::vector<TextFit> heldCutWordTips_;  // until the tooltip control is made
  std::wstring linkedProgramTip_;          // the linked program label's tooltip
  std::vector<PlacedText> configWords_;
  std::future<PreparedPicture> configPicture_;
  Brush nameBrush_;
  KernelHandle mutex_;
  bool mutexExisted_ = false;
  bool keepHidden_ = false;
  bool userHidden_ = false;  // put away with a hide command until "Show"
  bool controlsEnabled_ = true;
  // The information boxes up now (ShowMessage), by text.
  std::vector<std::u16string> openNotices_;
  bool settingName_ = false;
  int page_ = kViewNone;
  int highlighted_ = -1;
  int batteryPicture_ = 0;
  std::u16string quickGuide_;
  // The name of each (profile, button) macro last read from the macro slots,
  // shown while the slots hold another profile's blocks.
  std::map<std::pair<int, int>, std::u16string> macroNames_;
  // What the profile buttons, the button plates, the lighting-mode buttons
  // and the link switch were last given to show (-2, -1 and none before the
  // first), so that showing the same profile again paints nothing twice.
  int profileButtonsShown_ = -2;
  std::array<std::optional<std::wstring>, 9> plateNames_;
  int lightingShown_ = -1;
  int linkSwitchShown_ = -1;
  // The program last started for the guide or the web page, watched for a
  // few seconds (WatchOpened).
  static constexpr UINT_PTR kTimerOpenWatch = 2340;
  // Set-up that the first painting of the page does not need, done once it
  // has painted (a timer's message comes only when nothing is left to paint).
  static constexpr UINT_PTR kTimerLateSetUp = 2341;
  static constexpr UINT kOpenWatchPeriodMs = 250;
  static constexpr int kOpenWatchChecks = 40;
  KernelHandle opened_;
  OpenedKind openedKind_ = OpenedKind::kGuide;
  std::u16string openedTarget_;
  int openedChecks_ = 0;
  CSettingsDialogWin32* openSettingsDialog_ = nullptr;
  std::shared_ptr<CSkinMacroDlg> macroEditor_;  // shared_ptr: this header sees no definition
};

}  // namespace pelmo
