#include "macros/file_access.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>  // _commit: the C runtime's flush to the disk, no window headers needed
#else
#include <unistd.h>
#endif

namespace pelmo {

namespace fs = std::filesystem;

bool RealFileAccess::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

long long RealFileAccess::Read(const fs::path& path, size_t maxBytes, std::vector<uint8_t>& out) {
  out.clear();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return -1;
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  out.resize(maxBytes);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(maxBytes));
  const std::streamsize got = in.gcount();
  out.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return static_cast<long long>(out.size());
}

namespace {

std::FILE* OpenForWriting(const fs::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

// Pushes the file's data out of the system's cache. Without it a power loss
// shortly after the replacing rename can leave the new name on an empty file.
bool FlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

WriteStatus RealFileAccess::Write(const fs::path& path, std::span<const uint8_t> bytes) {
  std::FILE* file = OpenForWriting(path);
  if (!file) return WriteStatus::kCannotCreate;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = FlushToDisk(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok ? WriteStatus::kWritten : WriteStatus::kFailed;
}

bool RealFileAccess::Rename(const fs::path& from, const fs::path& to, bool replace) {
  std::error_code ec;
  // The same file under another letter case is a rename, not a clash.
  if (!replace && Exists(to) && !SameFile(from, to)) return false;
  fs::rename(from, to, ec);
  return !ec;
}

bool RealFileAccess::Copy(const fs::path& from, const fs::path& to, bool replace) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return false;
  if (!replace && Exists(to)) return false;
  const bool copied = fs::copy_file(
      from, to, replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
  return copied && !ec;
}

bool RealFileAccess::Remove(const fs::path& path) {
  std::error_code ec;
  return fs::remove(path, ec) && !ec;
}

bool RealFileAccess::SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return same && !ec;
}

std::vector<std::u16string> RealFileAccess::ListFiles(const fs::path& folder) {
  std::vector<std::u16string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc) || typeEc) continue;
    try {
      names.push_back(it->path().filename().u16string());
    } catch (...) {
      // A name with no UTF-16 form cannot be a macro or profile name.
    }
  }
  return names;
}

FileAccess& DefaultFileAccess() {
  static RealFileAccess files;
  return files;
}

fs::path TemporaryPathFor(const fs::path& path) {
  fs::path temp = path;
  temp += ".tmp";
  return temp;
}

namespace {

char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EndsWithNoCase(std::u16string_view text, std::u16string_view tail) {
  if (text.size() < tail.size()) return false;
  const std::u16string_view end = text.substr(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (FoldCase(end[i]) != FoldCase(tail[i])) return false;
  }
  return true;
}

// A save that was killed before its rename leaves its temporary file behind;
// the next save of that very file overwrites it, but one of another profile
// or macro would stay for good. Only our own kind is removed: files named
// like `path`'s temporary file, with the same extension.
void RemoveStaleTemporaryFiles(FileAccess& files, const fs::path& path) {
  const std::u16string tail = path.extension().u16string() + u".tmp";
  if (tail.size() <= 4) return;  // a file without extension has no kind of its own
  const fs::path folder = path.parent_path();
  for (const std::u16string& name : files.ListFiles(folder.empty() ? fs::path(".") : folder)) {
    if (name.size() > tail.size() && EndsWithNoCase(name, tail)) files.Remove(folder / fs::path(name));
  }
}

}  // namespace

WriteStatus ReplaceFile(FileAccess& files, const fs::path& path, std::span<const uint8_t> bytes) {
  const fs::path temp = TemporaryPathFor(path);
  WriteStatus status = files.Write(temp, bytes);
  if (status == WriteStatus::kWritten && !files.Rename(temp, path, true)) {
    status = WriteStatus::kFailed;
  }
  if (status != WriteStatus::kWritten) {
    files.Remove(temp);
    return status;
  }
  RemoveStaleTemporaryFiles(files, path);
  return status;
}

bool CopyReplacing(FileAccess& files, const fs::path& from, const fs::path& to) {
  const fs::path temp = TemporaryPathFor(to);
  if (!files.Copy(from, temp, true) || !files.Rename(temp, to, true)) {
    files.Remove(temp);
    return false;
  }
  return true;
}

}  // namespace pelmo
