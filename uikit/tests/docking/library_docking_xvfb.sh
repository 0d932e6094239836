#!/bin/bash
# A library bar of a real frame on an X display, moved with real mouse input: dragged by its gripper from
# the left dock bar into the client it floats, dragged by its caption back to the left edge it docks, and
# the screen then shows exactly what it showed before. Skips (77) when the X tools are missing.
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

wait_for 30 xdotool search --name '^Quorvantis library docking probe$' >/dev/null 2>&1 || fail "no window"
win=$(xdotool search --name '^Quorvantis library docking probe$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y: the window on the screen

# wait_line <seconds> <pattern>: waits for a trace line matching the pattern; its words go to $line.
wait_line() {
    wait_for "$1" grep -q "$2" "$work/out.log" || fail "no line '$2'"
    read -r -a line <<<"$(grep "$2" "$work/out.log" | tail -n1)"
}
# drag <x0> <y0> <x1> <y1>: the left button held from one window point to another, in four steps.
drag() {
    xdotool mousemove --window "$win" "$1" "$2" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove --window "$win" $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4))
        sleep 0.05
    done
    xdotool mouseup 1
}
# shot <name>: the probe's window as a PNG.
shot() {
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

# Docked on the left dock bar at first; its gripper runs across its top. The mouse rests in the client.
wait_line 30 '^probe: docked 59420 '
read -r d_left d_top d_right d_bottom <<<"${line[*]:3:4}"
rest_x=$((WIDTH / 2 + 100)) rest_y=$((HEIGHT / 2))
xdotool mousemove --window "$win" $rest_x $rest_y
sleep 0.3
shot docked

# By the gripper 250 px right and 60 px down: the bar floats in a frame of its own.
grip_x=$(((d_left + d_right) / 2)) grip_y=$((d_top + 8))
drag $grip_x $grip_y $((grip_x + 250)) $((grip_y + 60))
wait_line 10 '^probe: floating '
read -r f_left f_top f_right f_bottom <<<"${line[*]:2:4}"
[ "$f_left" -gt "$d_right" ] || fail "floating frame at $f_left, not right of the dock at $d_right"
xdotool mousemove --window "$win" $rest_x $rest_y
sleep 0.3
shot floating
frame_box="$((f_right - f_left))x$((f_bottom - f_top))+${f_left}+${f_top}"
[ "$(differing docked floating "$frame_box")" != 0 ] || fail "no floating frame on the screen"

# By the caption onto the client's left edge: docked on the left again, every pixel as before.
drag $((f_left + 30)) $((f_top + 10)) "$d_left" $((d_top + 40))
wait_line 10 '^probe: docked 59420 '
[ "${line[*]:3:4}" = "$d_left $d_top $d_right $d_bottom" ] || fail "docked at ${line[*]:3:4}"
xdotool mousemove --window "$win" $rest_x $rest_y
same() { shot redocked; [ "$(differing docked redocked)" = 0 ]; }
wait_for 5 same || fail "the screen differs from before the drags in $(differing docked redocked) pixels"
echo "ok"
