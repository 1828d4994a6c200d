// pelmo-cli: looks inside macro files and profile files without the
// application's windows.
//
//   pelmo-cli macro show FILE.Mac     header fields and the instruction list
//                                     as the macro editor shows it
//   pelmo-cli profile show FILE.PF    every setting of the profile, decoded
//   pelmo-cli device show             the mice found, the connection check and
//                                     the active profile (PELMO_VIRTUAL_MOUSE
//                                     selects the virtual mouse)
//
// Exit codes: 0 done; 1 the file could not be read or is not such a file; 2
// the command line is not understood.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::cli {

constexpr int kExitOk = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

// Runs the command given by `args` (without the program name). Reports go to
// `out` as UTF-8 text with "\n" line ends, errors to `err`. `nativeArgs`, when
// given, are the same arguments as the system passed them: a file name that is
// not valid UTF-8 can only be opened from there.
int Run(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
        const std::vector<std::filesystem::path>* nativeArgs = nullptr);

// `device show`: finds the mice as the main window does, connects to the
// first and reports it. kExitBadFile when no mouse answers.
int ShowDevice(std::ostream& out, std::ostream& err);

}  // namespace pelmo::cli
