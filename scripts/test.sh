#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; exits non-zero on any failure.
# GUI tests run on Qt's offscreen platform; the acceptance suite brings its
# own X server, so no display is needed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# Includes run one way between the layers.
bash "$repo_root/scripts/check_layers.sh"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
# Every target without a single warning with Clang too (GCC: the main build).
bash "$repo_root/scripts/strict_build.sh"
# The Debian package: built, checked, installed, run and removed.
bash "$repo_root/scripts/package.sh"
# The real program in a real X session.
bash "$repo_root/scripts/acceptance.sh"
# A short fuzzing run of every reader of outside input.
bash "$repo_root/scripts/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-20}"
