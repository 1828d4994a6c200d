// What the button assignment dialog (743) does with values, without a window:
// the rules that turn a choice in the dialog into a button record, the key
// capture, the levels editor's arithmetic, and the exact commands that Apply,
// OK and Cancel send in each mode. CSkinDlg (skin_dlg_win32.h) draws this
// state and forwards the user's actions here.
//
// The editor changes the opener's eight-byte request in place; it sends live
// commands (the mouse uses them at once and keeps nothing) through the device
// object, keeps the launch path and the X-Y switch in the settings store, and
// reaches the button's macro block through the main window's macro slots.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buttons/vocabulary.h"
#include "device/memory_map.h"
#include "resources/art/art_layout.h"

namespace pelmo {

class CIcTrevi;
class CRegistryStore;
class Clock;

// Modes: also the number of the picture that gives the window its outline.
inline constexpr int kModeAssign = 334;
inline constexpr int kModeLevels = 333;
inline constexpr int kModeCount = 474;
inline constexpr int kModeMessage = 251;
inline constexpr int kModeConfirm = 287;
inline constexpr int kModeWarning = 353;

// Function pages: also the picture drawn in the dialog.
inline constexpr int kPageNone = 0;
inline constexpr int kPageMacro = 150;
inline constexpr int kPageSingleKey = 151;
inline constexpr int kPageTemporary = 152;
inline constexpr int kPageLevel = 153;
inline constexpr int kPageLaunch = 154;
inline constexpr int kPagePlain = 155;

// Message of the warning box about the last CLICK button.
inline constexpr int kMsgOnlyLeftClick = 4;

// The opener's buffer: bytes 0..4 the button record, 5 the slot, 6 the
// button number, 7 the profile.
using AssignmentRequest = std::array<uint8_t, 8>;

// ---- Rules on values ----

// Index into kCategoryNames for a record type; -1 when none fits.
int CategoryOfType(uint8_t type);
// The kFunctionTable row of standard-function entry 0..9; -1 outside.
int StandardFunctionRow(int entry);
// The standard-function entry a record stands for; -1 for none.
int StandardFunctionIndex(const ButtonRecord& record);
// Sensitivity kinds: entry 0..4 -> record type (0 outside), and back (-1).
uint8_t SensitivityKindType(int entry);
int SensitivityKindIndex(uint8_t type);
// The page of category 3 for a record type.
int SensitivityPage(uint8_t type);

// Run modes of the macro block's first two header bytes.
inline constexpr uint8_t kRunRepeat = kMacroRunRepeat;
inline constexpr uint8_t kRunOnce = kMacroRunOnce;
inline constexpr uint8_t kRunWhileHeld = kMacroRunWhileHeld;
inline constexpr uint8_t kRunCountToggle = kMacroRepeatUntilPressedAgain;  // with mode 4
// The kRunModeNames entry shown for a mode and count; -1 for none.
int RunModeIndex(uint8_t mode, uint8_t count);

// True when button `slot` of `profile` holds CLICK in the image and none of
// the other eight buttons does. readCell: -1 for an unreadable cell.
bool OnlyLeftClick(const std::function<int(uint16_t)>& readCell, int profile, int slot);
inline bool IsClick(const ButtonRecord& r) { return r.type == ButtonRecord::kTypeMouseButton && r.b1 == 1; }

// The text a numeric edit keeps after a change: the maximum when the value
// of its leading digits exceeds it; the text itself when empty or plain
// digits without a leading zero ("0" included); otherwise the text less its
// last character. Reads at most 8 characters.
std::u16string FilterNumberEdit(std::u16string_view text, int maximum);
// Value of the leading decimal digits (0 when none), read as FilterNumberEdit does.
int LeadingNumber(std::u16string_view text);

// The message text on lines 999 and 998.
struct MessageLines {
  std::u16string first;
  std::u16string second;
  bool firstShown = false;
  bool secondShown = false;
};
inline constexpr size_t kMessageSplit = 104;
inline constexpr size_t kMessageUnits = 199;
MessageLines SplitMessageText(std::u16string_view text);

// Key capture of page Single Key.
enum class KeyMessage { kDown, kSysDown, kUp, kSysUp, kOther };
struct CapturedKey {
  std::u16string name;  // what edit 1819 shows
  uint8_t b1 = 0;       // one modifier bit, or 0
  uint8_t b2 = 0;       // the key code, or 0 for a modifier
};
inline constexpr VirtualKey kVkPrintScreen = 0x2C;
// What a key message makes of the record; nothing when it goes on unchanged.
std::optional<CapturedKey> CaptureKey(KeyMessage message, VirtualKey virtualKey);
// The name edit 1818 shows for a key record; empty when none.
std::u16string KeyRecordName(const ButtonRecord& record);

// Levels editor and sliders.
inline constexpr int kSensitivityMax = 164;  // 164 x 50 = 8200 counts per inch
inline constexpr int kCountsPerUnit = 50;
inline constexpr int kLevelEditMax = 8200;
// A slider position as a value: 1..164 stays, anything else is 2.
int SliderValue(int position);
// A typed counts-per-inch value as a value: <= 50 -> 1, < 8200 -> v / 50, else 164.
int LevelValueFromCpi(int cpi);
// Where a slider's value text goes: x = p * 335 / 164 + 76.
int SliderTextX(int position);
// The value text of slider 1815, 1816 or 1806 for a value: its left edge at
// SliderTextX, as in the sensitivity dialog, above the channel, except 1816's,
// which sits below its upward-pointing thumb.
art::PixelRect SliderValueTextRect(int sliderId, int value);
// Picture 196..215 of the levels editor.
int LevelsPicture(int levels, int selected, bool separateXY);

// Repeat-count box: what edit 1837 shows for a count, and the count its text gives.
inline constexpr int kRepeatMax = 256;
std::u16string RepeatCountText(uint32_t count);
uint8_t RepeatCountFromText(std::u16string_view text);

// The two-sided switches 1084 and 1085: the picture of the chosen side and
// of the other one.
inline constexpr int kSwitchChosen = 361;
inline constexpr int kSwitchOther = 362;
struct SwitchLook {
  bool shown = false;
  bool enabled = false;
  int picture = 0;  // kSwitchChosen or kSwitchOther while shown
  bool operator==(const SwitchLook&) const = default;
};

// Launch display name: after the last backslash, up to the first "." or the
// end, at most 63 characters.
std::u16string LaunchDisplayNameOf(std::u16string_view path);

// ---- The editor ----

// What the dialog's window and its opener do for the editor.
class SkinDlgHost {
 public:
  virtual ~SkinDlgHost() = default;
  // The warning box (mode 353, message 4); true for OK.
  virtual bool ShowWarning() = 0;
  // The repeat-count box (mode 474) with a count; the new count after OK.
  virtual std::optional<uint8_t> AskRepeatCount(uint8_t count) = 0;
  // The levels editor (mode 333) on the same request; its HasChanges after OK.
  virtual std::optional<bool> RunLevelsEditor() = 0;
  // The program chooser from a start path; the chosen full path.
  virtual std::optional<std::u16string> ChooseProgram(std::u16string_view startPath) = 0;
};

// The button's macro block as the main window keeps it (its macro slots):
// every call needs a connected mouse and shows the main window's message
// when it fails.
class ButtonMacroAccess {
 public:
  virtual ~ButtonMacroAccess() = default;
  // Makes the slot's block loaded (read from the mouse when it is not yet).
  virtual bool LoadBlock(int slot) = 0;
  virtual bool LoadFile(int slot, std::u16string_view name) = 0;
  virtual bool Name(int slot, std::u16string& name) = 0;
  virtual bool Header(int slot, uint8_t& runMode, uint8_t& count, uint8_t& flags) = 0;
  virtual bool SetName(int slot, std::u16string_view name) = 0;
  virtual bool SetHeader(int slot, uint8_t runMode, uint8_t count, uint8_t flags) = 0;
  virtual bool Write(int slot) = 0;
  // The names of the macro files of the data folder.
  virtual std::vector<std::u16string> FileNames() = 0;
};

struct SkinDlgContext {
  CIcTrevi* device = nullptr;          // null: no mouse connected
  CRegistryStore* store = nullptr;     // launch paths and the X-Y switch
  ButtonMacroAccess* macros = nullptr; // the main window's macro blocks
  Clock* clock = nullptr;              // pauses between live bytes
};

class CSkinDlgCore {
 public:
  CSkinDlgCore(int mode, const SkinDlgContext& context, SkinDlgHost& host);

