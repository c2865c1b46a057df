#!/usr/bin/env bash
# The acceptance suite: the real velmora-manager in a real X session (Xvfb at
# 1920x1080, with the openbox window manager and once without one), driven
# from outside through the accessibility bus and the X server. Screenshots go
# to build/acceptance/; with --update-docs they also replace docs/screenshots/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_missing_packages xvfb xauth openbox wmctrl xdotool x11-utils dbus-x11 at-spi2-core python3 \
  python3-pyatspi imagemagick

# The session bus refuses to start on a machine that has no machine id yet.
if [[ ! -s /etc/machine-id && ! -s /var/lib/dbus/machine-id ]]; then
  if [[ $(id -u) -eq 0 ]]; then dbus-uuidgen --ensure; else sudo dbus-uuidgen --ensure; fi
fi

out_dir="$build_dir/acceptance"
rm -rf "$out_dir"
mkdir -p "$out_dir"
for mode in wm bare; do
  /usr/bin/python3 "$repo_root/tests/acceptance/acceptance.py" --mode "$mode" --out "$out_dir" \
    --binary "$build_dir/src/gui/velmora-manager"
done

if [[ "${1:-}" == "--update-docs" ]]; then
  mkdir -p "$repo_root/docs/screenshots"
  for shot in main-window file-table value-dialog header-mode finder check small-window scaled-window \
    left-out-question effective-values target-chooser check-jump; do
    cp "$out_dir/$shot.png" "$repo_root/docs/screenshots/$shot.png"
  done
  echo "Screenshots copied to docs/screenshots/"
fi
