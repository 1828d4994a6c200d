# Shared by run.sh and test.sh: packages, build folders, Wine and X set-up.
set -euo pipefail

PELMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_ROOT=${PELMO_BUILD_ROOT:-$PELMO_ROOT/build}
WIN_BUILD=$BUILD_ROOT/windows
NATIVE_BUILD=$BUILD_ROOT/native
JOBS=${JOBS:-$(nproc)}

# Debian packages the build and the tests need; installed only when missing.
PELMO_PACKAGES="cmake make g++ clang libclang-rt-14-dev googletest
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth x11-utils xdotool imagemagick openbox
  nsis fonts-noto-cjk"

install_missing_packages() {
  local missing=()
  for p in $PELMO_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

export WINEPREFIX=$WIN_BUILD/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# A persistent wineserver makes each Wine process start in a tenth of a second.
start_wine() {
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 || true
    # Wine points the Documents folder at the Unix home; Pelmo keeps its
    # profile and macro files there, so give the prefix a folder of its own
    # and keep what the tests and the demo write inside the build folder.
    local docs
    for docs in "$WINEPREFIX"/drive_c/users/*/Documents; do
      if [ -L "$docs" ]; then rm -f "$docs" && mkdir -p "$docs"; fi
    done
  fi
  wineserver -p </dev/null >/dev/null 2>&1 || true
  # Start the prefix's services here, away from the caller's pipes: a test that
  # starts them (device setup, plug and play) leaves them holding CTest's
  # output pipe, and CTest then waits for it until the test's timeout.
  wineboot </dev/null >/dev/null 2>&1 || true
}
stop_wine() { wineserver -k </dev/null >/dev/null 2>&1 || true; }

# Windows need an X display; use the caller's or start a private Xvfb with a
# window manager on it. Users have one, and without one Wine behaves unlike
# any desktop: activation and focus follow other rules, and closing an active
# window takes two seconds. PELMO_WINDOW_MANAGER=none leaves it out (to
# compare).
XVFB_PID=""
WM_PID=""
start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 130); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && { start_window_manager; return; }; sleep 0.1; done
  done
  echo "could not start Xvfb" >&2; return 1
}

# Openbox with its own settings but none of its key bindings: the keys the
# tests press (Alt+F4, Windows key, Ctrl+Alt+arrows) reach the programs as
# they do on Windows. Wine's stand-in for the notification area (its own
# window, as the display has no tray) must not take the focus when an icon
# appears: the notification area of Windows never does.
start_window_manager() {
  [ "${PELMO_WINDOW_MANAGER:-openbox}" = none ] && return 0
  local rc=$BUILD_ROOT/openbox-rc.xml
  mkdir -p "$BUILD_ROOT"
  sed -e '/^<keyboard>/,/^<\/keyboard>/c\<keyboard></keyboard>' \
      -e '/^<applications>/,/^<\/applications>/c\<applications><application title="Wine System Tray"><focus>no</focus></application></applications>' \
      /etc/xdg/openbox/rc.xml >"$rc"
  openbox --sm-disable --config-file "$rc" </dev/null >/dev/null 2>&1 &
  WM_PID=$!
  # Managing once it names itself on the root window.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "the window manager did not start" >&2; return 1
}
stop_display() {
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  WM_PID="" XVFB_PID=""
}

# A compiler cache, when the machine has one, makes rebuilds after a branch
# switch or in a second work tree take seconds instead of minutes.
LAUNCHER_ARGS=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The scripts build every subsystem: a PELMO_ONLY left in a build folder's
# cache by a private build would otherwise drop the others without a word.
# Optional arguments: the targets to build (default: everything).
configure_and_build_windows() {
  cmake -S "$PELMO_ROOT" -B "$WIN_BUILD" -DCMAKE_BUILD_TYPE=Release -DPELMO_ONLY= "${LAUNCHER_ARGS[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$PELMO_ROOT/cmake/mingw-w64-posix.cmake" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$WIN_BUILD" -j "$JOBS" --target "$@"
  else
    cmake --build "$WIN_BUILD" -j "$JOBS"
  fi
}

configure_and_build_native() {
  CC=clang CXX=clang++ cmake -S "$PELMO_ROOT" -B "$NATIVE_BUILD" -DCMAKE_BUILD_TYPE=Debug -DPELMO_ONLY= "${LAUNCHER_ARGS[@]}" \
    -DPELMO_SANITIZE=ON -DPELMO_FUZZ=ON >/dev/null
  cmake --build "$NATIVE_BUILD" -j "$JOBS"
}
