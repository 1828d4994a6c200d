#pragma once
// What the sensitivity, lighting and power dialogs reach outside themselves:
// the device object with its shadow image (owned by the main window; absent
// when there is no mouse), the settings store where they publish their
// windows, the clock their pauses between live commands go through, and the
// poster of WM_OSD_NOTIFY.

#include <array>
#include <cstdint>

#include "device/clock.h"
#include "device/ic_trevi.h"
#include "device/trevi_reports.h"
#include "settings/notify.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {

struct SettingsDialogDeps {
  CIcTrevi* trevi = nullptr;       // absent: nothing is read from or sent to a mouse
  CRegistryStore* store = nullptr;  // required
  Clock* clock = nullptr;          // DefaultClock() when absent
  WindowPoster* poster = nullptr;  // PlatformPoster() when absent
};

// The mouse needs this pause after each live byte of a group.
inline constexpr uint32_t kLiveCommandPauseMs = 10;

// Makes the mouse show its stored lighting again after a group of colour
// bytes: bytes 1..4 = 0xC4, 0x03, 0x03, 0x03, one transfer and no answer.
inline constexpr std::array<uint8_t, 8> kRestoreLedReport{kCmdControl, kCtlLed, kLedArgument, 0x03, 0, 0, 0, 0};

// A profile switch (WM_UI_NOTIFY code 0) that reaches an open dialog is not
// followed: what the dialog stores belongs to the profile it was opened for,
// and a switch in the middle would store one profile's edits into another or
// drop them. The switch goes on to the main window, which holds it, as it
// holds every switch while a dialog runs, until the dialog has closed and
// its result is stored. True when it was handed on.
inline bool HandSwitchToMainWindow(const SettingsDialogDeps& deps, intptr_t lParam) {
  if (!deps.store) return false;
  return PostUiNotify(*deps.store, kProcessHandle, kUiProfileSwitch, lParam,
                      deps.poster ? *deps.poster : PlatformPoster());
}

}  // namespace pelmo
