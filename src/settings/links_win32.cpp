#include "settings/links_win32.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "settings/links.h"
#include "platform/file_dialog_win32.h"
#include "platform/handle_win32.h"
#include "platform/text.h"

namespace pelmo {
namespace {

constexpr char16_t kProgramFilter[] =
    u"Application Files (*.exe)|*.exe|Application Files (*.com)|*.com|"
    u"Application Files (*.bat)|*.bat|All Files (*.*)|*.*||";

}  // namespace

bool RunProgram(std::u16string_view path) {
  // A quote or a NUL cannot be part of a Windows path; refusing them keeps the
  // quoted command line below unambiguous.
  if (path.empty() || path.find_first_of(std::u16string_view(u"\"\0", 2)) != std::u16string_view::npos)
    return false;
  const std::u16string application(path);
  // The existence check: an existing file that opens for reading. A folder
  // does not open without backup semantics, so it fails here too.
  {
    // Closed again before the program starts: it opens the same file.
    const KernelHandle check(CreateFileW(AsWide(application), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!check) return false;
  }

  // The application name says which program starts, so a path with spaces is
  // never split into a program and arguments. The command line is that path
  // quoted, so the program's own argv[0] is its whole path as well (without a
  // command line Windows would hand it the path unquoted).
  std::u16string commandLine = u"\"" + application + u"\"";
  std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
  mutableLine.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(AsWide(application), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  // Nothing waits for the program: both handles go at once.
  const KernelHandle thread(process.hThread), started(process.hProcess);
  return true;
}

std::u16string ProgramFilesFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return std::u16string(AsUtf16(folder));
}

bool ChooseProgram(HWND owner, std::u16string_view startPath, std::u16string* path, std::u16string* fileName) {
  if (!path) return false;
  ProgramChooserStart start = ChooserStartFor(startPath);
  if (start.folder.empty()) start.folder = ProgramFilesFolder();

  std::u16string filter(kProgramFilter);
  for (char16_t& c : filter)
    if (c == u'|') c = u'\0';

  std::vector<wchar_t> buffer(kLaunchPathUnits, L'\0');
  const size_t initial = std::min(start.initialName.size(), buffer.size() - 1);
  std::copy_n(start.initialName.begin(), initial, buffer.begin());

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.lpstrFilter = AsWide(filter);
  request.nFilterIndex = 1;
  request.lpstrFile = buffer.data();
  request.nMaxFile = static_cast<DWORD>(buffer.size());
  request.lpstrInitialDir = start.folder.empty() ? nullptr : AsWide(start.folder);
  request.lpstrDefExt = L"EXE";
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!SystemGetOpenFileName(&request)) return false;

  path->assign(AsUtf16(buffer.data()));
  if (fileName) {
    const size_t offset = request.nFileOffset < path->size() ? request.nFileOffset : 0;
    fileName->assign(path->substr(offset));
  }
  return !path->empty();
}

}  // namespace pelmo
