#!/usr/bin/env bash
# Runs test programs as a run of the suite runs them, all with the temporary
# folder pointed at one empty folder and without a runtime folder, then the
# removal of the cache that a run's programs share, and fails when anything
# is left in that folder.
# Usage: run-in-empty-tmp.sh <cache removal script> <test program> <filter> [<test program> <filter> ...]
set -euo pipefail
remove_cache=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kl-empty-tmp-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
while [ $# -ge 2 ]; do
  TMPDIR="$tmp" XDG_RUNTIME_DIR= "$1" --gtest_filter="$2" --gtest_brief=1
  shift 2
done
TMPDIR="$tmp" cmake -P "$remove_cache"
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "The test programs left this in the temporary folder:"
  ls -lA "$tmp"
  exit 1
fi
