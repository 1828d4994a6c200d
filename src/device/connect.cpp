/*
 * Finds the mice by the primary identification and, failing that, by the fallback one, then
 * attaches the protocol object to one table entry, checking step by step and returning the first
 * step that failed.
 */
#include "device/connect.h"

namespace pelmo {

MouseSearch FindFallbackMice(CHidClient& client) {
  MouseSearch search;
  search.found = client.CreateDeviceTable(kFallbackVersions, kFallbackVersionCount, true);
  // Set only when the fallback table was built, so a search that found nothing reports neither
  // identification.
  search.fallback = search.found;
  search.count = client.GetRecognizedDevices();
  return search;
}

MouseSearch FindMice(CHidClient& client) {
  MouseSearch search;
  search.found = client.CreateDeviceTable(kSupportedIds, kSupportedIdCount, kPrimaryVersionLow, kPrimaryVersionHigh);
  search.count = client.GetRecognizedDevices();
  // The fallback result replaces the whole search, count included; the primary count is 0 here,
  // because an empty table is what made found false.
  if (!search.found) search = FindFallbackMice(client);
  return search;
}

const char* ConnectStepText(ConnectStep step) {
  switch (step) {
    case ConnectStep::kConnected: return "connected";
    case ConnectStep::kNoMouse: return "no mouse";
    case ConnectStep::kChipId: return "controller check (chip id)";
    case ConnectStep::kBlockInterface: return "block interface";
    case ConnectStep::kDeviceKind: return "device kind";
    case ConnectStep::kSupportedIds: return "supported ids";
  }
  return "unknown";
}

ConnectStep ConnectMouse(const CHidClient& client, CIcTrevi& trevi, int index, bool fallback, int* supportedIdIndex) {
  const char16_t* path = client.GetDevice(index);
  if (!path) return ConnectStep::kNoMouse;
  const uint16_t version = client.GetDeviceVer(index);
  const uint16_t vid = client.GetDeviceVID(index);
  const uint16_t pid = client.GetDevicePID(index);

  trevi.Reset();
  // The fallback kind is checked under the pacing Reset leaves, the primary
  // kinds under their own.
  if (!fallback) trevi.SetDeviceKind(version);
  if (!trevi.OpenDevice(path)) return ConnectStep::kChipId;
  if (!trevi.FindBlockInterface(vid, pid)) return ConnectStep::kBlockInterface;
  // For the fallback kind this is the first SetDeviceKind, made only once the controller id and
  // the block interface have passed.
  if (!IsKnownKind(version) || !trevi.SetDeviceKind(version)) return ConnectStep::kDeviceKind;
  const int supported = SupportedIdIndex(vid, pid);
  if (supported < 0) return ConnectStep::kSupportedIds;
  if (supportedIdIndex) *supportedIdIndex = supported;
  return ConnectStep::kConnected;
}

}  // namespace pelmo
