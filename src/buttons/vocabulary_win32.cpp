#include "buttons/vocabulary_win32.h"

#include <windows.h>

#include "buttons/vocabulary.h"

namespace pelmo {

void SelectSystemLayout() { SelectLayout(static_cast<uint16_t>(GetSystemDefaultLangID())); }

void UseSystemKeyState() {
  // GetKeyState reflects the key messages this thread has retrieved so far,
  // which is what matters while a key message is being handled.
  SetRightKeyDownQuery([](uint8_t virtualKey) { return GetKeyState(virtualKey) < 0; });
}

}  // namespace pelmo
