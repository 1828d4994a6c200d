#pragma once
// What the power dialog (709) does with its values, without a window: the
// power-saving delay code and the power level code of one profile, the two
// sliders' arithmetic, the live sends of Apply, OK's result, Cancel's
// restore, and the battery indicator's picture from the wireless status.

#include <cstdint>
#include <optional>

#include "device/memory_map.h"
#include "dialogs/settings_dialog_deps.h"
#include "profiles/profile_settings.h"

namespace pelmo {

class PowerDialogCore {
 public:
  static constexpr int kDelayMaxPosition = 9;
  static constexpr int kLevelMaxPosition = 4;
  static constexpr int kLevelCodeBase = 50;  // 0x32
  static constexpr int kBatteryStill = 678;     // 678..683: levels 0..5
  static constexpr int kBatteryCharging = 684;  // 684..689: with the plug, animated
  static constexpr int kBatteryFrames = 6;
  static constexpr uint32_t kChargingFrameMs = 500;

  PowerDialogCore(int profile, const SettingsDialogDeps& deps, bool charging, int batteryMeasure);

  void Init();

  // Battery level 0..5 of a battery measure.
  static int BatteryLevel(int measure);
  static int DelayPosition(int code);
  static int LevelPosition(int code);

  // The sliders' position-set notifications; true when the code changed
  // (Apply becomes available).
  bool OnDelaySlider(int position);
  bool OnLevelSlider(int position);

  void Apply();
  // Sends the codes and makes them the result (Result()), which the main
  // window stores into the profile's cells.
  void OK();
  // The profile as read at opening, with OK's codes.
  const std::optional<ProfileSettings>& Result() const { return result_; }
  static constexpr ProfileChanges kEditedFields = kChangePower;
  // Sends back what was read at opening where live commands changed it.
  // False when a command of the restore failed: the mouse may still run the
  // tried values, and the user must be told (RestoreFailed()).
  bool Cancel();
  bool RestoreFailed() const { return restoreFailed_; }
  // WM_UI_NOTIFY; true when the battery indicator must be shown anew.
  bool OnUiNotify(uint32_t code, intptr_t lParam);

  // What the indicator shows: the first picture of the series (684 charging,
  // 678 still), the frame (the battery level) and whether it animates.
  struct Indicator {
    int firstPicture;
    int frame;
    bool animate;
  };
  Indicator BatteryIndicator() const;

  int profile() const { return profile_; }
  int delayCode() const { return delay_; }
  int levelCode() const { return level_; }
  bool changed() const { return changed_; }
  bool applied() const { return applied_; }
  // The user moved the delay since the dialog opened, or tried it.
  bool Edited() const { return applied_ || delay_ != delay0_ || level_ != level0_; }
  bool charging() const { return charging_; }
  int batteryMeasure() const { return measure_; }

 private:
  bool HasProfile() const { return profile_ >= 0 && profile_ < kProfileCount; }
  bool LiveSend(int delay, int level);

  SettingsDialogDeps deps_;
  int profile_;
  int delay_ = 0;
  int level_ = kLevelCodeBase;
  ProfileSettings opened_;
  std::optional<ProfileSettings> result_;  // set by OK
  int delay0_ = 0;
  int level0_ = kLevelCodeBase;
  bool changed_ = false;
  bool applied_ = false;
  bool charging_;
  int measure_;
  bool restoreFailed_ = false;
};

}  // namespace pelmo
