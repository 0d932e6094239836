#!/bin/bash
# A planner winds a helix in the real qvx on an X display: Arc angle 720 typed into the helix
# template's row of the Data bar, a helix drawn from its centre has two turns in the saved plan and its
# Arc angle row shows 720 as the template did; Turns typed as 3 gives three turns, and Turns typed as
# 2 again shows Arc angle 720 once more and saves two turns.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The template's rows take a click, F2 and the value.
type_into_template() {  # type_into_template <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click 1
    wait_seconds 10 bar_differs_from before_row || fail "row $1 of the template was not chosen"
    shoot_bar chosen
    xdotool key F2
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from chosen || fail "the template's row $1 did not take $2"
}
# A drawn object's row takes a double click, the value and Enter.
type_into_row() {  # type_into_row <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click --repeat 2 --delay 80 1
    wait_seconds 10 bar_differs_from before_row || fail "row $1 of the Data bar did not open for typing"
    shoot_bar editing
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from editing || fail "row $1 of the Data bar did not take $2"
}
# The Arc angle row's text (label and value) of a drawn object on the bar; shown as 720 degrees it
# looks like the picture kept beside the journey.
angle_row() { echo "160x12+$((box_x - 180))+$(($(row_y 5) - 6))"; }
angle_as_typed() { matches_kept "$(angle_row)" arc-angle-720 && [ "$differing" -le 4 ]; }
# The helix's turns in a saved plan: its plan length over its circumference.
saved_turns() {  # saved_turns <plan>
    "$list_objects" --lengths "$1" >"$work/lengths.txt" 2>&1 || fail "the saved plan $1 cannot be read" "$work/lengths.txt"
    awk '$3 > 0 { n++; t = $2 / (2 * 3.14159265358979 * $3) } END { if (n == 1) printf "%.3f", t }' "$work/lengths.txt"
}
expect_turns() {  # expect_turns <plan> <turns>
    save_as "$1"
    local turns
    turns=$(saved_turns "$1")
    [ "$turns" = "$2" ] || fail "the saved helix has ${turns:-no} turns, not $2: $(cat "$work/lengths.txt")"
}
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }

start_new_plan
cascade_plan
kit_click 2 6 "4 14 9" || fail "no helix entry on the Tool Kit"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
type_into_template 5 720
kit_click 3 1 "4 14 3" || fail "no methods for helices"
wait_seconds 10 kit_checked 3 1 || fail "Draw from center was not picked"
wait_seconds 20 plan_settled || fail "no plan window"
shoot empty || fail "no picture of the plan"
shoot_bar template

px=$((cx + 150)) py=$((cy + 160))
drag $px $py $((px + 20)) $((py + 10)) $((px + 40)) $((py + 20)) $((px + 60)) $((py + 30))
wait_seconds 10 differs_much_from empty || fail "the helix is not on the plan"
wait_seconds 10 bar_differs_from template || fail "the Data bar does not show the drawn helix"
import -window root "$work/drawn.png" 2>/dev/null
wait_seconds 10 angle_as_typed || fail "the drawn helix's Arc angle is not the 720 typed (${differing:-?} pixels differ)"
expect_turns "$work/typed.qvx" 2.000

# Turns (the ninth row under the heading) typed as 3, then as 2.
type_into_row 9 3
expect_turns "$work/three.qvx" 3.000
pixels_changed "$(kept_picture arc-angle-720)" "$(angle_row)" 10% "$work/three-angle.png" && [ "$changed_count" -ge 10 ] ||
    fail "three turns still show Arc angle 720"
type_into_row 9 2
wait_seconds 10 angle_as_typed || fail "Turns 2 does not show Arc angle 720 (${differing:-?} pixels differ)"
expect_turns "$work/two.qvx" 2.000
import -window root "$work/two.png" 2>/dev/null
keep_shots

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
