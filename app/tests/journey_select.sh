#!/bin/bash
# qvx on a real X display, as a planner edits: a turnout clicked onto a straight lies on it and is
# linked into it; a straight chosen with the select tool shows its highlight, moves with a drag, and
# opens its sheet on a double click; right clicks leave the docked Tool Kit and the plan in place. The
# saved file must hold what the screen shows.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
work=$(mktemp -d)
xvfb_pid=""
qvx_pid=""
trap 'kill $qvx_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || exit 1

# See xvfb_e2e.sh: the display libraries keep allocations for the life of the process.
export ASAN_OPTIONS="detect_leaks=0"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QVX_REGISTRY="$work/registry" \
    XDG_DOCUMENTS_DIR="$work/docs"
mkdir -p "$HOME"
plan="$work/plan.qvx"

fail() {
    echo "$1"
    [ -n "${2:-}" ] && tail -3 "$2"
    [ -n "${QVX_JOURNEY_SHOT:-}" ] && import -window root "$QVX_JOURNEY_SHOT" 2>/dev/null
    exit 1
}

# The number of pixels of a colour in a band of the screen: rows y0 to y1, columns x0 to x1.
count_colour() {  # count_colour <colour> x0 y0 x1 y1
    import -window root "$work/band.png" 2>/dev/null || { echo 0; return; }
    /usr/bin/convert "$work/band.png" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage txt:- |
        awk -v c="$1" 'toupper($3) == c { n++ } END { print n + 0 }'
}
has_colour() { [ "$(count_colour "$@")" -ge 20 ]; }
lacks_colour() { [ "$(count_colour "$@")" -lt 3 ]; }
# The frame's caption stays active for two seconds: no message box came up.
stays_active() { caption_active && sleep 1 && caption_active && sleep 1 && caption_active; }

