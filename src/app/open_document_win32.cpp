#include "app/open_document_win32.h"

#include <shellapi.h>
#include <shlwapi.h>

namespace pelmo {
namespace {

bool Execute(HWND owner, const wchar_t* file, const wchar_t* parameters, int show, OpenedDocument* opened) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The process comes back when one was started; a document handed to a
  // program that already runs has none, which is fine.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = show;
  if (!ShellExecuteExW(&info)) return false;
  // The result of 32 or less is what ShellExecute calls failure.
  if (reinterpret_cast<INT_PTR>(info.hInstApp) <= 32) {
    if (info.hProcess) CloseHandle(info.hProcess);
    return false;
  }
  opened->started = true;
  opened->process.Reset(info.hProcess);
  return true;
}

// The program the machine opens web addresses with ("http"), or empty.
std::wstring BrowserProgram() {
  wchar_t program[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L"http", L"open", program, &size)))
    return {};
  return program;
}

}  // namespace

OpenedDocument OpenDocument(HWND owner, const std::wstring& target, bool isFile, int show) {
  OpenedDocument opened;
  if (Execute(owner, target.c_str(), nullptr, show, &opened) || !isFile) return opened;
  // No program for the document's kind: the browser shows an HTML guide
  // given by its full path as well.
  const std::wstring browser = BrowserProgram();
  if (browser.empty()) return opened;
  const std::wstring quoted = L"\"" + target + L"\"";
  Execute(owner, browser.c_str(), quoted.c_str(), show, &opened);
  return opened;
}

OpenOutcome CheckOpened(HANDLE process) {
  if (!process || WaitForSingleObject(process, 0) == WAIT_TIMEOUT) return OpenOutcome::kRunning;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return OpenOutcome::kRunning;
  return code == 0 ? OpenOutcome::kEndedWell : OpenOutcome::kFailed;
}

}  // namespace pelmo
