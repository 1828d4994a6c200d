// Whether Pelmo.exe runs in this session. A running Pelmo owns the mouse:
// it connects at start, when the companion asks it to, and again after
// every unplug, and its transfers and ours would interleave on the same
// interfaces. pelmo-cli leaves the mouse alone while it runs.
#pragma once

namespace pelmo::cli {

// Windows: Pelmo's single-instance mutex (kApplicationMutex) exists.
// Elsewhere there is no Pelmo to find: false.
bool PelmoIsRunning();

}  // namespace pelmo::cli