save_as() {  # save_as <file>: File > Save As with the typed name
    xdotool key alt+f 2>/dev/null
    sleep 0.5
    xdotool key a 2>/dev/null
    wait_seconds 20 caption_inactive || fail "no Save As dialog"
    rm -f "$1"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for 20 test -s "$1" || fail "the plan was not saved as $1"
    wait_seconds 10 caption_active || fail "the Save As dialog did not close"
}
list() {  # list <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}

SDL_VIDEODRIVER=x11 "$qvx" >"$work/out.log" 2>"$work/err.log" &
qvx_pid=$!
find_frame 60 || fail "no window" "$work/err.log"
wait_seconds 30 dialog_up || fail "no start-up wizard" "$work/pixels.log"
xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Escape || fail "the start-up wizard did not close"
wait_seconds 20 kit_shape_is "4 7 9" || fail "the plan did not open with the draw tools: \"$(kit_shape)\""
xdotool key alt+w 2>/dev/null
sleep 0.5
xdotool key c 2>/dev/null

# Two straights, 200 pixels long, one above the other, at about a centimetre a pixel.
kit_click 2 1 "4 7 9" || fail "no line entry on the Tool Kit"
kit_click 3 1 "4 7 9" || fail "no methods for lines"
wait_seconds 10 kit_checked 3 1 || fail "freehand lines were not picked"
wait_seconds 20 plan_settled || fail "no plan window"
plan_place="$cx $cy $cw"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
for _ in $(seq 1 3); do xdotool click 4; sleep 0.05; done
ax=$((cx + 30)) ay=$((cy + 110)) by=$((cy + 190))
drag $ax $ay $((ax + 60)) $ay $((ax + 140)) $ay $((ax + 200)) $ay
drag $ax $by $((ax + 60)) $by $((ax + 140)) $by $((ax + 200)) $by

# The straight turnout (the fourth entry, its first type) clicked on the upper straight's middle:
# no message box, and the turnout's diverging leg shows beside the straight.
kit_click 2 4 "4 7 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 1 "4 7 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 1 || fail "the straight turnout was not picked"
mid_x=$((ax + 100))
xdotool mousemove $((mid_x - 2)) $((ay - 30))
sleep 0.3
xdotool mousemove $mid_x $ay
sleep 0.5
xdotool click 1
wait_seconds 10 stays_active || fail "a message box came up after placing the turnout"
xdotool mousemove $((mid_x + 20)) $((ay + 30))

# Right click on the lower straight: it is selected (the select tool takes over), the menu opens and
# the docked Tool Kit and the plan window stay where they were.
kit_before=$(kit_shape)
xdotool mousemove $mid_x $by click 3
sleep 1
xdotool key Escape
wait_seconds 10 plan_settled || fail "the plan window went away after a right click"
[ "$cx $cy $cw" = "$plan_place" ] || fail "a right click moved the plan window from $plan_place to $cx $cy $cw"
[ "$(kit_shape)" != "" ] || fail "a right click hid the Tool Kit"
# A right click on empty plan shows the plan's menu and leaves the kit docked too.
xdotool mousemove $mid_x $((cy + 240)) click 3
sleep 1
xdotool key Escape
wait_seconds 10 plan_settled || fail "the plan window went away"
[ "$cx $cy $cw" = "$plan_place" ] || fail "a right click on empty plan moved the plan window to $cx $cy $cw"
[ -n "$(kit_shape)" ] || fail "a right click on empty plan hid the Tool Kit (it showed \"$kit_before\")"

# A click selects the lower straight: the selection's handles show above it (black squares where an
# unselected straight leaves the plan blank).
handles_at() { has_colour "#000000" $((ax - 8)) $(($1 - 8)) $((ax + 208)) $(($1 - 3)); }
xdotool mousemove $mid_x $((cy + 240)) click 1
sleep 0.5
wait_seconds 10 lacks_colour "#000000" $((ax - 8)) $((by - 8)) $((ax + 208)) $((by - 3)) ||
    fail "the straight is shown selected before it was clicked"
xdotool mousemove $mid_x $by click 1
wait_seconds 10 handles_at $by || fail "the clicked straight shows no highlight"

save_as "$plan"
list "$plan" "$work/before.txt"

# A drag moves it 60 pixels down: its handles are there, and nothing is left where it was.
drag $mid_x $by $((mid_x + 3)) $((by + 15)) $((mid_x + 5)) $((by + 40)) $mid_x $((by + 60))
wait_seconds 10 handles_at $((by + 60)) || fail "the dragged straight is not shown at its new place"
wait_seconds 10 lacks_colour "#000000" $((ax + 20)) $((by - 1)) $((ax + 180)) $((by + 2)) ||
    fail "the dragged straight is still drawn at its old place"

# A double click starts editing it; a second one opens its sheet. OK keeps it as it is.
xdotool mousemove $mid_x $((by + 60)) click --repeat 2 --delay 80 1
sleep 1
xdotool click --repeat 2 --delay 80 1
wait_seconds 10 dialog_up || fail "the double click opened no sheet"
xdotool key Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"

save_as "$plan"
list "$plan" "$work/after.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: the turnout lies on the upper straight's line, between its ends, and a piece of that
# straight is linked to it.
upper_y=$(awk '$1 == 33 { print $4 }' "$work/after.txt")
[ -n "$upper_y" ] || fail "the saved plan holds no turnout: $(cat "$work/after.txt")"
awk -v y="$upper_y" '$1 == 33 { t = $7; if ($4 != $6) bad = 1 }
    $1 == 1 && $4 == y && $6 == y && ($8 == t || $9 == t) { linked = 1 }
    END { exit bad || !linked }' "$work/after.txt" ||
    fail "the turnout is not laid along the straight and linked into it: $(cat "$work/after.txt")"
# The lower straight moved down by 60 pixels (the upper one, 200 pixels long, gives the scale) and
# kept its length.
read -r length_m < <(awk '$1 == 1 && $4 != y { print $5 - $3; exit }' y="$upper_y" "$work/before.txt")
read -r old_y < <(awk '$1 == 1 && $4 != y { print $4; exit }' y="$upper_y" "$work/before.txt")
read -r new_y new_length < <(awk '$1 == 1 && $4 != y { print $4, $5 - $3; exit }' y="$upper_y" "$work/after.txt")
awk -v l="$length_m" -v o="$old_y" -v n="$new_y" -v nl="$new_length" 'BEGIN {
        pixel = l / 200; moved = (o - n) / pixel
        exit !(moved > 55 && moved < 65 && nl == l) }' ||
    fail "the dragged straight did not move 60 pixels down: before $(cat "$work/before.txt"), after $(cat "$work/after.txt")"
echo "ok"
