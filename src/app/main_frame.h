// MainFrame: the logic of the main window (dialog 741) without a window. It
// owns the connection to the mouse: finding and identifying it, loading the
// configuration into the shadow image, switching and saving profiles, the
// status query and battery indicator, unplugging and replugging, the timers
// that drive stepwise transfers, the WM_UI_NOTIFY codes and the shut-down.
//
// The Win32 dialog implements MainFrameView and forwards its timers,
// WM_DEVICECHANGE, WM_UI_NOTIFY and commands to MainFrame. Everything runs on
// the window's thread: long transfers on the fallback connection are cut into
// 10 ms timer steps so that the window keeps processing messages.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/macro_slots.h"
#include "device/clock.h"
#include "device/hid_backend.h"
#include "device/hid_client.h"
#include "device/ic_trevi.h"
#include "macros/file_access.h"
#include "settings/notify.h"
#include "settings/profile_file.h"
#include "settings/registry_backend.h"
#include "settings/registry_store.h"

namespace pelmo {

// Timer ids of the main window.
constexpr int kTimerLoadStep = 2304;        // 10 ms: next four-byte read of a stepwise load
constexpr int kTimerSaveStep = 2305;        // 10 ms: next four-byte write of a stepwise save
constexpr int kTimerPointOut = 2306;        // 300 ms: blink the mouse the selection points at
constexpr int kTimerRetry = 2314;           // 5000 ms once: run Connect again
constexpr int kTimerMacroAreaFirst = 2316;  // 10 ms: macro-area read, first phase
constexpr int kTimerMacroAreaSecond = 2317; // 10 ms: macro-area read, second phase
constexpr int kTimerMacroNames = 2321;      // 10 ms: macro-name read of the fallback connection
constexpr int kFirstTransferTimer = 2304;   // Exit and DropConnection kill every id in
constexpr int kLastTransferTimer = 2321;    // kFirstTransferTimer..kLastTransferTimer

constexpr uint32_t kStepPeriodMs = 10;
constexpr uint32_t kPointOutPeriodMs = 300;
constexpr uint32_t kRetryPeriodMs = 5000;
constexpr uint32_t kProgressFrameMs = 100;

// Pages of the main window (currentView).
constexpr int kViewParked = -1;   // the window parked 1x1 at (-100, -100)
constexpr int kViewPlugIn = 0;    // "Please plug-in ..." (message 0)
constexpr int kViewWait = 1;
constexpr int kViewLoading = 2;
constexpr int kViewConfig = 3;
constexpr int kViewNone = 4;

constexpr int kNoProfile = 5;

// Battery pictures on control 1746.
constexpr int kBatteryPicture = 654;
constexpr int kChargingPicture = 666;
constexpr uint32_t kChargingFrameMs = 500;

// Messages of the message table the main window shows.
constexpr int kMsgPlugIn = 0;
constexpr int kMsgSaveEachProfile = 3;
constexpr int kMsgLoadFailed = 7;
constexpr int kMsgSaveFailed = 8;
constexpr int kMsgMacroSaveFailed = 9;

// What the Win32 dialog does for the main window. The numbered messages come
// through MessageSink::ShowMessage.
class MainFrameView : public MessageSink {
 public:
  // The window handle as stored in the settings store and given to
  // CHidClient::RegisterNotify.
  virtual WindowValue WindowHandle() const = 0;

  virtual void StartTimer(int id, uint32_t periodMs) = 0;
  virtual void KillTimer(int id) = 0;

  // Pages: park the window (1x1 at -100,-100), hide page n (0..3), show page
  // n (0..3; page 0 shows message 0 as its text).
  virtual void ParkWindow() = 0;
  virtual void HidePage(int page) = 0;
  virtual void ShowPage(int page) = 0;

  // The main window itself.
  virtual bool IsWindowVisible() const = 0;
  virtual void HideWindow() = 0;
  // Show and bring to the front (the "Show" command).
  virtual void ShowWindowInFront() = 0;
  // Ends the modal run with the cancel result.
  virtual void CloseWindow() = 0;

