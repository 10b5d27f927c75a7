#!/usr/bin/env bash
# Runs the test of a read-only program folder: a copy of the program folder,
# with the test program in the place of the program beside the sample and the
# default templates, made read-only and run by a user without root rights
# (nobody, when this runs as root) with a home folder of its own.
# Usage: run-readonly-program.sh <test program> <build folder>
set -euo pipefail
test_program=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kl-readonly-XXXXXX")
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
program=$work/program
home=$work/home
mkdir -p "$program/Samples" "$home"
cp "$test_program" "$program/"
cp "$build/Samples/Sample.tovx" "$build/Samples/Sample_Tasks.xlsx" "$program/Samples/"
cp -r "$build/Templates" "$program/"
chmod -R a-w,a+rX "$program"
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$home"
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi
"${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR= TMPDIR="${TMPDIR:-/tmp}" \
  "$program/$(basename "$test_program")" --gtest_filter='ReadOnlyProgramFolder.*'
