#include "platform/window_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelmo {
namespace {

HINSTANCE g_resourceModule = nullptr;

// The objects attached to each subclassed window (the outermost last) and
// the window procedure they stand in front of. Kept here rather than in
// window properties: reading a property is a round trip to the window
// server on some systems, and it would be paid for every message.
struct Chain {
  WNDPROC original = nullptr;
  std::vector<SubclassedWindow*> objects;
};

std::mutex g_chainsMutex;

std::unordered_map<HWND, Chain>& Chains() {
  static std::unordered_map<HWND, Chain> chains;
  return chains;
}

// True when the window's frame, caption, menu or scroll bars take room
// around its client area.
bool HasNonClientArea(HWND window) {
  RECT outer{}, inner{};
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &inner)) return true;
  return outer.right - outer.left != inner.right || outer.bottom - outer.top != inner.bottom;
}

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
  if (!SubclassedWindow::IsAttached(child)) return false;
  LRESULT answer = SendMessageW(child, kReflectBase + msg, wParam, lParam);
  if (!answer) return false;
  if (result) *result = answer;
  return true;
}

SubclassedWindow::~SubclassedWindow() { Detach(); }

bool SubclassedWindow::IsAttached(HWND window) {
  std::lock_guard<std::mutex> lock(g_chainsMutex);
  const auto it = Chains().find(window);
  return it != Chains().end() && !it->second.objects.empty();
}

bool SubclassedWindow::Attach(HWND window) {
  if (!window || hwnd_) return false;
  {
    std::lock_guard<std::mutex> lock(g_chainsMutex);
    auto [it, fresh] = Chains().try_emplace(window);
    if (fresh) {
      SetLastError(0);
      const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
      if (!previous && GetLastError() != 0) {
        Chains().erase(it);
        return false;
      }
      it->second.original = reinterpret_cast<WNDPROC>(previous);
    }
    it->second.objects.push_back(this);
  }
  hwnd_ = window;
  OnAttached();
  return true;
}

void SubclassedWindow::Detach() {
  if (!hwnd_) return;
  const HWND window = std::exchange(hwnd_, nullptr);
  std::lock_guard<std::mutex> lock(g_chainsMutex);
  const auto it = Chains().find(window);
  if (it == Chains().end()) return;
  auto& objects = it->second.objects;
  objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
  // The last one out puts the window's procedure back, unless someone
  // subclassed the window after us: then ours stays and passes everything on.
  if (objects.empty() && GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Procedure)) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
    Chains().erase(it);
  }
}

void SubclassedWindow::Redraw() const {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT SubclassedWindow::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    return WindowProc(msg, wParam, lParam);
  } catch (...) {
    // No exception may unwind through the system's message dispatch.
    return Default(msg, wParam, lParam);
  }
}

LRESULT SubclassedWindow::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd_;
  if (!window) return 0;
  SubclassedWindow* inner = nullptr;
  WNDPROC original = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_chainsMutex);
    const auto it = Chains().find(window);
    if (it == Chains().end()) return DefWindowProcW(window, msg, wParam, lParam);
    original = it->second.original;
    const auto& objects = it->second.objects;
    const auto self = std::find(objects.begin(), objects.end(), this);
    if (self != objects.end() && self != objects.begin()) inner = *(self - 1);
  }
  if (inner) return inner->Dispatch(msg, wParam, lParam);
  return CallWindowProcW(original, window, msg, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  SubclassedWindow* outer = nullptr;
  WNDPROC original = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_chainsMutex);
    const auto it = Chains().find(window);
    if (it == Chains().end()) return DefWindowProcW(window, msg, wParam, lParam);
    original = it->second.original;
    if (msg == WM_NCDESTROY) {
      // The window is going: every object lets go first, so that nothing
      // reaches one after this message, then the class procedure finishes.
      for (SubclassedWindow* object : it->second.objects) object->hwnd_ = nullptr;
      Chains().erase(it);
    } else if (!it->second.objects.empty()) {
      outer = it->second.objects.back();
    }
  }
  if (msg == WM_NCDESTROY) {
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Procedure))
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    return CallWindowProcW(original, window, msg, wParam, lParam);
  }
  // A control without frame, caption or scroll bars has nothing outside its
  // client area to paint, but the default handling still takes a window DC
  // for it: on a page of skinned buttons that is a round trip per button
  // each time the page appears.
  if (msg == WM_NCPAINT && !HasNonClientArea(window)) return 0;
  if (!outer) return CallWindowProcW(original, window, msg, wParam, lParam);
  return outer->Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- top-level windows

TopLevelWindow::~TopLevelWindow() {
  if (!hwnd_) return;
  const HWND window = std::exchange(hwnd_, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}

bool TopLevelWindow::CreateTopLevel(const ClassInfo& cls, HINSTANCE instance, DWORD exStyle, const wchar_t* title,
                                    DWORD style, int x, int y, int width, int height, HWND parent) {
  if (hwnd_ || !cls.name) return false;
  // A class lives as long as its module: registered by the first window,
  // found by every later one.
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, cls.name, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = instance;
    wc.hCursor = cls.cursor;
    wc.hbrBackground = cls.background;
    wc.lpszClassName = cls.name;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  const HWND window =
      CreateWindowExW(exStyle, cls.name, title, style, x, y, width, height, parent, nullptr, instance, this);
  if (!window) return false;
  // Our procedure took the window at WM_NCCREATE; when it did not, the class
  // is someone else's and the window none of ours.
  if (hwnd_ != window) {
    DestroyWindow(window);
    return false;
  }
  return true;
}

LRESULT CALLBACK TopLevelWindow::Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<TopLevelWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self) {
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->hwnd_ = window;
    }
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) find no object yet.
  auto* self = reinterpret_cast<TopLevelWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || self->hwnd_ != window) return DefWindowProcW(window, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    try {
      self->OnNcDestroy();
    } catch (...) {
      // As below: nothing unwinds into the system.
    }
    return DefWindowProcW(window, msg, wParam, lParam);
  }
  try {
    return self->HandleMessage(msg, wParam, lParam);
  } catch (...) {
    // No exception may unwind through the system's message dispatch.
    return DefWindowProcW(window, msg, wParam, lParam);
  }
}

}  // namespace pelmo
