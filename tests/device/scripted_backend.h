/*
 * A fake HID backend for tests. Each test fills per-path deques of Answers for GetFeature and
 * SetFeature, a failure count per path for Open, and a list of Interfaces for enumeration and
 * probes. The HidBackend overrides map a handle back to its path through handles_ and consume that
 * path's queue oldest first. They append to calls_, which the inspection methods read back. One
 * mutex guards all state except libraries_. Every hang waits on cv_ for released_, which
 * ReleaseHung sets and nothing clears.
 */
#pragma once
// A HidBackend for exact-byte protocol tests: every GetFeature answer comes
// from a per-path queue the test fills, every call is recorded, and a call can
// be made to fail or to hang until the test releases it. Thread-safe, because
// block transfers arrive on worker threads.

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "device/hid_backend.h"

namespace pelmo::test {

class ScriptedBackend final : public HidBackend {
 public:
  // One scripted outcome, consumed once in queue order from the path's deque.
  struct Answer {
    bool ok = true;
    std::vector<uint8_t> bytes;  // copied over the start of the caller's buffer
    bool hang = false;           // block until ReleaseHung(), then fail
  };
  enum class Op { Open, Close, Set, Get, Caps, Attributes };
  // One recorded call. For Set, ok is false when the answer hung. For Get, bytes hold the whole
  // caller buffer after the scripted copy.
  struct Call {
    Op op;
    std::u16string path;
    std::vector<uint8_t> bytes;  // Set: as sent; Get: as returned
    bool ok = true;
    bool writeAccess = false;
  };
  // Attributes and caps are reached only through a handle opened on the same path, since Find goes
  // from handle to path to the first interface with that path.
  struct Interface {
    HidEnumEntry::Status status = HidEnumEntry::Status::Ok;
    std::u16string path;
    HidAttributes attributes;
    HidCaps caps;
    bool hangProbe = false;  // GetCaps hangs until released
  };

  // --- Script ---
  void QueueGet(const std::u16string& path, std::vector<uint8_t> bytes, bool ok = true) {
    std::lock_guard<std::mutex> lock(mutex_);
    gets_[path].push_back(Answer{ok, std::move(bytes), false});
  }
  // The hang takes its place in the queue like any answer; once released, that GetFeature returns
  // false.
  void QueueGetHang(const std::u16string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    gets_[path].push_back(Answer{false, {}, true});
  }
  // Results of the next SetFeature calls on a path (default: success).
  void QueueSet(const std::u16string& path, bool ok, bool hang = false) {
    std::lock_guard<std::mutex> lock(mutex_);
    sets_[path].push_back(Answer{ok, {}, hang});
  }
  // Counts add up, and each Open on the path uses one. With FailOpens(p, 2), the first two Opens
  // of p fail and the third gets a handle.
  void FailOpens(const std::u16string& path, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    openFailures_[path] += count;
  }
  void AddInterface(Interface i) {
    std::lock_guard<std::mutex> lock(mutex_);
    interfaces_.push_back(std::move(i));
  }
  void SetLibrariesLoaded(bool loaded) { libraries_ = loaded; }
  // released_ stays true, so any hang scripted or reached after this returns at once.
  void ReleaseHung() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

