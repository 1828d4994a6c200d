/*
 * Implements CRegistryStore on a RegistryBackend. Each operation opens the key, makes one backend
 * call and closes the key before returning, and records the backend's result in lastError_.
 * Numbers are stored as 4 little-endian bytes and texts as 2 little-endian bytes per unit. Reads
 * rebuild these values byte by byte, so the result does not depend on the host's byte order.
 * Writes go through OpenOrCreate, and reads and deletes through Open. ReadNumber differs: it
 * creates a missing key with 0 under the name it reads.
 */
#include "settings/registry_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pelmo {

CRegistryStore::CRegistryStore(RegistryBackend& backend) : backend_(backend) {}

// Closes a key that a caller left open after calling Open directly.
CRegistryStore::~CRegistryStore() { Close(); }

// Closing first keeps a second Open from dropping an earlier key id without closing it.
bool CRegistryStore::Open() {
  Close();
  lastError_ = backend_.OpenKey(key_);
  if (lastError_ != kRegOk) {
    // The id is reset so that IsOpen and Close never act on what a failed open left behind.
    key_ = 0;
    return false;
  }
  return true;
}

void CRegistryStore::Close() {
  if (key_ != 0) {
    backend_.CloseKey(key_);
    key_ = 0;
  }
}

bool CRegistryStore::OpenOrCreate() {
  if (Open()) return true;
  Close();
  // CreateKey also opens an existing key, so a key made by another process between the two calls
  // is still used.
  lastError_ = backend_.CreateKey(key_);
  if (lastError_ != kRegOk) {
    key_ = 0;
    return false;
  }
  return true;
}

bool CRegistryStore::WriteNumber(std::u16string_view name, int32_t number) {
  if (!OpenOrCreate()) return false;
  uint8_t bytes[4];
  const uint32_t u = static_cast<uint32_t>(number);
  // -2 becomes 0xFFFFFFFE and is stored as FE FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
  lastError_ = backend_.SetValue(key_, name, RegValueType::kNumber, bytes, sizeof bytes);
  Close();
  return lastError_ == kRegOk;
}

// A stored -1 reads the same as a failure; only LastError tells the two apart.
int32_t CRegistryStore::ReadNumber(std::u16string_view name) {
  if (!Open()) {
    if (lastError_ != kRegNotFound) return -1;
    // First use on this account: the key appears with 0 under the name read.
    lastError_ = backend_.CreateKey(key_);
    if (lastError_ != kRegOk) {
      key_ = 0;
      return -1;
    }
    const uint8_t zero[4] = {0, 0, 0, 0};
    lastError_ = backend_.SetValue(key_, name, RegValueType::kNumber, zero, sizeof zero);
    Close();
    return lastError_ == kRegOk ? 0 : -1;
  }
  uint8_t bytes[4] = {0, 0, 0, 0};
  uint32_t size = sizeof bytes;
  RegValueType type = RegValueType::kNone;
  lastError_ = backend_.QueryValue(key_, name, type, bytes, size);
  Close();
  // A 2-byte value reads as -1 here. A value larger than 4 bytes fails in the backend with
  // kRegMoreData.
  if (lastError_ != kRegOk || size != sizeof bytes) return -1;
  const uint32_t u = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                     uint32_t{bytes[3]} << 24;
  return static_cast<int32_t>(u);
}

bool CRegistryStore::DeleteValue(std::u16string_view name) {
  if (!Open()) return false;
  lastError_ = backend_.DeleteValue(key_, name);
  Close();
  return lastError_ == kRegOk;
}

std::optional<uint32_t> CRegistryStore::ReadTextBytes(std::u16string_view name, void* buffer,
                                                      size_t bufferBytes) {
  if (!Open()) return std::nullopt;
  // A buffer of 8192 bytes still reads at most 4096 bytes. The cast cannot lose bits because the
  // minimum is at most kTextReadLimit.
  const uint32_t capacity = static_cast<uint32_t>(std::min(bufferBytes, kTextReadLimit));
  uint32_t size = capacity;
  RegValueType type = RegValueType::kNone;
  lastError_ = backend_.QueryValue(key_, name, type, buffer, size);
  Close();
  // A reported size above the capacity also counts as not read, so callers never use more bytes
  // than were filled.
  if (lastError_ != kRegOk || size > capacity) return std::nullopt;
  return size;
}

// With 520 bytes the caller gets at most 260 units, and a value of exactly 520 bytes leaves no
// terminator.
bool CRegistryStore::ReadText(std::u16string_view name, char16_t* buffer, size_t bufferBytes) {
  if (buffer == nullptr || bufferBytes == 0) return false;
  std::memset(buffer, 0, bufferBytes);
  // Read through a scratch buffer so that a value that does not fit leaves
  // the caller's buffer cleared rather than holding a partial text.
  std::vector<uint8_t> scratch(std::min(bufferBytes, kTextReadLimit));
  const auto size = ReadTextBytes(name, scratch.data(), scratch.size());
  if (!size) return false;
  // An odd trailing byte is half a character; it is dropped.
  for (uint32_t i = 0; i + 1 < *size; i += 2) {
    buffer[i / 2] = static_cast<char16_t>(scratch[i] | scratch[i + 1] << 8);
  }
  return true;
}

std::optional<std::u16string> CRegistryStore::ReadText(std::u16string_view name,
                                                       size_t bufferBytes) {
  // An empty buffer returns at once without touching the key.
  std::vector<uint8_t> scratch(std::min(bufferBytes, kTextReadLimit));
  if (scratch.empty()) return std::nullopt;
  const auto size = ReadTextBytes(name, scratch.data(), scratch.size());
  if (!size) return std::nullopt;
  // The unit count is rounded down, so an odd final byte is dropped here too.
  std::u16string text(*size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(scratch[2 * i] | scratch[2 * i + 1] << 8);
  }
  // Values written by other programs (an installer's Path) may carry a
  // terminating zero.
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

bool CRegistryStore::WriteText(std::u16string_view name, std::u16string_view text) {
  if (!OpenOrCreate()) return false;
  // Keeps text.size() * 2 within the uint32_t byte count passed to the backend.
  if (text.size() > UINT32_MAX / 2) {
    Close();
    lastError_ = kRegInvalidParameter;
    return false;
  }
  std::vector<uint8_t> bytes(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(text[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  // An empty text stores a value of zero bytes, which reads back as an empty text.
  lastError_ = backend_.SetValue(key_, name, RegValueType::kText, bytes.data(),
                                 static_cast<uint32_t>(bytes.size()));
  Close();
  return lastError_ == kRegOk;
}

}  // namespace pelmo
