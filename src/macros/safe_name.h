// Names that become file names in the data folder. Macro and profile names
// come from the user and from file names found on disk; before one is joined
// to the data folder it must name a plain file right there: no folder
// separators, no drive, nothing Windows would read as a device, a path
// component or an illegal character.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelmo {

// True when `name` can be a file name (before its extension) in the data
// folder on every platform the program runs on:
// - not empty, no control characters, none of < > : " / \ | ? *;
// - not ending in a dot or a blank (Windows would drop them, so "a." and "a"
//   would be one file, and ".." would climb);
// - not a reserved device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9,
//   also with superscript digits, CONIN$, CONOUT$), in any letter case, alone
//   or before an extension;
// - no unpaired UTF-16 surrogate (it has no file-system form);
// - at most 200 UTF-16 units, so the folder, the name and an extension stay
//   within the usual path limits.
bool IsSafeFileName(std::u16string_view name);

// `folder` + name + `extension`, or nothing when the folder is empty or the
// name is not a safe file name.
std::optional<std::filesystem::path> PathInFolder(const std::filesystem::path& folder,
                                                  std::u16string_view name,
                                                  std::u16string_view extension);

// The text of a path as UTF-16, for messages.
std::u16string PathText(const std::filesystem::path& path);

}  // namespace pelmo
