#!/usr/bin/env bash
# Runs the test of a read-only program folder: a copy of the program folder,
# with the test program in the place of the program beside the sample, the
# default templates, the user documents and the library each office is
# started with, made read-only and run by a user without root rights (nobody,
# when this runs as root) with a home folder and a temporary folder of its
# own. The folder's name holds a blank, as a user's folders may.
#
# Everything the run reads is copied into one work folder, the test screen
# too, so the source and build trees may lie where that user cannot enter
# (a clone in a private home folder). When the run changes user, the work
# folder is made in /tmp, which every user can enter, whatever TMPDIR names;
# the test program's temporary folder is one inside the work folder.
# Usage: run-readonly-program.sh <test program> <build folder>
set -euo pipefail
test_program=$1
build=$2
screen=$(dirname "${BASH_SOURCE[0]}")/offscreen-screen.json

as_user=()
base=${TMPDIR:-/tmp}
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  base=/tmp
fi
work=$(mktemp -d "$base/kl-readonly-XXXXXX")
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

program="$work/program folder"
home=$work/home
tmp=$work/tmp
mkdir -p "$program/Samples" "$home" "$tmp"
cp "$test_program" "$build/libkl_office_memory.so" "$build/libkl_office_pipes.so" "$program/"
cp "$build/Samples/Sample.tovx" "$build/Samples/Sample_Tasks.xlsx" "$program/Samples/"
for folder in Templates Tutorial User_Manual White_Paper; do
  cp -r "$build/$folder" "$program/"
done
cp "$screen" "$work/screen.json"
chmod -R a-w,a+rX "$program"
chmod a+r "$work/screen.json"
chmod 700 "$home" "$tmp"
chmod 755 "$work"
if [ ${#as_user[@]} -gt 0 ]; then
  chown nobody "$home" "$tmp"
fi

# The test stands aside unless KL_READONLY_PROGRAM_RUN is set: here it
# must have run and passed, not been skipped.
log=$work/log
status=0
"${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR= TMPDIR="$tmp" KL_TEST_SCREEN_CONFIG="$work/screen.json" KL_READONLY_PROGRAM_RUN=1 \
  "$program/$(basename "$test_program")" --gtest_filter='ReadOnlyProgramFolder.*' >"$log" 2>&1 || status=$?
cat "$log"
if [ "$status" -eq 0 ] && ! grep -q '^\[  PASSED  \] 1 test' "$log"; then
  echo "run-readonly-program.sh: the read-only program folder test did not run" >&2
  status=1
fi
exit "$status"