  // The configuration page's controls.
  virtual void EnableControls(bool enable) = 0;
  // The progress window as a busy animation, centred, frame period in ms.
  virtual void ShowBusy(bool show, uint32_t framePeriodMs = kProgressFrameMs) = 0;

  // Moves the selected picture from profile button oldProfile (normal
  // picture 612 + 2*old) to newProfile (613 + 2*new); either may be 5
  // (none). False when newProfile has no button.
  virtual bool SelectProfileButton(int oldProfile, int newProfile) = 0;
  // Redraws the current profile: the name edit (and the matching entry of
  // the profile file list), the link switch (361 on, 362 off), the nine
  // button names and the lighting-mode buttons, which the dialog reads from
  // the shadow image of profile `profile`.
  virtual void RefreshProfile(int profile, std::u16string_view name, bool linkEnabled) = 0;
  // Control 1746: picture (654 or 666) at frame `level` 0..5, animated with
  // animatePeriodMs when non-zero. frameOnly: only set the frame.
  virtual void ShowBattery(int picture, int level, uint32_t animatePeriodMs, bool frameOnly) = 0;

  // Runs the device-selection dialog 742 over the given lines ("2601: name");
  // its procedure calls MainFrame::SelectionInit/SelectionChanged/
  // SelectionEnd. The chosen index, or -1 for Cancel.
  virtual int RunDeviceSelection(const std::vector<std::u16string>& lines) = 0;

  // A question in the skinned message dialog: true for the positive answer.
  virtual bool AskQuestion(int messageNumber) = 0;

  // Closes the sensitivity, lighting, power, button/message dialogs and the
  // macro editor with their cancel actions (postClose: WM_CLOSE instead).
  virtual void CancelDialogs(bool postClose) = 0;

  // Starts the program of a launch row (WM_UI_NOTIFY code 3).
  virtual void LaunchProgram(int launchRow) = 0;

  // The text of the name edit (Apply renames the profile after it).
  virtual std::u16string NameEditText() const = 0;
};

// Where MainFrame's collaborators come from; the defaults are the platform's.
// The HID backend is a constructor argument of its own: the application passes
// ApplicationHidBackend() (device/hid_backend_select.h), which this portable
// library does not link.
struct MainFrameDeps {
  RegistryBackend* registry = nullptr;   // PlatformRegistry()
  Clock* clock = nullptr;                // DefaultClock()
  FileAccess* files = nullptr;           // DefaultFileAccess()
  WindowPoster* poster = nullptr;        // PlatformPoster()
  std::filesystem::path dataFolder;      // profile files
};

class MainFrame {
 public:
  static constexpr size_t kTransferQueueLimit = 16384;
  static constexpr int kCommandRetries = 10;
  static constexpr int kStatusAttempts = 10;

  MainFrame(MainFrameView& view, HidBackend& hid, const MainFrameDeps& deps = {});
  ~MainFrame();
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  // ---- Window start and connection ----
  // OnInitDialog's part: publish `Process Handle`, `Current Dialog` 0, and
  // unless startHidden run Connect.
  void OnInitDialog();
  void Connect();
  void LoadConfiguration();
  bool LoadProfileBlocks(int profile);
  void LoadProfileStepwise(bool showLoadingPage);
  void FinishLoad();
  bool QueryStatus();
  void UpdateBatteryIndicator(bool visible);
  static int BatteryLevel(int batteryValue);

