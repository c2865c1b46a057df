#!/usr/bin/env bash
# Compiles the core library with -Wall -Wextra -Wpedantic -Werror, once with
# GCC and once with Clang, each into its own build directory.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for compiler in g++ clang++; do
  strict_dir="$repo_root/build-strict-$compiler"
  echo "Building velmora_core with $compiler and -Werror"
  cmake -S "$repo_root" -B "$strict_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DVELMORA_WERROR=ON -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
  cmake --build "$strict_dir" --target velmora_core --parallel "$(nproc)"
done
