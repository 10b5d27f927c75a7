#!/usr/bin/env bash
# Installs what is missing, builds what the program needs to run (the program,
# its templates, the sample and the documents; not the tests and benchmarks),
# and starts it with the sample data file. Without a display the program runs
# in a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh kl_program
exe=build/kelo-tov-vyn
sample="build/Samples/Sample.tovx"
args=()
[ -f "$sample" ] && args+=("$sample")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" "${args[@]}"
fi
exec "$exe" "${args[@]}"
