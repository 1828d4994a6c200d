/*
 * Test doubles for the hook core. MemoryNarrowRegistry keeps each value as raw bytes and logs
 * every name queried. FakeHookPlatform answers from public fields and logs posts, started programs
 * and filter requests. A test sets the fields, calls the core, then inspects the logs and
 * counters.
 */
#pragma once
// An in-memory per-user key with narrow names and a platform that records
// what the hook core asks of it.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hook/hook_core.h"

namespace pelmo::hook::test {

class MemoryNarrowRegistry : public NarrowRegistry {
 public:
  bool keyExists = true;
  std::map<std::string, std::string> values;  // raw bytes
  std::vector<std::string> reads;             // names queried, in order

  void SetNumber(const std::string& name, int32_t v) {
    // Copies the four bytes in host byte order, so reading it back into a 4-byte buffer returns
    // the same number.
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &v, 4);
    values[name] = bytes;
  }
  void SetText(const std::string& name, const std::string& text) { values[name] = text; }

  long OpenKey(KeyHandle& key) override {
    // The handle is 1 only when the key exists; otherwise it is 0 and the call fails with
    // kRegNotFound.
    key = keyExists ? 1 : 0;
    return keyExists ? kRegOk : kRegNotFound;
  }
  long CreateKey(KeyHandle& key) override {
    keyExists = true;
    key = 1;
    return kRegOk;
  }
  long QueryValue(KeyHandle, const char* name, void* data, uint32_t& size) override {
    // The name is logged before the lookup, so names that are missing also show up in reads.
    reads.emplace_back(name);
    auto it = values.find(name);
    if (it == values.end()) return kRegNotFound;
    const uint32_t capacity = size;
    size = static_cast<uint32_t>(it->second.size());
    // On entry size is the capacity and on return the stored length. A 4-byte number read into a
    // 2-byte buffer sets size to 4, returns 234 and leaves the buffer untouched.
    if (size > capacity) return 234;  // more data
    std::memcpy(data, it->second.data(), size);
    return kRegOk;
  }
  long SetNumber(KeyHandle, const char* name, int32_t value) override {
    SetNumber(std::string(name), value);
    return kRegOk;
  }
  void CloseKey(KeyHandle) override {}
};

struct Posted {
  WindowId window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const Posted&) const = default;
};

class FakeHookPlatform : public HookPlatform {
 public:
  WindowId foreground = 0x1234;
  std::string modulePath = "C:\\Games\\Play.exe";
  bool modulePathAvailable = true;
  std::vector<Posted> posts;
  // Windows that are gone or belong to another program (a stale handle).
  std::vector<WindowId> foreignWindows;
  // Each question about the program in front, and each registry read, is counted.
  int modulePathQueries = 0;
  std::vector<std::string> existingFiles;
  std::vector<std::string> started;
  bool startSucceeds = true;
  // Filter device: -1 absent, 0 read fails, 1 answers with filterAnswer.
  int filterMode = -1;
  std::vector<uint8_t> filterAnswer;
  std::vector<uint8_t> filterRequests;

  WindowId ForegroundWindow() override { return foreground; }
  bool ModulePath(WindowId, char* buffer, size_t size) override {
    ++modulePathQueries;
    // Every call is counted, even a failed one. The path and its terminator must fit, so the
    // 17-character default needs a size of at least 18.
    if (!modulePathAvailable || modulePath.empty() || modulePath.size() >= size) return false;
    std::memcpy(buffer, modulePath.c_str(), modulePath.size() + 1);
    return true;
  }
  bool Post(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    posts.push_back({window, message, wParam, lParam});
    return true;
  }
  bool IsOurWindow(WindowId window) override {
    // Any window not listed in foreignWindows counts as ours.
    for (WindowId w : foreignWindows)
      if (w == window) return false;
    return true;
  }
  bool FileOpensForReading(const char* path) override {
    for (const std::string& f : existingFiles)
      if (f == path) return true;
    return false;
  }
  bool StartProgram(const char* path) override {
    // The path is recorded even when startSucceeds is false.
    started.emplace_back(path);
    return startSucceeds;
  }
  int ReadFilter(uint8_t* buffer, size_t n) override {
    // In mode -1 the buffer is never touched. Otherwise its first byte is logged as the request.
    if (filterMode < 0) return -1;
    filterRequests.push_back(buffer[0]);
    if (filterMode == 0) return 0;
    // Copies at most n bytes, so an 8-byte buffer with a 3-byte answer gets 3 bytes and keeps its
    // other 5.
    for (size_t i = 0; i < n && i < filterAnswer.size(); ++i) buffer[i] = filterAnswer[i];
    return 1;
  }
};

}  // namespace pelmo::hook::test
