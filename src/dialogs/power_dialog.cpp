#include "dialogs/power_dialog.h"

#include <algorithm>
#include <array>

#include "device/memory_map.h"
#include "settings/registry_names.h"

namespace pelmo {
namespace {

// The lowest measure of battery levels 5, 4, 3, 2 and 1.
constexpr std::array<int, 5> kBatteryThresholds{63, 62, 60, 58, 57};

}  // namespace

PowerDialogCore::PowerDialogCore(int profile, const SettingsDialogDeps& deps, bool charging, int batteryMeasure)
    : deps_(deps), profile_(profile), charging_(charging), measure_(batteryMeasure) {
  if (!deps_.clock) deps_.clock = &DefaultClock();
  if (!deps_.poster) deps_.poster = &PlatformPoster();
}

int PowerDialogCore::BatteryLevel(int measure) {
  for (size_t i = 0; i < kBatteryThresholds.size(); ++i) {
    if (measure >= kBatteryThresholds[i]) return static_cast<int>(kBatteryThresholds.size() - i);
  }
  return 0;
}

int PowerDialogCore::DelayPosition(int code) { return std::clamp(code / 2, 0, kDelayMaxPosition); }

int PowerDialogCore::LevelPosition(int code) {
  return std::clamp(code - kLevelCodeBase, 0, kLevelMaxPosition);
}

void PowerDialogCore::Init() {
  if (!deps_.trevi || !HasProfile()) return;
  opened_ = ReadProfileSettings(*deps_.trevi, profile_);
  delay_ = delay0_ = opened_.powerDelay;
  level_ = level0_ = opened_.powerLevel;
}

bool PowerDialogCore::OnDelaySlider(int position) {
  const int code = std::clamp(position, 0, kDelayMaxPosition) * 2;
  if (code == delay_) return false;
  delay_ = code;
  changed_ = true;
  return true;
}

bool PowerDialogCore::OnLevelSlider(int position) {
  const int code = kLevelCodeBase + std::clamp(position, 0, kLevelMaxPosition);
  if (code == level_) return false;
  level_ = code;
  changed_ = true;
  return true;
}

bool PowerDialogCore::LiveSend(int delay, int level) {
  bool ok = deps_.trevi->SetProfileByte(kOffPowerDelay, static_cast<uint8_t>(delay));
  deps_.clock->SleepMs(kLiveCommandPauseMs);
  ok &= deps_.trevi->SetProfileByte(kOffPowerLevel, static_cast<uint8_t>(level));
  return ok;
}

void PowerDialogCore::Apply() {
  if (!deps_.trevi) return;
  LiveSend(delay_, level_);
  applied_ = true;
}

void PowerDialogCore::OK() {
  if (deps_.trevi) {
    LiveSend(delay_, level_);
    if (HasProfile()) {
      ProfileSettings result = opened_;
      result.powerDelay = static_cast<uint8_t>(delay_);
      result.powerLevel = static_cast<uint8_t>(level_);
      result_ = result;
    }
    changed_ = true;
    applied_ = true;
  }
  if (deps_.store) UnpublishWindow(*deps_.store, kPowerControlHandle);
}

bool PowerDialogCore::Cancel() {
  bool ok = true;
  if (applied_ && deps_.trevi) {
    ok = LiveSend(delay0_, level0_);
    delay_ = delay0_;
    level_ = level0_;
    applied_ = false;
  }
  if (deps_.store) UnpublishWindow(*deps_.store, kPowerControlHandle);
  restoreFailed_ = !ok;
  return ok;
}

bool PowerDialogCore::OnUiNotify(uint32_t code, intptr_t lParam) {
  switch (code) {
    case kUiProfileSwitch:
      HandSwitchToMainWindow(deps_, lParam);
      return false;
    case kUiWirelessStatus:
      // Only the measure is taken. The charging flag is the one the main
      // window handed over at opening, which came from the mouse's own status
      // answer or a status notice received while no dialog ran; the main
      // window itself leaves notices alone while a dialog is open, so the
      // flag the dialog shows is the one it will show again afterwards.
      measure_ = static_cast<int>(BatteryMeasureOf(static_cast<uint32_t>(lParam)));
      return true;
    default:
      return false;  // codes 1 and 9 are accepted without effect
  }
}

PowerDialogCore::Indicator PowerDialogCore::BatteryIndicator() const {
  const int level = BatteryLevel(measure_);
  // The fallback connection (the device object's pause between passes)
  // shows the still picture while charging, as the main window does.
  const bool animate = charging_ && deps_.trevi && !deps_.trevi->pauseBetweenPasses();
  return Indicator{animate ? kBatteryCharging : kBatteryStill, level, animate};
}

}  // namespace pelmo
