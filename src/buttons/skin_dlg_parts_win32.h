// What the button dialog's two files share: colours, control groups,
// tooltip rows and small control helpers. Only skin_dlg_win32.cpp and
// skin_dlg_pages_win32.cpp include it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "buttons/skin_dlg_ids.h"
#include "resources/art/art_layout.h"

namespace pelmo::skin_dlg_parts {

namespace as = art::assignment;

constexpr COLORREF kEditColour = RGB(38, 38, 38);
// The label that names the button being edited (assignment editor).
constexpr int kEditedButtonId = 1841;

// Tooltip rows of the text tables.
constexpr int kTipOK = 33, kTipCancel = 34, kTipApply = 35, kTipMouseSide = 38, kTipKeySide = 39;
constexpr int kTipLaunch = 40, kTipLevels = 41, kTipXY = 42;

// Every control that belongs to a page; a page hides them all before it
// shows its own.
constexpr int kPageControls[] = {IDC_SKIN_MOUSE_SIDE, IDC_SKIN_KEY_SIDE,   IDC_SKIN_KEY_HELD,    IDC_SKIN_KEY_PRESSED,
                                 IDC_SKIN_FUNCTION,   IDC_SKIN_FUNCTION_LIST, IDC_SKIN_MACRO,    IDC_SKIN_MACRO_LIST,
                                 IDC_SKIN_PAGE_BUTTON, IDC_SKIN_SLIDER_X,  IDC_SKIN_SLIDER_Y,    IDC_SKIN_SLIDER_XY,
                                 IDC_SKIN_VALUE_X,    IDC_SKIN_VALUE_Y,    IDC_SKIN_VALUE_XY};

inline std::u16string ItemText16(HWND dialog, int id) {
  wchar_t text[16] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  return std::u16string(text, text + wcslen(text));
}

inline void Place(HWND control, const art::PixelRect& r) {
  if (control) SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

inline void Show(HWND control, bool show) {
  if (control) ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

// Level edits: which level and which value (0 horizontal, 1 vertical, 2 common).
inline bool LevelEdit(int id, int& level, int& which) {
  if (id < IDC_SKIN_LEVEL_X || id > IDC_SKIN_LEVEL_XY + 3) return false;
  which = (id - IDC_SKIN_LEVEL_X) / 4;
  level = (id - IDC_SKIN_LEVEL_X) % 4;
  return true;
}

}  // namespace pelmo::skin_dlg_parts
