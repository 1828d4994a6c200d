#pragma once
// Command ids the main window answers besides its controls. Other programs
// post them as WM_COMMAND with lParam 0 to the window published as
// `Process Handle`.

namespace pelmo {

// "Show": a second start of the program, the companion's "Open Pelmo".
inline constexpr int kCmdShow = 32774;
inline constexpr int kCmdExit = 57665;
// Connect without showing: a window started with the "Automation" switch
// waits for "Show" before it looks for the mouse. The companion program,
// which starts it that way to hand it profile switches, posts this instead:
// the window connects and loads as "Show" would, and stays hidden until
// "Show" comes. Does nothing once the window has connected.
inline constexpr int kCmdConnectHidden = 32775;

}  // namespace pelmo
