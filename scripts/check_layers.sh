#!/usr/bin/env bash
# Checks that includes run one way between the source folders:
#   common <- yaml <- definitions;  common <- state;  definitions + state <- scan <- model <- check, header
#   (the core, no Qt)
#   gui/widgets -> core;  gui/controller -> gui/widgets + core;  cli -> core
# Prints every include that breaks this and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src"

# The folders each folder may include, besides itself.
declare -A allowed=(
  [common]=""
  [yaml]="common"
  [definitions]="common yaml"
  [state]="common"
  [scan]="common yaml definitions state"
  [model]="common yaml definitions state scan"
  [check]="common yaml state scan definitions model"
  [header]="common yaml state scan definitions model"
  [gui/widgets]="common yaml state scan definitions model check header"
  [gui/controller]="common yaml state scan definitions model check header gui/widgets"
  [gui]="common gui/controller"
  [cli]="common yaml state scan definitions model check header"
)
core_folders=(common yaml definitions state scan model check header)

folder_of() {  # the folder of a path below src/, as the table above names it
  case "$1" in
    gui/widgets/*) echo gui/widgets ;;
    gui/controller/*) echo gui/controller ;;
    gui/*) echo gui ;;
    *) echo "${1%%/*}" ;;
  esac
}

broken=0
while IFS= read -r file; do
  folder="$(folder_of "$file")"
  [[ -v "allowed[$folder]" ]] || { echo "$file: folder '$folder' has no place in the layers"; broken=1; continue; }
  while IFS=: read -r line target; do
    target_folder="$(folder_of "$target")"
    [[ "$target_folder" == "$folder" ]] && continue
    if [[ " ${allowed[$folder]} " != *" $target_folder "* ]]; then
      echo "$file:$line includes $target: $folder may not include $target_folder"
      broken=1
    fi
  done < <(grep -nE '^\s*#\s*include\s+"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
  if [[ " ${core_folders[*]} " == *" $folder "* ]] && grep -nE '^\s*#\s*include\s+<Q' "$file" >/dev/null; then
    echo "$file: the core includes Qt: $(grep -nE '^\s*#\s*include\s+<Q' "$file" | head -n 1)"
    broken=1
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

((broken == 0)) && echo "layers: every include runs one way"
exit "$broken"
