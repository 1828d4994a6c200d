#pragma once
// The hook library's own narrow-character reads of the per-user key, with the
// application's rules: the key is opened for each read and closed again; the
// first number read on a missing key creates the key, stores 0 under the name
// and yields 0; a missing number or one of another size is -1; texts are read
// with a 4096-byte limit bounded by the caller's buffer.

#include <cstddef>
#include <cstdint>

namespace pelmo::hook {

// Platform error codes the rules look at (the Windows values).
constexpr long kRegOk = 0;
constexpr long kRegNotFound = 2;

using KeyHandle = uintptr_t;

// One per-user key reached through narrow-character names.
class NarrowRegistry {
 public:
  virtual ~NarrowRegistry() = default;
  // Opens the existing key; kRegNotFound when it does not exist.
  virtual long OpenKey(KeyHandle& key) = 0;
  virtual long CreateKey(KeyHandle& key) = 0;
  // Reads at most size bytes; size becomes the value's length (also when the
  // buffer was too small).
  virtual long QueryValue(KeyHandle key, const char* name, void* data, uint32_t& size) = 0;
  virtual long SetNumber(KeyHandle key, const char* name, int32_t value) = 0;
  virtual void CloseKey(KeyHandle key) = 0;
};

class HookStore {
 public:
  static constexpr size_t kTextReadLimit = 4096;

  explicit HookStore(NarrowRegistry* registry = nullptr) : registry_(registry) {}

  int32_t ReadNumber(const char* name);
  // Clears the buffer and reads the text into it. The text must leave room
  // for its terminator: a value that fills the buffer counts as not read, so
  // what comes back is always a terminated string.
  bool ReadText(const char* name, char* buffer, size_t bufferBytes);

  void Close();
  long LastError() const { return lastError_; }
  NarrowRegistry* Registry() const { return registry_; }

 private:
  bool Open();

  NarrowRegistry* registry_;
  KeyHandle key_ = 0;
  long lastError_ = kRegOk;
};

}  // namespace pelmo::hook
