#!/usr/bin/env bash
# Mutation testing of the portable core: each mutant of scripts/mutants.txt
# (one small change to the code) is applied, the test programs it names are
# rebuilt in a build folder of their own and run; a mutant that no test
# kills is a rule nobody checks. Not part of CI: run it by hand.
#
#   scripts/mutate.sh [-j JOBS] [-l LIST] [-n N,M,...] [-k] [PATTERN]
#
#   PATTERN  only the mutants whose file or description contains it
#   -n LIST  only the mutants with these numbers (as the report counts them)
#   -l LIST  another mutant list (default scripts/mutants.txt)
#   -k       keep going when the unmutated tests fail
#
# The tree is restored after every mutant and on any exit (Ctrl-C included).
# Build folder: build/mutate (native clang, no sanitizers, for speed).
# Exit status: 0 when every mutant was killed, 1 when any survived or could
# not be applied, 2 for a usage or set-up failure.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LIST=$ROOT/scripts/mutants.txt
BUILD=${PELMO_MUTATE_BUILD:-$ROOT/build/mutate}
JOBS=${JOBS:-3}
KEEP_GOING=0
PATTERN=""
NUMBERS=""

while [ $# -gt 0 ]; do
  case "$1" in
    -j) JOBS=$2; shift 2 ;;
    -l) LIST=$2; shift 2 ;;
    -n) NUMBERS=",$2,"; shift 2 ;;
    -k) KEEP_GOING=1; shift ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) PATTERN=$1; shift ;;
  esac
done

[ -f "$LIST" ] || { echo "no mutant list: $LIST" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed to apply the mutants" >&2; exit 2; }

LOG=$BUILD/mutate-logs
mkdir -p "$LOG"
BACKUP=$BUILD/mutate-original

# ---- restoring the tree -----------------------------------------------------------------
# The file being mutated and its saved original; restored on every way out.
CURRENT_FILE=""
restore() {
  if [ -n "$CURRENT_FILE" ] && [ -f "$BACKUP" ]; then
    # A plain copy gives the file a new time stamp, so the next build
    # recompiles it rather than keep the mutant's objects.
    cat "$BACKUP" >"$ROOT/$CURRENT_FILE"
    rm -f "$BACKUP"
  fi
  CURRENT_FILE=""
}
trap 'restore' EXIT
trap 'echo; echo "interrupted: tree restored" >&2; restore; exit 130' INT TERM

# ---- the mutants ------------------------------------------------------------------------
# Fields: file, tests, original, replacement, description (TAB-separated).
FILES=(); TESTS=(); ORIGS=(); REPLS=(); DESCS=(); NUMS=()
number=0
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in ''|'#'*) continue ;; esac
  number=$((number + 1))
  # cut, not read: an empty replacement is two TABs in a row, which read
  # would fold into one.
  f=$(cut -f1 <<<"$line"); t=$(cut -f2 <<<"$line"); o=$(cut -f3 <<<"$line")
  r=$(cut -f4 <<<"$line"); d=$(cut -f5 <<<"$line")
  if [ -z "$f" ] || [ -z "$t" ] || [ -z "$o" ] || [ -z "$d" ]; then
    echo "bad line in $LIST: $line" >&2; exit 2
  fi
  if [ -n "$PATTERN" ] && [[ "$f $d" != *"$PATTERN"* ]]; then continue; fi
  if [ -n "$NUMBERS" ] && [[ "$NUMBERS" != *",$number,"* ]]; then continue; fi
  FILES+=("$f"); TESTS+=("$t"); ORIGS+=("$o"); REPLS+=("$r"); DESCS+=("$d"); NUMS+=("$number")
