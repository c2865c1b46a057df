#!/usr/bin/env bash
# Renders packaging/velmora-manager.svg to the PNG sizes of the freedesktop
# icon theme, into packaging/icons/. Run it after changing the SVG and commit
# the result: the build itself needs no SVG renderer.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/packages.sh"
install_missing_packages librsvg2-bin
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$repo_root/packaging/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$repo_root/packaging/velmora-manager.svg" \
    -o "$repo_root/packaging/icons/${size}x${size}/velmora-manager.png"
done
