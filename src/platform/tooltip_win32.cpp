/*
 * Wraps one tooltip control whose single tool is the given window, under a fixed id and covering
 * its client rectangle. SetText creates the control on its first call and afterwards updates text
 * and rectangle; the other methods do nothing until the control exists.
 */
#include "platform/tooltip_win32.h"

#include <commctrl.h>

#include "platform/window_win32.h"

namespace pelmo {
namespace {

constexpr UINT_PTR kToolId = 1;

TTTOOLINFOW ToolInfo(HWND tool, const wchar_t* text) {
  TTTOOLINFOW info{};
  // The first version of the structure is understood by every comctl32.
  info.cbSize = TTTOOLINFOW_V1_SIZE;
  info.hwnd = tool;
  info.uId = kToolId;
  info.hinst = nullptr;
  info.lpszText = const_cast<wchar_t*>(text);
  GetClientRect(tool, &info.rect);
  return info;
}

}  // namespace

bool Tooltip::SetText(HWND tool, const wchar_t* text, bool activate) {
  if (!tool) return false;
  // The text lives in the member so the pointer put into the tool info refers to storage the
  // object keeps.
  text_ = text ? text : L"";
  if (!control_) {
    EnsureCommonControls();
    control_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, tool,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!control_) return false;
    TTTOOLINFOW info = ToolInfo(tool, text_.c_str());
    SendMessageW(control_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  } else {
    TTTOOLINFOW info = ToolInfo(tool, text_.c_str());
    SendMessageW(control_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(control_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
  }
  SendMessageW(control_, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(2000, 0));
  Activate(activate);
  return true;
}

void Tooltip::Activate(bool on) {
  if (control_) SendMessageW(control_, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

void Tooltip::Relay(HWND tool, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!control_) return;
  MSG m{};
  m.hwnd = tool;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetMessageTime();
  DWORD pos = GetMessagePos();
  // The message position packs signed screen coordinates into two words; casting each to short
  // keeps negative values on monitors left of or above the primary one.
  m.pt = POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  SendMessageW(control_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

void Tooltip::Popup(HWND tool) {
  if (!control_) return;
  // The zero initial delay makes the tip appear at once and stays in force for later hovers until
  // the next SetText restores the automatic delays.
  SendMessageW(control_, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(tool, &p);
  Relay(tool, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  SendMessageW(control_, TTM_POPUP, 0, 0);
}

void Tooltip::Destroy() {
  if (control_) DestroyWindow(control_);
  control_ = nullptr;
}

}  // namespace pelmo
