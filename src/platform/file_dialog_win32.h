#pragma once
// The system's open-file and save-file dialogs.

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace pelmo {

struct FileDialogRequest {
  const char16_t* filter = nullptr;            // "Name|*.ext|...||" (file_filter.h)
  const char16_t* defaultExtension = nullptr;  // without the dot
  std::wstring initialFolder;                  // empty: the system's choice
  std::wstring initialName;                    // proposed file name
  // OFN_ flags beyond OFN_EXPLORER, e.g. OFN_HIDEREADONLY, OFN_OVERWRITEPROMPT,
  // OFN_NOCHANGEDIR, OFN_ENABLESIZING, OFN_FILEMUSTEXIST.
  DWORD flags = OFN_HIDEREADONLY;
};

// True with the chosen path; false when the user cancels or the dialog fails.
bool AskOpenFileName(HWND owner, const FileDialogRequest& request, std::wstring* path);
bool AskSaveFileName(HWND owner, const FileDialogRequest& request, std::wstring* path);

// GetOpenFileNameW and GetSaveFileNameW from comdlg32.dll, loaded from the
// system folder on the first call: the library (and the printing libraries
// it pulls in) costs start-up time, and only the file dialogs need it. FALSE
// when the library or the function cannot be had.
BOOL SystemGetOpenFileName(OPENFILENAMEW* request);
BOOL SystemGetSaveFileName(OPENFILENAMEW* request);

}  // namespace pelmo
