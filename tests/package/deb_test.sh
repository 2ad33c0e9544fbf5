#!/usr/bin/env bash
# The Debian package: built by cpack from the build folder, it holds the
# program, its help page, desktop entry, icons, AppStream metadata and
# copyright; it installs into a scratch root with dpkg and is removed again
# without leaving a file behind; lintian checks it too.
#   tests/package/deb_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "deb_test: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg; do
  command -v "$tool" >/dev/null || fail "$tool is needed and not installed"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
[ "$(echo "$deb" | wc -l)" = 1 ] || fail "expected one package, found: $deb"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/tabulo ./usr/share/tabulo/help/help.html \
  ./usr/share/applications/de.kavlor.Tabulo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/de.kavlor.Tabulo.svg \
  ./usr/share/icons/hicolor/48x48/apps/de.kavlor.Tabulo.png \
  ./usr/share/metainfo/de.kavlor.Tabulo.metainfo.xml ./usr/share/doc/tabulo/copyright; do
  grep -qx -- "$path" <<<"$contents" || fail "package lacks $path"
done
# Nothing of a run: no work table, no settings.
if grep -E 'database|Tabulo\.ini' <<<"$contents"; then fail "package holds run-time files"; fi
[ "$(dpkg-deb -f "$deb" Package)" = tabulo ] || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends lacks libqt6widgets6"

command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
lintian --fail-on error "$deb" || fail "lintian reports errors"

# Install into a scratch root with its own dpkg database, then remove.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-not-root --force-depends "$@"; }
dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
[ -x "$root/usr/bin/tabulo" ] || fail "installed program missing"
[ -f "$root/usr/share/applications/de.kavlor.Tabulo.desktop" ] || fail "desktop entry missing"
dpkg_root -s tabulo | grep -qx 'Status: install ok installed' || fail "not installed per dpkg"
dpkg_root -r tabulo >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
left=$(find "$root" -type f -not -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || fail "files left after removal: $left"
echo "deb_test: $(basename "$deb") built, installed and removed cleanly"
