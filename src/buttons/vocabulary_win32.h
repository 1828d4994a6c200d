// Ties the vocabulary to the running Windows system.
#pragma once

namespace pelmo {

// Selects the key layout from the system's default language
// (GetSystemDefaultLangID), once at start.
void SelectSystemLayout();

// Makes VirtualKeyToKeyCode ask the calling thread's key state whether the
// right-hand Shift, Control or Alt key is down (GetKeyState < 0).
void UseSystemKeyState();

}  // namespace pelmo
