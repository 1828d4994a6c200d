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

}  // namespace pelmo
