// What the main window's profile-file commands decide before and after they
// touch a file, so that the list (1814), the name field (1098), the file
// Apply writes and the file Export copies always name the same profile:
// which names a profile may take, which file may be imported, what loading
// a file into the profile being edited makes of its name, and which file an
// export copies.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/profile_files.h"

namespace pelmo {

class CIcTrevi;
class FileAccess;

// A profile name the user typed. The mouse keeps at most 22 characters and
// the name edit takes 19; the name is also the profile file's name.
enum class ProfileNameCheck {
  kOk,
  kEmpty,
  kTooLong,       // more than the name edit takes (CProfileFiles::kNameEditChars)
  kNotAFileName,  // a character or form no file name can hold (IsSafeFileName)
};
ProfileNameCheck CheckProfileName(std::u16string_view name);
// What the user is told when a name is refused; empty for kOk.
std::u16string ProfileNameCheckText(ProfileNameCheck check);

// A file chosen for import.
enum class ImportCheck {
  kOk,
  kBadFileName,     // not "<name>PF" with a usable profile name
  kNotAProfile,     // unreadable, wrong magic, wrong declared length or short
  kAlreadyListed,   // a profile file of that name exists in the data folder
};
ImportCheck CheckImportFile(FileAccess& files, const CProfileFiles& profiles,
                            const std::filesystem::path& chosenFile);
std::u16string ImportCheckText(ImportCheck check);
// What an import or export did, said once it is done: an imported profile is
// listed but not loaded until it is chosen, which the user cannot see.
std::u16string ImportedText(std::u16string_view profileName);
std::u16string ExportedText(std::u16string_view destination);

// Loads the file `name` into the profile being edited and makes it that
// profile's name everywhere: the name table, the name cells of the image and
// the list's selection. Apply then writes <name>.PF and leaves the file of
// the profile's former name alone. 0 (nothing changed) when the file does
// not load; -1 (nothing changed, the user told) when it was refused.
int LoadProfileFileAsCurrent(CProfileFiles& profiles, CIcTrevi& trevi, std::u16string_view name);

// The file Export copies: the file of the profile's own name (the one the
// name field and the list show). Nothing when the profile has no name yet or
// its file has not been written (a new profile before Apply).
std::optional<std::filesystem::path> ExportSource(FileAccess& files, const CProfileFiles& profiles);

// The question asked before Delete removes the file of `name`.
std::u16string DeleteQuestionText(std::u16string_view name);

}  // namespace pelmo
