#pragma once
// What Pelmo.exe shows until the main window exists: the device table built
// the way the main window builds it when it connects (primary identification,
// then the fallback one), written out entry by entry.

#include <ostream>
#include <string>

#include "device/hid_client.h"

namespace pelmo {

struct MouseSearch {
  bool found = false;
  bool fallback = false;  // found by the fallback identification (version 0xD001)
  int count = 0;
};

// Builds the table: CreateDeviceTable(kSupportedIds, 2, 0x2600, 0x2601), and
// when that finds nothing, CreateDeviceTable(kFallbackVersions, 1, mouse class).
MouseSearch FindMice(CHidClient& client);

void WriteDeviceReport(const CHidClient& client, const MouseSearch& search, std::ostream& out);

// UTF-16 (possibly null) to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(const char16_t* text);

}  // namespace pelmo
