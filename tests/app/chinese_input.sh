#!/usr/bin/env bash
# Runs the Chinese-input test under Xvfb with a window manager and the ibus daemon with its
# pinyin engine, keys typed through the X server. Usage: chinese_input.sh <test executable>
set -uo pipefail
test_exe=$1
for tool in xvfb-run Xvfb openbox xdotool ibus ibus-daemon; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh)"; exit 1; }
done
if [ "${INSIDE_XVFB:-}" != 1 ]; then
  export INSIDE_XVFB=1
  exec timeout -k 5 150 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$@" </dev/null
fi
home=$(mktemp -d)
trap 'kill $wm 2>/dev/null; ibus exit >/dev/null 2>&1; sleep 0.5; rm -rf "$home" 2>/dev/null' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
openbox >/dev/null 2>&1 & wm=$!

ibus-daemon --daemonize --replace --xim --panel=disable --config=/usr/libexec/ibus-memconf >/dev/null 2>&1
engines=
for _ in $(seq 1 50); do
  engines=$(ibus list-engine --name-only 2>/dev/null) && [ -n "$engines" ] && break
  sleep 0.2
done
[ -n "$engines" ] || { echo "FAIL: the ibus daemon did not start"; exit 1; }
grep -qx libpinyin <<<"$engines" || { echo "FAIL: ibus has no libpinyin engine (ibus-libpinyin)"; exit 1; }
IBUS_ADDRESS=$(ibus address) || { echo "FAIL: no ibus address"; exit 1; }
export IBUS_ADDRESS QT_IM_MODULE=ibus QT_QPA_PLATFORM=xcb
timeout -k 5 100 "$test_exe"
