#include "app/device_report.h"

#include <cstdio>

namespace pelmo {
namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string ToUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (const char16_t* p = text; *p; ++p) {
    uint32_t cp = *p;
    if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
      ++p;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

MouseSearch FindMice(CHidClient& client) {
  MouseSearch search;
  search.found = client.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  if (!search.found) {
    search.found = client.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
    search.fallback = search.found;
  }
  search.count = client.GetRecognizedDevices();
  return search;
}

void WriteDeviceReport(const CHidClient& client, const MouseSearch& search, std::ostream& out) {
  if (!search.found) {
    out << "No mouse found.\n"
        << "Please plug-in Gaming Device to start the AP configuration!\n";
    return;
  }
  out << search.count << (search.count == 1 ? " mouse" : " mice") << " found by the "
      << (search.fallback ? "fallback" : "primary") << " identification:\n";
  for (int i = 0; i < search.count; ++i) {
    char version[16];
    std::snprintf(version, sizeof version, "0x%04X", client.GetDeviceVer(i));
    out << "[" << i << "] " << ToUtf8(client.GetDevice(i)) << "\n"
        << "    product:      " << ToUtf8(client.GetDeviceName(i)) << "\n"
        << "    manufacturer: " << ToUtf8(client.GetVendorName(i)) << "\n"
        << "    id:           " << ToUtf8(client.GetDeviceID(i)) << "\n"
        << "    version:      " << version << "\n";
  }
}

}  // namespace pelmo
