#!/usr/bin/env bash
# A long fuzzing campaign over every libFuzzer target of the native build
# (CI runs each one for a few seconds only). Usage:
#   scripts/fuzz-campaign.sh [SECONDS_PER_TARGET] [PARALLEL_TARGETS]
# Defaults: 600 s per target, 2 targets at a time. Prints, per target, the
# executions, executions per second, coverage (cov and ft) at start and end,
# and the findings; crash inputs stay in build/fuzz-campaign/<target>/.
source "$(dirname "$0")/common.sh"
install_missing_packages
SECONDS_PER_TARGET=${1:-600}
PARALLEL=${2:-2}

configure_and_build_native
OUT=$BUILD_ROOT/fuzz-campaign
mkdir -p "$OUT"

# name, executable, seed folder: read from CTest's own list of fuzz tests.
mapfile -t TARGETS < <(cd "$NATIVE_BUILD" && ctest -N -L fuzz | sed -n 's/^ *Test *#[0-9]*: //p')

run_one() {
  local name=$1 exe seeds dir
  exe=$(find "$NATIVE_BUILD/tests" -type f -name "$name" -perm -u+x | head -1)
  dir=$OUT/$name
  mkdir -p "$dir/corpus" "$dir/artifacts"
  # The seed folder is the last argument of the CTest command line.
  seeds=$(cd "$NATIVE_BUILD" && ctest -N -V -R "^$name\$" | grep -oE "\.corpus' /[^\"]+" | sed "s/^\.corpus' //" | tail -1)
  ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" $seeds >"$dir/log" 2>&1 || true
  local start end execs rate findings
  start=$(grep -m1 -E "INITED" "$dir/log" | grep -oE "cov: [0-9]+ ft: [0-9]+" || echo "cov: ? ft: ?")
  end=$(grep -E "^#[0-9]+" "$dir/log" | tail -1 | grep -oE "cov: [0-9]+ ft: [0-9]+" || echo "cov: ? ft: ?")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log")
  findings=$(find "$dir/artifacts" -type f | wc -l)
  printf '%-34s execs %-10s exec/s %-7s start %-18s end %-18s findings %s\n' \
    "$name" "${execs:-?}" "${rate:-?}" "$start" "$end" "$findings"
}
export -f run_one
export NATIVE_BUILD OUT SECONDS_PER_TARGET

printf '%s\n' "${TARGETS[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_one {}'
