#include "platform/window_win32.h"

#include <commctrl.h>

namespace pelmo {
namespace {

HINSTANCE g_resourceModule = nullptr;
// Marks windows that take reflected messages.
constexpr wchar_t kReflectProperty[] = L"PelmoSubclassed";

HWND ChildConcerned(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      return item && item->CtlType != ODT_MENU ? GetDlgItem(parent, static_cast<int>(item->CtlID))
                                               : nullptr;
    }
    case WM_DELETEITEM: {
      auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      return item ? item->hwndItem : nullptr;
    }
    case WM_COMPAREITEM: {
      auto* item = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
      return item ? item->hwndItem : nullptr;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      return header ? header->hwndFrom : nullptr;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      return reinterpret_cast<HWND>(lParam);
    default:
      return nullptr;
  }
}

}  // namespace

HINSTANCE ResourceModule() {
  return g_resourceModule ? g_resourceModule : GetModuleHandleW(nullptr);
}

void SetResourceModule(HINSTANCE module) { g_resourceModule = module; }

void EnsureCommonControls() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&init) != FALSE;
  }();
  (void)done;
}

bool ReflectToChild(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND child = ChildConcerned(parent, msg, wParam, lParam);
  // Only direct children: a notification relayed from deeper down (a list's
  // header) is the business of the window in between.
  if (!child || !IsWindow(child) || GetParent(child) != parent) return false;
  if (!GetPropW(child, kReflectProperty)) return false;
  LRESULT answer = SendMessageW(child, kReflectBase + msg, wParam, lParam);
  if (!answer) return false;
  if (result) *result = answer;
  return true;
}

SubclassedWindow::~SubclassedWindow() { Detach(); }

bool SubclassedWindow::Attach(HWND window) {
  if (!window || hwnd_) return false;
  if (!SetWindowSubclass(window, Procedure, reinterpret_cast<UINT_PTR>(this),
                         reinterpret_cast<DWORD_PTR>(this)))
    return false;
  hwnd_ = window;
  // Counts the objects attached, so one detaching leaves the others theirs.
  auto count = reinterpret_cast<INT_PTR>(GetPropW(window, kReflectProperty));
  SetPropW(window, kReflectProperty, reinterpret_cast<HANDLE>(count + 1));
  OnAttached();
  return true;
}

void SubclassedWindow::Detach() {
  if (!hwnd_) return;
  RemoveWindowSubclass(hwnd_, Procedure, reinterpret_cast<UINT_PTR>(this));
  auto count = reinterpret_cast<INT_PTR>(GetPropW(hwnd_, kReflectProperty));
  if (count > 1)
    SetPropW(hwnd_, kReflectProperty, reinterpret_cast<HANDLE>(count - 1));
  else
    RemovePropW(hwnd_, kReflectProperty);
  hwnd_ = nullptr;
}

void SubclassedWindow::Redraw() const {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT SubclassedWindow::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SubclassedWindow*>(data);
  if (msg == WM_NCDESTROY) {
    // The window is going: drop the subclass first so that nothing reaches
    // the object after this message, then let the class procedure finish.
    self->Detach();
    return DefSubclassProc(window, msg, wParam, lParam);
  }
  try {
    return self->WindowProc(msg, wParam, lParam);
  } catch (...) {
    // No exception may unwind through the system's message dispatch.
    return DefSubclassProc(window, msg, wParam, lParam);
  }
}

}  // namespace pelmo
