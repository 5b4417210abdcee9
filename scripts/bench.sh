#!/usr/bin/env bash
# Builds the benchmarks in build/bench (Release) and runs them; arguments go to nox_bench
# (for example --benchmark_filter=MemoryPool).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOX_BUILD_BENCH=ON -DNOX_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target nox_bench
./build/bench/bench/nox_bench "$@"
