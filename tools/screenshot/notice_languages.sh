#!/usr/bin/env bash
# Pictures the companion's start notice once per language of the language
# table: PelmoTray.exe started by hand under the locale (it says that it runs
# and what it does, in the language of Pelmo's language file), the notice cut
# out of the screen while it is fully shown and saved as notice-<locale>.png:
#
#   tools/screenshot/notice_languages.sh [output folder] [locale ...]
#
# Default output: docs/screenshots; default locales: all fifteen. Needs the
# Windows build (build/windows) and, for the screen, ImageMagick and xdotool.
source "$(dirname "$0")/../../scripts/common.sh"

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
  out=$out_dir/notice-$locale.png
  LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 wine "$WIN_BUILD/bin/PelmoTray.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  ok=""
  # The notice holds for 1.5 s: it is the visible window whose caption (its
  # text) names Pelmo and that is 78 pixels high.
  for _ in $(seq 100); do
    sleep 0.1
    notice=""
    for w in $(xdotool search --onlyvisible --name 'Pelmo' 2>/dev/null || true); do
      geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')
      [ "${geometry#*x}" = 78 ] && notice=$w && break
    done
    [ -n "$notice" ] || continue
    eval "$(xdotool getwindowgeometry --shell "$notice")"
    import -window root "$screen" && convert "$screen" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "PNG24:$out" && ok=1
    break
  done
  wine "$WIN_BUILD/bin/PelmoTray.exe" /Quit </dev/null >/dev/null 2>&1 || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  start_wine
  if [ -n "$ok" ]; then echo "saved $out"; else echo "no picture for $locale" >&2; status=1; fi
done
rm -f "$screen"
exit $status
