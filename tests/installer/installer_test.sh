#!/usr/bin/env bash
# The setup program under Wine, in a prefix of its own made fresh for the run:
#   1. a silent install puts every file, the `Path` value, the shortcuts, the
#      entry of the installed-programs list (and the companion's start at
#      logon when the build has the companion) in place;
#   2. the installed Pelmo starts against the virtual mouse from another
#      folder; a copy of it in a folder without language files still finds the
#      German file through `Path`; its help button opens the German guide;
#   3. a setup with its pages asks before it closes a running Pelmo, and
#      Cancel changes nothing; a second silent setup over the first, run while
#      Pelmo runs, closes Pelmo and keeps the user's profile and macro files
#      and registry settings;
#   4. the uninstaller removes what was installed and keeps the user's files
#      in Documents and the user's settings;
#   5. a setup with its pages into the emptied prefix: Pelmo's pictures, the
#      finish page's "Run Pelmo" starts Pelmo, the companion runs at once.
# Steps 3 and 5 also go through the pages of an upgrade and of a first
# installation with real clicks; their pictures are left in <work>/pictures.
#
#   installer_test.sh <setup.exe> <installer_probe.exe> <work folder> [companion present: 0|1]
set -uo pipefail

setup=$1 probe=$2 work=$3 companion=${4:-0}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

export WINEPREFIX=$work/prefix
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko prompts, and no menu entries written into the Unix desktop.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset PELMO_VIRTUAL_MOUSE

rm -rf "$work"
mkdir -p "$work"
wineboot -i </dev/null >/dev/null 2>&1
# Documents of a fresh prefix point at the Unix home; give the prefix its own.
for docs in "$WINEPREFIX"/drive_c/users/*/Documents; do
  if [ -L "$docs" ]; then rm -f "$docs" && mkdir -p "$docs"; fi
done
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1' EXIT

drive_c=$WINEPREFIX/drive_c
docs=$(echo "$drive_c"/users/*/Documents)
program=$drive_c/Program\ Files/Pelmo
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Pelmo
win_program='C:\Program Files\Pelmo'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmo'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

# The value of a registry entry as `reg query` prints it, or nothing.
reg_value() {
  wine reg query "$1" /v "$2" </dev/null >"$work/reg.out" 2>/dev/null
  tr -d '\r' <"$work/reg.out" | awk -v name="$2" '
    { line = $0; sub(/^ +/, "", line) }
    index(line, name " ") == 1 { sub(/^[^ ]+( [^ ]+)* +REG_[A-Z_]+ +/, "", line); print line }'
}
# Through a file, not a pipe: the programs the setup starts (the companion,
# Pelmo) keep running and may hold on to the descriptors of the shell that
# started the setup, and a pipe would then never end.
probe() { wine "$probe" "$@" </dev/null >"$work/probe.out" 2>/dev/null; tr -d '\r' <"$work/probe.out"; }
# The same on a German system.
probe_de() {
  env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$probe" "$@" </dev/null >"$work/probe.out" 2>/dev/null
  tr -d '\r' <"$work/probe.out"
}
cp "$probe" "$drive_c/installer_probe.exe"
probe_win='C:\installer_probe.exe'

echo "== 1. silent install into a fresh prefix"
wine "$setup" /S </dev/null >/dev/null 2>&1
check "Pelmo.exe, PelmoHook.dll and the uninstaller installed" \
  test -f "$program/Pelmo.exe" -a -f "$program/PelmoHook.dll" -a -f "$program/Uninstall.exe"
