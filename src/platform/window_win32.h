#pragma once
// Top-level windows of our own classes, subclassing of existing windows (the
// controls a dialog template creates), message reflection from a parent to
// its self-drawing children, and the module that bitmaps and templates are
// loaded from.

#include <windows.h>

namespace pelmo {

// The module whose resources the skinned windows load: the program itself
// unless set otherwise (tests and tools point it at their own module).
HINSTANCE ResourceModule();
void SetResourceModule(HINSTANCE module);

// Registers the common control classes (tooltips, list views, headers) once.
void EnsureCommonControls();

// Notifications that Windows sends to a parent about one child (owner drawing,
// custom drawing, colours, deleted items) are handed back to that child as
// kReflectBase + message, so each skinned control draws itself. Only windows
// attached to a SubclassedWindow receive reflected messages.
inline constexpr UINT kReflectBase = 0x2000;

// Reflects msg to the child it concerns. True when the child handled it (a
// non-zero answer); *result then holds the answer for the parent to return.
bool ReflectToChild(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// A window of any class whose messages pass through WindowProc first. The
// object does not own the window: the window may end first (then the
// subclass is removed at WM_NCDESTROY) or the object may end first (then the
// destructor removes the subclass and the window goes on as it was).
class SubclassedWindow {
 public:
  SubclassedWindow() = default;
  virtual ~SubclassedWindow();
  SubclassedWindow(const SubclassedWindow&) = delete;
  SubclassedWindow& operator=(const SubclassedWindow&) = delete;

  bool Attach(HWND window);
  // Some object is attached to `window` (so it takes reflected messages).
  static bool IsAttached(HWND window);
  bool AttachItem(HWND dialog, int controlId) { return Attach(GetDlgItem(dialog, controlId)); }
  void Detach();

  HWND Handle() const { return hwnd_; }
  HWND Parent() const { return hwnd_ ? GetParent(hwnd_) : nullptr; }
  int ControlId() const { return hwnd_ ? GetDlgCtrlID(hwnd_) : 0; }
  void Redraw() const;

 protected:
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return Default(msg, wParam, lParam);
  }
  // The window's own handling (the class procedure or an earlier subclass).
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
  // Called once the subclass is in place.
  virtual void OnAttached() {}

 private:
  // Subclassing without the common controls' helper: it keeps its bookkeeping
  // in window properties, read twice for every message.
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  // WindowProc, with no exception let through.
  LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// A top-level window of a class of our own (the companion's hidden window,
// the notice, the busy indicator): the object owns the window. Its address
// travels in CreateWindowEx's creation parameter and is kept in
// GWLP_USERDATA from WM_NCCREATE on, so the messages of the creation itself
// already reach HandleMessage; at WM_NCDESTROY the window lets go of the
// object before anything else happens.
class TopLevelWindow {
 public:
  // What a window class gives each of its windows.
  struct ClassInfo {
    const wchar_t* name = nullptr;
    HCURSOR cursor = nullptr;      // none: the pointer keeps its shape
    HBRUSH background = nullptr;   // none: WM_ERASEBKGND erases nothing
  };

  TopLevelWindow() = default;
  // A window still there is cut off from the object first, so that its last
  // messages (WM_DESTROY, WM_NCDESTROY) reach no half-destroyed object, and
  // then destroyed. Runs after the derived destructor: a derived class that
  // must do something while the window lives does it there.
  virtual ~TopLevelWindow();
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  HWND Handle() const { return hwnd_; }

 protected:
  // Registers the class in `instance` unless it is there already, then
  // creates the window. False when a window exists, when either step fails,
  // or when a class of that name with another procedure was found (the
  // window it made is destroyed again).
  bool CreateTopLevel(const ClassInfo& cls, HINSTANCE instance, DWORD exStyle, const wchar_t* title, DWORD style,
                      int x, int y, int width, int height, HWND parent = nullptr);

  // Every message from WM_NCCREATE up to, not including, WM_NCDESTROY.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return Default(msg, wParam, lParam); }
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd_, msg, wParam, lParam); }
  // At WM_NCDESTROY, once the object has let go (Handle() is null by now).
  // Not called when the destructor ends the window.
  virtual void OnNcDestroy() {}

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
};

}  // namespace pelmo
