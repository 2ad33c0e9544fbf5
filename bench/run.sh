#!/usr/bin/env bash
# Performance report: generates the workloads, times Tabulo's headless driver
# against sqlite3 and cat on the same files (median of 5 runs), prints one
# table and writes it to build/bench-report.md.
#   bench/run.sh [--quick]   (--quick: 10k and 100k only, 3 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tabulo-bench
exec /usr/bin/python3 bench/report.py "$@"
