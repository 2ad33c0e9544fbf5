#!/usr/bin/env bash
# Runs the real-window tests: the built binary in a private X server (Xvfb)
# with a private D-Bus session and the accessibility bus, driven through the
# accessibility tree and xdotool.
#   tests/e2e/run-e2e.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
export TABULO_BUILD="$build"
export TABULO_E2E_OUT="${TABULO_E2E_OUT:-$build/e2e}"
mkdir -p "$TABULO_E2E_OUT"

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$TABULO_E2E_OUT/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=":$display"
# Ready when it answers, not when its socket appears.
for _ in $(seq 300); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

exec dbus-run-session -- "$here/with-atspi.sh" /usr/bin/python3 "$here/e2e_test.py"
