; Pelmo setup: installs Pelmo.exe, PelmoHook.dll, the companion program, the
; language files and quick guides into one program folder.
;
; Built by the build's pelmo_setup target, which passes:
;   OUTFILE, VERSION, PELMO_EXE, PELMO_HOOK_DLL, PELMO_ICON, PELMO_ART (the
;   folder of the setup's pictures), SHIPPED_FILES (an include with the
;   Languages and HELP files) and, when the companion is built, PELMO_TRAY_EXE.
;
; Silent install: Pelmo-Setup-<version>.exe /S [/D=C:\Folder]
; Silent removal: "<folder>\Uninstall.exe" /S

Unicode true
; Pelmo.exe is a 64-bit program; a 64-bit setup also sees the 64-bit
; Program Files folder and registry without redirection.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
; The window class the companion registers for its hidden window.
!define PELMO_TRAY_WINDOW_CLASS "PelmoTrayHost"
!ifndef PELMO_TRAY_AUTOSTART_SWITCH
  !define PELMO_TRAY_AUTOSTART_SWITCH "/Logon"
!endif

!define PRODUCT "Pelmo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmo"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "PelmoTray"
!define SETTINGS_KEY "Software\Pelmo"
; Pelmo's main window is dialog 741 with this caption; its Exit command is the
; one its menu sends.
!define PELMO_WINDOW_CLASS "#32770"
!define PELMO_WINDOW_TITLE "Pelmo"
!define PELMO_CMD_EXIT 57665
; The window property every program of ours sets on the windows it publishes.
!define PELMO_WINDOW_PROPERTY "Pelmo.PublishedWindow"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An upgrade goes into the folder of the installed version.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PRODUCT}"

; Set in .onInit: whether a Pelmo is installed already (the setup then
; upgrades it, and its pages say so), and that version.
Var Upgrade
Var OldVersion
; Set by StopPelmo: Pelmo ran before the setup closed it, and whether its
; window was on screen then.
Var PelmoWasRunning
Var PelmoWasShown
; The page texts, chosen in .onInit for an installation or an upgrade.
Var WelcomeTitle
Var WelcomeText
Var WorkTitle
Var WorkText
Var DoneTitle
Var DoneText

!define MUI_ABORTWARNING
!define MUI_ICON "${PELMO_ICON}"
!define MUI_UNICON "${PELMO_ICON}"
; Pelmo's own pictures (installer/art) instead of the stock ones.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PELMO_ART}/welcome.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PELMO_ART}/welcome.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${PELMO_ART}/header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${PELMO_ART}/header.bmp"

!define MUI_WELCOMEPAGE_TITLE "$WelcomeTitle"
!define MUI_WELCOMEPAGE_TEXT "$WelcomeText"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "$WorkTitle"
!define MUI_PAGE_HEADER_SUBTEXT "$WorkText"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$DoneTitle"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$DoneText"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "$DoneTitle"
!define MUI_FINISHPAGE_TEXT "$DoneText"
; "Run Pelmo", checked: the user's next step is Pelmo itself.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunPelmoFromFinish
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The languages Pelmo itself speaks. NSIS shows the one of the user's Windows
; language, English for any other.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"
!insertmacro MUI_LANGUAGE "Czech"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "Greek"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "Turkish"

!include "strings.nsh"
!include "${SHIPPED_FILES}"

