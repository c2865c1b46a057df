# bash completion for velmora-syscfg: subcommands, their options, and files.
_velmora_syscfg() {
  local cur prev
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
  # Subcommands and options are read from the program's own help, so a new
  # subcommand completes without touching this file.
  local help
  help="$("${COMP_WORDS[0]}" --help 2>/dev/null)" || help=""
  if ((COMP_CWORD == 1)); then
    local subcommands
    subcommands="$(sed -n 's/^\(Usage:\|  or:\) *velmora-syscfg \([a-z][a-z-]*\).*/\2/p' <<<"$help")"
    COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$cur"))
    return
  fi
  local subcommand="${COMP_WORDS[1]}"
  case "$prev" in
    --scan-dir|--app|--bsp|--target) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --form) COMPREPLY=($(compgen -W "classic firmware" -- "$cur")); return ;;
    -o|--settings) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac
  if [[ "$subcommand" == help ]]; then
    COMPREPLY=($(compgen -W "$(sed -n 's/^\(Usage:\|  or:\) *velmora-syscfg \([a-z][a-z-]*\).*/\2/p' <<<"$help")" -- "$cur"))
    return
  fi
  if [[ "$cur" == -* ]]; then
    local usage options
    usage="$(grep -E "^(Usage:|  or:) *velmora-syscfg $subcommand( |\$)" <<<"$help")"
    options="$(grep -oE '\-\-?[a-z][a-z-]*' <<<"${usage#*velmora-syscfg $subcommand}") --help"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  if [[ "$subcommand" == scan || "$subcommand" == find || "$subcommand" == check || "$subcommand" == effective || "$subcommand" == mark-target ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _velmora_syscfg velmora-syscfg
