#!/bin/bash
# A part dragged from the library bar shows while it is carried, at the zoom a new plan opens with,
# where a turnout is a few pixels long: the user presses on the 1:6 turnout's row of "H0 Track" and
# moves the mouse in steps out of the bar into the plan. Its outline follows the pointer there, and
# nothing else of the plan changes; the release lays the turnout where the outline was, leaving no
# trace of the outline (the plan is as View's Refresh draws it), also when a second one is carried across
# the first, and the saved plan holds the two turnouts.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/dragged.qvx"

start_new_plan
wait_libraries_listed
grab_region "$(library_tree)" "$work/bar.png"
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
# "H0 Track", the fourth library, opens to its parts by a click on its name; the 1:6 turnout is the ninth.
xdotool mousemove $((tx + 30)) $((ty + 8 + 3 * 16)) click 1
opened() { changed_from "$work/bar.png" "$(library_tree)" 1 && region_settled "$(library_tree)" 1; }
wait_seconds 20 opened || fail "H0 Track did not open to its parts" "$work/pixels.log"
row_y=$((ty + 8 + 9 * 16))

# The plan's inside, below its ruler and left of its scroll bar; the pointer ends at px, py in it.
inside="$((cw - 60))x220+$((cx + 30))+$((cy + 40))"
px=$((cx + 150)) py=$((cy + 150))
near=$(region_around $px $py 40 40)
wait_seconds 10 region_settled "$inside" 1 || fail "the plan does not stand still"
grab_region "$inside" "$work/empty.png"
grab_region "$near" "$work/empty-near.png"

# Pressed on the row's name and carried in twelve steps, the last six over the plan.
sx=$((tx + 70))
xdotool mousemove $sx $row_y mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10 11 12; do
    xdotool mousemove $((sx + (px - sx) * step / 12)) $((row_y + (py - row_y) * step / 12))
done
carried() {
    changed_from "$work/empty-near.png" "$near" 30 || return 1
    local near_count=$changed_count
    pixels_changed "$work/empty.png" "$inside" 0% "$work/carried-plan.png" || return 1
    echo "carried: $near_count near the pointer, $changed_count in the plan" >>"$work/pixels.log"
    [ "$changed_count" -eq "$near_count" ]
}
wait_seconds 10 carried ||
    { xdotool mouseup 1; fail "no outline follows the pointer into the plan, or it is not alone there" "$work/pixels.log"; }
import -window root "$work/carried.png"

xdotool mouseup 1
wait_seconds 10 library_marked_row_is $row_y || fail "the dropped turnout's row is not marked" "$work/pixels.log"
wait_seconds 10 region_settled "$inside" 1 || fail "the plan does not settle after the drop"
changed_from "$work/empty-near.png" "$near" 30 || fail "no turnout was laid where it was let go"
grab_region "$inside" "$work/dropped.png"
import -window root "$work/dropped-screen.png"
# View's Refresh (the View bar's third button) draws the plan again: nothing of the outline stays.
xdotool mousemove $((X + 335)) $((Y + 67)) click 1
wait_seconds 10 region_settled "$inside" 1 || fail "the plan does not settle after Refresh"
pixels_changed "$work/dropped.png" "$inside" 0% "$work/refreshed.png" || fail "no picture of the plan"
[ "$changed_count" -le 4 ] || fail "the outline left $changed_count pixels behind on the plan" "$work/pixels.log"

# A second 1:6 turnout carried across the first one, which lights up under the pointer (the plan is
# painted while the outline is out), and let go beyond it: no piece of the outline stays either.
xdotool mousemove $sx $row_y mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do
    xdotool mousemove $((sx + (px + 120 - sx) * step / 16)) $((row_y + (py - row_y) * step / 12))
    sleep 0.1  # the program's clock: the tool takes a move at most every 100 ms
done
xdotool mousemove $((px + 120)) $((py + 40)) mouseup 1
wait_seconds 10 region_settled "$inside" 1 || fail "the plan does not settle after the second drop"
grab_region "$inside" "$work/dropped2.png"
xdotool mousemove $((X + 335)) $((Y + 67)) click 1
wait_seconds 10 region_settled "$inside" 1 || fail "the plan does not settle after Refresh"
pixels_changed "$work/dropped2.png" "$inside" 0% "$work/refreshed2.png" || fail "no picture of the plan"
[ "$changed_count" -le 4 ] || fail "the outline carried across a part left $changed_count pixels behind" "$work/pixels.log"

save_as "$plan"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
# kind class sx sy ex ey number ... part "P": one turnout, the 1:6 one (a 260 mm through route).
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
awk '$1 == 33 { d = sqrt(($5 - $3) ^ 2 + ($6 - $4) ^ 2); if (d > 0.258 && d < 0.262 && $17 ~ /^"H0-T-1-6-1200-[LR]"$/) n++ }
     END { exit !(n == 2) }' "$work/objects.txt" || fail "the plan does not hold the two dragged 1:6 turnouts: $(cat "$work/objects.txt")"
keep_shots
echo "ok"
