#!/bin/bash
# Two straights of different lengths drawn with the mouse, Ctrl+A, then Edit > Resize by factor
# (Ctrl+R) with 2: with "Resize objects as a group" on, as a new plan starts, both grow about their
# common centre, so the gap between their starts doubles with them; each about its own centre it
# would not. The saved plan holds the straights twice as long, apart as the group scaled them.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

objects_of() {  # objects_of <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}
field() {  # field <list> <row> <column>
    sed -n "${2}p" "$1" | awk -v c="$3" '{ print $c }'
}

start_new_plan
cascade_plan
pick_freehand_lines
xdotool mousemove $((cx + 150)) $((cy + 150))
wheel_zoom_in 3 || fail "the wheel did not zoom the plan"
wait_seconds 20 plan_settled || fail "the plan window went away"
wait_seconds 10 plan_still || fail "the plan does not settle after the zoom"
shoot empty || fail "no picture of the plan"
drag $((cx + 60)) $((cy + 120)) $((cx + 100)) $((cy + 120)) $((cx + 140)) $((cy + 120)) $((cx + 180)) $((cy + 120))
drag $((cx + 120)) $((cy + 160)) $((cx + 160)) $((cy + 160)) $((cx + 200)) $((cy + 160))
wait_seconds 10 differs_much_from empty || fail "the straights are not on the plan"
save_as "$work/drawn.qvx"
objects_of "$work/drawn.qvx" "$work/drawn.txt"
[ "$(awk '{print $2}' "$work/drawn.txt" | tr '\n' ' ')" = "WZLine WZLine " ] ||
    fail "the plan holds: $(cat "$work/drawn.txt")"

xdotool mousemove $((cx + 150)) $((cy + 250))
shoot drawn || fail "no picture of the plan"
key ctrl+a
wait_seconds 10 differs_much_from drawn 20 || fail "Ctrl+A drew no handles"
wait_seconds 10 plan_still || fail "the plan does not settle after Ctrl+A"
shoot selected || fail "no picture of the plan"
key ctrl+r
wait_seconds 20 dialog_up || fail "Ctrl+R showed no resize factor dialog"
xdotool key End $(printf "BackSpace %.0s" $(seq 1 12)) 2>/dev/null
xdotool type --delay 20 "2"
xdotool key Return
wait_seconds 20 caption_active || fail "the resize factor dialog did not close"
wait_seconds 10 differs_much_from selected || fail "the resize changed only $(differs_from selected) pixels"
wait_seconds 10 plan_still || fail "the plan does not settle after the resize"
shoot resized
save_as "$work/resized.qvx"
objects_of "$work/resized.qvx" "$work/resized.txt"
echo "drawn: $(tr '\n' '|' <"$work/drawn.txt") resized: $(tr '\n' '|' <"$work/resized.txt")" >>"$work/pixels.log"
# Columns 3 and 5 of a straight's row: its start and end x, to the listing's millimetre. Each about its
# own centre, the starts would lie some 0.36 m nearer than twice their gap.
awk -v a1="$(field "$work/drawn.txt" 1 3)" -v b1="$(field "$work/drawn.txt" 1 5)" \
    -v a2="$(field "$work/drawn.txt" 2 3)" -v c1="$(field "$work/resized.txt" 1 3)" \
    -v d1="$(field "$work/resized.txt" 1 5)" -v c2="$(field "$work/resized.txt" 2 3)" '
    function abs(v) { return v < 0 ? -v : v }
    BEGIN { exit !(abs((d1 - c1) - 2 * (b1 - a1)) < 0.01 && abs((c2 - c1) - 2 * (a2 - a1)) < 0.01) }' ||
    fail "the straights were not scaled about their common centre" "$work/pixels.log"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
