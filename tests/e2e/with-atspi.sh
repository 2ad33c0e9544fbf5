#!/usr/bin/env bash
# Inside a private D-Bus session: starts the accessibility bus and registry,
# then runs the given command.
set -euo pipefail
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
sleep 1
"$@"
