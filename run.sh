#!/usr/bin/env bash
# Builds Tabulo (Release) and starts it.
set -euo pipefail
# A file named on the command line is opened at start, relative to the
# folder this script was started in.
start_dir=$PWD
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tabulo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kein Bildschirm (DISPLAY/WAYLAND_DISPLAY nicht gesetzt). Ohne Bildschirm starten mit: xvfb-run -a ./run.sh" >&2
  exit 1
fi
program=$PWD/build/tabulo
cd "$start_dir"
exec "$program" "$@"
