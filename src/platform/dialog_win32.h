#pragma once
// A dialog made from a template in the resources. One static dialog procedure
// finds the object (its address travels in the creation parameter and is kept
// in DWLP_USER from WM_INITDIALOG on) and hands every message to OnMessage,
// whose default sends the common ones to the On... handlers below.

#include <windows.h>

namespace pelmo {

// Whether the dotted focus rectangle is drawn: not while the program is
// worked with the mouse (Windows' rule for windows opened by a click, which
// Wine does not follow), from the first time the keyboard moves the focus on.
bool KeyboardCuesShown();
void ShowKeyboardCues();

class Dialog {
 public:
  // module null: the resource module (see window_win32.h).
  explicit Dialog(int templateId, HINSTANCE module = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally; the result of End, or -1 when the template
  // cannot be loaded.
  INT_PTR RunModal(HWND parent);
  // Creates the dialog modeless; false when it cannot be created.
  bool Create(HWND parent);
  // Ends the dialog: EndDialog when modal, DestroyWindow when modeless.
  void End(INT_PTR result);

  HWND Handle() const { return hwnd_; }
  HWND Item(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }
  int TemplateId() const { return templateId_; }
  HINSTANCE Module() const { return module_; }
  bool IsModal() const { return modal_; }
  INT_PTR Result() const { return result_; }

  bool StartTimer(UINT_PTR id, UINT periodMs) { return hwnd_ && SetTimer(hwnd_, id, periodMs, nullptr); }
  void StopTimer(UINT_PTR id) {
    if (hwnd_) KillTimer(hwnd_, id);
  }

 protected:
  // Every message after WM_INITDIALOG's parameter is known. Return as a
  // dialog procedure does: TRUE when handled (with SetMessageResult for
  // messages that have a result), FALSE for the default handling. The default
  // reflects owner-draw and notification messages to skinned children and
  // then calls the handlers below.
  virtual INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // True: the system sets the focus to the first control.
  virtual bool OnInit() { return true; }
  // True when handled; unhandled IDOK and IDCANCEL go to OnOK and OnCancel.
  virtual bool OnCommand(int id, int code, HWND control) { return false; }
  virtual void OnOK() { End(IDOK); }
  virtual void OnCancel() { End(IDCANCEL); }
  virtual bool OnTimer(UINT_PTR id) { return false; }
  virtual bool OnNotify(int id, NMHDR* header, LRESULT* result) { return false; }
  virtual void OnDestroy() {}

  // The result of a message handled by a dialog procedure (DWLP_MSGRESULT).
  void SetMessageResult(LRESULT result);

 private:
  static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);

  int templateId_;
  HINSTANCE module_;
  HWND hwnd_ = nullptr;
  bool modal_ = false;
  INT_PTR result_ = 0;
};

}  // namespace pelmo
