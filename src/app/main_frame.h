// MainFrame: the logic of the main window (dialog 741) without a window. It
// owns the connection to the mouse: finding and identifying it, loading the
// configuration into the shadow image, switching and saving profiles, the
// status query and battery indicator, unplugging and replugging, the timers
// that drive stepwise transfers, the WM_UI_NOTIFY codes and the shut-down.
//
// The Win32 dialog implements MainFrameView and forwards its timers,
// WM_DEVICECHANGE, WM_UI_NOTIFY and commands to MainFrame. Everything runs on
// the window's thread: long transfers on the fallback connection are cut into
// 10 ms timer steps (StepwiseTransfer) so that the window keeps processing
// messages, and while one runs or a dialog is open (`busy`) device work that
// arrives as a notification waits for its end.
//
// The members are defined by concern: main_frame.cpp (messages, exit, device
// selection), main_frame_connection.cpp (connect, arrival, removal),
// main_frame_load.cpp (loading, status, the stepwise reads),
// main_frame_profiles.cpp (switching, Apply, reset, profile files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/macro_slots.h"
#include "app/main_frame_ids.h"
#include "app/stepwise_transfer.h"
#include "device/clock.h"
#include "device/hid_backend.h"
#include "device/hid_client.h"
#include "device/ic_trevi.h"
#include "macros/file_access.h"
#include "osd/osd_progress.h"
#include "profiles/profile_settings.h"
#include "settings/messages.h"
#include "settings/notify.h"
#include "app/profile_files.h"
#include "settings/registry_backend.h"
#include "settings/registry_store.h"

namespace pelmo {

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
  virtual void ShowBusy(bool show, uint32_t framePeriodMs = kOsdFramePeriodMs) = 0;

  // Moves the selected picture from profile button oldProfile (normal
  // picture 612 + 2*old) to newProfile (613 + 2*new); either may be
  // kNoProfile. False when newProfile has no button.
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
// ApplicationHidBackend() (backend/hid_backend_select.h), which this portable
// library does not link.
struct MainFrameDeps {
  RegistryBackend* registry = nullptr;   // PlatformRegistry()
  Clock* clock = nullptr;                // DefaultClock()
  FileAccess* files = nullptr;           // DefaultFileAccess()
  WindowPoster* poster = nullptr;        // PlatformPoster()
  std::filesystem::path dataFolder;      // profile files
};

// A WM_DEVICECHANGE as the shell classifies it: what happened and to which
// kind of device (the Win32 side reads both from the broadcast header).
struct DeviceChange {
  enum class Event { kArrival, kRemoval, kOther };
  Event event = Event::kOther;
  // A device interface of the HID class or the mouse class; volumes, ports
  // and other interface classes are not.
  bool hidInterface = false;
};

// How an Apply ended. kRunning: a timed save continues on timer 2305 and its
// end sets kSaved or kFailed.
enum class ApplyOutcome { kNone, kRunning, kSaved, kFailed };

// What SaveProfileStepwise did.
enum class StepwiseSave { kFailed, kSaved, kContinues };

class MainFrame {
 public:
  static constexpr int kStatusAttempts = 10;
  static constexpr int kCommandRetries = 10;
  // Queues this long or longer are saved on timer 2305, shorter ones inline.
  static constexpr size_t kInlineSaveLimit = 20;
  static constexpr uint32_t kPrepareMs = 40;       // after control 0x02, before the first transfer
  static constexpr uint32_t kInlineWriteMs = 10;   // after each inline four-byte write
  static constexpr uint32_t kStatusRetryMs = 20;   // between status queries
  static constexpr uint32_t kStatusAnswerMs = 50;  // between the status query and its answer

  MainFrame(MainFrameView& view, HidBackend& hid, const MainFrameDeps& deps = {});
  ~MainFrame();
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  // ---- Window start and connection (main_frame_connection.cpp) ----
  // Before OnInitDialog: started with "Automation", no device work until Show.
  void SetStartHidden(bool hidden) { startHidden_ = hidden; }
  // OnInitDialog's part: publish `Process Handle`, `Current Dialog` 0, and
  // unless startHidden run Connect.
  void OnInitDialog();
  void Connect();
  void DropConnection();
  // WM_DEVICECHANGE: only arrivals and removals of HID (or mouse) interfaces
  // count, and none before "Show" while started hidden.
  void OnDeviceChange(const DeviceChange& change);
  void OnDeviceArrival();
  void OnDeviceRemoval();

