#!/usr/bin/env bash
# Builds the saved-game fuzz target with clang (libFuzzer + AddressSanitizer + UBSan) from the
# few sources it needs, and runs it for a bounded time.
#   tools/run_fuzz.sh [SECONDS]      default 10
# Prints one line with the result. Exit code 0 when no input failed; otherwise the failing
# input is kept under build/fuzz/artifacts and the full log is build/fuzz/save_fuzz.log.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-10}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: tools/run_fuzz.sh [SECONDS]" >&2
  exit 2
fi

cxx="${CLANGXX:-clang++-14}"
out=build/fuzz
bin="$out/save_fuzz"
log="$out/save_fuzz.log"
mkdir -p "$out/corpus" "$out/artifacts"

sources=(
  fuzz/save_fuzz.cpp
  src/persistence/save_table.cpp
  src/persistence/save_own_form.cpp
  src/persistence/save_values.cpp
  src/persistence/save_keys.cpp
  src/engine/log.cpp
)
# Rebuild when the target is missing or any source or header it may include is newer.
if [[ ! -x "$bin" ]] || [[ -n "$(find fuzz src/persistence src/core src/engine -newer "$bin" \
      \( -name '*.cpp' -o -name '*.h' \) -print -quit)" ]]; then
  "$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Isrc "${sources[@]}" -o "$bin.new" 2>"$out/build.log" || {
      echo "save_fuzz: BUILD FAILED, see $out/build.log"
      exit 1
    }
  mv "$bin.new" "$bin"
fi

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

status=0
"$bin" -max_total_time="$seconds" -timeout=10 -max_len=16384 -print_final_stats=1 \
  -dict=fuzz/save.dict -artifact_prefix="$out/artifacts/" \
  "$out/corpus" fuzz/save_seeds >"$log" 2>&1 || status=$?

runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
corpus="$(find "$out/corpus" -type f | wc -l)"
if ((status == 0)); then
  echo "save_fuzz: ok, ${runs:-?} inputs in ${seconds} s, corpus ${corpus} files"
else
  crash="$(grep -o "Test unit written to [^ ]*" "$log" | tail -1 | sed 's/Test unit written to //')"
  echo "save_fuzz: FAILED after ${runs:-?} inputs${crash:+, input kept as $crash}; see $log"
fi
exit "$status"
