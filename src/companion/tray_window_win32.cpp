#include "companion/tray_window_win32.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <future>
#include <memory>

#include "settings/desktop_contract.h"
#include "settings/language.h"
#include "settings/language_win32.h"
#include "settings/notify.h"
#include "settings/notify_win32.h"
#include "settings/registry_names.h"
#include "settings/ui_texts.h"

namespace pelmo {
namespace {

constexpr UINT_PTR kRelayTimerId = 1;  // the hook library's dispatch timer is 0x4102
constexpr UINT kTrayIconId = 1;
constexpr int kIconResource = 800;

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// ---------------------------------------------------------------- hook library

CHookLibrary::~CHookLibrary() {
  if (!thread_.joinable()) return;
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

bool CHookLibrary::Load(const std::wstring& path) {
  std::promise<HMODULE> loaded;
  std::future<HMODULE> result = loaded.get_future();
  thread_ = std::thread([this, path, &loaded] {
    threadId_ = GetCurrentThreadId();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts to it
    // A full path: the loader takes exactly this file. Its own imports are
    // system libraries, looked up in the system folder (SetDefaultDllDirectories
    // at start-up) and, with the altered search path, beside the library.
    // Freed on this thread too, when its loop ends.
    const LoadedLibrary module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    loaded.set_value(module.Get());  // `loaded` is not touched after this
    if (!module) return;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  });
  module_ = result.get();
  if (!module_) {
    thread_.join();
    return false;
  }
  install_ = reinterpret_cast<InstallFn>(reinterpret_cast<void*>(GetProcAddress(module_, "Install")));
  uninstall_ = reinterpret_cast<UninstallFn>(reinterpret_cast<void*>(GetProcAddress(module_, "Uninstall")));
  setProfile_ = reinterpret_cast<SetProfileFn>(reinterpret_cast<void*>(GetProcAddress(module_, "SetProfileID")));
  if (!install_ || !uninstall_) {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    module_ = nullptr;
    return false;
  }
  return true;
}

bool CHookLibrary::Install(HWND target) const { return install_ && install_(target) != 0; }

void CHookLibrary::Uninstall() const {
  if (uninstall_) uninstall_();
}

void CHookLibrary::SetProfileID(unsigned profile) const {
  if (setProfile_) setProfile_(profile);
}

// ---------------------------------------------------------------- window

CTrayWindow::CTrayWindow(HINSTANCE instance, const TrayOptions& options)
    : instance_(instance), options_(options) {
  const std::u16string folder = ModuleFolder();
  folder_ = Wide(folder);
  // The language the application shows: its language file, when it loads
  // (the built-in English otherwise).
  if (store_.Open()) SetUpLanguage(*texts_, SystemLanguageId(), MakeFileRoots(store_, folder));
}

// The icon leaves the notification area in Shutdown, before icon_ is
// destroyed with the members.
CTrayWindow::~CTrayWindow() { Shutdown(); }

bool CTrayWindow::Create() {
  // A hidden top-level window (not message-only): the application and the
  // installer find it through `OSD Handle` and may test it with IsWindow.
  const ClassInfo cls{kClassName};
  if (!CreateTopLevel(cls, instance_, WS_EX_TOOLWINDOW, L"Pelmo companion", WS_POPUP, 0, 0, 0, 0) ||
      !notice_.Create(instance_, texts_->FontFace(0))) {
    return false;
  }
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

  PublishWindow(store_, kOsdHandle, Handle());
  icon_.Reset(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
  AddIcon();
  // Per-game switching as the user last left it in the menu (on unless
  // turned off; the key exists by now, so a missing value reads -1).
  if (hook_.Load(folder_ + L"\\" + Wide(kHookFile))) SetSwitching(store_.ReadNumber(kPerGameSwitching) != 0);
  if (!options_.logon) {
    notice_.Show(Notice{std::u16string(TrayString(*texts_, TrayText::kRunning)),
                        std::u16string(TrayString(*texts_, TrayText::kRunningDetail))});
  }
  return true;
}

int CTrayWindow::Run() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void CTrayWindow::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (switching_) hook_.Uninstall();
  switching_ = false;
  RemoveIcon();
  // -1 only over our own handle: a companion of another session of the same
  // user may have published its window since.
  if (Handle() && store_.ReadNumber(kOsdHandle) == WindowToValue(Handle())) UnpublishWindow(store_, kOsdHandle);
}

// ---------------------------------------------------------------- icon and menu

bool CTrayWindow::AddIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = Handle();
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kWmTrayIcon;
  data.hIcon = icon_.Get();
  const std::u16string_view tip = TrayString(*texts_, TrayText::kIconTip);
  const size_t n = std::min(tip.size(), std::size(data.szTip) - 1);
  std::copy_n(tip.begin(), n, data.szTip);
  iconAdded_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return iconAdded_;
}

void CTrayWindow::RemoveIcon() {
  if (!iconAdded_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = Handle();
  data.uID = kTrayIconId;
  Shell_NotifyIconW(NIM_DELETE, &data);
  iconAdded_ = false;
}

void CTrayWindow::ShowMenu() {
  int command = 0;
  {
    const Menu menu(CreatePopupMenu());
    if (!menu) return;
    const HMENU m = menu.Get();
    AppendMenuW(m, MF_STRING, kMenuOpen, Wide(TrayString(*texts_, TrayText::kMenuOpen)).c_str());
    UINT switchFlags = MF_STRING | (switching_ ? MF_CHECKED : MF_UNCHECKED);
    if (!hook_.Loaded()) switchFlags |= MF_GRAYED;
    AppendMenuW(m, switchFlags, kMenuSwitching, Wide(TrayString(*texts_, TrayText::kMenuSwitching)).c_str());
    AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
    // While the companion runs, Pelmo's window adds no icon of its own: this
    // menu is the way to end Pelmo.
    if (LiveMainWindow()) {
      AppendMenuW(m, MF_STRING, kMenuExitPelmo, Wide(TrayString(*texts_, TrayText::kMenuExitPelmo)).c_str());
    }
    AppendMenuW(m, MF_STRING, kMenuQuit, Wide(TrayString(*texts_, TrayText::kMenuQuit)).c_str());
    SetMenuDefaultItem(m, kMenuOpen, FALSE);
    POINT at{};
    GetCursorPos(&at);
    // The menu closes on a click elsewhere only when its owner is in front.
    SetForegroundWindow(Handle());
    command = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, at.x, at.y, 0,
                             Handle(), nullptr);
    PostMessageW(Handle(), WM_NULL, 0, 0);
  }  // the menu is gone before its command is carried out
  if (command != 0) PostMessageW(Handle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void CTrayWindow::SetSwitching(bool on) {
  if (on == switching_ || !hook_.Loaded()) return;
  if (on) {
    switching_ = hook_.Install(Handle());
  } else {
    hook_.Uninstall();
    switching_ = false;
    relay_.Cancel();
    KillTimer(Handle(), kRelayTimerId);
  }
}

// ---------------------------------------------------------------- the application

HWND CTrayWindow::LiveMainWindow() { return OurPublishedWindow(store_.ReadNumber(kProcessHandle)); }

bool CTrayWindow::ApplicationStarting() {
  if (!application_) return false;
  if (WaitForSingleObject(application_.Get(), 0) == WAIT_TIMEOUT) return true;
  application_.Reset();
  return false;
}

std::wstring CTrayWindow::ApplicationPath() const { return folder_ + L"\\" + Wide(kApplicationFile); }

bool CTrayWindow::StartApplication(bool hidden) {
  const std::wstring path = ApplicationPath();
  std::wstring command = L"\"" + path + L"\"";
  if (hidden) command += L" /Automation";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // The application's path is given whole, so nothing is looked up; it runs
  // in its own folder, where it finds its language and help files.
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &startup,
                      &info)) {
    return false;
  }
  const KernelHandle thread(info.hThread);  // only the process is waited for
  application_.Reset(info.hProcess);
  return true;
}

void CTrayWindow::OpenPelmo() {
  if (HWND main = LiveMainWindow()) {
    PostMessageW(main, WM_COMMAND, kCmdShow, 0);
  } else if (!ApplicationStarting() && !StartApplication(false)) {
    // Asked for by the user, so the user hears why nothing opens: the
    // program's file is missing from the companion's folder, or refused.
    const std::wstring path = ApplicationPath();
    notice_.Show(Notice{std::u16string(TrayString(*texts_, TrayText::kCannotStart)),
                        std::u16string(path.begin(), path.end())});
  }
}

void CTrayWindow::OnProfileDispatched(int profile) {
  if (!switching_) return;
  relay_.Dispatched(profile);
  if (!relay_.Pending()) return;
  SetTimer(Handle(), kRelayTimerId, ProfileSwitchRelay::kRetryPeriodMs, nullptr);
  StepRelay();
}

void CTrayWindow::StepRelay() {
  HWND main = LiveMainWindow();
  const int profile = relay_.PendingProfile();
  switch (relay_.Step(main != nullptr, ApplicationStarting())) {
    case ProfileSwitchRelay::Action::kPost:
      // A window started hidden connects first (nothing once connected); the
      // switch follows in the same queue.
      PostMessageW(main, WM_COMMAND, kCmdConnectHidden, 0);
      PostMessageW(main, WM_UI_NOTIFY, kUiProfileSwitch, profile);
      break;
    case ProfileSwitchRelay::Action::kStartApplication:
      StartApplication(true);
      break;
    case ProfileSwitchRelay::Action::kNone:
      break;
  }
  if (!relay_.Pending()) KillTimer(Handle(), kRelayTimerId);
}

std::u16string CTrayWindow::ProfileName(int profile) {
  // The application writes the name before it posts the profile; one value
  // read, nothing scanned: this thread also serves the keyboard hook.
  const auto name = store_.ReadText(ShownProfileName(profile), 520);
  return name ? *name : std::u16string();
}

// ---------------------------------------------------------------- notices

void CTrayWindow::OnOsdNotify(uint32_t code, uint32_t lParam) {
  std::u16string name;
  if (code == kOsdProfile && lParam < static_cast<uint32_t>(kProfileCount)) {
    const int profile = static_cast<int>(lParam);
    // The hook library learns the mouse's profile, so that coming back to a
    // game after a switch by hand switches again.
    if (hook_.Loaded()) hook_.SetProfileID(static_cast<unsigned>(profile));
    // A window runs now: a switch still waiting for one goes to it.
    if (relay_.Pending()) StepRelay();
    name = ProfileName(profile);
  }
  const bool verticalFirst = code == kOsdSensitivity && store_.ReadNumber(kAxisOrder) == 1;
  if (const auto notice = ComposeNotice(code, lParam, *texts_, name, verticalFirst)) notice_.Show(*notice);
}

// ---------------------------------------------------------------- messages

LRESULT CTrayWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Both notification messages may come from any process: their arguments
  // are checked where they are used, and a code not listed is ignored.
  if (msg == WM_OSD_NOTIFY) {
    OnOsdNotify(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    return 0;
  }
  if (msg == WM_UI_NOTIFY) {
    if (wParam == kUiProfileSwitch) OnProfileDispatched(static_cast<int>(lParam & 0xFFFF));
    return 0;
  }
  if (taskbarCreated_ != 0 && msg == taskbarCreated_) {
    // The shell restarted: the icon must be added again.
    iconAdded_ = false;
    AddIcon();
    return 0;
  }
  switch (msg) {
    case kWmTrayIcon:
      if (lParam == WM_RBUTTONUP || lParam == WM_CONTEXTMENU) ShowMenu();
      if (lParam == WM_LBUTTONDBLCLK) OpenPelmo();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kMenuOpen: OpenPelmo(); break;
        case kMenuSwitching:
          SetSwitching(!switching_);
          store_.WriteNumber(kPerGameSwitching, switching_ ? 1 : 0);
          notice_.Show(Notice{std::u16string(TrayString(
                                  *texts_, switching_ ? TrayText::kSwitchingOn : TrayText::kSwitchingOff)),
                              {}});
          break;
        case kMenuExitPelmo:
          if (HWND main = LiveMainWindow()) PostMessageW(main, WM_COMMAND, kCmdExit, 0);
          break;
        case kMenuQuit: DestroyWindow(Handle()); break;
        default: break;
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRelayTimerId) StepRelay();
      return 0;
    case WM_CLOSE:
      DestroyWindow(Handle());
      return 0;
    case WM_ENDSESSION:
      if (wParam) Shutdown();
      return 0;
    case WM_DESTROY:
      Shutdown();
      return 0;
    default:
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace pelmo