  // ---- Opening ----
  // kModeAssign and kModeLevels: load the request (it must outlive the editor).
  void LoadAssignment(AssignmentRequest* request);
  // kModeAssign: shows the category of the record.
  void ShowCategoryOfRecord();

  // ---- kModeAssign ----
  void ChooseCategory(int category);
  void ChooseStandardFunction(int entry);
  void ChooseMouseSide();
  void ChooseKeySide();
  // True when the message was consumed.
  bool OnKey(KeyMessage message, VirtualKey virtualKey);
  void ChooseSensitivityKind(int entry);
  void ChooseRunMode(int entry);
  // Loads the macro file `name` into the button's block; false leaves all as it was.
  bool ChooseMacroFile(std::u16string_view name);
  std::vector<std::u16string> MacroFiles() const;
  // Button 1820: the levels editor on page Level, the program chooser on page Launch.
  void OnPageButton();
  // Temporary page sliders: 1815 (x), 1816 (y), 1806 (common).
  void MoveTemporarySlider(int sliderId, int position);
  void ToggleSeparateXY();

  void Apply();
  // The closing actions; the dialog then ends with OK or Cancel.
  void Ok();
  void Cancel();
  // A Cancel's restoring commands did not all reach the mouse: it may still
  // run the tried assignment, and the user must be told.
  bool RestoreFailed() const { return restoreFailed_; }

