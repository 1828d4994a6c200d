#include "platform/ui_driver_win32.h"

namespace pelmo::test {

bool HostDialog::Open(int x, int y, int width, int height) {
  if (!Create(nullptr)) return false;
  SetWindowPos(Handle(), HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
  // A window manager places a window as it maps it, wherever it likes; once
  // mapped it follows a move. Tests reach beyond the host's edges (a drag
  // past a slider's end), so the host stands where it was asked to.
  auto placed = [&] {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r.left == x && r.top == y;
  };
  if (!WaitFor(placed, 500, Handle())) {
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    WaitFor(placed, 2000, Handle());
  }
  UpdateWindow(Handle());
  return BringToFront(Handle());
}

std::vector<Recorded> HostDialog::Of(UINT msg) const {
  std::vector<Recorded> out;
  for (const Recorded& r : log)
    if (r.msg == msg) out.push_back(r);
  return out;
}

int HostDialog::Commands(int id, int code) const {
  int n = 0;
  for (const Recorded& r : log)
    if (r.msg == WM_COMMAND && LOWORD(r.wParam) == id && HIWORD(r.wParam) == code) ++n;
  return n;
}

HWND HostDialog::AddChild(const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id, const wchar_t* text) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, Handle(),
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void HostDialog::Reset() {
  HWND child;
  while ((child = GetWindow(Handle(), GW_CHILD)) != nullptr) DestroyWindow(child);
  SetFocus(Handle());
  log.clear();
}

HostDialog& SharedHost() {
  static HostDialog* host = nullptr;
  if (!host) {
    host = new HostDialog;  // left to the end of the process (see the header)
    host->Open();
  }
  BringToFront(host->Handle());
  host->Reset();
  return *host;
}

INT_PTR HostDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND || msg == WM_MOUSEHOVER || msg == WM_MOUSELEAVE || msg == WM_KEYUP ||
      (msg >= WM_USER && msg < 0x8000 && msg != WM_USER + 0x1c00))
    log.push_back({msg, wParam, lParam});
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) return TRUE;  // stays open
  return Dialog::OnMessage(msg, wParam, lParam);
}

