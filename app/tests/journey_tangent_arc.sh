#!/bin/bash
# A planner draws an arc from its edge with fixed values in the real qvx on an X display: a straight is
# laid first from a point; Radius 20" and Arc angle 45 typed into the arc template's rows of the Data
# bar fix them; "Draw from outside" pressed on the straight's start point and dragged gives an arc of
# radius 20" and 45 degrees that starts at that point, where the press was, in the saved plan.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/arc.qvx"

# A value typed into a template row: the row chosen by a click, F2, the value, Enter; the row shows it.
type_into_row() {  # type_into_row <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click 1
    wait_seconds 5 bar_differs_from before_row
    xdotool key F2
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from before_row || fail "the template's row $1 did not take $2"
}
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }

start_new_plan
cascade_plan

# Zoomed in three wheel notches (about a centimetre a pixel).
pick_freehand_lines
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
for _ in 1 2 3; do xdotool click 4; done
wait_seconds 10 plan_still || fail "the plan did not settle after the zoom"
px=$((cx + 150)) py=$((cy + 150))
shoot empty || fail "no picture of the plan"
drag $px $py $((px - 30)) $py $((px - 60)) $py
wait_seconds 10 differs_much_from empty 40 || fail "the straight is not on the plan"

kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
type_into_row 3 20
type_into_row 5 45
shoot_bar fixed
kit_click 3 2 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 2 || fail "Draw from outside was not picked"
wait_seconds 20 plan_settled || fail "no plan window"
shoot straight || fail "no picture of the plan"
drag $px $py $((px + 10)) $((py - 10)) $((px + 25)) $((py - 25)) $((px + 40)) $((py - 40))
wait_seconds 10 differs_much_from straight 60 || fail "the arc is not on the plan"
import -window root "$work/arc.png" 2>/dev/null

save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# kind class start-x start-y end-x end-y ... (metres): the straight's start is the press point.
awk '$2 == "WZLine" { lx = $3; ly = $4; lines++ }
    $2 == "WZCircle" { sx = $3; sy = $4; ex = $5; ey = $6; arcs++ }
    END {
        if (lines != 1 || arcs != 1) exit 1
        r = 0.508; chord = sqrt((ex - sx) ^ 2 + (ey - sy) ^ 2); want = 2 * r * sin(3.14159265358979 / 8)
        if (chord < want - 0.001 || chord > want + 0.001) exit 1
        # Either end of the arc lies on the press, within two pixels.
        ds = sqrt((sx - lx) ^ 2 + (sy - ly) ^ 2); de = sqrt((ex - lx) ^ 2 + (ey - ly) ^ 2)
        exit !(ds < 0.03 || de < 0.03) }' "$work/objects.txt" ||
    fail "the arc is not a 45-degree arc of radius 20\" from the press: $(cat "$work/objects.txt")"
keep_shots
exit 0
