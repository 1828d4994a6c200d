#pragma once
// Driving real windows from a test: a host dialog that records what its
// children report, real input through SendInput, and waiting for conditions
// while the messages are pumped (never a blind sleep for synchronisation).

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_win32.h"

namespace pelmo::test {

// Template id of the empty host dialog (host_dialog.rc, included by each UI
// test's resource script).
inline constexpr int kHostDialogId = 100;

struct Recorded {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A modeless, borderless dialog at a fixed screen place that records every
// WM_COMMAND, hover report and private message (>= WM_USER) it receives.
class HostDialog : public Dialog {
 public:
  HostDialog() : Dialog(kHostDialogId) {}
  // Creates it at (x, y) with the given client size, shown and in front.
  bool Open(int x = 60, int y = 60, int width = 520, int height = 360);

  std::vector<Recorded> log;
  std::vector<Recorded> Of(UINT msg) const;
  int Count(UINT msg) const { return static_cast<int>(Of(msg).size()); }
  // WM_COMMAND notifications with this code from this control.
  int Commands(int id, int code) const;
  void Clear() { log.clear(); }

  HWND AddChild(const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id, const wchar_t* text = L"");
  // Destroys every child window and forgets the log: a clean host for the
  // next test.
  void Reset();

 protected:
  INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// The host shared by the tests of a program, opened on first use. Under
// Wine without a window manager, hiding or destroying a window that was
// active waits two seconds for the X server, so the host is made once and
// left to the end of the process.
HostDialog& SharedHost();

// Pumps messages (through the dialog manager of `dialog`, when given) until
// cond() holds or timeoutMs pass; returns cond().
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000, HWND dialog = nullptr);
// Pumps messages for ms milliseconds: an observation window for checks that
// something does NOT happen.
void Observe(int ms, HWND dialog = nullptr);
// Makes the window the foreground window and waits until it is.
bool BringToFront(HWND window);

POINT ScreenPoint(HWND window, int clientX, int clientY);
// Moves the pointer with absolute SendInput and waits until it is there.
bool MoveMouseTo(POINT screen);
bool MoveMouseTo(HWND window, int clientX, int clientY);
void LeftButton(bool down);
void Click(HWND window, int clientX, int clientY);
void Wheel(int delta);
void Key(WORD vk, bool down);
void Tap(WORD vk);
// Types the text key by key (Shift held for the characters that need it);
// only characters the keyboard layout has a key for.
bool Type(const std::wstring& text);

// A control of a window of any process, clicked in its middle as a user
// clicks it. False, with nothing clicked, when the control is missing, hidden
// or disabled or another window covers that point: the click a test means
// would not reach it.
bool ClickItem(HWND window, int id);
// Opens the drop-down list of combo box `id` of `window` (any process) with
// a click and clicks its line `index`; false when a step cannot be done.
bool ChooseListLine(HWND window, int id, int index);
// Where ClickItem would click, and whether that point reaches the control.
bool ItemReachable(HWND window, int id, POINT* screen = nullptr);
// The text of a window of any process: WM_GETTEXT itself, since
// GetWindowText does not ask a window of another process.
std::wstring AskedText(HWND window);

}  // namespace pelmo::test
