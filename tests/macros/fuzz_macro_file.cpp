// Any bytes as a macro file: reading must refuse or give a block whose script
// reads back consistently, and saving over the file must keep it readable.
// Files live in memory so each input costs no disk I/O.
#include <cstdlib>
#include <map>

#include "macros/macro_file.h"
#include "macros/macro_script.h"

namespace {

// Aborts on a broken expectation, so the fuzzer records the input as a crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Holds each file as a byte vector keyed by its path string; Write always succeeds and ListFiles
// lists nothing, so files are reached only by their exact path.
class MemoryFileAccess : public pelmo::FileAccess {
 public:
  using Path = std::filesystem::path;
  bool Exists(const Path& p) override { return files.count(p.string()) != 0; }
  // Gives -1 for an unknown path; otherwise copies at most maxBytes, e.g. a 10-byte file read with
  // maxBytes 4 yields 4 bytes and returns 4.
  long long Read(const Path& p, size_t maxBytes, std::vector<uint8_t>& out) override {
    const auto it = files.find(p.string());
    if (it == files.end()) return -1;
    out.assign(it->second.begin(),
               it->second.begin() + static_cast<std::ptrdiff_t>(std::min(maxBytes, it->second.size())));
    return static_cast<long long>(out.size());
  }
  pelmo::WriteStatus Write(const Path& p, std::span<const uint8_t> bytes) override {
    files[p.string()].assign(bytes.begin(), bytes.end());
    return pelmo::WriteStatus::kWritten;
  }
  // Moves the bytes under the new key; with replace false, an existing target makes it return
  // false with both files unchanged.
  bool Rename(const Path& from, const Path& to, bool replace) override {
    const auto it = files.find(from.string());
    if (it == files.end() || (!replace && Exists(to))) return false;
    std::vector<uint8_t> bytes = std::move(it->second);
    files.erase(it);
    files[to.string()] = std::move(bytes);
    return true;
  }
  bool Copy(const Path& from, const Path& to, bool replace) override {
    const auto it = files.find(from.string());
    if (it == files.end() || (!replace && Exists(to))) return false;
    files[to.string()] = it->second;
    return true;
  }
  bool Remove(const Path& p) override { return files.erase(p.string()) != 0; }
  // Paths compare by value only, so two spellings of one file count as different files.
  bool SameFile(const Path& a, const Path& b) override { return a == b && Exists(a); }
  std::vector<std::u16string> ListFiles(const Path&) override { return {}; }

  std::map<std::string, std::vector<uint8_t>> files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmo;
  MemoryFileAccess files;
  const std::filesystem::path folder("data");
  const std::filesystem::path path = *MacroFilePath(folder, u"Fuzz");
  // The raw input becomes the whole file at the path the reader looks up.
  files.files[path.string()].assign(data, data + size);

  MacroFileContents contents;
  const MacroFileResult read = ReadMacroFile(files, folder, u"Fuzz", contents);
  // A refusal must carry one of these two messages; any other message aborts.
  if (read.result < 0) {
    Check(read.message == kMsgBadFileFormat || read.message == kMsgFailedToLoad);
    return 0;
  }
  Check(read.result <= static_cast<int>(MacroBlock::kScriptCapacity));
  Check(contents.block.nameLength <= MacroBlock::kNameBytes);
  MacroList list;
  ReadScript(contents.block, list);
  Check(list.IsConsistent());

  // Saves the parsed list back under the same name, keeping the delay settings that were read.
  const MacroFileResult saved = SaveMacroFile(files, folder, u"Fuzz", contents.shownName, &list,
                                              contents.recordDelayMode, contents.recordFixedDelay);
  if (saved.result < 0) {
    // A header too short to keep: refused, the file as it was.
    Check(saved.message == kMsgBadFileFormat);
    Check(files.files.at(path.string()) == std::vector<uint8_t>(data, data + size));
    return 0;
  }
  // When the save returns 1, the reread uses saved.name; otherwise it reads "Fuzz" again.
  const std::u16string name = saved.result == 1 ? saved.name : std::u16string(u"Fuzz");
  MacroFileContents again;
  const MacroFileResult reread = ReadMacroFile(files, folder, name, again);
  // The reread must count as many entries as the list used, and the stored file must be exactly
  // the fixed image size.
  Check(reread.result == list.Used());
  Check(files.files.at(MacroFilePath(folder, name)->string()).size() == MacroFileImage::kSize);
  return 0;
}
