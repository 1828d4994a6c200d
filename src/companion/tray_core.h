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
// The main window takes a switch whenever it runs: it holds one that comes
// before its first load or while edits wait to be applied, and drops it when
// the user picks a profile meanwhile. So the switch is posted once, as soon
// as a live main window is published; the relay never repeats it, because
// a repeat would override a profile the user chose since. When no window
// runs, the application is started (hidden) once and its window awaited for
// at most kMaxAttempts ticks.
class ProfileSwitchRelay {
 public:
  static constexpr unsigned kRetryPeriodMs = 500;
  // 15 s: a hidden start under load.
  static constexpr int kMaxAttempts = 30;

  enum class Action {
    kNone,              // nothing pending, or wait for the started application
    kPost,              // post the switch (and the hidden connect) to the window; it is handed over
    kStartApplication,  // start the application hidden
  };

  // A switch from the dispatcher; a profile outside 0..4 is ignored. A
  // later switch replaces one still waiting for a window.
  void Dispatched(int profile);
  // One attempt: on the dispatch and on each retry tick. windowRuns: a live
  // main window is published; starting: a start of the application is still
  // under way. Read PendingProfile first: kPost ends the pending switch.
  Action Step(bool windowRuns, bool starting);
  // Drops a pending switch (per-game switching turned off).
  void Cancel() { pending_ = -1; }

  bool Pending() const { return pending_ >= 0; }
  int PendingProfile() const { return pending_; }

 private:
  int pending_ = -1;
  int attempts_ = 0;
  bool started_ = false;
};

}  // namespace pelmo
