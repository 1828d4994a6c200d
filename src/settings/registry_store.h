#pragma once
// CRegistryStore: the per-user key Software\Pelmo, shared value by value with
// the hook library and the on-screen display program. No key stays open
// between operations: each one opens the key, does one read, write or delete
// and closes it, so every reader sees the latest value any process wrote.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/registry_backend.h"

namespace pelmo {

class CRegistryStore {
 public:
  // Reads of text values never take more than this many bytes, whatever the
  // caller's buffer.
  static constexpr size_t kTextReadLimit = 4096;
  // The callers' buffer sizes: program paths read at launch time, and values
  // copied into a profile file.
  static constexpr size_t kLaunchPathBufferBytes = 2048;
  static constexpr size_t kProfileFieldBufferBytes = 520;

  explicit CRegistryStore(RegistryBackend& backend = PlatformRegistry());
  ~CRegistryStore();
  CRegistryStore(const CRegistryStore&) = delete;
  CRegistryStore& operator=(const CRegistryStore&) = delete;

  // Closes a key left open and opens the existing key.
  bool Open();
  void Close();
  bool IsOpen() const { return key_ != 0; }

  // Creates the key when it is missing. False when the key could not be
  // opened or created, or the write failed.
  bool WriteNumber(std::u16string_view name, int32_t number);
  // The number, or -1 when the value is missing or not exactly 4 bytes. On a
  // missing key the first read creates the key, stores 0 under name and
  // yields 0.
  int32_t ReadNumber(std::u16string_view name);
  // False when the key or the value is missing.
  bool DeleteValue(std::u16string_view name);
  // Clears the caller's buffer, then reads the text into it. A value larger
  // than the buffer (or than kTextReadLimit) counts as not read. Text values
  // carry no terminating zero, so a text that fills the buffer exactly is not
  // terminated; shorter texts are, by the clearing.
  bool ReadText(std::u16string_view name, char16_t* buffer, size_t bufferBytes);
  // The same rules with a buffer of bufferBytes; the text ends at its length
  // or at its first zero unit, whichever comes first.
  std::optional<std::u16string> ReadText(std::u16string_view name, size_t bufferBytes);
  // Stores the characters alone, 2 bytes each, without a terminating zero.
  bool WriteText(std::u16string_view name, std::u16string_view text);

  // The platform error of the last registry call (kRegOk after success).
  long LastError() const { return lastError_; }

 private:
  bool OpenOrCreate();
  // Reads into buffer with the size and limit rules; returns the byte count.
  std::optional<uint32_t> ReadTextBytes(std::u16string_view name, void* buffer, size_t bufferBytes);

  RegistryBackend& backend_;
  RegKeyId key_ = 0;
  long lastError_ = kRegOk;
};

}  // namespace pelmo
