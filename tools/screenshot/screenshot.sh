#!/usr/bin/env bash
# Renders a skinned window to a PNG with pelmo_screenshot under Xvfb and Wine.
#
#   tools/screenshot/screenshot.sh --gallery controls out.png
#   tools/screenshot/screenshot.sh --gallery power|macro-list|osd out.png
#   tools/screenshot/screenshot.sh --dialog 709 --shape 377 out.png
#   tools/screenshot/screenshot.sh --title "Pelmo" --hover 300,200 out.png
#
# Uses the Windows build in $PELMO_BUILD_ROOT/windows (default build/windows)
# and builds the tool there when it is missing. Uses the caller's X display
# and wineserver when there are; otherwise starts both and stops them after.
source "$(dirname "$0")/../../scripts/common.sh"

if [ $# -lt 2 ]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi
args=("$@")
out=${args[$((${#args[@]} - 1))]}
unset 'args[$((${#args[@]} - 1))]'
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

exe=$WIN_BUILD/bin/pelmo_screenshot.exe
if [ ! -f "$exe" ]; then
  cmake --build "$WIN_BUILD" --target pelmo_screenshot -j "${JOBS:-3}" >&2
fi

started_here=""
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  started_here=1
fi
start_display
start_wine
cleanup() { if [ -n "$started_here" ]; then stop_wine; stop_display; fi; }
trap cleanup EXIT

rm -f "$out"
wine "$exe" "${args[@]}" "Z:${out//\//\\}"
[ -s "$out" ] || { echo "no picture written" >&2; exit 1; }
# The tool writes uncompressed PNG; squeeze it when ImageMagick is there.
if command -v convert >/dev/null 2>&1; then
  convert "$out" -strip "$out.tmp.png" && mv "$out.tmp.png" "$out"
fi
echo "$out"
