#!/usr/bin/env bash
# Pictures the button assignment dialog and the macro editor once per
# language of the language table: Pelmo started under the locale against a
# fresh virtual mouse; the plate of the fourth button clicked with xdotool
# (BACKWARD: the Single Key page), saved as assign-<locale>.png; the
# function type list dropped and its line above chosen (the Macro page),
# saved as assign-macro-<locale>.png; Cancel; then MACRO EDITOR clicked and
# the editor saved as macro-editor-<locale>.png:
#
#   tools/screenshot/assign_languages.sh [output folder] [locale ...]
#
# Default output: docs/screenshots; default locales: all fifteen. Needs the
# Windows build (build/windows) and, for the screen, ImageMagick and xdotool.
source "$(dirname "$0")/../../scripts/common.sh"
set +e

out_dir=${1:-$PELMO_ROOT/docs/screenshots}
shift || true
locales=("$@")
[ ${#locales[@]} -gt 0 ] || locales=(en_US zh_CN zh_TW cs_CZ de_DE el_GR es_ES fr_FR it_IT ja_JP ko_KR pl_PL pt_BR ru_RU tr_TR)
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

started_here=""
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then started_here=1; fi
start_display
start_wine
cleanup() { if [ -n "$started_here" ]; then stop_wine; stop_display; fi; }
trap cleanup EXIT

# A visible window of the given size, or nothing after 20 seconds.
window_of_size() {
  local w
  for _ in $(seq 40); do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
      if [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')" = "$1" ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.5
  done
  return 1
}

screen=$(mktemp --suffix=.png)
# Saves window $1 of size $2 (WxH) as $3, the pointer off it.
shoot() {
  xdotool mousemove 0 0
  sleep 0.7
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root "$screen" && convert "$screen" -crop "$2+$X+$Y" +repage "PNG8:$3" && echo "saved $3"
}

status=0
for locale in "${locales[@]}"; do
  LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 PELMO_VIRTUAL_MOUSE=1 \
    wine "$WIN_BUILD/bin/Pelmo.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  main=""
  for _ in $(seq 60); do
    sleep 0.5
    main=$(xdotool search --onlyvisible --name '^Pelmo$' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && [ "$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {print $2}')" = 960x660 ] && break
    main=""
  done
  shots=0
  if [ -n "$main" ]; then
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    MX=$X MY=$Y
    # The fourth button's plate (1050) in the configuration page's pixels.
    xdotool mousemove $((MX + 128)) $((MY + 402)) click 1
    if dialog=$(window_of_size 540x420); then
      sleep 1
      shoot "$dialog" 540x420 "$out_dir/assign-$locale.png" && shots=$((shots + 1))
      eval "$(xdotool getwindowgeometry --shell "$dialog")"
      DX=$X DY=$Y
      # The function type's button; its list drops down, Up and Enter take
      # the line above Single Key.
      xdotool mousemove $((DX + 360)) $((DY + 59)) click 1
      sleep 1
      xdotool key Up
      sleep 0.3
      xdotool key Return
      sleep 1.5
      shoot "$dialog" 540x420 "$out_dir/assign-macro-$locale.png" && shots=$((shots + 1))
      # Cancel.
      xdotool mousemove $((DX + 270)) $((DY + 382)) click 1
      sleep 1.5
    fi
    # MACRO EDITOR.
    xdotool mousemove $((MX + 844)) $((MY + 292)) click 1
    if editor=$(window_of_size 640x528); then
      sleep 1
      shoot "$editor" 640x528 "$out_dir/macro-editor-$locale.png" && shots=$((shots + 1))
    fi
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  start_wine
  if [ "$shots" != 3 ]; then echo "only $shots pictures for $locale" >&2; status=1; fi
done
rm -f "$screen"
exit $status
