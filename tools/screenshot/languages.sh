#!/usr/bin/env bash
# Pictures the configuration page once per language of the language table,
# each with Pelmo started under that language's locale against a fresh
# virtual mouse, and saves them as lang-<locale>.png:
#
#   tools/screenshot/languages.sh [output folder] [locale ...]
#
# Default output: docs/screenshots; default locales: all fifteen. The Windows
# build (build/windows) must hold Pelmo, pelmo_screenshot and the shipped
# texts. The Wine prefix needs fonts with CJK glyphs (Debian fonts-noto-cjk).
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

exec_dir=$WIN_BUILD/bin
status=0
for locale in "${locales[@]}"; do
  out=$out_dir/lang-$locale.png
  LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 PELMO_VIRTUAL_MOUSE=1 \
    wine "$exec_dir/Pelmo.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  ok=""
  for _ in $(seq 120); do
    sleep 0.5
    rm -f "$out"
    wine "$exec_dir/pelmo_screenshot.exe" --title Pelmo "Z:${out//\//\\}" >/dev/null 2>&1 || continue
    if file "$out" | grep -q "PNG image data, 960 x"; then ok=1; break; fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # A 256-colour picture is a tenth of the size and looks the same.
  if [ -n "$ok" ] && command -v convert >/dev/null; then convert "$out" -colors 256 "PNG8:$out"; fi
  if [ -n "$ok" ]; then echo "saved $out"; else echo "no picture for $locale" >&2; status=1; fi
done
exit $status
