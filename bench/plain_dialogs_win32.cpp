// The yardstick of the dialog benchmark: a window of the configuration
// page's size (960 x 660, titled "Plain host") with one push button per size
// given on the command line; a click on button i (id 100 + i) opens a plain
// modal dialog of that size in pixels, centred on the screen, titled "Plain",
// with nothing in it but an OK button (id 1) at its bottom right.
//
// Usage: pelmo_plain_dialogs WIDTHxHEIGHT...
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

struct Size {
  int cx, cy;
};
std::vector<Size> sizes;

constexpr int kFirstButton = 100;

INT_PTR CALLBACK DialogProcedure(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    const Size s = sizes[size_t(lParam)];
    SetWindowPos(w, nullptr, (GetSystemMetrics(SM_CXSCREEN) - s.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - s.cy) / 2,
                 s.cx, s.cy, SWP_NOZORDER);
    RECT client{};
    GetClientRect(w, &client);
    SetWindowPos(GetDlgItem(w, IDOK), nullptr, client.right - 90, client.bottom - 34, 77, 24, SWP_NOZORDER);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(w, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// A dialog template in memory: a popup with a border and one OK button.
// The dialog units do not matter: WM_INITDIALOG sets the size in pixels.
void OpenPlainDialog(HWND owner, int index) {
  std::vector<WORD> t;
  const auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  const auto text = [&](const wchar_t* s) {
    for (; *s; ++s) t.push_back(static_cast<WORD>(*s));
    t.push_back(0);
  };
  dword(WS_POPUP | WS_BORDER | WS_VISIBLE | DS_MODALFRAME);  // DLGTEMPLATE
  dword(0);
  t.push_back(1);  // one item
  for (WORD v : {0, 0, 100, 100}) t.push_back(v);
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text(L"Plain");
  if (t.size() % 2) t.push_back(0);  // items start on a DWORD
  dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);  // DLGITEMTEMPLATE
  dword(0);
  for (WORD v : {0, 0, 40, 14}) t.push_back(v);
  t.push_back(IDOK);
  t.push_back(0xFFFF);
  t.push_back(0x0080);  // a button
  text(L"OK");
  t.push_back(0);  // no creation data
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(t.data()), owner,
                          DialogProcedure, index);
}

LRESULT CALLBACK HostProcedure(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && LOWORD(wParam) >= kFirstButton && LOWORD(wParam) < kFirstButton + sizes.size()) {
    OpenPlainDialog(w, LOWORD(wParam) - kFirstButton);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR arguments, int) {
  for (const wchar_t* p = arguments; p && *p;) {
    Size s{};
    int used = 0;
    if (swscanf(p, L" %dx%d%n", &s.cx, &s.cy, &used) != 2 || used <= 0) break;
    if (s.cx > 0 && s.cy > 0) sizes.push_back(s);
    p += used;
  }
  WNDCLASSW cls{};
  cls.lpfnWndProc = HostProcedure;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  cls.lpszClassName = L"PelmoBenchPlainHost";
  RegisterClassW(&cls);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - 960) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - 660) / 2;
  HWND w = CreateWindowExW(0, cls.lpszClassName, L"Plain host", WS_POPUP, x, y, 960, 660, nullptr, nullptr, instance,
                           nullptr);
  for (size_t i = 0; i < sizes.size(); ++i)
    CreateWindowExW(0, L"BUTTON", L"Open", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40 + 110 * int(i), 40, 100, 30, w,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButton + i)), instance, nullptr);
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(w, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return 0;
}
