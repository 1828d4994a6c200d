// pelmo-cli device show: the connection report, on the HID stack the
// application would use (or the virtual mouse when PELMO_VIRTUAL_MOUSE is set),
// as text or as one JSON object for scripts.
#include <cstdio>
#include <sstream>

#include "app/device_report.h"
#include "cli.h"
#include "device_session.h"
#include "json_text.h"
#include "platform/text.h"

namespace pelmo::cli {

namespace {

// The shape is documented in the README (pelmo-cli, "device show --json").
void WriteJson(const CHidClient& client, const MouseSearch& search, const ConnectionSummary* summary,
               std::ostream& out) {
  // null when no mouse was found, otherwise the kind of identification FindMice used.
  out << "{\n  \"identification\": "
      << (search.found ? (search.fallback ? "\"fallback\"" : "\"primary\"") : "null") << ",\n  \"mice\": [";
  // Entries only when a mouse was found, one per index from 0 to count - 1.
  for (int i = 0; search.found && i < search.count; ++i) {
    out << (i ? ",\n" : "\n") << "    {\"index\": " << i << ", \"path\": " << JsonString(client.GetDevice(i))
        << ", \"product\": " << JsonString(client.GetDeviceName(i))
        << ", \"manufacturer\": " << JsonString(client.GetVendorName(i))
        << ", \"vendorId\": " << client.GetDeviceVID(i) << ", \"productId\": " << client.GetDevicePID(i)
        << ", \"version\": " << client.GetDeviceVer(i) << "}";
  }
  // With entries the closing bracket stands on its own line; without any the array prints as [].
  out << (search.found && search.count > 0 ? "\n  ],\n" : "],\n");
  const bool connected = summary && summary->connected;
  out << "  \"connected\": " << (connected ? "true" : "false") << ",\n";
  // A step name only when the connection ran and failed and a step text exists; otherwise null.
  out << "  \"failedStep\": "
      << (summary && !summary->connected && summary->failedStep ? JsonString(summary->failedStep) : "null") << ",\n";
  if (connected) {
    out << "  \"deviceKind\": " << summary->deviceKind << ",\n";
    out << "  \"profileCount\": " << summary->profileCount << ",\n";
    out << "  \"activeProfile\": ";
    // Counted from 1 as in the text report; a negative value becomes null.
    if (summary->activeProfile >= 0) out << summary->activeProfile + 1;
    else out << "null";
    out << ",\n  \"profileName\": "
        << (summary->profileRead ? JsonString(Utf8(summary->profileName)) : std::string("null")) << "\n";
  } else {
    out << "  \"deviceKind\": null,\n  \"profileCount\": null,\n  \"activeProfile\": null,\n"
           "  \"profileName\": null\n";
  }
  out << "}\n";
}

}  // namespace

// Does not call Open because the report is written even when no mouse answers; the presence check
// still comes first. Both a failed search and a failed connection return kExitNoMouse after the
// report.
int ShowDevice(const DeviceEnv& env, bool json, std::ostream& out, std::ostream& err) {
  DeviceSession session(env);
  if (session.PelmoRunning()) return RefusePelmoRunning(err);
  CHidClient& client = session.Client();
  const MouseSearch search = FindMice(client);
  if (!search.found) {
    if (json) WriteJson(client, search, nullptr, out);
    else WriteDeviceReport(client, search, out);
    return kExitNoMouse;
  }
  // Connects with the search just made, so the report and the connection agree on which mouse is
  // first.
  const ConnectionSummary summary = ConnectFirstMouse(client, session.Trevi(), search);
  if (json) {
    WriteJson(client, search, &summary, out);
  } else {
    WriteDeviceReport(client, search, out);
    WriteConnectionReport(summary, out);
  }
  if (!summary.connected) {
    err << "pelmo-cli: the mouse did not answer as expected\n";
    return kExitNoMouse;
  }
  return kExitOk;
}

}  // namespace pelmo::cli
