#pragma once
// The Windows side of program links: the program chooser of the link command
// (and of the launch slots), and the program files folder it opens in.
// RunProgram (links.h) is defined here on Windows.

#include <windows.h>

#include <string>
#include <string_view>

namespace pelmo {

// The platform's program files folder; empty when the system does not say.
std::u16string ProgramFilesFolder();

// The program chooser: an open-file dialog for programs ("EXE" by default,
// the program filter, read-only box hidden, a prompt before overwriting,
// resizable), opening where ChooserStartFor(startPath) says. True with the
// chosen full path and, when fileName is given, the chosen file name; false
// when the user cancels or the dialog fails.
bool ChooseProgram(HWND owner, std::u16string_view startPath, std::u16string* path,
                   std::u16string* fileName = nullptr);

}  // namespace pelmo
