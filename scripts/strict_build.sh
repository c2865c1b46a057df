#!/usr/bin/env bash
# Builds every target (the core, both programs, tests, benchmarks) with Clang
# and -Wall -Wextra -Wpedantic -Werror into its own build directory. GCC's
# build with the same flags is the main build (setup.sh).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
strict_dir="$repo_root/build-strict-clang++"
echo "Building every target with clang++ and -Werror"
cmake -S "$repo_root" -B "$strict_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$strict_dir" --parallel "$(nproc)"
