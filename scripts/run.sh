#!/usr/bin/env bash
# Sets up, builds and starts Velmora Manager in the current directory, where it
# keeps its settings file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$build_dir/src/gui/velmora-manager"
