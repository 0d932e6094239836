#!/bin/bash
# A planner lays snap turnouts on from free ends in the real qvx on an X display: two straights drawn
# one above the other, and the Draw Turnout tool's snap turnout pressed just past each free end and
# dragged, up from the first, down from the second. Each turnout joins its straight, and its
# diverging route leaves towards the side it was dragged to: the saved plan holds a left-hand turnout
# on the upper straight and a right-hand one on the lower.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/hands.qvx"

start_new_plan
cascade_plan
pick_freehand_lines
x0=$((cx + 40)) y0=$((cy + 150)) y1=$((cy + 200))
for y in $y0 $y1; do
    shoot before_straight || fail "no picture of the plan"
    drag $x0 $y $((x0 + 40)) $y $((x0 + 80)) $y $((x0 + 100)) $y
    wait_seconds 10 differs_much_from before_straight 20 || fail "the straight at $y is not on the plan"
done
# The Draw Turnout tool's snap turnout (its second type), pressed two pixels past each free end.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 2 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 2 || fail "the snap turnout was not picked"
for y in $y0 $y1; do
    away=$(( y == y0 ? -1 : 1 ))
    shoot before_turnout || fail "no picture of the plan"
    drag $((x0 + 102)) $y $((x0 + 110)) $((y + 10 * away)) $((x0 + 120)) $((y + 20 * away))
    wait_seconds 10 differs_much_from before_turnout 20 || fail "no turnout at the straight's end at $y"
done
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_turnout_hand.png"
save_as "$plan"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# kind class sx sy ex ey number start-neighbour end-neighbour colour corners x0 y0 x1 y1 (metres):
# each turnout starts at a straight's end, joined to it, its box reaching above its through route
# on the upper straight and below it on the lower.
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
awk '$1 == 1 { n++; ex[n] = $5; ey[n] = $6; num[n] = $7 }
     $1 == 33 { t++; sx[t] = $3; sy[t] = $4; link[t] = $8; y0[t] = $13; y1[t] = $15 }
     END {
         if (n != 2 || t != 2) exit 1
         for (i = 1; i <= 2; i++) {
             joined = 0
             for (j = 1; j <= 2; j++) if (sx[i] == ex[j] && sy[i] == ey[j] && link[i] == num[j]) joined = 1
             if (!joined) exit 1
         }
         up = sy[1] > sy[2] ? 1 : 2; down = 3 - up
         exit !(y1[up] > sy[up] + 0.005 && y0[up] >= sy[up] - 0.0005 && y0[down] < sy[down] - 0.005 && y1[down] <= sy[down] + 0.0005)
     }' "$work/objects.txt" ||
    fail "the turnouts are not joined left-hand above and right-hand below: $(cat "$work/objects.txt")"
echo "ok"
