#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively under
# AddressSanitizer and UBSan (with the fuzzers), then the Windows programs under Wine.
source "$(dirname "$0")/common.sh"
install_missing_packages

configure_and_build_native
(cd "$NATIVE_BUILD" && ctest --output-on-failure -j "$JOBS")

configure_and_build_windows
trap 'stop_wine; stop_display' EXIT
start_display
start_wine
(cd "$WIN_BUILD" && ctest --output-on-failure -j "$JOBS")
