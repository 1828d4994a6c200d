/*
 * Holds the companion's decisions that need no window: parsing its switches, choosing what a start
 * does, and relaying a dispatched profile switch. ProfileSwitchRelay is a small state machine.
 * Dispatched records a switch, and the caller then calls Step on the dispatch and on each retry
 * tick, acting on the returned action.
 */
#include "companion/tray_core.h"

#include "device/memory_map.h"

namespace pelmo {
namespace {

// The argument must be one prefix character plus the word exactly. Only ASCII capitals are folded,
// so "/LOGON" matches and "/logons" does not.
bool IsSwitch(std::u16string_view argument, std::u16string_view word) {
  if (argument.size() != word.size() + 1 || (argument[0] != u'/' && argument[0] != u'-')) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t c = argument[i + 1];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

TrayOptions ParseTrayArguments(const std::vector<std::u16string>& arguments) {
  TrayOptions options;
  for (const std::u16string& a : arguments) {
    if (IsSwitch(a, u"logon")) options.logon = true;
    if (IsSwitch(a, u"quit")) options.quit = true;
  }
  return options;
}

TrayStart DecideTrayStart(bool anotherRuns, const TrayOptions& options) {
  // Quit wins whether or not another companion runs.
  if (options.quit) return TrayStart::kAskRunningToQuit;
  return anotherRuns ? TrayStart::kEndQuietly : TrayStart::kRun;
}

void ProfileSwitchRelay::Dispatched(int profile) {
  if (profile < 0 || profile >= kProfileCount) return;
  pending_ = profile;
  attempts_ = 0;
  started_ = false;
}

// A typical run goes like this: dispatch with no window gives kStartApplication, ticks during the
// start give kNone, and the first tick with a window gives kPost.
ProfileSwitchRelay::Action ProfileSwitchRelay::Step(bool windowRuns, bool starting) {
  if (pending_ < 0) return Action::kNone;
  if (windowRuns) {
    pending_ = -1;
    return Action::kPost;
  }
  // Every tick without a window counts, so after 30 of them the switch is dropped.
  if (++attempts_ > kMaxAttempts) {
    pending_ = -1;
    return Action::kNone;
  }
  // One start per switch: a start that ended without a window (the program
  // missing, or refused) is not repeated every tick.
  if (starting || started_) return Action::kNone;
  started_ = true;
  return Action::kStartApplication;
}

}  // namespace pelmo