  // ---- Profiles ----
  void ShowActiveProfile();
  int ShowProfile(int profile, bool force);
  bool ActivateProfile(int profile);
  // The profile button 1130 + p: asks first when changes are pending. When
  // the save continues on timer 2305, the switch follows when it ends.
  void OnProfileButton(int profile);
  // Lighting-mode buttons 1119 (normal) and 1120 (battle): battle when bits
  // 0..1 of cell B + 0x0F of the current profile are both set.
  bool IsBattleMode() const;
  // Stores the mode into offsets 0x0B and 0x0F of the current profile and
  // sends each at once as a live byte, then restores the LED; changes
  // pending. False (and nothing sent) when the mode is already shown or
  // there is no current profile. The dialog shows message 1 before choosing
  // battle and redraws the buttons.
  bool SetLightingMode(bool battle);
  void SaveProfile();
  bool SaveProfileStepwise();
  bool SetProfileName(int profile, std::u16string_view name);
  bool ResetProfile(int profile, bool write, std::optional<std::u16string> name);

  // ---- Device changes ----
  void DropConnection();
  void OnDeviceArrival();
  void OnDeviceRemoval();

  // ---- Messages ----
  void OnTimer(int id);
  int OnUiNotify(uint32_t code, intptr_t lParam);
  // The "Show" command (32774).
  void OnShow();
  void Exit();
  // Escape or closing the window.
  void Cancel();

  // ---- Device-selection dialog (742) ----
  // The list lines: version in lower-case hex, ": ", product string.
  std::vector<std::u16string> SelectionLines() const;
  // WM_INITDIALOG: point out entry 0 and start timer 2306.
  void SelectionInit();
  // CBN_SELCHANGE with the new selection.
  void SelectionChanged(int selection);
  // IDOK (ok) or IDCANCEL: restores the mouse pointed out; the dialog's result.
  int SelectionEnd(bool ok, int selection);
  int pointedOutIndex() const { return pointedOut_; }

  // ---- Collaborators ----
  CHidClient& Hid() { return hid_; }
  CIcTrevi& Trevi() { return trevi_; }
  CRegistryStore& Store() { return store_; }
  CMacroSlots& MacroSlots() { return slots_; }
  CProfileFiles& ProfileFiles() { return files_; }

  // ---- Connection state ----
  int selectedIndex = 0;
  int countAtConnect = 0;
  bool connected = false;
  bool restartPending = false;
  bool busy = false;
  bool ready = false;
  bool fallbackConnection = false;
  int supportedIdIndex = -1;
  int currentView = kViewNone;
  bool startHidden = false;
  int currentProfile = kNoProfile;
  bool changesPending = false;
  bool charging = false;
  int batteryValue = 0;
  bool linkEnabled = false;
  struct TransferQueue {
    std::vector<int> addresses;  // at most kTransferQueueLimit
    size_t position = 0;
    size_t count() const { return addresses.size(); }
  } transferQueue;

 private:
  MainFrameView& view_;
  HidBackend& hidBackend_;
  Clock& clock_;
  WindowPoster& poster_;
  CHidClient hid_;
  CIcTrevi trevi_;
  CRegistryStore store_;
  SlotConnection slotConnection_;
  CMacroSlots slots_;
  CProfileFiles files_;
  int pointedOut_ = -1;
  int pendingSwitch_ = -1;
  WindowValue macroAreaAnswer_ = 0;
  int macroAreaPhase_ = 0;

  // Keeps the macro slots and profile files on the current connection and
  // profile.
  void Sync();
  // Leaves the current page for page n (parking first when parked).
  void SetView(int page);
  void PostOsd(uint32_t code, intptr_t lParam);
  void PublishCurrentDialog();
  void KillTransferTimers();
  // SendControl repeated until it succeeds, at most kCommandRetries times.
  void SendControlRetried(uint8_t sub, uint8_t a1, uint8_t a2);
  void ReadLinkSwitch();
  std::u16string CurrentName() const;
  void LoadStep();
  void StartMacroNameRead();
  void MacroNameStep();
  void StepwiseReadFailed();
  void SaveStep();
  void EndStepwiseSave();
  void ReadMacroArea(WindowValue answerWindow);
  void MacroAreaStep();
  void EndMacroArea(bool ok);
  // A connection that is gone: drop it and try again in 5 s.
  void ScheduleRetry(bool hideWindow);
};

}  // namespace pelmo
