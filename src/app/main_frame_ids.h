// Numbers the main window's core and its Win32 shell share: timer ids and
// periods, pages, the "no profile" value and the battery pictures.
#pragma once

#include <cstdint>

#include "device/memory_map.h"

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

// Pages of the main window (currentView).
constexpr int kViewParked = -1;   // the window parked 1x1 at (-100, -100)
constexpr int kViewPlugIn = 0;    // "Please plug in the mouse ..." (message 0)
constexpr int kViewWait = 1;
constexpr int kViewLoading = 2;
constexpr int kViewConfig = 3;
constexpr int kViewNone = 4;

// currentProfile when no profile is shown: one past the last profile.
constexpr int kNoProfile = kProfileCount;

// Battery pictures on control 1746.
constexpr int kBatteryPicture = 654;
constexpr int kChargingPicture = 666;
constexpr uint32_t kChargingFrameMs = 500;

}  // namespace pelmo
