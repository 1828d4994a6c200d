#pragma once
// Who the mouse is: the identities the device table is built from and the
// device kinds (HID version numbers) the protocol paces by. Defined here once;
// the device table, the protocol object, the connection sequence and the
// virtual mouse take them from here.

#include <cstdint>

namespace pelmo {

struct SUsbId {
  uint16_t VendorId;
  uint16_t ProductId;
};

// Primary identification: these ids with a version in kPrimaryVersionLow..High.
inline constexpr SUsbId kSupportedIds[] = {{0x264A, 0x1002}, {0x12CF, 0x0219}};
inline constexpr int kSupportedIdCount = 2;
inline constexpr uint16_t kPrimaryVersionLow = 0x2600;
inline constexpr uint16_t kPrimaryVersionHigh = 0x2601;
// Fallback identification: mouse-class interfaces with one of these versions.
inline constexpr uint16_t kFallbackVersions[] = {0xD001};
inline constexpr int kFallbackVersionCount = 1;
static_assert(sizeof kSupportedIds / sizeof kSupportedIds[0] == kSupportedIdCount);
static_assert(sizeof kFallbackVersions / sizeof kFallbackVersions[0] == kFallbackVersionCount);

// Device kinds: the version number of the mouse found. The two primary kinds
// run without pauses, the fallback kind with the slower pacing.
constexpr int32_t kKindPrimaryLow = kPrimaryVersionLow;
constexpr int32_t kKindPrimary = kPrimaryVersionHigh;
constexpr int32_t kKindFallback = kFallbackVersions[0];

constexpr bool IsKnownKind(int32_t kind) {
  return kind == kKindPrimaryLow || kind == kKindPrimary || kind == kKindFallback;
}

// Index of (vid, pid) in kSupportedIds; -1 when it is not listed.
constexpr int SupportedIdIndex(uint16_t vid, uint16_t pid) {
  for (int i = 0; i < kSupportedIdCount; ++i)
    if (kSupportedIds[i].VendorId == vid && kSupportedIds[i].ProductId == pid) return i;
  return -1;
}

// The block interface is the vendor collection of the same device.
constexpr uint16_t kBlockUsagePage = 0x0008;
constexpr uint16_t kBlockUsage = 0x004B;

}  // namespace pelmo
