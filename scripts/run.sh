#!/usr/bin/env bash
# Builds Pelmo for Windows and runs it under Wine against the virtual mouse.
# The virtual mouse keeps its committed memory in build/virtual-mouse.bin, so
# settings survive a restart the way they do on a real mouse.
source "$(dirname "$0")/common.sh"
install_missing_packages
configure_and_build_windows Pelmo pelmo_shipped_texts
trap 'stop_wine; stop_display' EXIT
start_display
start_wine
export PELMO_VIRTUAL_MOUSE=${PELMO_VIRTUAL_MOUSE:-$BUILD_ROOT/virtual-mouse.bin}
exec_dir=$WIN_BUILD/bin
wine "$exec_dir/Pelmo.exe" "$@"
