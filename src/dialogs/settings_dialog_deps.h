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

// A dialog that follows a profile switch needs that profile's cells in the
// image before it reads or stores them: otherwise it would show and store
// bytes nobody read, and the main window's load of the profile, when the
// dialog closes, would throw the user's change away. Reads the profile's
// block when its cells are not there; false when they are still missing.
inline bool EnsureProfileInImage(CIcTrevi* trevi, int profile) {
  if (!trevi || profile < 0 || profile > 4) return false;
  return trevi->IsProfileLoaded(profile) || trevi->ReadProfileBlock(profile);
}

}  // namespace pelmo