  // --- Inspection ---
  std::vector<Call> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::vector<std::vector<uint8_t>> Sent(const std::u16string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::vector<uint8_t>> out;
    for (const Call& c : calls_)
      if (c.op == Op::Set && c.path == path) out.push_back(c.bytes);
    return out;
  }
  // An empty path counts the op on every path.
  int Count(Op op, const std::u16string& path = {}) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Call& c : calls_)
      if (c.op == op && (path.empty() || c.path == path)) ++n;
    return n;
  }
  // Zero for a path never scripted; otherwise the answers not yet consumed.
  size_t PendingGets(const std::u16string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = gets_.find(path);
    return it == gets_.end() ? 0 : it->second.size();
  }
  // Gets that found their path's queue empty; each also fails and is recorded.
  int unscriptedGets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unscripted_;
  }
  // Successful Opens minus Closes of known handles.
  int openHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(handles_.size());
  }
  // Only the record is cleared; queues, handles and the unscripted count remain.
  void ClearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  // --- HidBackend ---
  bool LibrariesLoaded() const override { return libraries_; }
  bool BeginEnumeration(InterfaceClass) override { return true; }
  // Index follows AddInterface order. An index outside the list returns a default-constructed
  // entry.
  HidEnumEntry EnumerateAt(int index, size_t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    HidEnumEntry e;
    if (index < 0 || static_cast<size_t>(index) >= interfaces_.size()) return e;
    e.status = interfaces_[static_cast<size_t>(index)].status;
    e.path = interfaces_[static_cast<size_t>(index)].path;
    return e;
  }
  void EndEnumeration() override {}

  // Handles start at 1 and only increase, so a closed handle is never handed out again. A failed
  // Open is still recorded, with ok false.
  HidHandle Open(const std::u16string& path, bool writeAccess) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = openFailures_.find(path);
    const bool fail = it != openFailures_.end() && it->second > 0;
    if (fail) --it->second;
    calls_.push_back(Call{Op::Open, path, {}, !fail, writeAccess});
    if (fail) return kNoHandle;
    HidHandle h = next_++;
    handles_[h] = path;
    return h;
  }
  // A handle that is not open is recorded with path "?" and ok false.
  void Close(HidHandle handle) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(handle);
    calls_.push_back(Call{Op::Close, it == handles_.end() ? u"?" : it->second, {}, it != handles_.end()});
    if (it != handles_.end()) handles_.erase(it);
  }
  bool GetAttributes(HidHandle handle, HidAttributes& out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const Interface* i = Find(handle);
    if (!i) return false;
    out = i->attributes;
    return true;
  }
  bool GetProductString(HidHandle, char16_t*, size_t) override { return false; }
  bool GetManufacturerString(HidHandle, char16_t*, size_t) override { return false; }
  // The wait releases the mutex, so other calls go on while the probe hangs. GetCaps and
  // GetAttributes add nothing to calls_.
  bool GetCaps(HidHandle handle, HidCaps& out) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const Interface* i = Find(handle);
    if (!i) return false;
    if (i->hangProbe) {
      cv_.wait(lock, [this] { return released_; });
      return false;
    }
    out = i->caps;
    return true;
  }
  // An unknown handle maps to the empty path. With no scripted answer the call succeeds.
  bool SetFeature(HidHandle handle, const uint8_t* report, size_t length) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::u16string path = PathOf(handle);
    Answer a{true, {}, false};
    auto& q = sets_[path];
    if (!q.empty()) {
      a = q.front();
      q.pop_front();
    }
    // Recorded before any wait, so a test can see the hung call while it is still blocked.
    calls_.push_back(Call{Op::Set, path, std::vector<uint8_t>(report, report + length), a.ok && !a.hang});
    if (a.hang) {
      cv_.wait(lock, [this] { return released_; });
      return false;
    }
    return a.ok;
  }
  // At most length bytes are copied. For example, a 3-byte answer into an 8-byte buffer replaces
  // bytes 0 to 2, leaves 3 to 7 as the caller set them, and records all 8.
  bool GetFeature(HidHandle handle, uint8_t* report, size_t length) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::u16string path = PathOf(handle);
    // operator[] creates an empty queue for a path never scripted, so that case falls into the
    // unscripted branch.
    auto& q = gets_[path];
    if (q.empty()) {
      ++unscripted_;
      calls_.push_back(Call{Op::Get, path, {}, false});
      return false;
    }
    Answer a = q.front();
    q.pop_front();
    if (a.hang) {
      calls_.push_back(Call{Op::Get, path, {}, false});
      cv_.wait(lock, [this] { return released_; });
      return false;
    }
    if (!a.bytes.empty()) std::memcpy(report, a.bytes.data(), std::min(length, a.bytes.size()));
    calls_.push_back(Call{Op::Get, path, std::vector<uint8_t>(report, report + length), a.ok});
    return a.ok;
  }
  uintptr_t RegisterNotify(uintptr_t, InterfaceClass) override { return 0; }
  bool UnregisterNotify(uintptr_t) override { return false; }

 private:
  // Returns null when the handle is not open or no interface has its path.
  const Interface* Find(HidHandle handle) const {
    auto h = handles_.find(handle);
    if (h == handles_.end()) return nullptr;
    for (const Interface& i : interfaces_)
      if (i.path == h->second) return &i;
    return nullptr;
  }
  std::u16string PathOf(HidHandle handle) const {
    auto it = handles_.find(handle);
    return it == handles_.end() ? u"" : it->second;
  }

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  bool libraries_ = true;
  std::map<std::u16string, std::deque<Answer>> gets_;
  std::map<std::u16string, std::deque<Answer>> sets_;
  std::map<std::u16string, int> openFailures_;
  std::vector<Interface> interfaces_;
  std::map<HidHandle, std::u16string> handles_;
  HidHandle next_ = 1;
  std::vector<Call> calls_;
  int unscripted_ = 0;
};

}  // namespace pelmo::test
