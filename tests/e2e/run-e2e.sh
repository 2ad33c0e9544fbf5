#!/usr/bin/env bash
# Runs the real-window tests under a private X server and D-Bus session; see
# run_e2e.py, which ends every process it starts.
#   tests/e2e/run-e2e.sh [build-dir]
exec /usr/bin/python3 "$(dirname "$0")/run_e2e.py" "$@"
