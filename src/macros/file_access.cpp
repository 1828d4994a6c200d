#include "macros/file_access.h"

#include <fstream>
#include <system_error>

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

WriteStatus RealFileAccess::Write(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return WriteStatus::kCannotCreate;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  const bool ok = static_cast<bool>(out);
  out.close();
  return ok && !out.fail() ? WriteStatus::kWritten : WriteStatus::kFailed;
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

WriteStatus ReplaceFile(FileAccess& files, const fs::path& path, std::span<const uint8_t> bytes) {
  const fs::path temp = TemporaryPathFor(path);
  WriteStatus status = files.Write(temp, bytes);
  if (status == WriteStatus::kWritten && !files.Rename(temp, path, true)) {
    status = WriteStatus::kFailed;
  }
  if (status != WriteStatus::kWritten) files.Remove(temp);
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
