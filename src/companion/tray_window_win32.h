#pragma once
// CTrayWindow: the companion program's one hidden window. It
//  - hosts PelmoHook.dll: Install with this window, so the dispatch timer
//    ticks on this thread's message loop and WM_UI_NOTIFY code 0 arrives here;
//  - carries each dispatched profile switch to the application's main window
//    (starting the application hidden when none runs);
//  - is the display window published as `OSD Handle`: every WM_OSD_NOTIFY
//    becomes a notice;
//  - owns the notification-area icon and its menu (open Pelmo, per-game
//    switching on or off, quit).

#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "companion/osd_notice.h"
#include "companion/osd_window_win32.h"
#include "companion/tray_core.h"
#include "platform/handle_win32.h"
#include "platform/window_win32.h"
#include "settings/desktop_contract.h"
#include "settings/notify_win32.h"
#include "settings/registry_store.h"
#include "settings/ui_texts.h"

namespace pelmo {

// The hook library, loaded by full path from the companion's own folder, on
// a thread of its own: the library's desktop-wide keyboard hook runs on the
// thread that loads it, and every key typed anywhere waits for that thread.
// There it never waits behind a notice being drawn or a menu. The dispatch
// (Install's timers and foreground events) stays on the window's thread.
class CHookLibrary {
 public:
  CHookLibrary() = default;
  ~CHookLibrary();
  CHookLibrary(const CHookLibrary&) = delete;
  CHookLibrary& operator=(const CHookLibrary&) = delete;

  // path must be a full path; the search path is never consulted.
  bool Load(const std::wstring& path);
  bool Loaded() const { return module_ != nullptr; }
  bool Install(HWND target) const;
  void Uninstall() const;
  void SetProfileID(unsigned profile) const;

 private:
  using InstallFn = int(WINAPI*)(HWND);
  using UninstallFn = void(WINAPI*)();
  using SetProfileFn = int(WINAPI*)(unsigned);
  HMODULE module_ = nullptr;
  std::thread thread_;  // loads the library, pumps its hook's messages, frees it
  DWORD threadId_ = 0;
  InstallFn install_ = nullptr;
  UninstallFn uninstall_ = nullptr;
  SetProfileFn setProfile_ = nullptr;
};

class CTrayWindow : public TopLevelWindow {
 public:
  static constexpr const wchar_t* kClassName = L"PelmoTrayHost";
  static_assert(SameText(kClassName, kCompanionWindowClass));
  static constexpr UINT kWmTrayIcon = WM_APP + 1;
  // Menu commands of the icon's menu.
  static constexpr int kMenuOpen = 40001;
  static constexpr int kMenuSwitching = 40002;
  static constexpr int kMenuQuit = 40003;
  static constexpr int kMenuExitPelmo = 40004;

  CTrayWindow(HINSTANCE instance, const TrayOptions& options);
  ~CTrayWindow();
  CTrayWindow(const CTrayWindow&) = delete;
  CTrayWindow& operator=(const CTrayWindow&) = delete;

  // Creates the windows, loads the hook library, publishes `OSD Handle`, adds
  // the icon and installs the hook. False when the windows cannot be made.
  bool Create();
  // The message loop; returns when the companion quits.
  int Run();

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The companion lives as long as this window: its end ends the loop.
  void OnNcDestroy() override { PostQuitMessage(0); }

  void OnOsdNotify(uint32_t code, uint32_t lParam);
  void OnProfileDispatched(int profile);
  void StepRelay();
  HWND LiveMainWindow();
  bool ApplicationStarting();
  bool StartApplication(bool hidden);
  std::wstring ApplicationPath() const;  // Pelmo.exe beside the companion
  void OpenPelmo();
  void SetSwitching(bool on);
  void ShowMenu();
  bool AddIcon();
  void RemoveIcon();
  void Shutdown();
  std::u16string ProfileName(int profile);

  HINSTANCE instance_;
  TrayOptions options_;
  UINT taskbarCreated_ = 0;
  // The texts of the application's language; large, so not on the stack.
  std::unique_ptr<CUiTexts> texts_ = std::make_unique<CUiTexts>();
  CRegistryStore store_;
  CHookLibrary hook_;
  COsdNoticeWindow notice_;
  ProfileSwitchRelay relay_;
  KernelHandle application_;  // the application this companion started
  Icon icon_;
  bool iconAdded_ = false;
  bool switching_ = false;
  bool shutDown_ = false;
  std::wstring folder_;  // the companion's own folder, no trailing separator
};

}  // namespace pelmo
