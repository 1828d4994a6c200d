/*
 * Writes plain-text reports on the mice that were found and on a first connection, and collects
 * what that connection reads. WriteDeviceReport lists the table FindMice produced.
 * ConnectFirstMouse connects to entry 0, reads the active-profile cell and then that profile's
 * block into the CIcTrevi cell image, and fills a ConnectionSummary, which WriteConnectionReport
 * prints. When a step fails, failedStep names it and the fields set after it keep their defaults.
 */
#include "app/device_report.h"

#include <cstdio>

#include "device/memory_map.h"
#include "platform/text.h"

namespace pelmo {

void WriteDeviceReport(const CHidClient& client, const MouseSearch& search, std::ostream& out) {
  if (!search.found) {
    out << "No mouse found.\n"
        << "Please plug in the mouse to start configuring it.\n";
    return;
  }
  out << search.count << (search.count == 1 ? " mouse" : " mice") << " found by the "
      << (search.fallback ? "fallback" : "primary") << " identification:\n";
  for (int i = 0; i < search.count; ++i) {
    char version[16];
    // The buffer holds "0x", up to eight hex digits and the terminator; a version of 0x12 prints
    // as 0x0012.
    std::snprintf(version, sizeof version, "0x%04X", client.GetDeviceVer(i));
    out << "[" << i << "] " << Utf8(client.GetDevice(i)) << "\n"
        << "    product:      " << Utf8(client.GetDeviceName(i)) << "\n"
        << "    manufacturer: " << Utf8(client.GetVendorName(i)) << "\n"
        << "    id:           " << Utf8(client.GetDeviceID(i)) << "\n"
        << "    version:      " << version << "\n";
  }
}

ConnectionSummary ConnectFirstMouse(CHidClient& client, CIcTrevi& trevi, const MouseSearch& search) {
  ConnectionSummary summary;
  // Both conditions are needed, so entry 0 is touched only when the client's table holds at least
  // one device.
  if (!search.found || client.GetRecognizedDevices() < 1) {
    summary.failedStep = "no mouse";
    return summary;
  }
  const ConnectStep step = ConnectMouse(client, trevi, 0, search.fallback);
  if (step != ConnectStep::kConnected) {
    summary.failedStep = ConnectStepText(step);
    return summary;
  }
  summary.deviceKind = trevi.deviceKind();
  summary.blockPath = trevi.blockPaths().empty() ? std::u16string() : trevi.blockPaths()[0];

  uint8_t cell = 0;
  if (!trevi.ReadByte(kCellActiveProfile, cell)) {
    summary.failedStep = "reading the active profile";
    return summary;
  }
  // Storing the byte in the cell image lets later cell reads, such as the profile name, see it
  // without another transfer.
  trevi.StoreRead(kCellActiveProfile, cell);
  summary.connected = true;
  summary.profileCell = cell;
  // The high nibble is the profile count: a cell of 0x32 gives 3 profiles.
  summary.profileCount = cell >> 4;
  summary.activeProfile = DecodeActiveProfile(cell);
  // An invalid active profile is shown as profile 0, as the main window does.
  const int p = summary.activeProfile < 0 ? 0 : summary.activeProfile;
  if (!search.fallback) {
    summary.profileRead = trevi.ReadProfileBlock(p);
  } else {
    summary.profileRead = true;
    // The fallback path fills the block in four-byte reads and stores each read into the image;
    // the first failed read ends the loop.
    for (int a = ProfileBase(p); a < ProfileBase(p) + kProfileBlockSize; a += 4) {
      std::array<uint8_t, 4> four{};
      if (!trevi.ReadDword(a, four)) {
        summary.profileRead = false;
        break;
      }
      for (int i = 0; i < 4; ++i) trevi.StoreRead(a + i, four[i]);
    }
  }
  // The name is built from the image cells that were just filled, so it is taken only when the
  // block read succeeded.
  if (summary.profileRead) summary.profileName = ProfileNameFromCells(trevi, p);
  return summary;
}

void WriteConnectionReport(const ConnectionSummary& summary, std::ostream& out) {
  if (!summary.connected) {
    out << "Connection to mouse [0] failed: " << (summary.failedStep ? summary.failedStep : "unknown") << "\n";
    return;
  }
  char kind[16];
  std::snprintf(kind, sizeof kind, "0x%04X", summary.deviceKind);
  out << "Connected to mouse [0] (kind " << kind << ", controller id 6D 26)\n"
      << "    block interface: " << Utf8(summary.blockPath.c_str()) << "\n";
  if (summary.activeProfile < 0) {
    char cell[8];
    std::snprintf(cell, sizeof cell, "0x%02X", summary.profileCell);
    out << "    active profile:  none valid (cell 0x0019 = " << cell << "), showing profile 1\n";
  } else {
    // Profiles print 1-based: an activeProfile of 1 with a count of 3 shows as "2 of 3".
    out << "    active profile:  " << summary.activeProfile + 1 << " of " << summary.profileCount << "\n";
  }
  if (summary.profileRead) {
    out << "    profile name:    " << Utf8(summary.profileName.c_str()) << "\n";
  } else {
    out << "    profile name:    (could not be read)\n";
  }
}

}  // namespace pelmo