; Finds a running Pelmo (its main window, shown or hidden) and a running
; companion by their window classes, asks the user, and closes them the way
; their own Exit does. A window counts only when it carries the mark our
; programs set on the windows they publish; a handle stored in the settings
; key is never used, since after a crash it may name another program's window.
; Quits the setup when the user says no or a program does not close. A silent
; setup closes them without asking: an administrator asked for an unattended run.
!macro STOP_PELMO un
; $0: Pelmo's main window, $1: the companion's window, each 0 when none runs.
Function ${un}FindPelmoWindows
  Push $3
  FindWindow $0 "${PELMO_WINDOW_CLASS}" "${PELMO_WINDOW_TITLE}"
  ${If} $0 <> 0
    System::Call "user32::GetPropW(p r0, w '${PELMO_WINDOW_PROPERTY}') p .r3"
    ${If} $3 = 0
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  FindWindow $1 "${PELMO_TRAY_WINDOW_CLASS}" ""
  ${If} $1 <> 0
    System::Call "user32::GetPropW(p r1, w '${PELMO_WINDOW_PROPERTY}') p .r3"
    ${If} $3 = 0
      StrCpy $1 0
    ${EndIf}
  ${EndIf}
  Pop $3
FunctionEnd

Function ${un}StopPelmo
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $2 0 ; the answer is asked once
retry:
  Call ${un}FindPelmoWindows
  ${If} $0 = 0
  ${AndIf} $1 = 0
    Goto done
  ${EndIf}
  ${If} $2 = 0
    MessageBox MB_OKCANCEL|MB_ICONQUESTION "$(StopPelmoQuestion)" /SD IDOK IDOK +2
    Quit
    StrCpy $2 1
  ${EndIf}
  ${If} $0 <> 0
    StrCpy $PelmoWasRunning 1
    System::Call "user32::IsWindowVisible(p r0) i .r3"
    ${If} $3 <> 0
      StrCpy $PelmoWasShown 1
    ${EndIf}
    SendMessage $0 ${WM_COMMAND} ${PELMO_CMD_EXIT} 0 /TIMEOUT=5000
  ${EndIf}
  ${If} $1 <> 0
    SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}
  ; Give them up to ten seconds to save and end.
  StrCpy $R8 0
  ${Do}
    Sleep 250
    IntOp $R8 $R8 + 1
    Call ${un}FindPelmoWindows
    ${If} $0 = 0
    ${AndIf} $1 = 0
      Goto done
    ${EndIf}
  ${LoopUntil} $R8 >= 40
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDCANCEL IDRETRY retry
  Quit
done:
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro STOP_PELMO ""
!insertmacro STOP_PELMO "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
  StrCpy $Upgrade 0
  StrCpy $PelmoWasRunning 0
  StrCpy $PelmoWasShown 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Pelmo.exe"
    StrCpy $Upgrade 1
    ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${EndIf}
  ${If} $Upgrade = 1
    StrCpy $WelcomeTitle "$(UpgradeTitle)"
    StrCpy $WelcomeText "$(UpgradeText)"
    StrCpy $WorkTitle "$(UpgradingTitle)"
    StrCpy $WorkText "$(UpgradingText)"
    StrCpy $DoneTitle "$(UpgradedTitle)"
    StrCpy $DoneText "$(UpgradedText)"
  ${Else}
    StrCpy $WelcomeTitle "$(MUI_TEXT_WELCOME_INFO_TITLE)"
    StrCpy $WelcomeText "$(MUI_TEXT_WELCOME_INFO_TEXT)"
    StrCpy $WorkTitle "$(MUI_TEXT_INSTALLING_TITLE)"
    StrCpy $WorkText "$(MUI_TEXT_INSTALLING_SUBTITLE)"
    StrCpy $DoneTitle "$(MUI_TEXT_FINISH_INFO_TITLE)"
    StrCpy $DoneText "$(MUI_TEXT_FINISH_INFO_TEXT)"
  ${EndIf}
FunctionEnd

; An upgrade names its own button, and goes into the installed folder
; without asking for one.
Function WelcomeShow
  ${If} $Upgrade = 1
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:$(UpgradeButton)"
  ${EndIf}
FunctionEnd

Function DirectoryPre
  ${If} $Upgrade = 1
    Abort
  ${EndIf}
FunctionEnd