  // ---- kModeLevels ----
  void SelectLevel(int level);
  // An edit of level L changed: 0 horizontal, 1 vertical, 2 common; cpi from its text.
  void SetLevelFromEdit(int level, int which, int cpi);
  void MoveLevelSlider(int sliderId, int position);

  bool HasChanges() const;

  // ---- State the window draws ----
  int mode() const { return mode_; }
  int page() const { return page_; }
  int category() const { return category_; }
  bool applyEnabled() const { return applyEnabled_; }
  bool keySide() const { return keySide_; }
  const ButtonRecord& record() const { return record_; }
  int slot() const { return request_ ? (*request_)[5] : 0; }
  int profile() const { return profile_; }
  // The caption of the page's list button 1808 (a function, run mode or kind).
  std::u16string ListCaption() const;
  // Switch 1084 of the assignment editor's page: the mouse side of page
  // Single Key, and on the sensitivity pages a reminder, disabled, that the
  // button no longer has a mouse function.
  SwitchLook MouseSideSwitch() const;
  // What the list 1807 holds on this page.
  std::vector<std::u16string> ListEntries() const;
  const std::u16string& macroName() const { return macroName_; }
  const std::u16string& pressedKeyName() const { return pressedName_; }
  std::u16string heldKeyName() const { return KeyRecordName(record_); }
  const std::u16string& launchPath() const { return launchPath_; }
  bool separateXY() const { return separateXY_; }
  int xIndex() const { return xIndex_; }
  int yIndex() const { return yIndex_; }
  int levels() const { return levels_; }
  int selectedLevel() const { return selected_; }
  const std::array<uint8_t, 8>& pairs() const { return pairs_; }
  uint8_t LevelByte(int level, int which) const;  // 0 horizontal, 1 vertical
  bool liveSent() const { return live_; }
  bool macroLoaded() const { return macroLoaded_; }
  uint8_t runMode() const { return runMode_; }
  uint8_t repeatCount() const { return count_; }

 private:
  bool OnlyClickHolds() const;
  void ShowPage(int category);
  void SetRecord(const ButtonRecord& record);
  void LoadMacroState();
  void WriteLaunchPath(std::u16string_view path);
  void WriteSeparateXY(bool value);
  bool SendProfileByte(int offset, uint8_t value);
  void LevelsApply();
  void LevelsOk();
  void LevelsCancel();

  int mode_;
  SkinDlgContext context_;
  SkinDlgHost& host_;
  AssignmentRequest* request_ = nullptr;
  AssignmentRequest saved_{};
  ButtonRecord record_;
  int profile_ = 5;
  int button_ = 0;
  int page_ = kPageNone;
  int category_ = -1;
  bool applyEnabled_ = false;
  bool keySide_ = false;
  bool live_ = false;
  bool restoreFailed_ = false;
  int levels_ = 1;
  int selected_ = 0;
  int savedSelected_ = 0;
  std::array<uint8_t, 8> pairs_{};
  std::array<uint8_t, 8> savedPairs_{};
  int xIndex_ = 0;
  int yIndex_ = 1;
  bool separateXY_ = false;
  bool savedSeparateXY_ = false;
  std::u16string launchPath_;
  std::u16string savedLaunchPath_;
  bool pathWritten_ = false;
  bool macroLoaded_ = false;
  uint8_t runMode_ = 0;
  uint8_t count_ = 0;
  uint8_t flags_ = 0;
  uint8_t savedRunMode_ = 0;
  uint8_t savedCount_ = 0;
  bool macroWritten_ = false;
  bool changedByEditor_ = false;
  std::u16string macroName_;
  std::u16string pressedName_;
  int sensitivityKind_ = -1;
  int runModeEntry_ = -1;
};

}  // namespace pelmo
