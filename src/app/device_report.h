#pragma once
// What Pelmo.exe shows until the main window exists: the device table built
// the way the main window builds it when it connects (primary identification,
// then the fallback one), written out entry by entry.

#include <ostream>
#include <string>

#include "device/connect.h"
#include "device/hid_client.h"
#include "device/ic_trevi.h"

namespace pelmo {

// The table comes from FindMice (device/connect.h).
void WriteDeviceReport(const CHidClient& client, const MouseSearch& search, std::ostream& out);

// What connecting to the first mouse of the table found.
struct ConnectionSummary {
  bool connected = false;
  const char* failedStep = nullptr;  // the step that failed, when not connected
  int deviceKind = 0;
  std::u16string blockPath;
  uint8_t profileCell = 0;  // cell 0x0019
  int activeProfile = -1;   // -1: the cell names no valid profile
  int profileCount = 0;
  bool profileRead = false;
  std::u16string profileName;
};

// Connects to entry 0 with the main window's sequence (ConnectMouse), reads
// the global cell 0x0019 and the active profile's block (block reports on the
// primary connection, 32 four-byte reads on the fallback one).
ConnectionSummary ConnectFirstMouse(CHidClient& client, CIcTrevi& trevi, const MouseSearch& search);

void WriteConnectionReport(const ConnectionSummary& summary, std::ostream& out);

}  // namespace pelmo
