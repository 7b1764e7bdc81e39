#!/usr/bin/env bash
# Runs the fuzz targets of build-fuzz/bin side by side, each for SECONDS on a
# copy of its seed corpus (fuzz/corpus/NAME, with fuzz/NAME.dict or the JSON
# dictionary), and prints executions, time and findings per target.
#   fuzz/run.sh SECONDS [NAME...]      e.g. fuzz/run.sh 60 prefs scene
# FUZZ_FORKS=N runs N processes per target (libFuzzer's -fork). Work files and
# any crash, leak or timeout input go to build-fuzz/fuzz/NAME/.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=$root/build-fuzz/bin
out=$root/build-fuzz/fuzz
seconds=${1:-60}
shift || true
names=("$@")
if ((${#names[@]} == 0)); then
  names=(prefs store scene assets bridge script)
  names+=(ads)
fi
forks=${FUZZ_FORKS:-1}

dictionary() {
  case $1 in
    scene | assets) echo "$here/json.dict" ;;
    *) [[ -f $here/$1.dict ]] && echo "$here/$1.dict" ;;
  esac
}

pids=()
for name in "${names[@]}"; do
  work=$out/$name
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -n "$here/corpus/$name/"* "$work/corpus/" 2>/dev/null || true
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
        -artifact_prefix="$work/artifacts/")
  dict=$(dictionary "$name")
  [[ -n $dict ]] && args+=(-dict="$dict")
  ((forks > 1)) && args+=(-fork="$forks" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  echo "fuzz: $name for ${seconds}s"
  (cd "$work" && "$bin/fuzz_$name" "${args[@]}" "$work/corpus" >"$work/log.txt" 2>&1) &
  pids+=($!)
done

status=0
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || status=1
  name=${names[$i]}
  work=$out/$name
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | awk '{s += $NF} END {if (NR) print s}')
  # Fork mode prints no final stats: its last status line counts the runs.
  [[ -z $runs ]] && runs=$(grep -o '^#[0-9]*' "$work/log.txt" | tail -1 | tr -d '#')
  findings=$(find "$work/artifacts" -type f | wc -l)
  echo "fuzz: $name: ${runs:-?} executions in ${seconds}s, corpus $(ls "$work/corpus" | wc -l) inputs," \
    "$findings finding(s) in $work/artifacts"
  ((findings > 0)) && status=1
done
exit $status