  // ---- Loading (main_frame_load.cpp) ----
  void LoadConfiguration();
  bool LoadProfileBlocks(int profile);
  void LoadProfileStepwise(bool showLoadingPage);
  void FinishLoad();
  bool QueryStatus();  // asks, waits kStatusAnswerMs, reads the answer
  void UpdateBatteryIndicator(bool visible);
  static int BatteryLevel(int batteryValue);

  // ---- Profiles (main_frame_profiles.cpp) ----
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
  // Apply. Nothing is committed unless every write of the profile (settings,
  // name, changed macro blocks) went through, and a failed write or commit
  // keeps every change pending (message 8, or 9 for a macro block).
  ApplyOutcome SaveProfile();
  StepwiseSave SaveProfileStepwise();
  bool SetProfileName(int profile, std::u16string_view name);
  bool ResetProfile(int profile, bool write, std::optional<std::u16string> name);
  // A file of the profile-file list (1814) into the current profile: its
  // settings and macro blocks (a block that fails the macro-file checks is
  // refused with message 6 and its slot kept), changes pending, the page
  // redrawn and the on-screen display told (code 6). False when nothing was
  // loaded.
  bool LoadProfileFile(std::u16string_view name);

  // ---- What the window changes ----
  // An edit the user made on the page (name, link program, a dialog's OK):
  // Apply and OK become available.
  void MarkChanged() { changesPending_ = true; }
  // A settings dialog's OK: the groups `fields` of `result` go into the
  // cells of `profile`, the profile the dialog was opened for (a switch
  // while it ran waited for it). A change makes Apply available. Returns
  // the groups that changed; nothing without a mouse.
  ProfileChanges StoreDialogResult(int profile, const ProfileSettings& result, ProfileChanges fields);
  // The link switch (1817): flips it; changes pending. The new state.
  bool ToggleLink();
  // The switch shown off (no program is linked): nothing to apply for it.
  void SetLinkEnabled(bool on) { linkEnabled_ = on; }
  // The device-selection dialog read the device table again while it ran:
  // the choice is checked against this count.
  void SetCountAtConnect(int count) { countAtConnect_ = count; }
  // A modal box or settings dialog of the window opens or closes: device
  // work that arrives meanwhile waits until the last one closes. Nested
  // calls count.
  void BeginDialog() { ++dialogs_; }
  void EndDialog();
  // The shell showed page `page` itself (or parked the window: kViewParked).
  void ViewShown(int page) { currentView_ = page; }

  // ---- Messages (main_frame.cpp) ----
  void OnTimer(int id);
  int OnUiNotify(uint32_t code, intptr_t lParam);
  // The "Show" command (32774).
  void OnShow();
  void Exit();
  // Writes "none" over every window handle and flag this program publishes:
  // at start (a crashed run may have left them), at exit and when the
  // session ends.
  void ClearPublishedState();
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
  const CIcTrevi& Trevi() const { return trevi_; }
  CRegistryStore& Store() { return store_; }
  CMacroSlots& MacroSlots() { return slots_; }
  CProfileFiles& ProfileFiles() { return files_; }
  const StepwiseTransfer& Transfer() const { return transfer_; }

  // ---- Connection state (names as the design gives them) ----
  int selectedIndex() const { return selectedIndex_; }
  int countAtConnect() const { return countAtConnect_; }
  bool connected() const { return connected_; }
  bool restartPending() const { return restartPending_; }
  // A stepwise transfer, synchronous device work or a dialog is in progress.
  bool busy() const { return transfer_.Active() || dialogs_ > 0 || deviceWork_ > 0; }
  bool ready() const { return ready_; }
  bool fallbackConnection() const { return fallbackConnection_; }
  int supportedIdIndex() const { return supportedIdIndex_; }
  int currentView() const { return currentView_; }
  bool startHidden() const { return startHidden_; }
  int currentProfile() const { return currentProfile_; }
  bool changesPending() const { return changesPending_; }
  bool charging() const { return charging_; }
  int batteryValue() const { return batteryValue_; }
  bool linkEnabled() const { return linkEnabled_; }
  ApplyOutcome lastApply() const { return lastApply_; }
  // A profile switch of the hook library's dispatcher held back (pending
  // edits, a dialog or a transfer), or -1.
  int heldSwitch() const { return heldSwitch_; }

 private:
  // Synchronous device work: `busy` for its duration.
  class DeviceWork {
   public:
    explicit DeviceWork(MainFrame& frame) : frame_(frame) { ++frame_.deviceWork_; }
    ~DeviceWork() { --frame_.deviceWork_; }
    DeviceWork(const DeviceWork&) = delete;
    DeviceWork& operator=(const DeviceWork&) = delete;

   private:
    MainFrame& frame_;
  };

