#pragma once
// Where the program's libraries may come from. Called first thing in every
// executable the project ships: from then on LoadLibrary of any system library
// searches the system folder only, never the program's own folder or the
// current directory, where a planted copy could run inside the program.

namespace pelmo {

// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32). False when the
// system refuses it (it then keeps its own order).
bool RestrictDllSearchToSystem();

}  // namespace pelmo
