#include <windows.h>

#include "pelmo_presence.h"
#include "platform/text.h"
#include "settings/desktop_contract.h"

namespace pelmo::cli {

bool PelmoIsRunning() {
  // Pelmo creates the mutex at start and holds it until it ends. A mutex we
  // may not open (another user's rights) exists all the same.
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, ToWide(kApplicationMutex).c_str());
  if (mutex) {
    CloseHandle(mutex);
    return true;
  }
  return GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace pelmo::cli
