/*
 * Limits default library search to the system folder.
 */
#include "platform/dll_search_win32.h"

#include <windows.h>

namespace pelmo {

bool RestrictDllSearchToSystem() { return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE; }

}  // namespace pelmo
