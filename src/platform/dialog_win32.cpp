#include "platform/dialog_win32.h"

#include <atomic>

#include "platform/window_win32.h"

namespace pelmo {

Dialog::Dialog(int templateId, HINSTANCE module)
    : templateId_(templateId), module_(module ? module : ResourceModule()) {}

Dialog::~Dialog() {
  // Order matters: a derived dialog's skinned controls are members that have
  // already removed their subclasses by now. The window is cut off from this
  // object before it goes, so its last messages reach no half-destroyed one.
  if (hwnd_) {
    HWND window = hwnd_;
    SetWindowLongPtrW(window, DWLP_USER, 0);
    hwnd_ = nullptr;
    if (!modal_) DestroyWindow(window);
  }
}

INT_PTR Dialog::RunModal(HWND parent) {
  if (hwnd_) return -1;
  modal_ = true;
  result_ = DialogBoxParamW(module_, MAKEINTRESOURCEW(templateId_), parent, Procedure,
                            reinterpret_cast<LPARAM>(this));
  modal_ = false;
  return result_;
}

bool Dialog::Create(HWND parent) {
  if (hwnd_) return false;
  modal_ = false;
  HWND window = CreateDialogParamW(module_, MAKEINTRESOURCEW(templateId_), parent, Procedure,
                                   reinterpret_cast<LPARAM>(this));
  return window != nullptr;
}

void Dialog::End(INT_PTR result) {
  result_ = result;
  if (!hwnd_) return;
  if (modal_)
    EndDialog(hwnd_, result);
  else
    DestroyWindow(hwnd_);
}

void Dialog::SetMessageResult(LRESULT result) {
  if (hwnd_) SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
}

namespace {
std::atomic<bool> g_keyboardCues{false};
}  // namespace

bool KeyboardCuesShown() { return g_keyboardCues.load(); }
void ShowKeyboardCues() { g_keyboardCues.store(true); }

INT_PTR Dialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT reflected = 0;
  if (ReflectToChild(hwnd_, msg, wParam, lParam, &reflected)) {
    switch (msg) {
      case WM_CTLCOLORBTN:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORSCROLLBAR:
      case WM_COMPAREITEM:
        return static_cast<INT_PTR>(reflected);  // answered directly
      default:
        SetMessageResult(reflected);
        return TRUE;
    }
  }
  switch (msg) {
    case WM_INITDIALOG:
      return OnInit() ? TRUE : FALSE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      if (OnCommand(id, code, reinterpret_cast<HWND>(lParam))) return TRUE;
      if (id == IDOK) {
        OnOK();
        return TRUE;
      }
      if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
      }
      return FALSE;
    }
    case WM_TIMER:
      return OnTimer(wParam) ? TRUE : FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      if (!header || !OnNotify(static_cast<int>(header->idFrom), header, &result)) return FALSE;
      SetMessageResult(result);
      return TRUE;
    }
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    if (self) self->hwnd_ = window;
  }
  // The dialog manager asks for the focus cues when the keyboard moves the
  // focus (Tab, the arrows, Alt).
  if (msg == WM_CHANGEUISTATE && LOWORD(wParam) == UIS_CLEAR && (HIWORD(wParam) & UISF_HIDEFOCUS))
    ShowKeyboardCues();
  // Messages before WM_INITDIALOG (WM_SETFONT and the like) find no object.
  if (!self) return FALSE;
  INT_PTR answer = FALSE;
  try {
    answer = self->OnMessage(msg, wParam, lParam);
  } catch (...) {
    // No exception may unwind through the system's dialog manager.
    answer = FALSE;
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    self->hwnd_ = nullptr;
  }
  return answer;
}

}  // namespace pelmo
