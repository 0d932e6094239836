#!/bin/bash
# qvx on a real X display: a window appears, a click and a key arrive, a screenshot shows the frame,
# and the program closes cleanly when its window is closed.
set -u
qvx="$1"
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; kill $qvx_pid 2>/dev/null; rm -rf "$work"' EXIT

# Xvfb picks a free display number itself, so runs side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=":$(head -n1 "$work/display")"
export DISPLAY="$display"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

wait_for() {  # wait_for <seconds> <command...>
    local limit=$1; shift
    for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The X, D-Bus and driver libraries keep allocations for the life of the process; leaks of our
# own code are the unit tests' business, so the sanitizer's leak report is off for this run.
export ASAN_OPTIONS="detect_leaks=0"
SDL_VIDEODRIVER=x11 "$qvx" --trace-input >"$work/out.log" 2>"$work/err.log" &
qvx_pid=$!

wait_for 30 xdotool search --name '^Quorvantis$' >/dev/null 2>&1 || { echo "no window"; cat "$work/err.log"; exit 1; }
win=$(xdotool search --name '^Quorvantis$' | head -1)
wait_for 30 grep -q "not available yet" "$work/out.log" || { echo "no start note"; exit 1; }

# The frame fills the SDL window; its client area starts below the caption and the menu bar.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --window "$win" 400 300 click 1
wait_for 20 grep -q "qvx: click at" "$work/out.log" || { echo "click did not arrive"; cat "$work/out.log"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" q
wait_for 20 grep -q "qvx: key q" "$work/out.log" || { echo "key did not arrive"; cat "$work/out.log"; exit 1; }

# The screenshot shows our frame: the active caption colour across the top of the window.
sleep 0.5
import -window root "$work/shot.png" || { echo "screenshot failed"; exit 1; }
pixel=$(/usr/bin/convert "$work/shot.png" -format "%[pixel:p{$((X + 200)),$((Y + 10))}]" info:)
case "$pixel" in
    *"10,36,106"*|*"0A246A"*|*"0a246a"*) ;;
    *) echo "caption colour not found: $pixel"; exit 1 ;;
esac

# Alt+F4 closes the frame, which ends the program with exit code 0.
xdotool key --window "$win" alt+F4 2>/dev/null
for _ in $(seq 1 200); do kill -0 $qvx_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $qvx_pid 2>/dev/null; then echo "qvx did not exit"; exit 1; fi
wait $qvx_pid
code=$?
[ $code -eq 0 ] || { echo "qvx exit code $code"; cat "$work/err.log"; exit 1; }
echo "ok"
