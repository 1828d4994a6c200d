#pragma once
// PelmoHook.dll: the interface its host sees. The host loads the library,
// calls Install with one of its windows and runs that window's message loop;
// the library then tells that window (WM_UI_NOTIFY code 0) which profile the
// foreground program is linked to. Hook procedures and notification routing
// are available through the exported CHook class.

#include <windows.h>

#include "hook/hook_store.h"

#ifdef PELMO_HOOK_BUILDING
#define PELMO_HOOK_API __declspec(dllexport)
#else
#define PELMO_HOOK_API __declspec(dllimport)
#endif

class PELMO_HOOK_API CHook {
 public:
  CHook();
  explicit CHook(HMODULE module);
  ~CHook();
  CHook(const CHook&) = default;
  CHook& operator=(const CHook& other);

  // Mouse hook procedures that pass every event on to the next hook of their
  // chain (set with LinkNextHook).
  LRESULT CALLBACK LLMouseProc(int code, WPARAM wParam, LPARAM lParam);
  LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
  void LinkNextHook(HHOOK llMouseHook, HHOOK mouseHook);
  void UnLinkHook();
  // The dispatch timer's tick.
  void OnTimer(UINT_PTR id, DWORD time);

  int m_Install(HWND target);
  void m_Uninstall();
  int m_Dispatch2Profile();
  int m_GetApplicationProfile(HWND window);
  int m_GetModulePath4Windowhandle(HWND window, char* buffer, DWORD size);

  int m_InformMainFrame(int code, long lParam);
  int m_InformMonitor(int code, long lParam);
  int m_InformOSD(int code, long lParam);
  int m_InformUIEdit(UINT key, long released);

  LRESULT CALLBACK m_LLKbdFilterProc(int code, WPARAM wParam, LPARAM lParam);
  int m_ProcessXButton(DWORD mouseData);
  int m_ProcessWheel(DWORD mouseData);

  void m_LaunchAP(int index);
  int m_ExecApplication(const char* path);

  static UINT m_HookCnt;

 protected:
  unsigned short GetOsVersion();
  int IsWow64();
  int GetReport4Filter(BYTE& report);
  int GetStatus4Filter(BYTE* status);

 private:
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

  HMODULE m_Module = nullptr;
  pelmo::hook::HookStore m_Store;
  HHOOK m_NextLLMouseHook = nullptr;
  HHOOK m_NextMouseHook = nullptr;
  unsigned short m_OsCode = 7;
  IsWow64ProcessFn m_IsWow64Process = nullptr;
};

extern "C" {
PELMO_HOOK_API int WINAPI Install(HWND target);
PELMO_HOOK_API void WINAPI Uninstall();
PELMO_HOOK_API int WINAPI SetProfileID(unsigned profile);
PELMO_HOOK_API void WINAPI LinkNextHook(HHOOK llMouseHook, HHOOK mouseHook);
PELMO_HOOK_API void WINAPI UnLinkHook();
}
// The two mouse hook procedures are exported as "_MouseProc@12" and
// "_LLMouseProc@12" (the names of the 32-bit standard-call convention, which
// hosts look up with GetProcAddress); they are not declared here.
