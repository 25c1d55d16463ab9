#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench) and runs them, printing the figures and
# the ratios between them. Arguments go to the benchmark program, for example
#   tools/benchmarks/run.sh --benchmark_filter=WorldUpdate
# Machines without a display get a virtual one; machines without a sound card the audio
# library's silent output.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset benchmark >/dev/null
cmake --build build-bench --target bw_benchmarks -j2

export ALSOFT_DRIVERS=null
program=build-bench/tools/benchmarks/bw_benchmarks
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 2048x1536x24" "$program" "$@"
fi
exec "$program" "$@"
