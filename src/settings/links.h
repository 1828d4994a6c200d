#pragma once
// Programs tied to profiles: the program linked to each profile with its
// on/off switch (the hook library switches to the profile when that program
// comes to the front), and the launch slots whose programs a mouse button
// starts. Everything lives in the per-user key; this file says which values the
// main window reads and writes for them, and which program a launch request
// names. Starting a program is the platform's part (RunProgram).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmo {

class CRegistryStore;

// Pictures of the link switch button 1817.
constexpr int kLinkSwitchOnBitmap = 361;
constexpr int kLinkSwitchOffBitmap = 362;
inline int LinkSwitchBitmap(bool on) { return on ? kLinkSwitchOnBitmap : kLinkSwitchOffBitmap; }

// Launch paths are read into a buffer of this many UTF-16 units; a longer
// value is not started at all rather than started cut short.
constexpr size_t kLaunchPathUnits = 1024;
// The main window starts slots 1..9 only: one per assignable button.
constexpr int kLaunchSlotsStarted = 9;

// --- Program link of a profile (profile 0..4). ---

// The link switch as a loaded profile shows it: on only when the stored value
// is 1 (a missing value, 0 or 2 all read as off).
bool ReadLinkSwitch(CRegistryStore& store, int profile);
// Apply stores the switch as 1 or 0.
bool StoreLinkSwitch(CRegistryStore& store, int profile, bool on);
// The linked program's path; nullopt when none is stored or it cannot be read.
std::optional<std::u16string> ReadLinkedProgram(CRegistryStore& store, int profile);
// The link command stores the chosen program at once, not at Apply. An empty
// path (the chooser was cancelled) or a profile out of range changes nothing
// and answers false; true means the profile now counts as changed.
bool StoreLinkedProgram(CRegistryStore& store, int profile, std::u16string_view path);

// --- Program chooser. ---

// Where the chooser opens for a start path: a non-empty path is cut after its
// last backslash into the folder and the file name offered as the initial
// name; an empty path (or one without a backslash) opens in the program files
// folder, flagged by an empty folder.
struct ProgramChooserStart {
  std::u16string folder;       // empty: the program files folder
  std::u16string initialName;  // empty: none
};
ProgramChooserStart ChooserStartFor(std::u16string_view startPath);

// A launch slot's display name: the file name of the path without its
// extension ("C:\Games\Run Me.exe" -> "Run Me").
std::u16string ProgramDisplayName(std::u16string_view path);

// --- Launch requests (WM_UI_NOTIFY code 3). ---

struct LaunchTarget {
  int profile = 0;  // 0..4
  int slot = 1;     // 1..9
};
// The slot a launch index names: only its low 7 bits count; profile = index /
// 12, slot = index % 12 + 1. Nullopt for a profile past 4 or a slot past 9.
std::optional<LaunchTarget> LaunchTargetForIndex(uintptr_t launchIndex);
// The program that index starts: the slot's path when it reads within
// kLaunchPathUnits and is not empty.
std::optional<std::u16string> LaunchPathForIndex(CRegistryStore& store, uintptr_t launchIndex);

// Starts a program by its full path without waiting for it: false when the
// path is not an existing readable file (a folder included) or the start
// fails. The path alone names the program; nothing in it is read as
// arguments.
bool RunProgram(std::u16string_view path);

// The whole launch request: finds the slot's program and starts it through
// run (RunProgram by default). False when nothing was started.
bool LaunchProgramForIndex(CRegistryStore& store, uintptr_t launchIndex,
                           bool (*run)(std::u16string_view path) = &RunProgram);

}  // namespace pelmo