  // Keeps the macro slots and profile files on the current connection and
  // profile.
  void Sync();
  bool HasProfile() const { return currentProfile_ >= 0 && currentProfile_ < kProfileCount; }
  // Leaves the current page for page n (parking first when parked).
  void SetView(int page);
  void PostOsd(uint32_t code, intptr_t lParam);
  // Every change of the profile in force (a profile button, also for the
  // profile already shown, a file load, Reset, Apply, a dispatched switch)
  // ends here: the companion, and through it the hook library, learn it.
  void TellProfileInForce();
  void PublishCurrentDialog();
  void KillTransferTimers();
  void ReadLinkSwitch();
  std::u16string CurrentName() const;
  void ScheduleStep() { view_.StartTimer(transfer_.TimerId(), kStepPeriodMs); }
  // Sends control 0x02 and gives the mouse the pause it needs after it.
  void Prepare();

  // Connection.
  bool ConnectTo(int count);
  void ConnectFailed(bool mousePresent);
  void ScheduleRetry(bool hideWindow);
  void SwitchToPrimaryLink();

  // The two halves of a status query, kStatusAnswerMs apart.
  bool RequestStatus();
  bool ReadStatusAnswer();

  // Stepwise transfers.
  void StartMacroNameRead();
  void LoadStep();
  void MacroNameStep();
  void StepwiseReadFailed(bool first);
  void SaveStep();
  void EndStepwiseSave(bool written);
  void ReadMacroArea(WindowValue answerWindow);
  void MacroAreaStep();
  void EndMacroArea(bool ok);
  void AnswerMacroArea(WindowValue window, bool ok);
  // Ends the running transfer: its timer, the busy animation, its bracket.
  void EndTransfer(bool mouseGone = false);

  // Apply.
  std::vector<int> DirtyCellsOfProfile() const;
  void FinishApply(bool saved);
  // After SaveProfileStepwise: tells the display and ends the Apply unless
  // a timer continues it.
  void FinishStepwiseApply(StepwiseSave result);
  // Work that waited for `busy` (and, for a dispatcher switch, for pending
  // edits) to end.
  void RunHeldWork();
  void SwitchByDispatcher(int profile);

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
  StepwiseTransfer transfer_;

  int selectedIndex_ = 0;
  int countAtConnect_ = 0;
  bool connected_ = false;
  bool restartPending_ = false;
  bool ready_ = false;
  bool fallbackConnection_ = false;
  int supportedIdIndex_ = -1;
  int currentView_ = kViewNone;
  bool startHidden_ = false;
  int currentProfile_ = kNoProfile;
  bool changesPending_ = false;
  bool charging_ = false;
  int batteryValue_ = 0;
  bool linkEnabled_ = false;

  int dialogs_ = 0;
  int deviceWork_ = 0;
  int pointedOut_ = -1;
  // The profile button pressed while a save it asked for ran on its timer.
  int pendingSwitch_ = -1;
  int heldSwitch_ = -1;
  std::optional<WindowValue> heldMacroArea_;
  // The primary link arrived while a save ran on the fallback link: the
  // connection changes when the save has ended.
  bool primaryArrivedDuringSave_ = false;
  // Timer 2314 after a failed connect leaves the window where it is.
  bool retryKeepsWindow_ = false;
  WindowValue macroAreaAnswer_ = 0;
  // The Apply in progress: cells and macro slots that must stay changed when
  // it fails.
  std::vector<int> applyDirty_;
  std::vector<int> applySlots_;
  std::u16string applyName_;  // the name of the profile file the Apply saves when the mouse has it
  ApplyOutcome lastApply_ = ApplyOutcome::kNone;

  // Edits that were not in the mouse when the connection dropped (pending,
  // or an Apply that failed). They come back, pending again, when the same
  // mouse shows the same profile after reconnecting; otherwise the user is
  // told that they were not saved. They never land in another profile.
  struct KeptEdits {
    std::u16string device;
    int profile = kNoProfile;
    std::vector<std::pair<int, uint8_t>> cells;
    std::vector<std::pair<int, MacroBlock>> slots;
    bool link = false;
  };
  std::optional<KeptEdits> keptEdits_;
  std::u16string connectedDevice_;  // DeviceIdentity() of the mouse connected last
  void KeepEdits();
  void RestoreKeptEdits();
  std::u16string DeviceIdentity() const;
};

// A modal box or dialog of the window, from its opening to the end of what
// its result changes: device work that arrives meanwhile waits until then.
class DialogScope {
 public:
  explicit DialogScope(MainFrame& frame) : frame_(frame) { frame_.BeginDialog(); }
  ~DialogScope() { frame_.EndDialog(); }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

 private:
  MainFrame& frame_;
};

}  // namespace pelmo
