#!/usr/bin/env bash
# Builds the Debian package in the build directory (cpack -G DEB), checks what
# it holds, installs it with apt, runs the installed programs from /usr/bin,
# and removes it again. Needs root or sudo. Called by test.sh after the build;
# runs alone after `bash scripts/setup.sh`.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$repo_root/build}"
source "$repo_root/scripts/packages.sh"
install_missing_packages lintian desktop-file-utils man-db

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
fail() { echo "package check: $*" >&2; exit 1; }

version="$(sed -n 's/.*version = "v\([0-9.]*\)".*/\1/p' "$repo_root/src/common/version.h")"
[[ -n "$version" ]] || fail "no version in src/common/version.h"

cd "$build_dir"
rm -f velmora-manager_*.deb
cpack -G DEB >/dev/null
deb="$build_dir/velmora-manager_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "cpack did not make $deb"

echo "== dpkg-deb --info"
info="$(dpkg-deb --info "$deb")"
echo "$info"
for field in "Package: velmora-manager" "Version: $version" "Section: devel" \
             "Maintainer: Velmora Manager developers"; do
  grep -qF " $field" <<<"$info" || fail "control lacks '$field'"
done
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 libyaml-0-2 libpcre2-8-0 fonts-noto-cjk \
                  fonts-noto-color-emoji qt6-translations-l10n; do
  grep -q "^ Depends:.*\b$dependency\b" <<<"$info" || fail "Depends lacks $dependency"
done

echo "== dpkg-deb --contents"
contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
expected=(./usr/bin/velmora-manager ./usr/bin/velmora-syscfg
          ./usr/share/applications/velmora-manager.desktop
          ./usr/share/icons/hicolor/scalable/apps/velmora-manager.svg
          ./usr/share/man/man1/velmora-manager.1.gz ./usr/share/man/man1/velmora-syscfg.1.gz
          ./usr/share/bash-completion/completions/velmora-syscfg
          ./usr/share/doc/velmora-manager/README.md ./usr/share/doc/velmora-manager/copyright
          ./usr/share/doc/velmora-manager/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/velmora-manager.png")
done
for shot in main-window file-table value-dialog header-mode; do
  expected+=("./usr/share/doc/velmora-manager/docs/screenshots/$shot.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
echo "all ${#expected[@]} expected files are there"

echo "== lintian"
# Warnings are shown; an error fails the check.
lintian_status=0
lintian_output="$(lintian --fail-on error "$deb" 2>&1)" || lintian_status=$?
grep -v "root privileges" <<<"$lintian_output" || true
((lintian_status == 0)) || fail "lintian reports errors"

echo "== install"
cleanup() { "${sudo_cmd[@]}" apt-get remove -y -qq velmora-manager >/dev/null 2>&1 || true; }
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

[[ "$(command -v velmora-syscfg)" == /usr/bin/velmora-syscfg ]] || fail "velmora-syscfg is not /usr/bin's"
[[ "$(command -v velmora-manager)" == /usr/bin/velmora-manager ]] || fail "velmora-manager is not /usr/bin's"
[[ "$(velmora-syscfg --version)" == "velmora-syscfg v$version" ]] || fail "wrong --version"
shown="$(velmora-syscfg show "$repo_root/tests/fixtures/package/syscfg.yml")"
grep -q '"outcome": "definitions"' <<<"$shown" && grep -q '"count": 2' <<<"$shown" && grep -q '广播名称' <<<"$shown" \
  || fail "velmora-syscfg show printed: $shown"
! ldd /usr/bin/velmora-manager /usr/bin/velmora-syscfg | grep -q "not found" || fail "a library is missing"

# The window program starts from the PATH and keeps running until stopped.
work="$(mktemp -d)"
status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen timeout 3 velmora-manager >/dev/null 2>&1) || status=$?
rm -rf "$work"
[[ $status -eq 124 ]] || fail "velmora-manager ended by itself with status $status"

desktop=/usr/share/applications/velmora-manager.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Categories=Development;" "$desktop" || fail "the desktop entry is not in Development"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" && -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] \
  || fail "the desktop entry's icon '$icon' is not installed"

# Images that leave man pages out (path-exclude in dpkg's configuration)
# cannot show one; elsewhere `man` must find and render it.
if grep -rqs "path-exclude.*/usr/share/man" /etc/dpkg/dpkg.cfg.d; then
  echo "dpkg leaves man pages out on this machine; man is not checked"
else
  for page in velmora-syscfg velmora-manager; do
    [[ "$(man -w "$page")" == "/usr/share/man/man1/$page.1.gz" ]] || fail "man does not find $page"
    man_warnings="$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)"
    [[ -z "$man_warnings" ]] || fail "man $page warns: $man_warnings"
  done
  MANWIDTH=80 man velmora-syscfg 2>/dev/null | grep -q "generate \[--settings FILE\]" || fail "man velmora-syscfg lacks generate"
fi

completions="$(bash -c 'source /usr/share/bash-completion/completions/velmora-syscfg
  COMP_WORDS=(velmora-syscfg gen); COMP_CWORD=1; _velmora_syscfg; echo "${COMPREPLY[*]}"
  COMP_WORDS=(velmora-syscfg generate --s); COMP_CWORD=2; _velmora_syscfg; echo "${COMPREPLY[*]}"')"
[[ "$completions" == $'generate\n--settings --scan-dir' ]] || fail "bash completion gave: $completions"

cleanup
trap - EXIT
dpkg-query -W velmora-manager >/dev/null 2>&1 && [[ "$(dpkg-query -W -f='${Status}' velmora-manager)" == *" installed" ]] \
  && fail "the package is still installed"
echo "package check passed: $(basename "$deb")"