done <"$LIST"
[ ${#FILES[@]} -gt 0 ] || { echo "no mutant matches" >&2; exit 2; }

# Replaces the one occurrence of the original; 3 when it is missing, 4 when
# it occurs more than once, 5 when the replacement changes nothing.
apply_mutant() {
  python3 - "$ROOT/$1" "$2" "$3" <<'EOF'
import sys
path, original, replacement = sys.argv[1], sys.argv[2].replace("\\n", "\n"), sys.argv[3].replace("\\n", "\n")
text = open(path, encoding="utf-8").read()
n = text.count(original)
if n == 0: sys.exit(3)
if n > 1: sys.exit(4)
mutated = text.replace(original, replacement)
if mutated == text: sys.exit(5)
open(path, "w", encoding="utf-8").write(mutated)
EOF
}

# ---- build folder -----------------------------------------------------------------------
configure() {
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    echo "configuring $BUILD"
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
      -DPELMO_SANITIZE=OFF -DPELMO_FUZZ=OFF -DPELMO_ONLY= >"$LOG/configure.log" 2>&1 ||
      { echo "configure failed: $LOG/configure.log" >&2; exit 2; }
  fi
}

build() {  # targets...
  cmake --build "$BUILD" -j "$JOBS" --target "$@" >"$LOG/build.log" 2>&1
}

run_tests() {  # comma-separated test names; log file
  local regex
  regex="^($(tr ',' '|' <<<"$1"))\$"
  # In parallel, and stopping at the first failure: one failing test kills
  # the mutant.
  (cd "$BUILD" && ctest -R "$regex" -j "$JOBS" --stop-on-failure --timeout 600 --output-on-failure >"$2" 2>&1)
}

configure

# Every test program the list names, unmutated: they must pass first, or a
# "killed" would mean nothing.
ALL_TESTS=$(printf '%s\n' "${TESTS[@]}" | tr ',' '\n' | sort -u | tr '\n' ',' | sed 's/,$//')
echo "building the tests of ${#FILES[@]} mutants: $ALL_TESTS"
# shellcheck disable=SC2046
if ! build $(tr ',' ' ' <<<"$ALL_TESTS"); then
  echo "the unmutated tree does not build: $LOG/build.log" >&2; exit 2
fi
if ! run_tests "$ALL_TESTS" "$LOG/baseline.log"; then
  echo "the unmutated tests fail: $LOG/baseline.log" >&2
  [ $KEEP_GOING -eq 1 ] || exit 2
fi

# ---- one mutant at a time ---------------------------------------------------------------
RESULTS=(); KILLED=0; SURVIVED=0; BROKEN=0
START=$(date +%s)
for i in "${!FILES[@]}"; do
  n=${NUMS[$i]}
  f=${FILES[$i]}; t=${TESTS[$i]}; d=${DESCS[$i]}
  printf '[%2d/%d] %-40s %s ... ' "$n" "$number" "$f" "$d"
  cp "$ROOT/$f" "$BACKUP"
  CURRENT_FILE=$f
  apply_mutant "$f" "${ORIGS[$i]}" "${REPLS[$i]}"
  status=$?
  case $status in
    0)
      # shellcheck disable=SC2046
      if ! build $(tr ',' ' ' <<<"$t"); then
        result="NOBUILD"; cp "$LOG/build.log" "$LOG/mutant-$n.build.log"
      elif run_tests "$t" "$LOG/mutant-$n.log"; then
        result="SURVIVED"
      else
        result="KILLED"
      fi ;;
    3) result="NOTFOUND" ;;
    4) result="AMBIGUOUS" ;;
    *) result="NOCHANGE" ;;
  esac
  restore
  echo "$result"
  case $result in
    KILLED) KILLED=$((KILLED + 1)) ;;
    SURVIVED) SURVIVED=$((SURVIVED + 1)) ;;
    *) BROKEN=$((BROKEN + 1)) ;;
  esac
  RESULTS+=("$result")
done

# Leave the build folder matching the restored tree.
# shellcheck disable=SC2046
build $(tr ',' ' ' <<<"$ALL_TESTS") || true

# ---- report -----------------------------------------------------------------------------
echo
echo "Mutation report ($(date -u '+%Y-%m-%d %H:%M UTC'), $(( $(date +%s) - START )) s)"
printf '%-4s %-9s %-38s %s\n' "#" "result" "file" "mutant"
for i in "${!FILES[@]}"; do
  printf '%-4s %-9s %-38s %s\n' "${NUMS[$i]}" "${RESULTS[$i]}" "${FILES[$i]}" "${DESCS[$i]}"
done
echo
echo "killed $KILLED, survived $SURVIVED, not applied or not built $BROKEN, of ${#FILES[@]}"
echo "logs: $LOG (mutant-N.log: the tests' output for mutant N)"
[ $SURVIVED -eq 0 ] && [ $BROKEN -eq 0 ]
