#pragma once
// Subclassing of existing windows (the controls a dialog template creates),
// message reflection from a parent to its self-drawing children, and the
// module that bitmaps and templates are loaded from.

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

}  // namespace pelmo
