# Shared by the probes' tests on a real X display. Sourced with the probe and its window's title:
#   source xprobe_lib.sh <probe> <window title>
# Skips (77) when the X tools are missing; starts an Xvfb of its own and the probe on it, and leaves
# win, X, Y, WIDTH and HEIGHT set to the probe's window. Waits go by the clock: on a crowded machine
# each look is slow, and a count of looks would give up early.
set -u
# The picture tools' OpenMP threads spin while they wait: on a crowded machine, one thread each.
export OMP_THREAD_LIMIT=1 MAGICK_THREAD_LIMIT=1
probe="$1"
title="$2"
for tool in Xvfb xdotool xdpyinfo import /usr/bin/convert /usr/bin/compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
trap 'kill $probe_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace"; cat "$work/out.log"; echo "--- errors"; cat "$work/err.log"; exit 1; }

wait_for() {  # wait_for <seconds> <command...>
    local until=$((SECONDS + $1)); shift
    while [ $SECONDS -lt $until ]; do "$@" && return 0; sleep 0.1; done
    return 1
}

# Xvfb picks a free display number itself, so runs side by side never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
: >"$work/out.log"
: >"$work/err.log"
wait_for 30 test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$work/display")"
wait_for 30 xdpyinfo >/dev/null 2>&1 || { cat "$work/xvfb.log"; fail "Xvfb does not answer"; }

# The X and driver libraries keep allocations for the life of the process; the unit tests watch leaks.
ASAN_OPTIONS="detect_leaks=0" SDL_VIDEODRIVER=x11 "$probe" >"$work/out.log" 2>"$work/err.log" &
probe_pid=$!

window_shown() { xdotool search --name "^$title\$" >/dev/null 2>&1; }
if ! wait_for 90 window_shown; then
    kill -0 "$probe_pid" 2>/dev/null || { wait "$probe_pid"; fail "the probe ended with status $? before its window showed"; }
    fail "no window; the probe: $(ps -o stat=,time=,wchan= -p "$probe_pid")"
fi
win=$(xdotool search --name "^$title\$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"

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
# drag <x0> <y0> <x1> <y1>: the left button held from one window point to another, in four steps.
drag() {
    xdotool mousemove --window "$win" "$1" "$2" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove --window "$win" $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4))
        sleep 0.05
    done
    xdotool mouseup 1
}
