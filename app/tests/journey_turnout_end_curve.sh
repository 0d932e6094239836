#!/bin/bash
# A projecting curve from a turnout's diverging end in the real qvx on an X display: zoomed in, a
# straight is drawn and a snap turnout laid on from its free end (dragged down, right-hand); then the
# Draw Arc entry's "Projecting curve" is pressed on the turnout's diverging end and dragged on. The
# saved plan holds an arc that starts at that end, not at the turnout's through end nor anywhere else.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
pick_freehand_lines
x0=$((cx + 40)) y0=$((cy + 150))
xdotool mousemove $((x0 + 100)) $y0
wheel_zoom_in 5 || fail "the wheel did not zoom the plan in"
wait_seconds 20 plan_still || fail "the plan did not settle after the zoom"
shoot before_straight || fail "no picture of the plan"
drag $x0 $y0 $((x0 + 40)) $y0 $((x0 + 80)) $y0 $((x0 + 100)) $y0
wait_seconds 10 differs_much_from before_straight 20 || fail "the straight is not on the plan"
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 2 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 2 || fail "the snap turnout was not picked"
shoot before_turnout || fail "no picture of the plan"
drag $((x0 + 102)) $y0 $((x0 + 110)) $((y0 + 10)) $((x0 + 120)) $((y0 + 20))
wait_seconds 10 differs_much_from before_turnout 20 || fail "no turnout at the straight's end"
save_as "$work/turnout.qvx"
"$list_objects" "$work/turnout.qvx" >"$work/turnout.txt" 2>&1 || fail "the saved plan cannot be read" "$work/turnout.txt"
# The plan's scale from the straight (100 pixels), and the diverging end: the far lower corner of the
# turnout's box.
read -r sx sy k dx dy < <(awk '$1 == 1 { sx = $3; sy = $4; k = 100 / ($5 - $3) }
    $1 == 33 { dx = $14; dy = $13 } END { print sx, sy, k, dx, dy }' "$work/turnout.txt")
[ -n "${dy:-}" ] || fail "no straight and turnout in the plan: $(cat "$work/turnout.txt")"
px=$(awk -v x0=$x0 -v sx=$sx -v k=$k -v dx=$dx 'BEGIN { printf "%d", x0 + (dx - sx) * k + 0.5 }')
py=$(awk -v y0=$y0 -v sy=$sy -v k=$k -v dy=$dy 'BEGIN { printf "%d", y0 - (dy - sy) * k + 0.5 }')
echo "$k pixels a metre; the diverging end ($dx, $dy) at $px,$py"

kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "the projecting curve was not picked"
shoot before_curve || fail "no picture of the plan"
drag $px $py $((px + 20)) $((py + 8)) $((px + 40)) $((py + 20)) $((px + 55)) $((py + 32))
wait_seconds 10 differs_much_from before_curve 20 || fail "no projecting curve on the plan"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_turnout_end_curve.png"
save_as "$work/curve.qvx"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
"$list_objects" "$work/curve.qvx" >"$work/curve.txt" 2>&1 || fail "the saved plan cannot be read" "$work/curve.txt"
awk -v dx=$dx -v dy=$dy '$1 == 2 { n++; if (($3 - dx) ^ 2 + ($4 - dy) ^ 2 < 1e-6 || ($5 - dx) ^ 2 + ($6 - dy) ^ 2 < 1e-6) at++;
        if (($3 - $5) ^ 2 + ($4 - $6) ^ 2 < 1e-4) short++ }
     END { exit !(n == 1 && at == 1 && short == 0) }' "$work/curve.txt" ||
    fail "the projecting curve does not start at the turnout's diverging end: $(cat "$work/curve.txt")"
echo "ok"
