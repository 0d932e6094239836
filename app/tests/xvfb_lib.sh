# Helpers the Xvfb runs of qvx share; sourced, not run. The caller sets `work` to a fresh folder
# and removes it; start_xvfb sets DISPLAY and xvfb_pid.

# Xvfb picks a free display number itself, so runs side by side never share one.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
}

wait_for() {  # wait_for <seconds> <command...>
    local limit=$1; shift
    for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}

wait_seconds() {  # wait_seconds <seconds> <command...>: by the clock, for slow commands
    local until=$((SECONDS + $1)); shift
    while [ $SECONDS -lt $until ]; do "$@" && return 0; sleep 0.2; done
    return 1
}

# Waits for the program's frame and sets win, X, Y, WIDTH and HEIGHT from it.
find_frame() {  # find_frame <seconds>
    wait_for "$1" xdotool search --name '^Quorvantis' >/dev/null 2>&1 || return 1
    win=$(xdotool search --name '^Quorvantis' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
}

# The frame's caption colour (placed at 40,30 on a first start) is one of the given ones.
caption_colour_is() {  # caption_colour_is <colour...>
    import -window root "$work/shot.png" 2>/dev/null || return 1
    pixel=$(/usr/bin/convert "$work/shot.png" -format "%[pixel:p{$((X + 240)),$((Y + 40))}]" info:)
    echo "caption pixel: $pixel" >>"$work/pixels.log"
    local colour
    for colour in "$@"; do
        case "$pixel" in *"$colour"*) return 0 ;; esac
    done
    return 1
}
caption_active() { caption_colour_is "10,36,106" "0A246A" "0a246a"; }
# The inactive colour, while a window of the program's own has the focus; before the frame is first
# painted its caption shows neither colour.
caption_inactive() { caption_colour_is "128,128,128" "808080"; }
# A dialog that has come up and stays up: the inactive caption twice, half a second apart.
dialog_up() { caption_inactive && sleep 0.5 && caption_inactive; }

# A key that arrives while the display window is still taking the focus can be lost: press again.
press_until_active() {  # press_until_active <key>
    for _ in 1 2 3 4 5; do
        xdotool key "$1" 2>/dev/null
        wait_seconds 4 caption_active && return 0
    done
    return 1
}

# Waits until qvx (qvx_pid) has ended and checks it ended with exit code 0.
wait_exit() {  # wait_exit <what>
    for _ in $(seq 1 200); do kill -0 "$qvx_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$qvx_pid" 2>/dev/null; then echo "qvx did not exit $1"; return 1; fi
    wait "$qvx_pid"
    local code=$?
    [ $code -eq 0 ] || { echo "qvx exit code $code $1"; cat "$work/err.log"; return 1; }
}

# The Tool Kit's icons framed in red (or in magenta, checked), top to bottom in the column it
# makes docked on the left, one "group x y" line each, where a wider gap starts a new group: the draw
# family, the draw tool's entries, the current entry's methods.
kit_icons() {
    import -window root "$work/kit.png" 2>/dev/null || return 1
    local left=$((X + 40)) top=$((Y + 112)) width=40 height=$((HEIGHT - 200)) column
    /usr/bin/convert "$work/kit.png" -crop "${width}x${height}+${left}+${top}" +repage -fill black -opaque white \
        -fill white -opaque "#FF0000" -opaque "#FF00FF" -fill black +opaque white "$work/kitmask.png" || return 1
    column=$(/usr/bin/convert "$work/kitmask.png" -trim -format "%X %w" info: 2>/dev/null) || return 1
    set -- $column
    local x=$((left + ${1#+} + $2 / 2))
    /usr/bin/convert "$work/kitmask.png" -scale "1x${height}!" txt:- | awk -F'[,:]' -v top="$top" -v x="$x" '
        BEGIN { start = -1; last = -100; group = 0 }
        NR > 1 { lit = $0 !~ /#000000/; y = $2 + 0
                 if (lit && start < 0) { if (y - last > 10) group++; start = y }
                 if (!lit && start >= 0) { print group, x, top + int((start + y - 1) / 2); start = -1; last = y } }'
}
# The number of icons in each group, as "1 7 9".
kit_shape() { kit_icons | awk '{ n[$1]++; g = $1 } END { for (i = 1; i <= g; i++) printf "%s%d", (i > 1 ? " " : ""), n[i] }'; }
kit_shape_is() { [ "$(kit_shape)" = "$1" ]; }

# Clicks the n-th icon of a group once the kit has the given shape.
kit_click() {  # kit_click <group> <n> <shape>
    wait_seconds 20 kit_shape_is "$3" || { echo "the Tool Kit shows icons \"$(kit_shape)\", not \"$3\""; return 1; }
    local at
    at=$(kit_icons | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { print $2, $3 }')
    [ -n "$at" ] || return 1
    xdotool mousemove $at click 1
}
# True when the n-th icon of a group is checked: its button is sunken on a dithered, partly white
# ground, where a raised button's face has no white.
kit_checked() {  # kit_checked <group> <n>
    local at white
    at=$(kit_icons | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { print $2 - 6, $3 - 6 }')
    [ -n "$at" ] || return 1
    set -- $at
    white=$(/usr/bin/convert "$work/kit.png" -crop "13x13+$1+$2" +repage -fill black +opaque white \
        -format "%[fx:round(mean*w*h)]" info:)
    [ "${white:-0}" -ge 20 ]
}

# The plan window's caption (the active caption colour below the frame's own caption and bars):
# sets cx, cy (its top left) and cw (its width).
plan_caption() {
    import -window root "$work/plan.png" 2>/dev/null || return 1
    local found
    found=$(/usr/bin/convert "$work/plan.png" -crop "${WIDTH}x$((HEIGHT - 100))+${X}+$((Y + 100))" +repage \
        -fill black +opaque "#0A246A" -fill white -opaque "#0A246A" -trim -format "%X %Y %w %h" info: 2>/dev/null) || return 1
    set -- $found
    [ "${4:-0}" -ge 10 ] || return 1
    cx=$((X + ${1#+})) cy=$((Y + 100 + ${2#+})) cw=$3
}
# Waits until the plan window stands still (the same place twice running).
plan_settled() {
    plan_caption || return 1
    local before="$cx $cy $cw"
    sleep 0.3
    plan_caption && [ "$before" = "$cx $cy $cw" ]
}

# A press, a drag through the given points (the tools take a move at most every 200 ms) and a release.
drag() {  # drag x0 y0 x1 y1 ...
    xdotool mousemove "$1" "$2" mousedown 1
    shift 2
    while [ $# -ge 2 ]; do
        sleep 0.25
        xdotool mousemove "$1" "$2"
        shift 2
    done
    sleep 0.25
    xdotool mouseup 1
}
