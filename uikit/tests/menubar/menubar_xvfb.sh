#!/bin/bash
# A menu bar of a real frame on an X display, driven with real keys: Alt pressed and released makes the
# first menu hot, Right the second, Down opens the second menu's popup under its button (and nothing under
# the first); Escape closes it and the screen then shows exactly what it showed before. Skips (77) when
# the X tools are missing.
set -u
probe="$1"
for tool in Xvfb xdotool xdpyinfo import /usr/bin/convert /usr/bin/compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
trap 'kill $probe_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace"; cat "$work/out.log"; echo "--- errors"; cat "$work/err.log"; exit 1; }

# Xvfb picks a free display number itself, so runs side by side never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
: >"$work/out.log"
: >"$work/err.log"
wait_for() {  # wait_for <seconds> <command...>
    local limit=$1; shift
    for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}
wait_for 10 test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$work/display")"
wait_for 10 xdpyinfo >/dev/null 2>&1 || { cat "$work/xvfb.log"; fail "Xvfb does not answer"; }

# The X and driver libraries keep allocations for the life of the process; the unit tests watch leaks.
ASAN_OPTIONS="detect_leaks=0" SDL_VIDEODRIVER=x11 "$probe" >"$work/out.log" 2>"$work/err.log" &
probe_pid=$!

wait_for 30 xdotool search --name '^Quorvantis menu bar probe$' >/dev/null 2>&1 || fail "no window"
win=$(xdotool search --name '^Quorvantis menu bar probe$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y, WIDTH, HEIGHT: the window on the screen

wait_line() {  # wait_line <seconds> <pattern>: waits for a trace line; its words go to $line
    wait_for "$1" grep -q "$2" "$work/out.log" || fail "no line '$2'"
    read -r -a line <<<"$(grep "$2" "$work/out.log" | tail -n1)"
}
shot() {  # shot <name>: the probe's window as a PNG
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png" || fail "screenshot failed"
}
differing() {  # differing <a> <b> [geometry]: pixels that differ, within the geometry when given
    local a="$work/$1.png" b="$work/$2.png"
    if [ $# -ge 3 ]; then
        /usr/bin/convert "$a" -crop "$3" +repage "$work/a.png"
        /usr/bin/convert "$b" -crop "$3" +repage "$work/b.png"
        a="$work/a.png" b="$work/b.png"
    fi
    /usr/bin/compare -metric AE "$a" "$b" null: 2>&1 | cut -d' ' -f1
}

wait_line 30 '^probe: ready '
first=${line[2]} second=${line[3]} bar_bottom=${line[5]}
wait_line 10 '^probe: menumode 0 hot -1$'
# The mouse rests in the client, away from the bar.
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT - 50))
sleep 0.3
shot before

xdotool key --window "$win" alt
wait_line 10 '^probe: menumode 1 hot 0$'
xdotool key --window "$win" Right
wait_line 10 '^probe: menumode 1 hot 1$'
xdotool key --window "$win" Down
wait_line 10 '^probe: popup'
[ "${line[2]}" = 1 ] || fail "the popup of menu ${line[2]} opened, not of the second"
sleep 0.5
shot open
under_second="80x40+$((second + 4))+$((bar_bottom + 4))"
under_first="$((second - first - 2))x40+${first}+$((bar_bottom + 4))"
[ "$(differing before open "$under_second")" != 0 ] || fail "no popup under the second menu"
[ "$(differing before open "$under_first")" = 0 ] || fail "something opened under the first menu"

xdotool key --window "$win" Escape
same() { shot after; [ "$(differing before after)" = 0 ]; }
wait_for 5 same || fail "the screen differs from before the popup in $(differing before after) pixels"
echo "ok"
