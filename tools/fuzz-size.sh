#!/usr/bin/env bash
# Builds the fuzzer of the count of what a workbook unpacks to (clang with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) into the fuzz
# folder of the build, writes its seeds, and runs it. What it finds is left
# in the folder of the run (the fuzz folder, or its run-<seed> folder for
# the inputs of a seed) as crash-*, timeout-*, oom-* or leak-* files, and
# the run fails; a count that reads or works much without a poll, or whose
# processor time (the thread's own, outside the kernel, which a busy
# machine leaves as it is) its work does not account for, is a crash.
#
#   tools/fuzz-size.sh [--time SECONDS]        fuzz for a time (default 600 s)
#   tools/fuzz-size.sh --runs N [--seed S]     N inputs from random seed S (default 1)
#   tools/fuzz-size.sh --build                 build the fuzzer and write its seeds only
#   tools/fuzz-size.sh --built --runs N --seed S
#                                              the inputs of a seed from the fuzzer that
#                                              --build made: the test suite runs several
#                                              seeds at once, each in a folder of its own
#
# Needs the program's build (its templates and sample are seeds), in ./build
# or in $KL_BUILD. Ends with status 77 when clang or its libFuzzer runtime is
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=(-max_total_time=600)
runs=""
seed=1
build_only=false
built=false
while [ $# -gt 0 ]; do
  case "$1" in
    --time) mode=(-max_total_time="${2:?}"); shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --build) build_only=true; shift ;;
    --built) built=true; shift ;;
    *) echo "usage: $0 [--time SECONDS | [--built] --runs N [--seed S] | --build]" >&2; exit 2 ;;
  esac
done
[ -z "$runs" ] || mode=(-runs="$runs" -seed="$seed")
if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed: the fuzzer is not built" >&2
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "clang's libFuzzer runtime is not installed: the fuzzer is not built" >&2
  exit 77
fi
build=${KL_BUILD:-$root/build}
out=$build/fuzz
seeds=$out/seeds
if ! $built; then
  cmake -S tests/fuzz -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None >/dev/null
  cmake --build "$out" -j"$(nproc)" >/dev/null
  # The seeds: the fuzzer's own, and the real workbooks of the build and the tests.
  rm -rf "$seeds"
  mkdir -p "$seeds"
  real=()
  for f in "$build"/Templates/*.xls "$build"/Templates/*.xlsx "$build"/Samples/*.xlsx tests/fixtures/spreadsheet/*.xlsx \
           tests/fuzz/seeds/*.ods tests/fuzz/seeds/*.xlsx; do
    [ -f "$f" ] || continue
    case "$f" in
      *.password-*) pw=${f##*.password-}; pw=${pw%%.*}; real+=(--password "$pw" "$f") ;;
      *) real+=("$f") ;;
    esac
  done
  "$out/fuzz_workbook_size_seeds" "$seeds" "${real[@]}"
elif [ ! -x "$out/fuzz_workbook_size" ] || [ ! -d "$seeds" ]; then
  echo "the fuzzer is not built: run $0 --build first" >&2
  exit 1
fi
$build_only && exit 0
# Each run keeps its corpus and what it finds in a folder of its own.
work=$out
[ -z "$runs" ] || work=$out/run-$seed
corpus=$work/corpus
rm -rf "$corpus"
mkdir -p "$corpus"
rm -f "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-* "$work"/slow-unit-*
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$out/fuzz_workbook_size" "${mode[@]}" -timeout=60 -rss_limit_mb=2560 -malloc_limit_mb=128 -max_len=1048576 -print_final_stats=1 \
  -artifact_prefix="$work/" "$corpus" "$seeds"
