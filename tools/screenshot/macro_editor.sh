#!/bin/bash
# Screenshots of the macro editor in Pelmo.exe against the virtual mouse, driven
# with xdotool as a user would: opened from MACRO EDITOR, a new macro, a
# recording, the insert page and an insert recording, the delay insert page.
# Usage: tools/screenshot/macro_editor.sh OUTPUT_FOLDER (needs DISPLAY, a built
# build/windows and a running wineserver; see scripts/common.sh).
OUT=$(realpath "${1:-.}")
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT/build/windows"; source ../../scripts/common.sh; set +e +o pipefail
export PELMO_VIRTUAL_MOUSE=1
DOCS="$WINEPREFIX/drive_c/users/${USER:-root}/Documents/Wireless Korvo"
rm -f "$DOCS/NewMacro.Mac"
wine bin/Pelmo.exe > /dev/null 2>&1 &
PELMO_PID=$!
for i in $(seq 40); do geo=$(xwininfo -root -tree | grep '"Pelmo": ("pelmo.exe"' | grep '960x660' | grep -o '+[0-9]*+[0-9]*  ' | head -1); [ -n "$geo" ] && break; sleep 0.5; done
sleep 3
MX=$(echo $geo | cut -d+ -f2); MY=$(echo $geo | cut -d+ -f3)
xdotool mousemove $((MX+844)) $((MY+292)) click 1
for i in $(seq 20); do geo=$(xwininfo -root -tree | grep '"Macro Editor"' | grep -o '+[0-9]*+[0-9]*  ' | head -1); [ -n "$geo" ] && break; sleep 0.5; done
X=$(echo $geo | cut -d+ -f2); Y=$(echo $geo | cut -d+ -f3)
echo "editor at $X $Y"
shot() { xdotool mousemove $((X+620)) $((Y+20)); sleep 0.7; import -window root -display $DISPLAY -crop 640x528+$X+$Y "$1"; }
shot "$OUT/macro_editor_opened.png"
xdotool mousemove $((X+314)) $((Y+55)) click 1; sleep 1.5     # New
xdotool mousemove $((X+454)) $((Y+155)) click 1; sleep 1      # RECORD
for k in a b c; do xdotool key $k; sleep 0.4; done
xdotool mousemove $((X+30)) $((Y+470)) click 1; sleep 0.5
shot "$OUT/macro_editor_recording.png"
xdotool mousemove $((X+562)) $((Y+155)) click 1; sleep 1      # STOP
xdotool mousemove $((X+100)) $((Y+165)) click 1; sleep 0.7    # row 2
shot "$OUT/macro_editor_idle.png"
xdotool mousemove $((X+454)) $((Y+279)) click 1; sleep 1      # INSERT page
shot "$OUT/macro_editor_insert_idle.png"
xdotool mousemove $((X+145)) $((Y+432)) click 1; sleep 1      # insert REC
xdotool key x; sleep 0.5
shot "$OUT/macro_editor_insert_recording.png"
xdotool mousemove $((X+253)) $((Y+432)) click 1; sleep 1      # insert STOP
xdotool mousemove $((X+504)) $((Y+315)) click 1; sleep 1      # positions
shot "$OUT/macro_editor_positions.png"
xdotool key Down Down Down Return; sleep 1
shot "$OUT/macro_editor_insert_delay.png"
xdotool mousemove $((X+457)) $((Y+492)) click 1; sleep 2      # OK
kill $PELMO_PID 2>/dev/null
