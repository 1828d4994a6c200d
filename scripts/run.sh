#!/usr/bin/env bash
# Builds Pelmo for Windows and runs it under Wine against the virtual mouse.
# The virtual mouse keeps its committed memory in build/virtual-mouse.bin, so
# settings survive a restart the way they do on a real mouse.
#
# On a machine without a display it starts Xvfb with a window manager (as a
# desktop has) instead, runs Pelmo there and saves pictures of its pages to
# build/screenshots/ (main-page3.png: the configuration page; main-page0.png:
# the page shown without a mouse).
source "$(dirname "$0")/common.sh"
install_missing_packages
# The five programs (Pelmo, the companion, the hook library, pelmo-cli, the
# setup), the language files, and the tools of the demo.
configure_and_build_windows Pelmo PelmoTray PelmoHook pelmo-cli pelmo_setup pelmo_shipped_texts \
  pelmo_screenshot pelmo-virtual-mouse
headless=""
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then headless=1; fi
trap 'stop_wine; stop_display' EXIT
start_display
start_wine
export PELMO_VIRTUAL_MOUSE=${PELMO_VIRTUAL_MOUSE:-$BUILD_ROOT/virtual-mouse.bin}
exec_dir=$WIN_BUILD/bin
if [ -z "$headless" ]; then
  wine "$exec_dir/Pelmo.exe" "$@"
  exit
fi

# Headless: one run per page, each pictured once the window has that page's
# size (960 x 660 for the configuration page, 440 x 200 for the others).
shots=$BUILD_ROOT/screenshots
mkdir -p "$shots"
capture() {  # mouse setting, expected width, picture name
  local out=$shots/$3 pid ok=""
  PELMO_VIRTUAL_MOUSE=$1 wine "$exec_dir/Pelmo.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 120); do
    sleep 0.5
    rm -f "$out"
    wine "$exec_dir/pelmo_screenshot.exe" --title Pelmo "Z:${out//\//\\}" >/dev/null 2>&1 || continue
    if file "$out" | grep -q "PNG image data, $2 x"; then ok=1; break; fi
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -n "$ok" ]; then echo "saved $out"; else echo "no picture of $3" >&2; return 1; fi
}
status=0
capture "$PELMO_VIRTUAL_MOUSE" 960 main-page3.png || status=1
# Without the virtual mouse Wine's HID stack finds no mouse: page 0.
capture "" 440 main-page0.png || status=1
exit $status