source_root=$(cd "$(dirname "$0")/../.." && pwd)
for f in "$source_root"/Languages/*.txt "$source_root"/HELP/*.html; do
  rel=${f#"$source_root"/}
  cmp -s "$f" "$program/$rel" || fail "$rel not installed as shipped"
done
echo "ok: every language file and quick guide checked"
check "Path names the program folder" test "$(reg_value 'HKCU\Software\Pelmo' Path)" = "$win_program"
check "installed-programs entry" test "$(reg_value "$uninstall_key" DisplayName)" = "Pelmo"
check "its uninstaller" test "$(reg_value "$uninstall_key" UninstallString)" = "\"$win_program\\Uninstall.exe\""
check "its silent uninstaller" test "$(reg_value "$uninstall_key" QuietUninstallString)" = "\"$win_program\\Uninstall.exe\" /S"
check "its folder" test "$(reg_value "$uninstall_key" InstallLocation)" = "$win_program"
check "Start-menu shortcut to Pelmo" test -f "$menu/Pelmo.lnk"
check "Start-menu shortcut to the uninstaller" test -f "$menu/Uninstall Pelmo.lnk"
if [ "$companion" = 1 ]; then
  check "companion installed" test -f "$program/PelmoTray.exe"
  check "companion starts at logon" \
    test "$(reg_value "$run_key" PelmoTray)" = "\"$win_program\\PelmoTray.exe\" /Logon"
  # Started by the setup, not only registered for the next logon.
  for _ in $(seq 50); do [ "$(probe companion-running)" = 1 ] && break; sleep 0.2; done
  check "the companion runs right after the install" test "$(probe companion-running)" = 1
else
  check "no logon entry without the companion" test -z "$(reg_value "$run_key" PelmoTray)"
fi

echo "== 2. the installed Pelmo"
check "starts against the virtual mouse from another folder" \
  test "$(PELMO_VIRTUAL_MOUSE=1 probe page3 "$win_program\\Pelmo.exe")" = "page3"
# A copy away from the program folder: only `Path` leads it to Languages.
mkdir -p "$drive_c/Elsewhere"
cp "$program/Pelmo.exe" "$drive_c/Elsewhere/Pelmo.exe"
german=$(probe_de page0-text 'C:\Elsewhere\Pelmo.exe')
check "German texts found through Path (\"$german\")" \
  test "$german" = "Bitte schließen Sie das Gaming-Gerät an, um die Konfiguration zu starten!"
wine reg delete 'HKCU\Software\Pelmo' /v Path /f >/dev/null 2>&1
english=$(probe_de page0-text 'C:\Elsewhere\Pelmo.exe')
check "without Path the copy falls back to English (\"$english\")" \
  test "$english" = "Please plug in the mouse to start configuring it."
wine reg add 'HKCU\Software\Pelmo' /v Path /t REG_SZ /d "$win_program" /f >/dev/null 2>&1
rm -rf "$drive_c/Elsewhere"
# The shell opens the guide with whatever program opens web pages; here that
# is the probe, which writes down what it was asked to open. (Wine reads file
# types from the machine's classes only.)
wine reg add 'HKLM\Software\Classes\.html' /ve /d PelmoTestPage /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Classes\PelmoTestPage\shell\open\command' /ve \
  /d "\"$probe_win\" record C:\\opened.txt \"%1\"" /f >/dev/null 2>&1
PELMO_VIRTUAL_MOUSE=1 probe_de click "$win_program\\Pelmo.exe" 1008 >/dev/null
for _ in $(seq 50); do [ -s "$drive_c/opened.txt" ] && break; sleep 0.2; done
opened=$(cat "$drive_c/opened.txt" 2>/dev/null)
check "the help button opens the German guide (\"$opened\")" \
  test "${opened,,}" = "${win_program,,}\\help\\qig_de.html"

echo "== 3. a second setup over the first, while Pelmo runs"
mkdir -p "$docs/Wireless Korvo"
printf 'profile of the user' >"$docs/Wireless Korvo/Mine.PF"
printf 'macro of the user' >"$docs/Wireless Korvo/Mine.Mac"
wine reg add 'HKCU\Software\Pelmo' /v 'UI PF1 Link' /t REG_SZ /d 'C:\Games\game.exe' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Pelmo' /v 'Enable PF1 Link' /t REG_DWORD /d 1 /f >/dev/null 2>&1
# Started without a pipe: the running Pelmo would hold it open.
PELMO_VIRTUAL_MOUSE=1 wine "$probe" start "$win_program\\Pelmo.exe" </dev/null >/dev/null 2>&1
check "Pelmo runs before the upgrade" test "$(probe running)" = 1
printf 'left by an old version' >"$program/Languages/German.txt"
# With its pages the setup asks before it closes Pelmo; Cancel leaves both as
# they were.
question=$(probe setup-declined "$(winepath -w "$setup")")
check "the setup asks before closing Pelmo (\"${question:0:60}...\")" \
  test "${question:0:48}" = "Pelmo or its companion program is running. Setup"
check "after Cancel Pelmo still runs" test "$(probe running)" = 1
check "after Cancel nothing is installed" test "$(cat "$program/Languages/German.txt")" = "left by an old version"
before=$(probe pelmo-pid)
wine "$setup" /S </dev/null >/dev/null 2>&1
# The Pelmo the upgrade closed comes back, as the new version.
for _ in $(seq 100); do
  after=$(probe pelmo-pid)
  [ "$after" != 0 ] && [ "$after" != "$before" ] && break
  sleep 0.2
done
check "the setup closed Pelmo and started the new one ($before, then $after)" \
  test "$after" != 0 -a "$after" != "$before"
if [ "$companion" = 1 ]; then
  for _ in $(seq 50); do [ "$(probe companion-running)" = 1 ] && break; sleep 0.2; done
  check "the companion runs again after the upgrade" test "$(probe companion-running)" = 1
fi
check "the files are the new ones" cmp -s "$source_root/Languages/German.txt" "$program/Languages/German.txt"
check "the user's profile and macro files are kept" \
  test "$(cat "$docs/Wireless Korvo/Mine.PF")$(cat "$docs/Wireless Korvo/Mine.Mac")" = "profile of the usermacro of the user"
check "the user's program link is kept" test "$(reg_value 'HKCU\Software\Pelmo' 'UI PF1 Link')" = 'C:\Games\game.exe'
check "the user's link switch is kept" test "$(reg_value 'HKCU\Software\Pelmo' 'Enable PF1 Link')" = 0x1
check "Path still names the program folder" test "$(reg_value 'HKCU\Software\Pelmo' Path)" = "$win_program"

# The same upgrade with its pages, while Pelmo runs: they say "upgrade", the
# folder page is left out (the installed folder is kept), and the finish
# page's "Run Pelmo" starts the new Pelmo after the setup closed the old one.
pictures=$work/pictures
mkdir -p "$pictures/upgrade" "$pictures/install"
before=$(probe pelmo-pid)
pages=$(probe setup-pages "$(winepath -w "$setup")" "$(winepath -w "$pictures/upgrade")")
echo "$pages"
page() { echo "$pages" | grep '^page: ' | sed -n "$1p"; }
check "the first upgrade page says upgrade" grep -q 'Upgrade Pelmo' <<<"$(page 1)"
check "its button is Upgrade" grep -q '<&Upgrade>' <<<"$(page 1)"
check "it names the version it replaces" grep -qF "Pelmo 1.0.0 in $win_program to version" <<<"$(page 1)"
check "the setup asks before closing Pelmo" grep -q '^question: Pelmo or its companion' <<<"$pages"
# The files page moves on by itself once the files are in place.
check "the finish page says upgraded" grep -q 'Pelmo has been upgraded' <<<"$(page 2)"
check "the finish page offers Run Pelmo, checked" grep -q '\[x\] &Run Pelmo' <<<"$(page 2)"
check "no folder page in an upgrade: welcome, then finish" test "$(echo "$pages" | grep -c '^page: ')" = 2
for _ in $(seq 100); do
  after=$(probe pelmo-pid)
  [ "$after" != 0 ] && [ "$after" != "$before" ] && break
  sleep 0.2
done
check "Run Pelmo started the new Pelmo ($before, then $after)" test "$after" != 0 -a "$after" != "$before"

echo "== 4. uninstall"
# A companion that crashed left its handle as `OSD Handle`; the number now
# names another program's window (an editor with unsaved work). The
# uninstaller finds the programs by their windows' class and mark, never by
# that value: the editor gets nothing.
rm -f "$drive_c/foreign.txt"
wine "$probe" foreign-window 'C:\foreign.txt' </dev/null >/dev/null 2>&1 &
foreign_pid=$!
for _ in $(seq 50); do grep -q ready "$drive_c/foreign.txt" 2>/dev/null && break; sleep 0.2; done
check "the foreign window stands under OSD Handle" grep -q ready "$drive_c/foreign.txt"
wine "$program/Uninstall.exe" /S </dev/null >/dev/null 2>&1
# The uninstaller runs from a copy in the temporary folder and returns at once.
# It removes the program folder before the shortcuts: wait for both.
for _ in $(seq 100); do [ -e "$program" ] || [ -e "$menu" ] || break; sleep 0.2; done
check "the program folder is gone" test ! -e "$program"
check "the shortcuts are gone" test ! -e "$menu"
check "the installed-programs entry is gone" test -z "$(reg_value "$uninstall_key" DisplayName)"
check "the logon entry is gone" test -z "$(reg_value "$run_key" PelmoTray)"
check "Path is gone" test -z "$(reg_value 'HKCU\Software\Pelmo' Path)"
check "the foreign window got no WM_CLOSE and no notice" test "$(cat "$drive_c/foreign.txt")" = ready
kill "$foreign_pid" 2>/dev/null; wait "$foreign_pid" 2>/dev/null
check "the profile file in Documents is kept" test -f "$docs/Wireless Korvo/Mine.PF"
check "the macro file in Documents is kept" test -f "$docs/Wireless Korvo/Mine.Mac"
check "the user's settings are kept" test "$(reg_value 'HKCU\Software\Pelmo' 'UI PF1 Link')" = 'C:\Games\game.exe'

echo "== 5. a first installation with its pages"
pages=$(probe setup-pages "$(winepath -w "$setup")" "$(winepath -w "$pictures/install")")
echo "$pages"
check "the welcome page welcomes" grep -q 'Welcome to Pelmo Setup' <<<"$(page 1)"
check "nothing says upgrade" test -z "$(echo "$pages" | grep -i 'upgrade')"
check "the folder page comes second, with Install" grep -q '<&Install>' <<<"$(page 2)"
check "the finish page offers Run Pelmo, checked" grep -q '\[x\] &Run Pelmo' <<<"$(page 3)"
for _ in $(seq 100); do [ "$(probe running)" = 1 ] && break; sleep 0.2; done
check "Run Pelmo started Pelmo" test "$(probe running)" = 1
if [ "$companion" = 1 ]; then
  check "the companion runs after the installation" test "$(probe companion-running)" = 1
fi
# The pictures of the pages are Pelmo's: the welcome page's left column is
# the graphite of Pelmo's windows, not the stock blue.
convert "$pictures/install/page-1.bmp" -crop 6x6+12+300 -resize 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: \
  >"$pictures/welcome-colour.txt" 2>/dev/null
read -r red green blue <"$pictures/welcome-colour.txt"
check "the welcome page shows Pelmo's picture (colour $red $green $blue)" \
  test "${red:-255}" -lt 70 -a "${green:-255}" -lt 70 -a "${blue:-255}" -lt 70

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
