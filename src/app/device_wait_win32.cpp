#include "app/device_wait_win32.h"

#include <string>

#include "osd/osd_progress.h"
#include "osd/osd_progress_win32.h"
#include "platform/gdi_win32.h"
#include "platform/text.h"
#include "settings/ui_texts.h"

namespace pelmo {
namespace {

// Paint messages handled in one go: a window that keeps invalidating itself
// must not keep the wait from going on.
constexpr int kPaintsPerNotice = 64;
constexpr int kNoteGap = 8;  // pixels between the animation and the line
constexpr int kNotePadding = 12;

// Paints every window of this thread that needs it, and nothing else: WM_PAINT
// starts no device work, and input, timers and posted commands stay queued
// for after the call. Like any message retrieval, this also delivers the
// messages other threads send to this thread's windows (the main window holds
// back those that would start work).
void PaintThreadWindows() {
  MSG msg;
  for (int i = 0; i < kPaintsPerNotice && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT);
       ++i) {
    DispatchMessageW(&msg);
  }
}

}  // namespace

CDeviceWaitView::CDeviceWaitView(COsdProgress& progress, std::function<HWND()> mainWindow)
    : progress_(progress), mainWindow_(std::move(mainWindow)) {}

CDeviceWaitView::~CDeviceWaitView() {
  if (note_) DestroyWindow(note_);
}

void CDeviceWaitView::StillWaiting(uint32_t elapsedMs) {
  if (!waiting_) {
    waiting_ = true;
    const HWND main = mainWindow_ ? mainWindow_() : nullptr;
    shown_ = main && IsWindowVisible(main);
    if (shown_) {
      if (!progress_.Handle())
        progress_.Create(kOsdProgressFrames.data(), static_cast<int>(kOsdProgressFrames.size()));
      progressWasShown_ = progress_.Handle() && IsWindowVisible(progress_.Handle());
      // A transfer's animation goes on from its frame; otherwise it starts.
      if (!progressWasShown_) progress_.ShowCentred();
    }
  } else if (shown_) {
    // The animation's own timer cannot fire while this thread waits.
    StepAnimation();
  }
  if (shown_ && elapsedMs >= kNoteAfterMs) ShowNote(elapsedMs);
  PaintThreadWindows();
}

void CDeviceWaitView::WaitEnded() {
  if (!waiting_) return;
  waiting_ = false;
  if (note_) ShowWindow(note_, SW_HIDE);
  noteSeconds_ = 0;
  // A transfer that showed the animation still runs and keeps it.
  if (shown_ && !progressWasShown_) progress_.Hide();
  shown_ = progressWasShown_ = false;
}

void CDeviceWaitView::StepAnimation() {
  if (progress_.ShowFrame(NextOsdFrame(progress_.CurrentFrame(), progress_.FrameCount())))
    ShowWindow(progress_.Handle(), SW_SHOWNOACTIVATE);
}

void CDeviceWaitView::ShowNote(uint32_t elapsedMs) {
  const uint32_t seconds = elapsedMs / 1000;
  if (note_ && seconds == noteSeconds_ && IsWindowVisible(note_)) return;
  noteSeconds_ = seconds;
  if (!note_) {
    // A plain pop-up text that never takes the focus from the user's window.
    note_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"",
                            WS_POPUP | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!note_) return;
    SendMessageW(note_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  }
  const std::wstring waiting = ToWide(UiTexts().Label(UiLabel::kWaitingForMouse));
  const std::wstring text = waiting + L"... " + std::to_wstring(seconds) + L" s";
  SetWindowTextW(note_, text.c_str());
  // Sized for the longest count (the call limit is seconds, not minutes).
  const std::wstring widest = waiting + L"... 00 s";
  SIZE size{};
  if (const WindowDC dc(note_); dc) {
    SelectInto font(dc.Get(), GetStockObject(DEFAULT_GUI_FONT));  // put back before the DC goes
    GetTextExtentPoint32W(dc.Get(), widest.c_str(), static_cast<int>(widest.size()), &size);
  }
  const int width = size.cx + 2 * kNotePadding;
  const int height = size.cy + kNotePadding;
  RECT busy{};
  GetWindowRect(progress_.Handle(), &busy);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = busy.bottom > busy.top ? busy.bottom + kNoteGap : GetSystemMetrics(SM_CYSCREEN) / 2;
  SetWindowPos(note_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(note_, nullptr, TRUE);
}

}  // namespace pelmo
