#pragma once
// The few registry operations the settings store needs, behind an interface so
// the store's rules run against the real per-user registry on Windows and
// against an in-memory key everywhere else (native tests, other subsystems'
// tests).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace pelmo {

// Error codes are the Windows registry's own numbers so that a store's
// last-error value means the same thing on every backend.
constexpr long kRegOk = 0;                 // ERROR_SUCCESS
constexpr long kRegNotFound = 2;           // ERROR_FILE_NOT_FOUND
constexpr long kRegAccessDenied = 5;       // ERROR_ACCESS_DENIED
constexpr long kRegInvalidHandle = 6;      // ERROR_INVALID_HANDLE
constexpr long kRegInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
constexpr long kRegMoreData = 234;         // ERROR_MORE_DATA

enum class RegValueType : uint32_t {
  kNone = 0,    // REG_NONE
  kText = 1,    // REG_SZ
  kBinary = 3,  // REG_BINARY
  kNumber = 4,  // REG_DWORD (little-endian)
};

// Opaque handle of an open key; 0 means none.
using RegKeyId = uintptr_t;

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // Opens the existing key; kRegNotFound when it does not exist.
  virtual long OpenKey(RegKeyId& key) = 0;
  // Opens the key, creating it when missing.
  virtual long CreateKey(RegKeyId& key) = 0;
  // Reads a value with the registry's calling convention: on entry size holds
  // the capacity of data in bytes (data may be null to ask only for type and
  // size); on return it holds the value's size. A value larger than the
  // capacity gives kRegMoreData and leaves data unspecified.
  virtual long QueryValue(RegKeyId key, std::u16string_view name, RegValueType& type,
                          void* data, uint32_t& size) = 0;
  virtual long SetValue(RegKeyId key, std::u16string_view name, RegValueType type,
                        const void* data, uint32_t size) = 0;
  virtual long DeleteValue(RegKeyId key, std::u16string_view name) = 0;
  virtual void CloseKey(RegKeyId key) = 0;
};

// The backend of the running platform: the per-user registry key
// Software\Pelmo on Windows, a process-wide in-memory key elsewhere.
RegistryBackend& PlatformRegistry();

// One in-memory key with the registry's semantics. Thread-safe, so tests can
// use it from several threads the way processes share the real key.
class MemoryRegistryBackend final : public RegistryBackend {
 public:
  struct Value {
    RegValueType type = RegValueType::kNone;
    std::string bytes;
  };

  long OpenKey(RegKeyId& key) override;
  long CreateKey(RegKeyId& key) override;
  long QueryValue(RegKeyId key, std::u16string_view name, RegValueType& type, void* data,
                  uint32_t& size) override;
  long SetValue(RegKeyId key, std::u16string_view name, RegValueType type, const void* data,
                uint32_t size) override;
  long DeleteValue(RegKeyId key, std::u16string_view name) override;
  void CloseKey(RegKeyId key) override;

  // Test helpers.
  bool KeyExists() const;
  void RemoveKey();                      // the key and all its values disappear
  int OpenKeyCount() const;              // keys opened and not yet closed
  int OpenCallCount() const;             // every successful open or create so far
  bool HasValue(std::u16string_view name) const;
  bool GetValue(std::u16string_view name, Value& value) const;
  void PutValue(std::u16string_view name, RegValueType type, std::string bytes);
  // The next call of the named operation fails with the given error.
  enum class Op { kOpen, kCreate, kQuery, kSet, kDelete };
  void FailNext(Op op, long error);

 private:
  long TakeFailure(Op op);
  bool IsOpen(RegKeyId key) const;

  mutable std::mutex mutex_;
  bool exists_ = false;
  std::map<std::u16string, Value> values_;
  std::map<RegKeyId, bool> open_;
  RegKeyId nextKey_ = 1;
  int openCalls_ = 0;
  std::map<Op, long> failures_;
};

}  // namespace pelmo
