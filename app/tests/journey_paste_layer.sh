#!/bin/bash
# Pieces of one layer pasted into a second plan, as a planner does it: the Layout Wizard's defaults
# give a plan whose current layer is "Track, main"; eight arcs drawn from their centres on it, a box
# dragged round them with the Select family, Ctrl+C, Ctrl+N for a second plan without that layer, Ctrl+V: the arcs show there with no question
# about a group of several layers, and the second plan saved holds the eight arcs.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_layout_wizard
wizard_defaults

# Eight arcs drawn from their centres in a row.
kit_click 1 1 "4 8" || fail "no Draw family button after Finish"
wait_seconds 10 kit_shape_is "4 14 9" || fail "the Draw family button did not take: \"$(kit_shape)\""
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
kit_click 3 1 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 1 || fail "Draw from center was not picked"
row_region="420x80+$((X + 330))+$((Y + 300))"
for i in 0 1 2 3 4 5 6 7; do
    ax=$((X + 360 + i * 48)) ay=$((Y + 350))
    changes_region "$row_region" 20 drag $ax $ay $((ax + 8)) $((ay - 8)) $((ax + 16)) $((ay - 16)) ||
        fail "arc $((i + 1)) is not on the plan"
done
save_as "$work/first.qvx"
"$list_objects" "$work/first.qvx" >"$work/first.txt" 2>&1 || fail "the first plan cannot be read" "$work/first.txt"
[ "$(grep -c ' WZCircle ' "$work/first.txt")" = 8 ] || fail "eight arcs were not drawn: $(cat "$work/first.txt")"

# The Select family, and a box dragged round the row of arcs alone.
kit_click 1 2 "4 14 5" || fail "no Select family button"
wait_seconds 10 kit_shape_is "4 8" || fail "the Select family button did not take: \"$(kit_shape)\""
changes_region "$row_region" 20 drag $((X + 325)) $((Y + 312)) $((X + 500)) $((Y + 350)) $((X + 740)) $((Y + 390)) ||
    fail "the box round the arcs selected nothing"
changes_region "${WIDTH}x120+$X+$Y" 10 key ctrl+c || fail "Ctrl+C did not light the Paste button"
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 200 key ctrl+n || fail "Ctrl+N opened no second plan"
cascade_plan
wait_seconds 20 plan_settled || fail "no second plan window"
plan_region="$((cw - 40))x300+$((cx + 20))+$((cy + 60))"
grab_region "$plan_region" "$work/second-empty.png" || fail "no picture of the second plan"
xdotool mousemove $((cx + 150)) $((cy + 150))
key ctrl+v
wait_seconds 10 changed_from "$work/second-empty.png" "$plan_region" 100 || fail "Ctrl+V showed nothing in the second plan"
holds_for 3 caption_active || fail "the paste asked a question of the pieces of one layer"
import -window root "$work/pasted.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/pasted.png" "$QVX_JOURNEY_SHOTS"/

save_as "$work/second.qvx"
"$list_objects" "$work/second.qvx" >"$work/second.txt" 2>&1 || fail "the second plan cannot be read" "$work/second.txt"
[ "$(grep -c ' WZCircle ' "$work/second.txt")" = 8 ] || fail "the second plan does not hold the eight arcs: $(cat "$work/second.txt")"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
