#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of
# seconds (default 60) on a copy of its seed corpus. Inputs may grow to 256 KiB:
# enough for a restriction chain or a definitions file of real trouble.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
fuzz_dir="${VELMORA_FUZZ_BUILD_DIR:-$repo_root/build-fuzz}"

if ! command -v clang++-14 >/dev/null 2>&1 && ! command -v clang++ >/dev/null 2>&1; then
  echo "clang is not installed; skipping the fuzzers"; exit 0
fi
compiler="$(command -v clang++-14 || command -v clang++)"
cmake -S "$repo_root" -B "$fuzz_dir" -G Ninja -DVELMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$fuzz_dir" --parallel "$(nproc)"

shopt -s nullglob
for fuzzer in "$fuzz_dir"/tests/fuzz/fuzz_*; do
  [[ -x "$fuzzer" && -f "$fuzzer" ]] || continue
  name="$(basename "$fuzzer")"
  corpus="$(mktemp -d)"
  cp -r "$repo_root/tests/fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
  echo "Fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=4096 -timeout=20 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
