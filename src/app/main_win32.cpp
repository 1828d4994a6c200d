// Pelmo.exe, for now: finds the mouse as the main window will and prints what
// it found. A console program, so the report shows in the terminal that runs
// it (also under Wine).
//
// PELMO_VIRTUAL_MOUSE selects the virtual mouse (see device/hid_backend_select.h).

#include <windows.h>

#include <cstdio>
#include <sstream>

#include "app/device_report.h"
#include "device/hid_client.h"

int main() {
  pelmo::CHidClient client;  // on ApplicationHidBackend()
  const pelmo::MouseSearch search = pelmo::FindMice(client);
  std::ostringstream report;
  pelmo::WriteDeviceReport(client, search, report);

  if (search.found) {
    pelmo::CIcTrevi trevi;  // on ApplicationHidBackend() and the real clock
    const pelmo::ConnectionSummary summary = pelmo::ConnectFirstMouse(client, trevi, search);
    pelmo::WriteConnectionReport(summary, report);
  }

  std::fputs(report.str().c_str(), stdout);
  std::fflush(stdout);
  return search.found ? 0 : 1;
}
