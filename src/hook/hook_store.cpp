/*
 * Each read opens the per-user key through the NarrowRegistry, queries one value and closes the
 * key before returning, so no handle outlives a call; lastError_ keeps the platform code of the
 * last step.
 */
#include "hook/hook_store.h"

#include <algorithm>
#include <cstring>

namespace pelmo::hook {

bool HookStore::Open() {
  // Releases any key still held before key_ is overwritten.
  Close();
  if (registry_ == nullptr) {
    lastError_ = kRegNotFound;
    return false;
  }
  lastError_ = registry_->OpenKey(key_);
  if (lastError_ != kRegOk) key_ = 0;
  return lastError_ == kRegOk;
}

void HookStore::Close() {
  if (key_ != 0 && registry_ != nullptr) registry_->CloseKey(key_);
  key_ = 0;
}

int32_t HookStore::ReadNumber(const char* name) {
  if (name == nullptr) return -1;
  if (!Open()) {
    // Any open failure other than a missing key yields -1 without creating anything.
    if (lastError_ != kRegNotFound || registry_ == nullptr) return -1;
    // First use on this account: the key appears with 0 under the name read.
    lastError_ = registry_->CreateKey(key_);
    if (lastError_ != kRegOk) {
      key_ = 0;
      return -1;
    }
    lastError_ = registry_->SetNumber(key_, name, 0);
    Close();
    return lastError_ == kRegOk ? 0 : -1;
  }
  uint8_t bytes[4] = {0, 0, 0, 0};
  uint32_t size = sizeof bytes;
  lastError_ = registry_->QueryValue(key_, name, bytes, size);
  Close();
  if (lastError_ != kRegOk || size != sizeof bytes) return -1;
  // Little-endian: bytes FF FF FF FF give -1.
  const uint32_t u = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                     uint32_t{bytes[3]} << 24;
  return static_cast<int32_t>(u);
}

bool HookStore::ReadText(const char* name, char* buffer, size_t bufferBytes) {
  if (buffer == nullptr || bufferBytes == 0) return false;
  std::memset(buffer, 0, bufferBytes);
  if (name == nullptr || !Open()) return false;
  // One byte stays free for the terminator: texts are stored without one.
  const uint32_t capacity = static_cast<uint32_t>(std::min(bufferBytes - 1, kTextReadLimit));
  uint32_t size = capacity;
  lastError_ = registry_->QueryValue(key_, name, buffer, size);
  Close();
  // A larger size means the value did not fit, so the partial read is wiped.
  if (lastError_ != kRegOk || size > capacity) {
    std::memset(buffer, 0, bufferBytes);
    return false;
  }
  buffer[size] = '\0';
  return true;
}

}  // namespace pelmo::hook