; Starts $R0 with the parameters $R1 for the user of the desktop. The setup
; runs with administrator rights; a program it started itself would have
; them too, and Windows then keeps the messages of the user's other programs
; (Pelmo and its companion talk by window messages) from reaching it. The
; user's shell starts the program with the user's rights instead, without
; parameters. Wine has no such separation, and no shell that starts programs.
Function StartAsUser
  Push $0
  System::Call "kernel32::GetModuleHandleW(w 'ntdll.dll') p .r0"
  System::Call "kernel32::GetProcAddress(p r0, m 'wine_get_version') p .r0"
  ${If} $0 P<> 0
    Exec '"$R0" $R1'
  ${Else}
    Exec '"$WINDIR\explorer.exe" "$R0"'
  ${EndIf}
  Pop $0
FunctionEnd

Function RunPelmoFromFinish
  StrCpy $R0 "$INSTDIR\Pelmo.exe"
  StrCpy $R1 ""
  Call StartAsUser
FunctionEnd

; After the files are in place: the companion starts now, not only at the
; next logon, so per-game switching works at once; a Pelmo the setup closed
; comes back as it was (shown, or hidden in the notification area). With its
; pages, the setup leaves Pelmo to the finish page's "Run Pelmo".
Function StartInstalledPrograms
!ifdef PELMO_TRAY_EXE
  StrCpy $R0 "$INSTDIR\PelmoTray.exe"
  StrCpy $R1 "${PELMO_TRAY_AUTOSTART_SWITCH}"
  Call StartAsUser
!endif
  ${If} $PelmoWasRunning = 1
  ${AndIf} ${Silent}
    StrCpy $R0 "$INSTDIR\Pelmo.exe"
    StrCpy $R1 ""
    ${If} $PelmoWasShown = 0
      StrCpy $R1 "/Automation"
    ${EndIf}
    Call StartAsUser
  ${EndIf}
FunctionEnd

Section "Pelmo" SecPelmo
  SectionIn RO
  Call StopPelmo
  SetOutPath "$INSTDIR"
  File "/oname=Pelmo.exe" "${PELMO_EXE}"
  File "/oname=PelmoHook.dll" "${PELMO_HOOK_DLL}"
!ifdef PELMO_TRAY_EXE
  File "/oname=PelmoTray.exe" "${PELMO_TRAY_EXE}"
!endif
  !insertmacro INSTALL_SHIPPED_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Pelmo finds its language files and quick guides through this value. It is
  ; the only value of the settings key the setup writes: an upgrade keeps the
  ; user's links, launch programs and switches.
  WriteRegStr HKCU "${SETTINGS_KEY}" "Path" "$INSTDIR"

!ifdef PELMO_TRAY_EXE
  WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\PelmoTray.exe" ${PELMO_TRAY_AUTOSTART_SWITCH}'
!endif

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\Pelmo.exe" "" "$INSTDIR\Pelmo.exe" 0
  ; The uninstaller may run in another language: it deletes the shortcut by
  ; the name kept here.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallShortcut"
  ${If} $0 != ""
  ${AndIf} $0 != "$(UninstallShortcut).lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\$0"
  ${EndIf}
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\$(UninstallShortcut).lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallShortcut" "$(UninstallShortcut).lnk"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Pelmo.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecPelmo} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call StartInstalledPrograms
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Removes what the setup put there, file by file. The profile and macro files
; in the user's Documents folder and the settings the user made stay.
Section "Uninstall"
  Call un.StopPelmo
  Delete "$INSTDIR\Pelmo.exe"
  Delete "$INSTDIR\PelmoHook.dll"
  Delete "$INSTDIR\PelmoTray.exe"
  !insertmacro UNINSTALL_SHIPPED_FILES
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: the user may have chosen a folder that holds other files.
  RMDir "$INSTDIR\Languages"
  RMDir "$INSTDIR\HELP"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallShortcut"
  ${If} $0 != ""
    Delete "$SMPROGRAMS\${PRODUCT}\$0"
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}\$(UninstallShortcut).lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegValue HKCU "${SETTINGS_KEY}" "Path"
SectionEnd
