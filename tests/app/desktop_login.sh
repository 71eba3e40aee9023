#!/usr/bin/env bash
# The real program under Xvfb with a window manager: after start-up the login window is shown,
# active and on top, with its caption exactly as given, and its messages come up in front of it.
# Usage: desktop_login.sh <lanxing binary>
set -uo pipefail
program=$1
for tool in xvfb-run Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh)"; exit 1; }
done
if [ "${INSIDE_XVFB:-}" != 1 ]; then
  export INSIDE_XVFB=1
  exec timeout -k 5 120 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$@" </dev/null
fi

home=$(mktemp -d)
trap 'kill $app $wm 2>/dev/null; rm -rf "$home"' EXIT
export LANXING_HOME=$home HOME=$home QT_QPA_PLATFORM=xcb
unset QT_IM_MODULE XMODIFIERS
fail() { echo "FAIL: $*"; exit 1; }

echo 'desktop-test' | "$program" --create-database >/dev/null 2>&1 || fail "the database could not be created"
openbox & wm=$!
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

"$program" & app=$!
caption='欢迎使用澜星美容美发管理系统'
login=
for _ in $(seq 1 150); do
  login=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -1)
  [ -n "$login" ] && break
  sleep 0.2
done
[ -n "$login" ] || fail "no visible login window; visible windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
top_client() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | tail -1; }
is_top() { [ $(( $(top_client) )) -eq $(( $1 )) ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The window manager settles in its own time, slower on a busy machine: wait for the state,
# up to ten seconds, rather than a fixed pause.
settled() { for _ in $(seq 1 50); do is_active "$1" && is_top "$1" && return 0; sleep 0.2; done; return 1; }
settled "$login"

[ "$(xdotool getwindowname "$login")" = "$caption" ] || fail "the login caption is '$(xdotool getwindowname "$login")'"
[ "$(xdotool getactivewindow)" = "$login" ] || fail "the login window is not the active window"
is_top "$login" || fail "another window ($(xdotool getwindowname $(( $(top_client) )) 2>/dev/null)) is above the login window"

# A wrong password: the message comes up in front of the login, captioned "提示信息" only.
xdotool type --delay 30 'wrong'
xdotool key Return
box=
for _ in $(seq 1 50); do
  box=$(xdotool search --onlyvisible --name '^提示信息$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "no message box captioned exactly 提示信息 after a wrong password"
settled "$box"
is_top "$box" || fail "the message box is not on top"
[ "$(xdotool getactivewindow)" = "$box" ] || fail "the message box is not the active window"
echo "PASS: login visible, active and on top; its message in front"
