#pragma once
// Opening the quick guide and the maker's web page for the user, and finding
// out when nothing showed them.
//
// "open" through the shell is the first way. A file that the shell has no
// program for (a fresh Wine prefix has none for .html) goes to the program
// registered for web addresses, with the file's full path. The program the
// shell starts for a web address may still give up at once (under Wine,
// winebrowser when the machine has no browser): the caller keeps the process
// and asks a little later whether it ended in failure.
#include <windows.h>

#include <string>

#include "platform/handle_win32.h"

namespace pelmo {

struct OpenedDocument {
  bool started = false;   // the shell or the browser took it
  KernelHandle process;   // the program started for it, when the system said which
};

// target: a full file path (isFile) or a web address; show: the SW_ value.
OpenedDocument OpenDocument(HWND owner, const std::wstring& target, bool isFile, int show);

// What became of a started program after a while.
enum class OpenOutcome { kRunning, kEndedWell, kFailed };
OpenOutcome CheckOpened(HANDLE process);

}  // namespace pelmo
