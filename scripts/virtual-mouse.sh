#!/usr/bin/env bash
# Unplugs and replugs the virtual mouse of the Pelmo that scripts/run.sh runs,
# from a second terminal, as a user pulls and puts back the mouse's receiver:
#
#   scripts/virtual-mouse.sh unplug      Pelmo shows its plug-in page
#   scripts/virtual-mouse.sh replug      Pelmo connects again
#   scripts/virtual-mouse.sh status      prints plugged or unplugged
#
# It talks to Pelmo through the virtual mouse's control channel, in the same
# Wine prefix (build/windows/wineprefix) as run.sh.
source "$(dirname "$0")/common.sh"
tool=$WIN_BUILD/bin/pelmo-virtual-mouse.exe
if [ ! -f "$tool" ]; then
  echo "$tool is not built: run scripts/run.sh first" >&2
  exit 2
fi
exec wine "$tool" "$@"
