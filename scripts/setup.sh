#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is missing)
# and builds every target into build/. Sourced by run.sh, test.sh and
# acceptance.sh.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$repo_root/build}"
source "$repo_root/scripts/packages.sh"

# To build and test: compilers, Qt (its private headers for the tests that
# speak to the window system), the libraries, test and benchmark frameworks.
# To run: fonts for Simplified Chinese and colour emoji, Qt's own Chinese texts.
install_missing_packages cmake ninja-build gcc g++ pkg-config qt6-base-dev qt6-base-private-dev libyaml-dev \
  nlohmann-json3-dev libpcre2-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
  fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n

# Every target (program, tests, benchmarks) builds without a warning: one fails the build.
# Release, as a packager builds it (the package is made from this build);
# the Clang build and the fuzzers keep debug information.
cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
