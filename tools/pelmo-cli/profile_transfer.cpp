// pelmo-cli profile export and import: one profile of the mouse to and from
// the profile file the window writes and loads. The mouse keeps the profile
// area and the macro blocks of the nine buttons; the launch programs, the
// X-Y switch and the program link are the computer's (Pelmo's settings
// store), so an export leaves them empty and an import leaves them in the
// file.
#include <algorithm>
#include <string>

#include "cli.h"
#include "device_session.h"
#include "macros/file_access.h"
#include "macros/macro_file.h"
#include "mouse_image.h"
#include "platform/text.h"
#include "profile_transfer.h"

namespace pelmo::cli {

namespace fs = std::filesystem;

namespace {

std::string Label(const fs::path& path) {
  try {
    return Utf8(path.filename().u16string());
  } catch (...) {
    return Utf8(Utf16(path.filename().string()));
  }
}

std::string NameOf(const uint8_t* area) {
  const int length = std::min<int>(area[kOffNameLength], kMaxNameBytesRead);
  return Utf8(FromUtf16Le(area + kOffName, static_cast<size_t>(length / 2)));
}

}  // namespace

ProfileFileRead ReadProfileFile(const fs::path& path) {
  ProfileFileRead file;
  std::fill(file.image.Bytes().begin(), file.image.Bytes().end(), uint8_t{0});
  std::error_code ec;
  // Only regular files: a FIFO or a device would block the read.
  if (!fs::is_regular_file(path, ec)) return file;
  std::vector<uint8_t> bytes;
  // One byte more than the format tells a longer file from a complete one.
  if (DefaultFileAccess().Read(path, ProfileFileImage::kSize + 1, bytes) < 0) return file;
  file.opened = true;
  file.longer = bytes.size() > ProfileFileImage::kSize;
  file.bytes = std::min(bytes.size(), ProfileFileImage::kSize);
  std::copy_n(bytes.begin(), file.bytes, file.image.Bytes().begin());
  file.verdict = JudgeProfileFile(file.image, static_cast<long long>(file.bytes));
  return file;
}

int FirstRefusedMacroBlock(const ProfileFileImage& image) {
  for (size_t k = 0; k < ProfileFileImage::kMacroBlocks; ++k) {
    const MacroBlock& block = image.macroBlocks[k];
    if (!IsErasedMacroBlock(block) && !IsStorableMacroBlock(block)) return static_cast<int>(k);
  }
  return -1;
}

std::string ProfileRefusalText(const ProfileFileRead& file) {
  if (!file.opened) return "cannot open the file";
  switch (file.verdict) {
    case ProfileFileVerdict::kTaken:
      return {};
    case ProfileFileVerdict::kNotAProfile:
      return "not a profile file (it does not start with 6D 26 03)";
    case ProfileFileVerdict::kOtherLength:
      return "declared block length " + std::to_string(file.image.DeclaredLength()) + ", expected " +
             std::to_string(ProfileFileImage::kDeclaredLength);
    case ProfileFileVerdict::kShort:
      return "the file ends before its profile block does (" + std::to_string(file.bytes) + " bytes)";
    case ProfileFileVerdict::kBadMacroBlock:
      return "the macro block of button slot " + std::to_string(FirstRefusedMacroBlock(file.image)) +
             " fails the macro file checks";
  }
  return "refused";
}

int ExportProfile(const DeviceEnv& env, int profileNumber, const fs::path& file, std::ostream& out,
                  std::ostream& err) {
  const int p = profileNumber - 1;
  DeviceSession session(env);
  if (const int code = session.Open(err); code != kExitOk) return code;
  const ImageScope scope = ImageScope::Profile(p);
  MemoryImage memory{};
  if (!ReadMouseImage(session.Trevi(), session.Fallback(), session.TheClock(), memory, scope)) {
    err << "pelmo-cli: reading profile " << profileNumber << " from the mouse failed; no file written\n";
    return kExitMouseUnchanged;
  }
  ProfileFileImage image;
  std::copy_n(memory.begin() + ProfileBase(p), kProfileBlockSize, image.profileArea);
  for (int k = 0; k < kButtonSlots; ++k) {
    const auto from = memory.begin() + MacroBlockAddress(MacroBlockNumber(p, k));
    std::copy_n(from, kMacroBlockSize, image.macroBlocks[k].Bytes().begin());
  }
  // A file the window (and import) would refuse is no export: say so now.
  if (const int k = FirstRefusedMacroBlock(image); k >= 0) {
    err << "pelmo-cli: the mouse holds in the macro block of button slot " << k << " of profile " << profileNumber
        << " what a profile file cannot carry; no file written\n";
    return kExitBadFile;
  }
  const auto bytes = image.Bytes();
  if (ReplaceFile(DefaultFileAccess(), file, std::vector<uint8_t>(bytes.begin(), bytes.end())) !=
      WriteStatus::kWritten) {
    err << "pelmo-cli: " << Label(file) << ": cannot write the file\n";
    return kExitBadFile;
  }
  out << "Profile " << profileNumber << " (\"" << NameOf(image.profileArea) << "\") written to " << Label(file)
      << ": settings, name and " << kButtonSlots
      << " macro blocks; launch programs, X-Y switch and program link left empty (Pelmo keeps them, not the "
         "mouse).\n";
  return kExitOk;
}

int ImportProfile(const DeviceEnv& env, int profileNumber, const fs::path& file, std::ostream& out,
                  std::ostream& err) {
  const std::string label = Label(file);
  const ProfileFileRead read = ReadProfileFile(file);
  if (const std::string refusal = ProfileRefusalText(read); !refusal.empty()) {
    err << "pelmo-cli: " << label << ": " << refusal << " (the mouse was not touched)\n";
    return kExitBadFile;
  }
  const int p = profileNumber - 1;
  MemoryImage target{};
  ImageScope scope = ImageScope::Profile(p);
  std::copy_n(read.image.profileArea, kProfileBlockSize, target.begin() + ProfileBase(p));
  int carried = 0;
  for (int k = 0; k < kButtonSlots; ++k) {
    const int n = MacroBlockNumber(p, k);
    // An erased block stands for one that could not be read when the file
    // was written: the button keeps the macro it has, as in the window.
    if (IsErasedMacroBlock(read.image.macroBlocks[k])) {
      scope.macroBlocks[static_cast<size_t>(n)] = false;
      continue;
    }
    const auto block = read.image.macroBlocks[k].Bytes();
    std::copy(block.begin(), block.end(), target.begin() + MacroBlockAddress(n));
    ++carried;
  }

  DeviceSession session(env);
  if (const int code = session.Open(err); code != kExitOk) return code;
  WriteReport report;
  if (const int code = session.WriteCommitVerify(target, scope, label, report, err); code != kExitOk) return code;
  if (report.outcome == WriteOutcome::kNothingToWrite) {
    out << "Profile " << profileNumber << " already holds " << label << "; nothing written.\n";
    return kExitOk;
  }
  out << "Imported " << label << " into profile " << profileNumber << " (\"" << NameOf(read.image.profileArea)
      << "\", " << carried << " macro blocks): " << report.cellsChanged << " cells changed, committed and read back.\n";
  return kExitOk;
}

}  // namespace pelmo::cli
