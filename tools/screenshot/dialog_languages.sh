#!/usr/bin/env bash
# Pictures the lighting dialog, the power dialog or a message box once per
# language of the language table: Pelmo started under the locale against a
# fresh virtual mouse, the LIGHTING button, the battery or the BATTLE mode
# button (which says what the battle mode does first) clicked with xdotool,
# the window cut out of the screen and saved as lighting-<locale>.png,
# power-<locale>.png or message-<locale>.png:
#
#   tools/screenshot/dialog_languages.sh lighting|power|message [output folder] [locale ...]
#
# Default output: docs/screenshots; default locales: all fifteen. Needs the
# Windows build (build/windows) and, for the screen, ImageMagick and xdotool.
source "$(dirname "$0")/../../scripts/common.sh"

dialog_name=${1:-}
case "$dialog_name" in
  # The control's middle in the configuration page's pixels, the window's
  # size and the picture's format (true colour: a palette of 256 turns the
  # graphite into navy and the hue strip into bands).
  lighting) button_x=844 button_y=244 size=680x470 format=PNG24 ;;
  power) button_x=776 button_y=26 size=540x350 format=PNG24 ;;
  message) button_x=434 button_y=553 size=440x200 format=PNG24 ;;
  *) echo "usage: $0 lighting|power|message [output folder] [locale ...]" >&2; exit 2 ;;
esac
shift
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

screen=$(mktemp --suffix=.png)
status=0
for locale in "${locales[@]}"; do
  out=$out_dir/$dialog_name-$locale.png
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
  ok=""
  if [ -n "$main" ]; then
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + button_x)) $((Y + button_y)) click 1
    for _ in $(seq 40); do
      sleep 0.5
      dialog=""
      for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')" = "$size" ] && dialog=$w && break
      done
      [ -n "$dialog" ] || continue
      # The pointer off the dialog, so that no button shows its hover frame.
      xdotool mousemove 0 0
      sleep 0.5
      eval "$(xdotool getwindowgeometry --shell "$dialog")"
      import -window root "$screen" && convert "$screen" -crop $size+$X+$Y +repage "$format:$out" && ok=1
      break
    done
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  start_wine
  if [ -n "$ok" ]; then echo "saved $out"; else echo "no picture for $locale" >&2; status=1; fi
done
rm -f "$screen"
exit $status