namespace {

void PumpOnce(HWND dialog) {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace

bool WaitFor(const std::function<bool()>& cond, int timeoutMs, HWND dialog) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpOnce(dialog);
    if (cond()) return true;
    if (int(GetTickCount() - start) > timeoutMs) return cond();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void Observe(int ms, HWND dialog) {
  DWORD start = GetTickCount();
  while (int(GetTickCount() - start) < ms) {
    PumpOnce(dialog);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

bool BringToFront(HWND window) {
  return WaitFor([&] {
    if (GetForegroundWindow() != window) {
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      SetForegroundWindow(window);
      SetActiveWindow(window);
    }
    return GetForegroundWindow() == window;
  }, 5000);
}

POINT ScreenPoint(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

bool MoveMouseTo(POINT target) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Windows maps 0..65535 onto the screen; round up so the pixel is hit exactly.
  in.mi.dx = static_cast<LONG>((target.x * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>((target.y * 65536LL + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
  return WaitFor([&] {
    POINT p;
    GetCursorPos(&p);
    return p.x == target.x && p.y == target.y;
  }, 3000);
}

bool MoveMouseTo(HWND window, int x, int y) { return MoveMouseTo(ScreenPoint(window, x, y)); }

void LeftButton(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &in, sizeof in);
}

void Click(HWND window, int x, int y) {
  MoveMouseTo(window, x, y);
  LeftButton(true);
  LeftButton(false);
}

void Wheel(int delta) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  in.mi.mouseData = static_cast<DWORD>(delta);
  SendInput(1, &in, sizeof in);
}

void Key(WORD vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}

void Tap(WORD vk) {
  Key(vk, true);
  Key(vk, false);
}

bool Type(const std::wstring& text) {
  for (wchar_t c : text) {
    const SHORT key = VkKeyScanW(c);
    if (key == -1) return false;
    const bool shift = (key & 0x0100) != 0;
    if (shift) Key(VK_SHIFT, true);
    Tap(static_cast<WORD>(key & 0xFF));
    if (shift) Key(VK_SHIFT, false);
  }
  return true;
}

namespace {

// Group boxes and statics without SS_NOTIFY answer a hit test with
// HTTRANSPARENT: a click on them goes to the window below. WindowFromPoint
// asks no hit test of another process's windows, so the tests do that step.
bool LetsClicksThrough(HWND w) {
  wchar_t cls[32] = {};
  GetClassNameW(w, cls, 32);
  const LONG style = GetWindowLongW(w, GWL_STYLE);
  if (_wcsicmp(cls, L"Button") == 0) return (style & BS_TYPEMASK) == BS_GROUPBOX;
  if (_wcsicmp(cls, L"Static") == 0) return (style & SS_NOTIFY) == 0;
  return false;
}

bool Contains(HWND w, POINT screen) {
  RECT r{};
  GetWindowRect(w, &r);
  return IsWindowVisible(w) && IsWindowEnabled(w) && PtInRect(&r, screen);
}

// The window a click at `screen` reaches.
HWND ClickTarget(POINT screen) {
  HWND hit = WindowFromPoint(screen);
  while (hit && LetsClicksThrough(hit)) {
    HWND below = GetWindow(hit, GW_HWNDNEXT);
    while (below && !Contains(below, screen)) below = GetWindow(below, GW_HWNDNEXT);
    hit = below ? below : GetParent(hit);
  }
  return hit;
}

}  // namespace

bool ItemReachable(HWND window, int id, POINT* screen) {
  HWND item = GetDlgItem(window, id);
  if (!item || !IsWindowVisible(item) || !IsWindowEnabled(item)) return false;
  RECT r{};
  GetClientRect(item, &r);
  const POINT p = ScreenPoint(item, r.right / 2, r.bottom / 2);
  if (screen) *screen = p;
  // WindowFromPoint passes over hidden and disabled windows and honours
  // window regions.
  HWND hit = ClickTarget(p);
  return hit == item || IsChild(item, hit);
}

bool ClickItem(HWND window, int id) {
  // A window that has just appeared may still be placed by the window
  // manager: the user clicks once it stands still, where the control is then.
  RECT last{};
  int still = 0;
  WaitFor([&] {
    RECT r{};
    GetWindowRect(GetDlgItem(window, id), &r);
    still = EqualRect(&r, &last) ? still + 1 : 0;
    last = r;
    return still >= 8;
  }, 2000);
  POINT p{};
  if (!ItemReachable(window, id, &p)) return false;
  if (!MoveMouseTo(p)) return false;
  POINT now{};
  if (!ItemReachable(window, id, &now) || now.x != p.x || now.y != p.y) return false;
  LeftButton(true);
  LeftButton(false);
  return true;
}

bool ChooseListLine(HWND window, int id, int index) {
  HWND combo = GetDlgItem(window, id);
  if (!ClickItem(window, id)) return false;
  if (!WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5000)) return false;
  // The open list: the visible ComboLBox window of the combo box's process.
  struct Search {
    DWORD pid;
    HWND found;
  } search{0, nullptr};
  GetWindowThreadProcessId(combo, &search.pid);
  const auto findList = [&] {
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          wchar_t cls[32] = {};
          GetClassNameW(w, cls, 32);
          if (pid == s->pid && IsWindowVisible(w) && std::wstring(cls) == L"ComboLBox") {
            s->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  };
  if (!WaitFor(findList, 3000)) return false;
  const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  const int height = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  if (index < top || height <= 0) return false;
  Click(search.found, 10, (index - top) * height + height / 2);
  return true;
}

std::wstring AskedText(HWND window) {
  wchar_t text[256] = {};
  SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace pelmo::test
