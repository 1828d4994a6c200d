// pelmo-cli device show: the connection report, on the HID stack the
// application would use (or the virtual mouse when PELMO_VIRTUAL_MOUSE is set).
#include <sstream>

#include "app/device_report.h"
#include "cli.h"
#include "device/hid_backend_select.h"

namespace pelmo::cli {

int ShowDevice(std::ostream& out, std::ostream& err) {
  HidBackend& backend = ApplicationHidBackend();
  CHidClient client(backend);
  const MouseSearch search = FindMice(client);
  WriteDeviceReport(client, search, out);
  if (!search.found) return kExitBadFile;
  CIcTrevi trevi(backend);
  const ConnectionSummary summary = ConnectFirstMouse(client, trevi, search);
  WriteConnectionReport(summary, out);
  if (!summary.connected) {
    err << "pelmo-cli: the mouse did not answer as expected\n";
    return kExitBadFile;
  }
  return kExitOk;
}

}  // namespace pelmo::cli
