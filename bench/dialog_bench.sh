#!/usr/bin/env bash
# Dialog benchmark: each of Pelmo's dialogs opened and closed with real clicks
# against a plain dialog of the same size under the same Wine (medians of 9
# alternating runs, and their ratios). Builds what it needs; uses the caller's
# display or an Xvfb, with a window manager as users have (without one Wine
# takes seconds to hide a shaped window).
# Usage: bench/dialog_bench.sh [runs [program]]
source "$(dirname "$0")/../scripts/common.sh"
configure_and_build_windows Pelmo pelmo_plain_dialogs pelmo_dialog_bench >/dev/null
WM_PID=""
trap '[ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null; stop_wine; stop_display' EXIT
start_display
if command -v openbox >/dev/null 2>&1 && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; then
  openbox </dev/null >/dev/null 2>&1 &
  WM_PID=$!
  sleep 1
fi
start_wine
wine "$WIN_BUILD/bin/pelmo_dialog_bench.exe" "${1:-9}" ${2:+"$2"}
