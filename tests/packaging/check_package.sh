#!/usr/bin/env bash
# Installs the build into a scratch prefix and makes the Debian package, then checks what
# each holds: the programs side by side (tarvik-cli --otb and --ttf run from there, the
# package's --install in a scratch home), the desktop entry (which
# desktop-file-validate accepts), the icons, the manual page, and the package's dependencies.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
expected=(
  bin/tarvik bin/tarvik-cli bin/tarvik-batch
  share/applications/tarvik.desktop
  share/icons/hicolor/64x64/apps/tarvik.png share/icons/hicolor/128x128/apps/tarvik.png
  share/man/man1/tarvik-cli.1.gz
)
for f in "${expected[@]}"; do [ -f "$work/prefix/$f" ] || fail "cmake --install did not put $f"; done
desktop-file-validate "$work/prefix/share/applications/tarvik.desktop" || fail "desktop-file-validate"
# The installed tools find each other: the front end runs the interpreter beside it.
"$work/prefix/bin/tarvik-cli" --version >/dev/null || fail "the installed tarvik-cli does not run"
# ... and writes the OTB ...
"$work/prefix/bin/tarvik-cli" -q -f "DejaVu Sans" -n Tvkpkg -s 10 --no-latin --otb -o "$work/otb" >"$work/otb.log" 2>&1 \
  || { cat "$work/otb.log"; fail "the installed tarvik-cli --otb"; }
[ -f "$work/otb/Tvkpkg.otb" ] || fail "the installed tarvik-cli --otb wrote no OTB"
# ... and the TrueType fonts.
"$work/prefix/bin/tarvik-cli" -q -f "DejaVu Sans" -n Tvkpkg -s 10 --no-latin --chars ascii --ttf -o "$work/ttf" \
  >"$work/ttf.log" 2>&1 || { cat "$work/ttf.log"; fail "the installed tarvik-cli --ttf"; }
[ -f "$work/ttf/Tvkpkg-13px.ttf" ] || fail "the installed tarvik-cli --ttf wrote no TrueType font"
gzip -dc "$work/prefix/share/man/man1/tarvik-cli.1.gz" | man -l - >/dev/null 2>"$work/man.err" || true
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "the manual page has faults"; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in "${expected[@]}"; do grep -qx "./usr/$f" "$work/contents" || fail "the package lacks /usr/$f"; done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libfreetype6 libfontconfig1 libicu72 xfonts-utils fontconfig fonts-baekmuk; do
  [[ ",$depends," == *[\ ,]"$p"[\ ,\(]* ]] || fail "the package does not depend on $p: $depends"
done
# The package's own tarvik-cli installs fonts for a user (a scratch home) that fontconfig then
# gives for the installed family at the size asked for.
dpkg-deb -x "$deb" "$work/root"
scratch=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache")
mkdir -p "$work/home"
"${scratch[@]}" "$work/root/usr/bin/tarvik-cli" -q -f "DejaVu Sans" -n Tvkpkg -s 10-11 -o "$work/inst" --install \
  >"$work/inst.log" 2>&1 || { cat "$work/inst.log"; fail "the packaged tarvik-cli --install"; }
for p in 13:10 15:11; do
  found=$("${scratch[@]}" fc-match -f '%{file}' "Tarvik Tvkpkg:pixelsize=${p%:*}")
  [ "$found" = "$work/home/.local/share/fonts/tarvik/Tvkpkg/Tvkpkg${p#*:}u.otb" ] \
    || fail "fontconfig gives $found for Tarvik Tvkpkg at ${p%:*} px"
done
"${scratch[@]}" "$work/root/usr/bin/tarvik-cli" --uninstall Tvkpkg >/dev/null || fail "the packaged tarvik-cli --uninstall"
[ ! -e "$work/home/.local/share/fonts/tarvik" ] || fail "--uninstall left files"
echo "package $(basename "$deb"): $(wc -l <"$work/contents") entries; Depends: $depends"
