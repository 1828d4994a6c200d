/*
 * Holds the tray companion's decisions that need no window: its switches, what a start does, the
 * pacing of a profile switch, and the profile name linked to a program. ProfileSwitchRelay keeps
 * one pending profile, an attempt count and a started flag. Dispatched resets all three, Step runs
 * once per retry and returns post, start or wait, and ProfileShown or Cancel clears the switch.
 * LinkedProfileName scans the folder, reads each ".pf" file of the image size, and keeps the
 * newest one linked to the path.
 */
#include "osd/tray_core.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "device/memory_map.h"
#include "settings/profile_file_layout.h"

namespace pelmo {
namespace {

bool IsSwitch(std::u16string_view argument, std::u16string_view word) {
  // The argument must be one '/' or '-' followed by exactly the word: "/Logon" matches "logon",
  // while "/logonx" and "logon" do not. Only the argument is lowercased, so the word must be given
  // in lowercase.
  if (argument.size() != word.size() + 1 || (argument[0] != u'/' && argument[0] != u'-')) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t c = argument[i + 1];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != word[i]) return false;
  }
  return true;
}

bool IsProfileFileName(const std::u16string& name) {
  // ".pf" alone (3 units) is refused, so at least one unit must come before the extension. "a.PF"
  // matches.
  if (name.size() <= 3) return false;
  const std::u16string_view ext = std::u16string_view(name).substr(name.size() - 3);
  return ext[0] == u'.' && (ext[1] == u'P' || ext[1] == u'p') && (ext[2] == u'F' || ext[2] == u'f');
}

std::optional<ProfileFileImage> ReadProfileFile(const std::filesystem::path& path) {
  std::error_code error;
  // When file_size fails it sets error; that is why error is tested after the size comparison as
  // well.
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) != ProfileFileImage::kSize || error) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  ProfileFileImage image;
  const auto bytes = image.Bytes();
  // Reads straight into the image's bytes; a short read fails the stream and rejects the file.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return std::nullopt;
  }
  if (!image.HasMagic()) return std::nullopt;
  return image;
}

// The name the profile area holds: its length byte counts bytes.
std::u16string NameInProfileArea(const ProfileFileImage& image) {
  const unsigned length = image.profileArea[kOffNameLength];
  const unsigned room = static_cast<unsigned>(kProfileBlockSize - kOffName);
  // Example: a length of 6 gives three units, each read low byte first. A length that is odd, zero
  // or larger than the field gives empty text.
  if (length == 0 || length > room || length % 2 != 0) return {};
  std::u16string name;
  for (unsigned i = 0; i < length; i += 2) {
    const char16_t c = static_cast<char16_t>(image.profileArea[kOffName + i] |
                                             image.profileArea[kOffName + i + 1] << 8);
    // A zero unit ends the name early.
    if (c == 0) break;
    name += c;
  }
  return name;
}

}  // namespace

TrayOptions ParseTrayArguments(const std::vector<std::u16string>& arguments) {
  TrayOptions options;
  for (const std::u16string& a : arguments) {
    // Every argument is tested against both switches; repeats are harmless and nothing resets a
    // flag.
    if (IsSwitch(a, u"logon")) options.logon = true;
    if (IsSwitch(a, u"quit")) options.quit = true;
  }
  return options;
}

TrayStart DecideTrayStart(bool anotherRuns, const TrayOptions& options) {
  // Quit wins even when no other companion runs.
  if (options.quit) return TrayStart::kAskRunningToQuit;
  return anotherRuns ? TrayStart::kEndQuietly : TrayStart::kRun;
}

void ProfileSwitchRelay::Dispatched(int profile) {
  // A new switch replaces the pending one and gets the full count of attempts.
  if (profile < 0 || profile >= kProfileCount) return;
  pending_ = profile;
  attempts_ = 0;
  started_ = false;
}

ProfileSwitchRelay::Action ProfileSwitchRelay::Step(bool windowRuns, bool starting) {
  if (pending_ < 0) return Action::kNone;
  // The count rises before anything else, so with 30 allowed the 31st call drops the switch; at
  // 500 ms per tick that is about 15 s.
  if (++attempts_ > kMaxAttempts) {
    pending_ = -1;
    return Action::kNone;
  }
  // The switch is posted on every attempt while a window runs.
  if (windowRuns) return Action::kPost;
  // One start per switch: a start that ended without a window (the program
  // missing, or refused) is not repeated every tick.
  if (starting || started_) return Action::kNone;
  started_ = true;
  return Action::kStartApplication;
}

bool ProfileSwitchRelay::ProfileShown(int profile) {
  // Only the pending profile ends the switch; any other profile leaves it pending.
  if (pending_ < 0 || profile != pending_) return false;
  pending_ = -1;
  return true;
}

std::u16string LinkedProfileName(const std::filesystem::path& folder, std::u16string_view linkedPath) {
  if (linkedPath.empty()) return {};
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return {};
  std::u16string best;
  std::filesystem::file_time_type bestTime{};
  bool found = false;
  size_t seen = 0;
  // seen counts every entry, including files that are not profiles, up to 1000.
  for (; it != std::filesystem::directory_iterator() && seen < kMaxScannedFiles; it.increment(error), ++seen) {
    // An error while advancing ends the scan, and the best match so far is returned.
    if (error) break;
    const std::filesystem::path path = it->path();
    const std::u16string fileName = path.filename().u16string();
    if (!IsProfileFileName(fileName)) continue;
    const std::optional<ProfileFileImage> image = ReadProfileFile(path);
    // The linked path must match exactly, letter case included.
    if (!image || !SwitchWordOn(image->linkSwitch) || TextFieldValue(image->linkPath) != linkedPath) continue;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) continue;
    // Only a strictly newer file replaces the best one, so on equal times the first in directory
    // order stays.
    if (found && written <= bestTime) continue;
    std::u16string name = NameInProfileArea(*image);
    // The fallback name drops the 3-unit ".pf" extension.
    best = name.empty() ? fileName.substr(0, fileName.size() - 3) : name;
    bestTime = written;
    found = true;
  }
  return best;
}

}  // namespace pelmo
