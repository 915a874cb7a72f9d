#!/bin/sh
# Builds every libFuzzer target with clang and runs each from its seed corpus
# for a short time (FUZZ_SECONDS, default 20). A finding fails the run; its
# input is kept in build/fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}

CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVALO_FUZZ=ON >/dev/null
targets=$(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d -name '*_fuzzer' -printf '%f\n' | sort)
# shellcheck disable=SC2086
cmake --build build/fuzz --target $targets

mkdir -p build/fuzz/findings
export LSAN_OPTIONS="suppressions=$PWD/imaging/lsan_suppressions.txt"
failed=""
for target in $targets; do
  binary=$(find build/fuzz/fuzz -type f -name "$target" | head -n 1)
  corpus=$(mktemp -d)
  cp fuzz/corpus/"$target"/* "$corpus"/
  max_len=""
  [ "$target" = engine_run_fuzzer ] && max_len="-max_len=140000"
  echo "fuzzing $target for ${seconds}s"
  # shellcheck disable=SC2086
  if ! "$binary" "$corpus" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 $max_len \
      -artifact_prefix="build/fuzz/findings/$target-" -print_final_stats=1 \
      >"build/fuzz/$target.log" 2>&1; then
    failed="$failed $target"
    tail -n 40 "build/fuzz/$target.log"
  fi
  grep -E '^stat::number_of_executed_units' "build/fuzz/$target.log" || true
  rm -rf "$corpus"
done
if [ -n "$failed" ]; then
  echo "fuzz findings in:$failed (inputs in build/fuzz/findings/)"
  exit 1
fi
echo "no fuzz findings"
