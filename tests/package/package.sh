#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg into a throwaway root (the machine's own
# packages are never touched), and checks the installed program as a new user would meet it:
# a database made in a fresh home, the login window, the manual, and data kept on removal.
#   package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec </dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package (its install step renders the manual's pictures).
(cd "$work" && timeout 600 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/pkg/lanxing_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libqt6charts6 libsqlcipher libsodium fonts-wqy-microhei qt6-translations-l10n; do
  [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
done

# A root of its own, with an empty dpkg database.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless)
"${dpkg[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
bin=$root/usr/bin/lanxing
for f in usr/bin/lanxing usr/share/lanxing/readme.htm usr/share/applications/lanxing.desktop \
         usr/share/icons/hicolor/256x256/apps/lanxing.png; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
grep -o 'readme-images/[A-Za-z0-9_-]*\.png' "$root/usr/share/lanxing/readme.htm" | sort -u | while read -r img; do
  [ -s "$root/usr/share/lanxing/$img" ] || fail "the manual's picture is missing: $img"
done
grep -q '^Exec=lanxing$' "$root/usr/share/applications/lanxing.desktop" || fail "desktop entry"

# A new user: nothing but a home folder.
home=$work/home
mkdir -p "$home" "$work/fakebin"
run() { env -i HOME="$home" PATH="$work/fakebin:/usr/bin:/bin" LC_ALL=C.UTF-8 ${DISPLAY_NUM:+DISPLAY=:$DISPLAY_NUM} "$@"; }
run timeout 30 "$bin" --version | grep -q '澜星美容美发管理系统' || fail "--version"
run timeout 30 "$bin" --help | grep -q "$home/.local/share/lanxing" || fail "--help names the data folder"
echo '首次密码' | run timeout 60 "$bin" --create-database 2>/dev/null || fail "--create-database"
data=$home/.local/share/lanxing
[ -s "$data/data/zelva.mvd" ] || fail "no database in $data"
[ ! -e "$root/usr/bin/data" ] || fail "data written beside the installed program"

# A display for the windows.
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY_NUM=$(head -1 "$work/display")
[ -n "$DISPLAY_NUM" ] || fail "Xvfb did not start"

# Waits for a top-level window whose title contains $1 while the process $2 runs.
window_appears() {
  for _ in $(seq 120); do
    kill -0 "$2" 2>/dev/null || return 1
    for id in $(DISPLAY=:$DISPLAY_NUM xwininfo -root -tree 2>/dev/null | grep -o '^ *0x[0-9a-f]*'); do
      DISPLAY=:$DISPLAY_NUM LC_ALL=C.UTF-8 xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "$1" && return 0
    done
    sleep 0.5
  done
  return 1
}

# Started from the menu with the database: the login window.
run timeout 120 "$bin" >/dev/null 2>&1 &
app=$!
window_appears "欢迎使用澜星美容美发管理系统" "$app" || fail "the installed program did not show its login window"
kill "$app"; wait "$app" 2>/dev/null || true

# Started from the menu by a user with no database: the offer to make one, and nothing written.
fresh=$work/fresh
mkdir -p "$fresh"
env -i HOME="$fresh" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 DISPLAY=:$DISPLAY_NUM timeout 120 "$bin" >/dev/null 2>&1 &
app=$!
window_appears "提示信息" "$app" || fail "no offer to create the database"
kill "$app"; wait "$app" 2>/dev/null || true
[ ! -e "$fresh/.local/share/lanxing/data/zelva.mvd" ] || fail "a database made without asking"

# The manual opens through the desktop's URL handler, here a fake xdg-open that only records.
printf '#!/bin/sh\necho "$@" >> "%s"\n' "$work/opened" >"$work/fakebin/xdg-open"
chmod +x "$work/fakebin/xdg-open"
run timeout 60 "$bin" --manual >/dev/null 2>&1 || fail "--manual"
for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
grep -qF "file://$root/usr/share/lanxing/readme.htm" "$work/opened" || fail "the manual was not opened: $(cat "$work/opened" 2>/dev/null)"

# Removing the package removes the program and keeps the salon's data.
"${dpkg[@]}" -r lanxing >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
[ ! -e "$bin" ] || fail "the program is still installed"
[ ! -e "$root/usr/share/lanxing/readme.htm" ] || fail "the manual is still installed"
[ -s "$data/data/zelva.mvd" ] || fail "removing the package lost the database"
echo "package ok: $(basename "$deb")"
