#!/usr/bin/env bash
# Builds Tabulo and runs every test: the unit and GUI tests through ctest on
# the offscreen platform, then the real-window tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Under CI every compiler warning is an error.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULO_WERROR="$werror" >/dev/null
cmake --build build
# The random fuzz run starts from a fixed seed so a failure can be repeated;
# TABULO_FUZZ_SEED=<n> ./test.sh picks another.
export TABULO_FUZZ_SEED="${TABULO_FUZZ_SEED:-20261213}"
echo "fuzz seed: TABULO_FUZZ_SEED=$TABULO_FUZZ_SEED"
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ -x tests/e2e/run-e2e.sh ]; then
  tests/e2e/run-e2e.sh build
fi
