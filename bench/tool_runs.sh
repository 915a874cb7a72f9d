# Sourced by the scripts that time the tool: the machine they ran on, and
# whole batches timed run by run.

# print_machine_load: the date, the processor and the load before the runs.
print_machine_load() {
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes)"
}

# time_batch TOOL OUT COUNT RUNS WARMUPS FILE...: `TOOL -j 2 -d OUT FILE...`
# run WARMUPS times untimed, then RUNS times, OUT emptied before each; prints
# each timed run's seconds and pages per second (COUNT pages) with the tool's
# summary.
time_batch() {
  # sh has no local variables: these names are the function's own.
  batch_tool=$1 batch_out=$2 batch_count=$3 batch_runs=$4 batch_run=$((1 - $5))
  shift 5
  while [ "$batch_run" -le "$batch_runs" ]; do
    rm -f "$batch_out"/*
    batch_start=$(date +%s.%N)
    "$batch_tool" -j 2 -d "$batch_out" "$@" >/dev/null 2>"$batch_out.summary"
    batch_end=$(date +%s.%N)
    if [ "$batch_run" -gt 0 ]; then
      echo "$batch_start $batch_end $batch_count" | awk -v run="$batch_run" \
        '{printf "  run %d: %.2f s, %.1f pages per second", run, $2 - $1, $3 / ($2 - $1)}'
      echo " ($(sed 's/^orvalo: //' "$batch_out.summary"))"
    fi
    batch_run=$((batch_run + 1))
  done
  rm -f "$batch_out.summary"
}
