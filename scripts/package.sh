#!/usr/bin/env bash
# Builds the Debian package in the build directory (cpack -G DEB) and checks
# it without installing it: what it holds, lintian, that apt can resolve its
# dependencies, and the programs, man pages, desktop entry and completion run
# from the package unpacked into a temporary root. It changes nothing on the
# machine but installing missing check tools, so an installed velmora-manager
# stays as it was. Called by test.sh after the build; runs alone after
# `bash scripts/setup.sh`.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$repo_root/build}"
source "$repo_root/scripts/packages.sh"
install_missing_packages lintian desktop-file-utils man-db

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
          ./usr/share/doc/velmora-manager/changelog.gz ./usr/share/doc/velmora-manager/NEWS.md.gz)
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
# Lintian must report nothing: an error or a warning fails the check.
lintian_status=0
lintian_output="$(lintian --fail-on error,warning "$deb" 2>&1)" || lintian_status=$?
grep -v "root privileges" <<<"$lintian_output" || true
((lintian_status == 0)) || fail "lintian reports errors or warnings"

# What dpkg knows of an installed velmora-manager, before and after: the check must not change it.
installed_state() { dpkg-query -W -f='${Status} ${Version}' velmora-manager 2>/dev/null || true; }
installed_before="$(installed_state)"

echo "== dependencies"
# apt resolves the package's dependencies against this machine's sources without installing anything.
simulation="$(apt-get install --simulate --no-install-recommends "$deb" 2>&1)" \
  || fail "apt cannot resolve the package's dependencies: $simulation"
grep -E '^(Inst|Conf) ' <<<"$simulation" | grep -v ' velmora-manager ' || echo "every dependency is installed"

echo "== unpacked"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
bin="$unpacked/usr/bin"
share="$unpacked/usr/share"

[[ "$("$bin/velmora-syscfg" --version)" == "velmora-syscfg v$version" ]] || fail "wrong --version"
shown="$("$bin/velmora-syscfg" show "$repo_root/tests/fixtures/package/syscfg.yml")"
grep -q '"outcome": "definitions"' <<<"$shown" && grep -q '"count": 2' <<<"$shown" && grep -q '广播名称' <<<"$shown" \
  || fail "velmora-syscfg show printed: $shown"
! ldd "$bin/velmora-manager" "$bin/velmora-syscfg" | grep -q "not found" || fail "a library is missing"

# The window program starts and keeps running until stopped.
work="$(mktemp -d)"
status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen timeout 3 "$bin/velmora-manager" >/dev/null 2>&1) || status=$?
rm -rf "$work"
[[ $status -eq 124 ]] || fail "velmora-manager ended by itself with status $status"

desktop="$share/applications/velmora-manager.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Categories=Development;" "$desktop" || fail "the desktop entry is not in Development"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[[ -f "$share/icons/hicolor/48x48/apps/$icon.png" && -f "$share/icons/hicolor/scalable/apps/$icon.svg" ]] \
  || fail "the desktop entry's icon '$icon' is not in the package"

for page in velmora-syscfg velmora-manager; do
  man_warnings="$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [[ -z "$man_warnings" ]] || fail "man $page warns: $man_warnings"
done
MANWIDTH=80 man -l "$share/man/man1/velmora-syscfg.1.gz" 2>/dev/null | grep -q "generate \[--settings FILE\]" \
  || fail "man velmora-syscfg lacks generate"

# The completion asks the program on the PATH for its subcommands: the unpacked one.
completions="$(PATH="$bin:$PATH" completion="$share/bash-completion/completions/velmora-syscfg" bash -c 'source "$completion"
  COMP_WORDS=(velmora-syscfg gen); COMP_CWORD=1; _velmora_syscfg; echo "${COMPREPLY[*]}"
  COMP_WORDS=(velmora-syscfg generate --s); COMP_CWORD=2; _velmora_syscfg; echo "${COMPREPLY[*]}"')"
[[ "$completions" == $'generate\n--settings --scan-dir' ]] || fail "bash completion gave: $completions"

[[ "$(installed_state)" == "$installed_before" ]] \
  || fail "the installed velmora-manager changed: '$installed_before' became '$(installed_state)'"
echo "package check passed: $(basename "$deb")"
