#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively under
# AddressSanitizer and UBSan (with the fuzzers), then the Windows programs under
# Wine. A failure on one side does not stop the other: both run, and the script
# fails at the end, naming what failed.
source "$(dirname "$0")/common.sh"
install_missing_packages

failed=()
if ! configure_and_build_native; then
  failed+=("native build")
elif ! (cd "$NATIVE_BUILD" && ctest --output-on-failure -j "$JOBS"); then
  failed+=("native tests")
fi

if ! configure_and_build_windows; then
  failed+=("Windows build")
else
  trap 'stop_wine; stop_display' EXIT
  start_display
  start_wine
  started=$SECONDS
  if ! (cd "$WIN_BUILD" && ctest --output-on-failure -j "$JOBS"); then failed+=("Windows tests"); fi
  echo "Windows tests: $((SECONDS - started)) s"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all tests passed"
