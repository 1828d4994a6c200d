#!/usr/bin/env bash
# What the companion costs while nothing changes: another program stays in
# front, all five profiles are linked (to other programs), and PelmoTray.exe
# with PelmoHook.dll runs for a while. Prints the CPU time the companion's
# process used per minute and the registry value reads it made per second
# (Wine's registry trace of that process alone).
#
# Usage: bench/companion_idle_bench.sh [seconds] [PelmoTray.exe]
# The second argument times another build of the companion (one from an
# earlier commit, say); by default the one of build/windows.
source "$(dirname "$0")/../scripts/common.sh"
seconds=${1:-60}
tray=${2:-}
if [ -z "$tray" ]; then
  configure_and_build_windows PelmoTray PelmoHook tray_test_window >/dev/null
  tray=$WIN_BUILD/bin/PelmoTray.exe
fi
helper=$WIN_BUILD/tests/companion/tray_test_window.exe
trap 'stop_wine; stop_display' EXIT
start_display
start_wine

key='HKCU\Software\Pelmo'
for n in 1 2 3 4 5; do
  wine reg add "$key" /v "UI PF$n Link" /t REG_SZ /d "C:\\Games\\game$n.exe" /f >/dev/null 2>&1
  wine reg add "$key" /v "Enable PF$n Link" /t REG_DWORD /d 1 /f >/dev/null 2>&1
done
wine reg add "$key" /v "Per-Game Switching" /t REG_DWORD /d 1 /f >/dev/null 2>&1

wine "$helper" </dev/null >/dev/null 2>&1 &
sleep 2
log=$(mktemp)
WINEDEBUG=trace+reg wine "$tray" /Logon </dev/null >/dev/null 2>"$log" &
sleep 3  # started, published, hook installed
pid=$(pgrep -f "^$tray" | head -n 1)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
reads_before=$(grep -c 'RegQueryValueEx' "$log")
cpu_before=$(ticks "$pid")
sleep "$seconds"
cpu_after=$(ticks "$pid")
reads_after=$(grep -c 'RegQueryValueEx' "$log")
hz=$(getconf CLK_TCK)
wine "$tray" /Quit </dev/null >/dev/null 2>&1
awk -v c=$((cpu_after - cpu_before)) -v r=$((reads_after - reads_before)) -v s="$seconds" -v hz="$hz" \
  'BEGIN { printf "companion idle for %d s: CPU %.0f ms per minute, %.2f registry reads per second\n", s, 1000 * c / hz * 60 / s, r / s }'
rm -f "$log"
