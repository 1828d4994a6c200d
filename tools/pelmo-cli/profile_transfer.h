// Profile files for pelmo-cli: reading one with the window's acceptance
// rule, and saying why a file is refused.
#pragma once

#include <filesystem>
#include <string>

#include "app/profile_files.h"
#include "profiles/profile_file_layout.h"

namespace pelmo::cli {

struct ProfileFileRead {
  bool opened = false;
  size_t bytes = 0;     // what the file gave, at most ProfileFileImage::kSize
  bool longer = false;  // the file goes on after ProfileFileImage::kSize bytes
  ProfileFileImage image;  // the bytes read, zero after them
  ProfileFileVerdict verdict = ProfileFileVerdict::kNotAProfile;
};
ProfileFileRead ReadProfileFile(const std::filesystem::path& path);

// Why the window refuses such a file, without the file name; empty for a
// file it takes.
std::string ProfileRefusalText(const ProfileFileRead& file);

// The first macro block the profile file's rule refuses, or -1.
int FirstRefusedMacroBlock(const ProfileFileImage& image);

}  // namespace pelmo::cli
