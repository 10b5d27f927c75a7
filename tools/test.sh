#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, its tests and its
# benchmarks), and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
