// pelmo-cli: looks inside macro files and profile files, and works the mouse
// with the main window's own connection sequence and Apply rules.
//
//   pelmo-cli macro show FILE.Mac      header fields and the instruction list
//                                      as the macro editor shows it
//   pelmo-cli profile show FILE.PF     every setting of the profile, decoded
//   pelmo-cli device show [--json]     the mice found, the connection check and
//                                      the active profile
//   pelmo-cli device backup FILE       everything the mouse keeps, into FILE
//   pelmo-cli device restore FILE      FILE back into the mouse, checked before,
//                                      committed, read back and compared
//   pelmo-cli profile switch N         the mouse runs profile N (1..5)
//   pelmo-cli profile export N FILE.PF profile N of the mouse into a profile file
//   pelmo-cli profile import N FILE.PF a profile file into profile N, checked
//                                      before, committed, read back and compared
//   pelmo-cli profile show FILE.PF --json, macro show FILE.Mac --json
//                                      the same as one JSON object
//
// PELMO_VIRTUAL_MOUSE selects the virtual mouse. The exit codes are the
// kExit constants below; `--help` and the README list them.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo {
class Clock;
class HidBackend;
}  // namespace pelmo

namespace pelmo::cli {

constexpr int kExitOk = 0;
// A file could not be read or written, or is refused; the mouse was not changed.
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;
// No mouse found, or it failed the connection check.
constexpr int kExitNoMouse = 3;
// Pelmo runs: the mouse is left alone.
constexpr int kExitPelmoRunning = 4;
// A transfer failed before any commit: the mouse keeps what it stored.
constexpr int kExitMouseUnchanged = 5;
// The commit went out but was not confirmed: the mouse stores either its
// former contents or the new ones.
constexpr int kExitCommitUnconfirmed = 6;
// Committed, but reading back failed: the mouse stores the new contents,
// not verified.
constexpr int kExitNotVerified = 7;
// Committed, and the mouse reads back other contents than it was given.
constexpr int kExitReadBackDiffers = 8;

// Where the device commands find the mouse and whether Pelmo runs; empty
// members take the application's: ApplicationHidBackend(), DefaultClock(),
// PelmoIsRunning().
struct DeviceEnv {
  HidBackend* hid = nullptr;
  Clock* clock = nullptr;
  std::function<bool()> pelmoRunning;
  // Whether standard error is a terminal (progress is drawn there only
  // then); empty: StandardErrorIsTerminal().
  std::function<bool()> errIsTerminal;
};

// Whether the process's standard error is a terminal.
bool StandardErrorIsTerminal();

// Runs the command given by `args` (without the program name). Reports go to
// `out` as UTF-8 text with "\n" line ends, errors to `err`. `nativeArgs`, when
// given, are the same arguments as the system passed them: a file name that is
// not valid UTF-8 can only be opened from there.
int Run(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
        const std::vector<std::filesystem::path>* nativeArgs = nullptr, const DeviceEnv& env = {});

// `device show`: finds the mice as the main window does, connects to the
// first and reports it, as text or as one JSON object. kExitNoMouse when no
// mouse answers.
int ShowDevice(const DeviceEnv& env, bool json, std::ostream& out, std::ostream& err);
int BackupDevice(const DeviceEnv& env, const std::filesystem::path& file, std::ostream& out, std::ostream& err);
int RestoreDevice(const DeviceEnv& env, const std::filesystem::path& file, std::ostream& out, std::ostream& err);
// `profile switch N`, N counted from 1 as the profile buttons are.
int SwitchProfile(const DeviceEnv& env, int profileNumber, std::ostream& out, std::ostream& err);
// `profile export N FILE.PF`: profile N and its button macro blocks, as the
// mouse stores them, into a profile file. `profile import N FILE.PF`: the
// file's profile area and macro blocks into profile N, by restore's rule.
int ExportProfile(const DeviceEnv& env, int profileNumber, const std::filesystem::path& file, std::ostream& out,
                  std::ostream& err);
int ImportProfile(const DeviceEnv& env, int profileNumber, const std::filesystem::path& file, std::ostream& out,
                  std::ostream& err);

}  // namespace pelmo::cli
