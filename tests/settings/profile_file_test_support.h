// Shared by the profile file, macro slot and round-trip tests: files in
// memory with injectable failures, a message sink that records, the
// settings store on an in-memory key, and a protocol object connected to a
// virtual mouse.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/clock.h"
#include "device/ic_trevi.h"
#include "macros/file_access.h"
#include "app/profile_files.h"
#include "settings/registry_backend.h"
#include "settings/registry_store.h"
#include "sim/virtual_mouse.h"

namespace pelmo::testing {

namespace fs = std::filesystem;

// A file system in memory. Paths are compared as given, folders exist when a
// file lies in them. Each failure switch applies to every later call.
class MemoryFiles : public FileAccess {
 public:
  bool Exists(const fs::path& path) override {
    if (files.count(Key(path))) return true;
    const std::string prefix = Key(path) + "/";
    return std::any_of(files.begin(), files.end(),
                       [&](const auto& f) { return f.first.compare(0, prefix.size(), prefix) == 0; });
  }
  long long Read(const fs::path& path, size_t maxBytes, std::vector<uint8_t>& out) override {
    ++reads;
    out.clear();
    const auto it = files.find(Key(path));
    if (it == files.end() || failReads) return -1;
    const size_t n = std::min(maxBytes, it->second.size());
    out.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<long long>(n);
  }
  WriteStatus Write(const fs::path& path, std::span<const uint8_t> bytes) override {
    ++writes;
    if (cannotCreate) return WriteStatus::kCannotCreate;
    std::vector<uint8_t>& file = files[Key(path)];
    if (writeLimit >= 0 && bytes.size() > static_cast<size_t>(writeLimit)) {
      // A full disk: part of the data lands, then the write fails.
      file.assign(bytes.begin(), bytes.begin() + writeLimit);
      return WriteStatus::kFailed;
    }
    file.assign(bytes.begin(), bytes.end());
    return WriteStatus::kWritten;
  }
  bool Rename(const fs::path& from, const fs::path& to, bool replace) override {
    const auto it = files.find(Key(from));
    if (failRename || it == files.end()) return false;
    if (!replace && files.count(Key(to)) && Key(from) != Key(to)) return false;
    std::vector<uint8_t> bytes = std::move(it->second);
    files.erase(it);
    files[Key(to)] = std::move(bytes);
    return true;
  }
  bool Copy(const fs::path& from, const fs::path& to, bool replace) override {
    const auto it = files.find(Key(from));
    if (failCopy || it == files.end()) return false;
    if (!replace && files.count(Key(to))) return false;
    files[Key(to)] = it->second;
    return true;
  }
  bool Remove(const fs::path& path) override { return !failRemove && files.erase(Key(path)) != 0; }
  bool SameFile(const fs::path& a, const fs::path& b) override {
    return Key(a) == Key(b) && files.count(Key(a));
  }
  std::vector<std::u16string> ListFiles(const fs::path& folder) override {
    std::vector<std::u16string> names;
    const std::string prefix = Key(folder) + "/";
    for (const auto& [name, bytes] : files) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = name.substr(prefix.size());
      if (rest.find('/') == std::string::npos) names.push_back(fs::path(rest).u16string());
    }
    return names;
  }

  static std::string Key(const fs::path& path) { return path.generic_string(); }
  std::vector<uint8_t>* File(const fs::path& path) {
    const auto it = files.find(Key(path));
    return it == files.end() ? nullptr : &it->second;
  }
  void Put(const fs::path& path, std::vector<uint8_t> bytes) { files[Key(path)] = std::move(bytes); }

  std::map<std::string, std::vector<uint8_t>> files;
  long long writeLimit = -1;
  bool cannotCreate = false;
  bool failRename = false;
  bool failCopy = false;
  bool failRemove = false;
  bool failReads = false;
  int reads = 0;
  int writes = 0;
};

// Messages as the main window would show them.
class RecordingSink : public MessageSink {
 public:
  void ShowMessage(int number, std::u16string_view extra) override {
    shown.emplace_back(number, std::u16string(extra));
  }
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const auto& m : shown) numbers.push_back(m.first);
    return numbers;
  }
  std::vector<std::pair<int, std::u16string>> shown;
};

// A protocol object over the virtual mouse, connected the way the main
// window connects (primary identification unless asked otherwise).
struct MouseRig {
  explicit MouseRig(uint16_t version = 0x2601, bool withMouse = true)
      : version(version), clock(std::chrono::milliseconds(2000)), trevi(hid, clock) {
    if (withMouse) {
      VirtualMouse::Config config;
      config.identity.version = version;
      mouse = hid.AddMouse(config);
    }
  }
  ~MouseRig() {
    if (mouse) mouse->ReleaseHung();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }
  bool Connect() {
    trevi.Reset();
    if (version != kKindFallback) trevi.SetDeviceKind(version);
    if (!trevi.OpenDevice(hid.CommandPath(0))) return false;
    if (!trevi.FindBlockInterface(0x264A, 0x1002)) return false;
    return trevi.SetDeviceKind(version);
  }

  uint16_t version;
  VirtualHidBackend hid;
  std::shared_ptr<VirtualMouse> mouse;
  FakeClock clock;
  CIcTrevi trevi;
};

inline std::vector<uint8_t> Utf16Bytes(std::u16string_view text, size_t fieldBytes) {
  std::vector<uint8_t> out(fieldBytes, 0);
  for (size_t i = 0; i < text.size() && 2 * i + 1 < fieldBytes; ++i) {
    out[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  return out;
}

// A macro block with a recognisable name and script.
inline MacroBlock SampleBlock(std::u16string_view name, uint8_t seed, uint16_t scriptLength = 12) {
  MacroBlock block = NewMacroBlock(name);
  block.runMode = MacroBlock::kRunRepeat;
  block.repeatCount = seed;
  block.SetScriptLength(scriptLength);
  for (size_t i = 0; i < scriptLength && i < MacroBlock::kScriptCapacity; ++i) {
    block.script[i] = static_cast<uint8_t>(0x04 + (seed + i) % 0x60);
  }
  return block;
}

}  // namespace pelmo::testing
