#!/usr/bin/env bash
# Start-up benchmark: Pelmo's configuration page against a blank Win32 window
# of the same size under the same Wine (medians of 9 alternating runs, and
# their ratio). Builds what it needs; uses the caller's display or an Xvfb.
# Usage: bench/startup_bench.sh [runs [program...]]  (several programs beside
# Pelmo.exe, two builds say, take turns within each run)
source "$(dirname "$0")/../scripts/common.sh"
configure_and_build_windows Pelmo pelmo_blank_window pelmo_startup_bench >/dev/null
trap 'stop_wine; stop_display' EXIT
start_display
start_wine
bin=$WIN_BUILD/bin
wine "$bin/pelmo_startup_bench.exe" "${1:-9}" "${@:2}"
