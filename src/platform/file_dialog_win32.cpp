#include "platform/file_dialog_win32.h"

#include <commdlg.h>

#include <vector>

#include "platform/file_filter.h"
#include "platform/text.h"

namespace pelmo {
namespace {

// Long enough for the longest path Windows accepts with the \\?\ prefix.
constexpr size_t kPathBuffer = 32768;

using FileNameDialog = BOOL(WINAPI*)(OPENFILENAMEW*);

// Loaded once and kept to the end of the process; the system folder only, as
// for every library the program loads.
FileNameDialog CommonDialog(const char* name) {
  static HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return nullptr;
  return reinterpret_cast<FileNameDialog>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

bool Ask(HWND owner, const FileDialogRequest& request, std::wstring* path, bool save) {
  std::u16string filter = SystemFileFilter(request.filter ? request.filter : u"");
  std::u16string extension = request.defaultExtension ? request.defaultExtension : u"";
  std::vector<wchar_t> buffer(kPathBuffer, L'\0');
  // A proposed name longer than the buffer is dropped rather than cut.
  if (request.initialName.size() < buffer.size() - 1)
    request.initialName.copy(buffer.data(), request.initialName.size());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.size() > 2 ? AsWide(filter) : nullptr;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
  ofn.lpstrDefExt = extension.empty() ? nullptr : AsWide(extension);
  ofn.Flags = OFN_EXPLORER | request.flags;
  BOOL ok = save ? SystemGetSaveFileName(&ofn) : SystemGetOpenFileName(&ofn);
  if (!ok) return false;
  buffer.back() = L'\0';
  if (path) *path = buffer.data();
  return true;
}

}  // namespace

BOOL SystemGetOpenFileName(OPENFILENAMEW* request) {
  static const FileNameDialog open = CommonDialog("GetOpenFileNameW");
  return open ? open(request) : FALSE;
}

BOOL SystemGetSaveFileName(OPENFILENAMEW* request) {
  static const FileNameDialog save = CommonDialog("GetSaveFileNameW");
  return save ? save(request) : FALSE;
}

bool AskOpenFileName(HWND owner, const FileDialogRequest& request, std::wstring* path) {
  return Ask(owner, request, path, false);
}

bool AskSaveFileName(HWND owner, const FileDialogRequest& request, std::wstring* path) {
  return Ask(owner, request, path, true);
}

}  // namespace pelmo
