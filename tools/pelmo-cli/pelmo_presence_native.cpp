// Pelmo.exe is a Windows program: a native pelmo-cli has no Pelmo beside it.
#include "pelmo_presence.h"

namespace pelmo::cli {

bool PelmoIsRunning() { return false; }

}  // namespace pelmo::cli
