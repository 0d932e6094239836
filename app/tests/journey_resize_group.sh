#!/bin/bash
# Two straights drawn with the mouse one above the other, Ctrl+A, then Edit > Resize by factor (Ctrl+R)
# with 2: with "Resize objects as a group" on, as a new plan starts, both grow about their common
# centre, so the gap between them doubles too; each about its own centre, they would stay where they
# lie. The saved plan holds the straights twice as long, twice as far apart.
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

draw_zoomed_straights 0 50
wait_seconds 10 plan_still || fail "the plan does not settle after drawing"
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
# Columns 3, 4 and 5 of a straight's row: its start x and y and its end x, to the listing's millimetre.
awk -v a1="$(field "$work/drawn.txt" 1 3)" -v b1="$(field "$work/drawn.txt" 1 5)" \
    -v y1="$(field "$work/drawn.txt" 1 4)" -v y2="$(field "$work/drawn.txt" 2 4)" \
    -v c1="$(field "$work/resized.txt" 1 3)" -v d1="$(field "$work/resized.txt" 1 5)" \
    -v z1="$(field "$work/resized.txt" 1 4)" -v z2="$(field "$work/resized.txt" 2 4)" '
    function abs(v) { return v < 0 ? -v : v }
    BEGIN { exit !(abs((d1 - c1) - 2 * (b1 - a1)) < 0.01 && abs(abs(z2 - z1) - 2 * abs(y2 - y1)) < 0.01) }' ||
    fail "the straights were not scaled about their common centre" "$work/pixels.log"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
