#pragma once
// What the sensitivity dialog (701) does with its values, without a window:
// the levels of one profile (count, active level, an X and a Y value per
// level in units of 50 DPI), the X-Y switch, the report interval and the
// sensor tuning byte; the edit and slider arithmetic, the level picture's
// click areas, the live commands that try values on the running mouse, OK's
// result and Cancel's restore.
//
// The Win32 dialog (sensitivity_dialog_win32.*) calls these on its controls'
// notifications and redraws from the state afterwards.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/memory_map.h"
#include "dialogs/settings_dialog_deps.h"
#include "profiles/profile_settings.h"

namespace pelmo {

class SensitivityDialogCore {
 public:
  static constexpr int kMinValue = 1;    // 50 DPI
  static constexpr int kMaxValue = 164;  // 8200 DPI
  static constexpr int kDpiStep = 50;
  static constexpr int kMaxDpi = 8200;
  static constexpr int kEditChars = 4;
  static constexpr int kEditReadChars = 9;
  static constexpr int kLevels = 4;
  static constexpr int kTuningMax = 31;
  static constexpr int kTuningDefault = 16;
  static constexpr int kTuningRepeats = 3;
  // Report interval codes of the buttons 1094..1097.
  static constexpr std::array<uint8_t, 4> kRateCodes{8, 4, 2, 1};

  // Where the level picture lies in the dialog, and its click areas.
  static constexpr int kPictureX = 62;
  static constexpr int kPictureY = 111;

  enum class EditKind { kX, kY, kBoth };
  enum class SliderKind { kX, kY, kBoth };

  using Pair = SensitivityPair;

  // profile < 0: the active profile of cell 0x0019.
  SensitivityDialogCore(int profile, const SettingsDialogDeps& deps);

  // Reads the start values from the shadow image and the settings store and
  // keeps copies for Cancel.
  void Init();

  // ---- Pure arithmetic ----
  // The edit's text after validation: digits without leading zeros, at most
  // 8200 (a larger number becomes "8200").
  static std::u16string ValidateEditText(std::u16string_view text);
  // The level value (1..164) of a validated text.
  static int ValueOfText(std::u16string_view text);
  static std::u16string TextOfValue(int value);
  // x of the value text under a slider's thumb.
  static int ValueTextX(int value) { return value * 335 / 164 + 76; }
  // Resource number of the level picture.
  static int LevelPicture(int count, int active, bool xySwitch);

  // ---- Edits, sliders, buttons ----
  // A changed edit of `level` (0..3) while it has the focus: validates the
  // text, stores the value and makes the level active. Returns the validated
  // text (the edit shows it when it differs from what was typed).
  std::u16string OnEditChanged(EditKind kind, int level, std::u16string_view text);
  // An edit of `level` got the focus: the level becomes active. True when
  // the active level changed (the dialog redraws).
  bool OnEditFocus(int level);
  // A value slider of the active level moved to `position`.
  void OnValueSlider(SliderKind kind, int position);
  // The tuning slider moved to `position`.
  void OnTuningSlider(int position);
  // Report interval button 0..3 (1094..1097): sends the code at once.
  void OnRateButton(int index);
  void ToggleXYSwitch() { xySwitch_ = !xySwitch_; }
  // The level count combo chose `count` (1..4).
  void SetCount(int count);
  // A left click at dialog coordinates on the level picture: the level it
  // selects (made active), or -1 when it selects nothing.
  int OnPictureClick(int x, int y);
  // The level a click would select, without selecting it.
  int LevelAt(int x, int y) const;

  // ---- Apply, OK, Cancel ----
  void Apply();
  // Tries the values on the mouse and makes them the result (Result()),
  // which the main window stores into the profile's cells. False (and
  // nothing done) without a device object: the dialog stays open.
  bool OK();
  // The profile as read at opening, with OK's values in the fields this
  // dialog edits (kEditedFields); the rest is as it was read.
  const std::optional<ProfileSettings>& Result() const { return result_; }
  static constexpr ProfileChanges kEditedFields =
      kChangeReportInterval | kChangeSensorTuning | kChangeLevels | kChangeSensitivity;
  // Sends back what was read at opening where live commands changed it.
  // False when a command of the restore failed: the mouse may still run the
  // tried values, and the user must be told (RestoreFailed()).
  bool Cancel();
  bool RestoreFailed() const { return restoreFailed_; }

  // ---- WM_UI_NOTIFY ----
  // True when the dialog has to redraw.
  bool OnUiNotify(uint32_t code, intptr_t lParam);

  // ---- State ----
  int profile() const { return profile_; }
  int count() const { return count_; }
  int active() const { return active_; }
  bool xySwitch() const { return xySwitch_; }
  uint8_t rateCode() const { return rateCode_; }
  // The code whose button is shown selected (a profile change shows the new
  // profile's code without taking it).
  uint8_t shownRateCode() const { return shownRateCode_; }
  uint8_t tuning() const { return tuning_; }
  int tuningPosition() const;
  const Pair& level(int l) const { return levels_[static_cast<size_t>(l & 3)]; }
  bool liveChanged() const { return liveChanged_; }
  // The user changed something since the dialog opened, or tried it on the
  // mouse: a close without OK loses it.
  bool Edited() const {
    return liveChanged_ || LevelsByte() != levelsByte0_ || rateCode_ != rateCode0_ || tuning_ != tuning0_ ||
           levels_ != levels0_ || xySwitch_ != xySwitch0_;
  }
  int xOffset() const { return xOffset_; }
  int yOffset() const { return yOffset_; }
  int LevelPicture() const { return LevelPicture(count_, active_, xySwitch_); }

 private:
  bool HasProfile() const { return profile_ >= 0 && profile_ < kProfileCount; }
  int Base() const;
  void Pause();
  void LiveApply();
  void WriteXYSwitch(bool on);
  uint8_t LevelsByte() const { return static_cast<uint8_t>((count_ & 0x0F) << 4 | (active_ & 0x0F)); }

  SettingsDialogDeps deps_;
  int profile_;
  int xOffset_ = 0;
  int yOffset_ = 1;
  int count_ = 1;
  int active_ = 0;
  bool xySwitch_ = false;
  uint8_t rateCode_ = 0;
  uint8_t shownRateCode_ = 0;
  uint8_t tuning_ = 0;
  std::array<Pair, kLevels> levels_{};
  ProfileSettings opened_;
  std::optional<ProfileSettings> result_;  // set by OK
  // As read at opening, for Cancel.
  uint8_t levelsByte0_ = 0;
  uint8_t rateCode0_ = 0;
  uint8_t tuning0_ = 0;
  std::array<Pair, kLevels> levels0_{};
  bool xySwitch0_ = false;
  bool liveChanged_ = false;
  bool restoreFailed_ = false;
};

}  // namespace pelmo
