/*
 * Keeps one registry key in memory: whether it exists, its values under case-folded names, the
 * handles open on it and one pending failure per operation. Each call takes the mutex, checks the
 * handle, then consumes any failure set by FailNext before it looks at its arguments, so a forced
 * error wins over a bad name. The helpers without handles (PutValue, GetValue, HasValue, RemoveKey
 * and the counts) read and change the same state directly.
 */
#include "settings/registry_backend.h"

#include <algorithm>
#include <cstring>

namespace pelmo {
namespace {

// Registry value names compare without regard to case.
std::u16string FoldCase(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) {
    // Only ASCII letters fold: "path" and "PATH" name one value, but non-ASCII letters that differ
    // in case stay distinct.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return folded;
}

bool IsValidName(std::u16string_view name) {
  return name.find(u'\0') == std::u16string_view::npos;
}

}  // namespace

// A failure fires once: it is erased as it is returned, so the next call of that operation
// succeeds again.
long MemoryRegistryBackend::TakeFailure(Op op) {
  auto it = failures_.find(op);
  if (it == failures_.end()) return kRegOk;
  long error = it->second;
  failures_.erase(it);
  return error;
}

bool MemoryRegistryBackend::IsOpen(RegKeyId key) const {
  // 0 is what a failed open or create writes to key, so it never counts as open.
  return key != 0 && open_.count(key) != 0;
}

long MemoryRegistryBackend::OpenKey(RegKeyId& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Zeroed first so that a failed open leaves the caller no earlier handle to use.
  key = 0;
  if (long e = TakeFailure(Op::kOpen)) return e;
  // Opening does not create: a removed or never created key answers not found, while CreateKey
  // brings it into being.
  if (!exists_) return kRegNotFound;
  key = nextKey_++;
  open_[key] = true;
  ++openCalls_;
  return kRegOk;
}

long MemoryRegistryBackend::CreateKey(RegKeyId& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  key = 0;
  if (long e = TakeFailure(Op::kCreate)) return e;
  exists_ = true;
  key = nextKey_++;
  open_[key] = true;
  ++openCalls_;
  return kRegOk;
}

long MemoryRegistryBackend::QueryValue(RegKeyId key, std::u16string_view name, RegValueType& type,
                                       void* data, uint32_t& size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(key)) return kRegInvalidHandle;
  if (long e = TakeFailure(Op::kQuery)) return e;
  if (!IsValidName(name)) return kRegInvalidParameter;
  // A key removed while a handle was open behaves like an empty key.
  auto it = exists_ ? values_.find(FoldCase(name)) : values_.end();
  if (it == values_.end()) return kRegNotFound;
  // size is in and out: the caller's capacity on entry, the stored length on return even when it
  // does not fit. A capacity of 4 for an 8-byte value sets size 8 and returns kRegMoreData without
  // copying; a null data is a size query alone.
  const uint32_t capacity = size;
  type = it->second.type;
  size = static_cast<uint32_t>(it->second.bytes.size());
  if (data == nullptr) return kRegOk;
  if (size > capacity) return kRegMoreData;
  std::memcpy(data, it->second.bytes.data(), size);
  return kRegOk;
}

long MemoryRegistryBackend::SetValue(RegKeyId key, std::u16string_view name, RegValueType type,
                                     const void* data, uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(key)) return kRegInvalidHandle;
  if (long e = TakeFailure(Op::kSet)) return e;
  // A null data is accepted only with size 0, which stores an empty value.
  if (!IsValidName(name) || (data == nullptr && size != 0)) return kRegInvalidParameter;
  // Writing through a handle still open brings a removed key back into being.
  exists_ = true;
  Value& v = values_[FoldCase(name)];
  v.type = type;
  v.bytes.assign(static_cast<const char*>(data), size);
  return kRegOk;
}

long MemoryRegistryBackend::DeleteValue(RegKeyId key, std::u16string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(key)) return kRegInvalidHandle;
  if (long e = TakeFailure(Op::kDelete)) return e;
  if (!IsValidName(name)) return kRegInvalidParameter;
  // Deleting a name that is not there answers not found, not success.
  return values_.erase(FoldCase(name)) != 0 ? kRegOk : kRegNotFound;
}

void MemoryRegistryBackend::CloseKey(RegKeyId key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing an unknown or already closed key changes nothing.
  open_.erase(key);
}

bool MemoryRegistryBackend::KeyExists() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exists_;
}

void MemoryRegistryBackend::RemoveKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  exists_ = false;
  values_.clear();
}

int MemoryRegistryBackend::OpenKeyCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(open_.size());
}

// Counts every successful open and create; closing does not lower it, unlike OpenKeyCount.
int MemoryRegistryBackend::OpenCallCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openCalls_;
}

bool MemoryRegistryBackend::HasValue(std::u16string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(FoldCase(name)) != 0;
}

bool MemoryRegistryBackend::GetValue(std::u16string_view name, Value& value) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(FoldCase(name));
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

// Writes past the handle checks and the pending failures, and, as SetValue does, makes the key
// exist.
void MemoryRegistryBackend::PutValue(std::u16string_view name, RegValueType type,
                                     std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  exists_ = true;
  values_[FoldCase(name)] = Value{type, std::move(bytes)};
}

void MemoryRegistryBackend::FailNext(Op op, long error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[op] = error;
}

}  // namespace pelmo
