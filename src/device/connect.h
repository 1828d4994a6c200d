#pragma once
// The one connection sequence, used by the main window, `pelmo-cli device
// show` and the protocol benchmark, so all three accept exactly the same mice.
//
//   FindMice      device table by the primary identification (kSupportedIds,
//                 versions 0x2600..0x2601), else by the fallback one (0xD001)
//   ConnectMouse  protocol object onto one entry of that table: Reset; the
//                 entry's kind (primary only); OpenDevice, which checks the
//                 controller id under that pacing; FindBlockInterface with the
//                 entry's ids; kind and pacing from the entry's version, which
//                 must be a known kind; ids listed in kSupportedIds
//
// The main window does its own part between the two (device notifications,
// the choice among several mice).

#include "device/hid_client.h"
#include "device/ic_trevi.h"

namespace pelmo {

struct MouseSearch {
  bool found = false;
  bool fallback = false;  // found by the fallback identification (version 0xD001)
  int count = 0;
};

MouseSearch FindMice(CHidClient& client);
// The fallback identification alone (when the primary one found nothing).
MouseSearch FindFallbackMice(CHidClient& client);

// Where a connection attempt stopped.
enum class ConnectStep {
  kConnected,
  kNoMouse,          // no such table entry
  kChipId,           // the command interface cannot be opened, or the controller id is wrong
  kBlockInterface,   // no block interface with the entry's ids
  kDeviceKind,       // the entry's version is no known kind
  kSupportedIds,     // the entry's ids are not in kSupportedIds
};
const char* ConnectStepText(ConnectStep step);

// Connects `trevi` to table entry `index`, found by the fallback
// identification when `fallback`. On success, `supportedIdIndex` (when given)
// is the kSupportedIds entry the mouse matched.
ConnectStep ConnectMouse(const CHidClient& client, CIcTrevi& trevi, int index, bool fallback,
                         int* supportedIdIndex = nullptr);

}  // namespace pelmo
