#pragma once
// The decisions of the companion program (PelmoTray.exe) that need no
// window: its command line, what a start does when one already runs, how a
// dispatched profile switch reaches the application's main window, and the
// name shown with a profile.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo {

// Command-line switches, written after "/" or "-" in any case:
//   Logon  the start at logon (the installer's entry): no start notice.
//   Quit   ask the companion that runs to quit, then end.
// Other arguments are ignored.
struct TrayOptions {
  bool logon = false;
  bool quit = false;
};
TrayOptions ParseTrayArguments(const std::vector<std::u16string>& arguments);

enum class TrayStart {
  kRun,             // the first companion of this session
  kEndQuietly,      // one runs already: nothing to do
  kAskRunningToQuit,
};
TrayStart DecideTrayStart(bool anotherRuns, const TrayOptions& options);

// Carries one dispatched profile switch to the application's main window.
// The window must be running and connected, and it ignores every switch until
// its first load has finished, so the switch is repeated on a timer until the
// window reports the profile shown (WM_OSD_NOTIFY code 6) or the attempts run
// out. When no window runs, the application is started (hidden) once.
class ProfileSwitchRelay {
 public:
  static constexpr unsigned kRetryPeriodMs = 500;
  // 15 s: a hidden start under load plus the fallback connection's slow load.
  static constexpr int kMaxAttempts = 30;

  enum class Action {
    kNone,              // nothing pending, or wait for the started application
    kPost,              // post the switch (and the hidden connect) to the window
    kStartApplication,  // start the application hidden
  };

  // A switch from the dispatcher; a profile outside 0..4 is ignored.
  void Dispatched(int profile);
  // One attempt: on the dispatch and on each retry tick. windowRuns: a live
  // main window is published; starting: a start of the application is still
  // under way.
  Action Step(bool windowRuns, bool starting);
  // The main window shows `profile` now (WM_OSD_NOTIFY code 6). True when
  // that ends the pending switch.
  bool ProfileShown(int profile);
  // Drops a pending switch (per-game switching turned off).
  void Cancel() { pending_ = -1; }

  bool Pending() const { return pending_ >= 0; }
  int PendingProfile() const { return pending_; }

 private:
  int pending_ = -1;
  int attempts_ = 0;
  bool started_ = false;
};

// The data folder of the profile files: `Wireless Korvo` in the documents
// folder.
inline constexpr std::u16string_view kDataFolderName = u"Wireless Korvo";

// The name of the profile that the program `linkedPath` is linked to, from the
// profile files of `folder`: among the files whose link switch is on and whose
// linked program is exactly linkedPath, the most recently written one gives
// the name it holds (its file name when the name field is empty or bad).
// Empty when linkedPath is empty or no file matches. Reads only files of the
// profile-file size; at most kMaxScannedFiles entries are looked at.
inline constexpr size_t kMaxScannedFiles = 1000;
std::u16string LinkedProfileName(const std::filesystem::path& folder, std::u16string_view linkedPath);

}  // namespace pelmo
