// The file operations the macro and profile files need, behind one interface
// so tests can make any step fail the way a full disk or a locked file would.
// RealFileAccess works on the platform's file system through std::filesystem
// and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace pelmo {

// How a write ended.
enum class WriteStatus {
  kWritten,      // every byte is in the file
  kCannotCreate, // the file could not be created or opened for writing
  kFailed,       // writing (or the final replacing rename) failed part-way
};

class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // True when something (a file or a folder) exists at `path`.
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Reads at most `maxBytes` from the start of the file into `out`. Returns
  // the number of bytes read, or -1 when the file cannot be opened.
  virtual long long Read(const std::filesystem::path& path, size_t maxBytes,
                         std::vector<uint8_t>& out) = 0;
  // Creates or truncates the file and writes all of `bytes`.
  virtual WriteStatus Write(const std::filesystem::path& path,
                            std::span<const uint8_t> bytes) = 0;
  // Renames `from` to `to`. With `replace` an existing `to` is replaced in
  // one step; without it an existing `to` makes the rename fail (a change of
  // letter case only is allowed).
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool replace) = 0;
  // Copies a file; without `replace` an existing `to` makes it fail.
  virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                    bool replace) = 0;
  virtual bool Remove(const std::filesystem::path& path) = 0;
  // True when both paths name one existing file (as a change of letter case
  // does on Windows).
  virtual bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
  // Names of the files (not folders) directly in `folder`; empty when it
  // cannot be read.
  virtual std::vector<std::u16string> ListFiles(const std::filesystem::path& folder) = 0;
};

class RealFileAccess : public FileAccess {
 public:
  bool Exists(const std::filesystem::path& path) override;
  long long Read(const std::filesystem::path& path, size_t maxBytes,
                 std::vector<uint8_t>& out) override;
  WriteStatus Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
              bool replace) override;
  bool Copy(const std::filesystem::path& from, const std::filesystem::path& to,
            bool replace) override;
  bool Remove(const std::filesystem::path& path) override;
  bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) override;
  std::vector<std::u16string> ListFiles(const std::filesystem::path& folder) override;
};

// The process-wide real file system.
FileAccess& DefaultFileAccess();

// The temporary file beside `path` that ReplaceFile writes first.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Puts `bytes` into `path` so that the file either keeps what it held or holds
// all of `bytes`: the complete image goes to a temporary file in the same
// folder, flushed to the disk, which then replaces the file in one rename. The
// temporary file is removed when anything fails; after a save, temporary files
// of the same kind (extension) that an earlier, killed save left are removed.
WriteStatus ReplaceFile(FileAccess& files, const std::filesystem::path& path,
                 std::span<const uint8_t> bytes);

// Copies `from` over `to` the same way: into a temporary file beside `to`,
// then one rename.
bool CopyReplacing(FileAccess& files, const std::filesystem::path& from,
                   const std::filesystem::path& to);

}  // namespace pelmo
