#!/usr/bin/env bash
# Builds and runs the benches of bench/ and prints one table: each measure's
# median over its rounds, their spread, the goal of bench/goals.tsv and
# whether the median meets it. It also draws the intervals between the
# frames of a saver run as a PNG histogram. The logs, the table and the
# picture go to <build>/bench-results/.
#
# Short settings by default (two to three minutes); --full runs more rounds
# and longer runs (about ten minutes). Most figures are ratios to a baseline
# measured in the same run, so they mean something on a shared machine, but
# a loaded one still spreads them: read the min–max column too.
#
# Usage: scripts/bench.sh [--full] [bench...]   (all benches by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIRRA_BUILD_DIR:-$root/build}
results=$build/bench-results
intervals=$results/frame-intervals.txt

full=0
selected=()
for argument in "$@"; do
  case $argument in
    --full) full=1 ;;
    -h|--help) sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "bench.sh: unknown option $argument" >&2; exit 2 ;;
    *) selected+=("$argument") ;;
  esac
done

# Every bench, in the order they run, with its short and its full arguments.
# The Google Benchmark programs run their benchmarks in interleaved
# repetitions; the others take rounds or seconds as their usage says.
google_short="--benchmark_color=false --benchmark_repetitions=5 --benchmark_min_time=0.05"
google_full="--benchmark_color=false --benchmark_repetitions=15"
benches=(frame_step jpeg_load metafile_decode password_check archive_extract frame_pacing
         saver_run present_cpu first_light unlock_latency holder_regrab music_gap music_cpu
         song_change)
declare -A short_arguments=(
  [frame_step]=$google_short [jpeg_load]=$google_short [metafile_decode]=$google_short
  [password_check]=$google_short [archive_extract]=$google_short
  [frame_pacing]="5" [saver_run]="6 own --intervals=$intervals" [present_cpu]="4"
  [first_light]="5" [unlock_latency]="5" [holder_regrab]="2" [music_gap]="8" [music_cpu]="5 2"
  [song_change]="5"
)
declare -A full_arguments=(
  [frame_step]=$google_full [jpeg_load]=$google_full [metafile_decode]=$google_full
  [password_check]="--benchmark_color=false --benchmark_repetitions=9" [archive_extract]=$google_full
  [frame_pacing]="20" [saver_run]="20 own --intervals=$intervals" [present_cpu]="20"
  [first_light]="15" [unlock_latency]="9" [holder_regrab]="5" [music_gap]="24" [music_cpu]="15 3"
  [song_change]="10"
)

if [ ${#selected[@]} -eq 0 ]; then
  selected=("${benches[@]}")
fi
for name in "${selected[@]}"; do
  if [ -z "${short_arguments[$name]+set}" ]; then
    echo "bench.sh: no bench called $name (there are: ${benches[*]})" >&2
    exit 2
  fi
done

bash "$root/scripts/build.sh" --target "${selected[@]}" frame_histogram >/dev/null

rm -rf "$results"
mkdir -p "$results"
failed=()
for name in "${selected[@]}"; do
  if [ $full -eq 1 ]; then arguments=${full_arguments[$name]}; limit=1800; else arguments=${short_arguments[$name]}; limit=300; fi
  start=$SECONDS
  # shellcheck disable=SC2086  # the arguments are words on purpose
  if ! timeout $limit "$build/bench/$name" $arguments >"$results/$name.log" 2>&1; then
    failed+=("$name")
  fi
  echo "bench.sh: $name $((SECONDS - start)) s" >&2
done

if [ -s "$intervals" ]; then
  "$build/bench/frame_histogram" "$intervals" "$results/frame-intervals.png" \
    >"$results/frame_histogram.log" 2>&1 || echo "bench.sh: no histogram of the frame intervals" >&2
fi

status=0
python3 "$root/scripts/bench_table.py" "$root/bench/goals.tsv" "$results"/*.log | tee "$results/table.md" ||
  status=1
echo
echo "Logs and table: $results/"
if [ -s "$results/frame-intervals.png" ]; then
  echo "Frame intervals of a saver run: $results/frame-intervals.png"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed (see their logs): ${failed[*]}" >&2
  status=1
fi
exit $status
