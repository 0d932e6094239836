#!/bin/bash
# A tunnel portal from what ships, put on track as the manual tells it: in the hill sample, the library
# bar's "Structures H0" opened and its "Tunnel portal" clicked comes into the plan, selected (its
# outline in the selection's colour), under the select tool; with the Select family's Align entry, the
# portal pressed over the middle of its opening and let go over the north straight lands on the
# straight, turned across it, the track running through its opening. The saved plan holds the
# sample's two portals and the new one there.
# Arguments: qvx, the shipped terrain sample, the object-listing program.
set -u
qvx="$1"
hill="$2"
list_objects="$3"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

open_hill_sample
plan_area="560x340+$((X + 130))+$((Y + 140))"
tree="175x230+$((X + 800))+$((Y + 370))"
# The libraries listed in the bar below the data bar: three notches of the wheel over it bring the
# structures into view, "Structures H0" the fourth of them. A busy program can take a notch after the
# bar has stood still a moment, with "Structures 0" still on the row: the row must read H0 first.
wait_libraries_listed
changes_region "$tree" 20 xdotool mousemove $((X + 870)) $((Y + 488)) click --repeat 3 --delay 200 5 ||
    fail "the library bar did not scroll"
structures_row="140x16+$((X + 835))+$((Y + 558))"
structures_h0_shown() { read_region "$structures_row" row && grep -q "Structures H" "$work/row.txt"; }
wait_seconds 30 structures_h0_shown || fail "the scrolled library bar shows no Structures H0 row: $(cat "$work/row.txt")"
wait_seconds 20 region_settled "$tree" 1 || fail "the library bar did not settle after scrolling"
import -window root "$work/libraries.png" 2>/dev/null
# The row is clicked where it stands now; it opens to its structures and is marked in the selection's
# blue; the tunnel portal is the fifth structure below it.
changes_region "$tree" 20 xdotool mousemove $((X + 845)) $((Y + 566)) click 1 || fail "Structures H0 did not open"
wait_seconds 20 region_settled "$tree" 1 || fail "the library bar did not settle after opening"
row_marked() { read -r _ hy _ hh <<<"$(colour_box 0A246A "$tree")" && [ -n "${hh:-}" ]; }
wait_seconds 20 row_marked || fail "no library row is marked after the click"
portal_row=$((Y + 370 + hy + hh / 2 + 5 * 16))
import -window root "$work/structures.png" 2>/dev/null
# The portal comes into the plan, selected: the selection's cyan outlines it.
selected_box() { colour_box 00D2FF "$plan_area"; }
xdotool mousemove $((X + 890)) $portal_row click 1
wait_seconds 30 selected_box >/dev/null || fail "the clicked portal did not come into the plan"
wait_seconds 10 kit_shape_is "4 8" || fail "the select tool did not take over: \"$(kit_shape)\""
read -r px py pw ph <<<"$(selected_box)"
echo "portal at $px $py, $pw x $ph" >>"$work/pixels.log"
import -window root "$work/placed.png" 2>/dev/null

kit_click 2 4 "4 8" || fail "no Align entry on the Tool Kit"
wait_seconds 10 kit_checked 2 4 || fail "the Align entry was not chosen"
# A click on the empty plan right of the baseboard lets the portal go (a press on a selected object's
# outline takes its handles); then pressed over the middle of its opening, on the lintel, carried to
# the north straight above the pond and let go there.
changes_region "$plan_area" 10 xdotool mousemove $((X + 660)) $((Y + 300)) click 1 ||
    fail "a click beside the baseboard did not let the portal go"
held_x=$((X + 130 + px + pw / 2)) held_y=$((Y + 140 + py + ph / 2))
drop_x=$((X + 313)) drop_y=$((Y + 207))
carry_through "$plan_area" $held_x $held_y $((held_x - 20)) $((held_y - 16)) $((held_x - 60)) $((held_y - 48)) \
    $((held_x - 110)) $((held_y - 100)) $((drop_x + 10)) $((drop_y + 5)) $drop_x $drop_y ||
    { xdotool mouseup 1; fail "the portal does not follow the pointer (step $carry_step)"; }
changes_region "$plan_area" 10 xdotool mouseup 1 || fail "letting go changed nothing on the plan"
wait_seconds 10 region_settled "$plan_area" 1 || fail "the plan kept changing after the drop"
import -window root "$work/dropped.png" 2>/dev/null
# Align stands the portal across the straight where it was let go: still selected, its outline is
# taller than wide.
read -r px py pw ph <<<"$(selected_box)"
echo "dropped portal at $px $py, $pw x $ph" >>"$work/pixels.log"
[ "${ph:-0}" -gt "${pw:-0}" ] || fail "the dropped portal is not selected, across the track: ${pw:-?} x ${ph:-?}"

touch -d "1 minute ago" "$work/hill.qvx"
touch "$work/before-save"
key ctrl+s
wait_for 30 test "$work/hill.qvx" -nt "$work/before-save" || fail "Ctrl+S did not save the plan"
wait_seconds 10 caption_active || fail "the save did not end"
"$list_objects" "$work/hill.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# The portals are the groups of six boxes: the sample's two and the new one on the north straight.
[ "$(awk '$2 == "WZGroup" && / members 6 /' "$work/objects.txt" | wc -l)" -eq 3 ] ||
    fail "the saved plan does not hold three portals" "$work/objects.txt"
portal_across_north_straight "$work/objects.txt"

# In 3D the stone portal stands on the north straight beyond the pond, seen from its side (about 700
# stone pixels where the plan alone shows some 70 of the rails).
enter_3d_by_button || fail "the plan did not go to 3D" "$work/pixels.log"
view="900x440+$((X + 50))+$((Y + 130))"
wait_seconds 90 green_at_least "$view" 60000 || fail "the 3D view shows no ground" "$work/pixels.log"
north="80x60+$((X + 50 + 380))+$((Y + 130 + 175))"
wait_seconds 30 stone_at_least "$north" 400 || fail "no stone portal on the north straight in 3D" "$work/pixels.log"
grab_region "$view" "$work/portal-3d.png"
grab_region "$north" "$work/portal-3d-north.png"

key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
