#!/bin/bash
# STL of a group without a terrain mesh: a straight drawn, selected and grouped (F9), File > Export >
# STL writes a valid file with no triangles, and a message tells the user that it holds none.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/stl-$1.png" 2>/dev/null; true; }
stl="$work/lone.stl"

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window after Cascade"
pick_freehand_lines
x=$((cx + 60)) y=$((cy + 120))
drag $x $y $((x + 40)) $y $((x + 90)) $y $((x + 130)) $y
plan="$((cw - 40))x300+$((cx + 20))+$((cy + 40))"
wait_seconds 20 region_settled "$plan" || fail "the plan kept changing after the straight"
changes_region "$plan" 10 key ctrl+a || fail "Ctrl+A selected nothing"
# The group shows as the Data bar's object.
wait_seconds 20 data_bar_box || fail "no Data bar"
wait_seconds 10 region_settled "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))" || fail "the Data bar kept changing"
shoot_bar selected
key F9
wait_seconds 20 bar_differs_from selected || fail "F9 made no group"

menu_keys alt+f r t || fail "File > Export did not open"
wait_seconds 20 dialog_up || fail "STL asked for no file (is the group not selected?)"
file_dialog=$(dialog_corner)
xdotool type --delay 20 "$stl"
xdotool key Return
wait_for 30 test -s "$stl" || fail "no STL file was written"
wait_seconds 20 other_dialog_up "$file_dialog" || fail "an STL without triangles was written without a word"
shot told
[ "$(stat -c %s "$stl")" = 84 ] || fail "the STL is not a header and a count of 0: $(stat -c %s "$stl") bytes"
xdotool key Return
wait_seconds 10 caption_active || fail "the message did not go"
echo "ok"
