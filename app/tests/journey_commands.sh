#!/bin/bash
# The Edit menu's selection commands as a new user reaches them: two straights of different lengths
# are drawn with the mouse, Ctrl+A selects them, Edit > Align > Left brings their left ends together
# (the plan changes and the saved file holds equal start x), Edit > Change > Move to back puts the
# second straight first in the file, Edit > Rotate > Prompt and rotate turns both by 90 degrees, and
# Ctrl+Z brings back the aligned pixels. The last save must hold the aligned straights in the new order.
# Two more straights drawn end to end below them become a path with the Connect family's Make path
# method (a click on each); Change Path to Contour Line on a piece's own menu puts one open polyline
# from the first's start to the second's end in their place, and Ctrl+Z brings the two straights back.
# Made a route by Path to route, Route to objects takes it apart into one straight, whose railroad-track
# style Edit > Transform > Toggle RR Track style switches; Ctrl+Z brings the straights back.
# Randomize height moves its middle; Edit > Transform > Make 3D solid raises it into walls 6" high, and
# Ctrl+Z brings it back. Made again, the path is cut 20" from its start by Edit > Slice > Station/Slice
# at distance, and the pieces made a path once more are spliced again by Edit > Change > Simplify
# objects in Path; the Properties bar's Change Cut and Fill button then shows the Cut and Fill dialog,
# and Slice here on the straight's menu cuts it where it was right-clicked. A polyline drawn last
# stands up about its right-clicked edge with Tilt up, and Rotate freehand turns it with the pointer
# until a click. The first straight made a board by the wood styles becomes a group of its faces, which
# Ctrl+Right moves by the fixed distance set with Shift+F.
# Looking along Y, Edit > Sort drawing up current view axis orders the whole plan by the objects'
# lowest y. Route closed on the route's own menu closes the route and opens it again, and a turnout has
# its diverging route moved across by Move routing side on its menu; Ctrl+Z puts it back.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/now.png" "$QVX_JOURNEY_SHOTS/commands-$1.png"; true; }
objects_of() {  # objects_of <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}
start_x() {  # start_x <list> <row>
    sed -n "${2}p" "$1" | awk '{ print $3 }'
}

start_new_plan
cascade_plan
pick_freehand_lines
xdotool mousemove $((cx + 150)) $((cy + 150))
wheel_zoom_in 3 || fail "the wheel did not zoom the plan"
wait_seconds 20 plan_settled || fail "the plan window went away"
wait_seconds 10 plan_still || fail "the plan does not settle after the zoom"
shoot empty || fail "no picture of the plan"

# The first straight 200 pixels long, the second 120 pixels long starting 60 pixels further right.
drag $((cx + 40)) $((cy + 120)) $((cx + 100)) $((cy + 120)) $((cx + 180)) $((cy + 120)) $((cx + 240)) $((cy + 120))
drag $((cx + 100)) $((cy + 160)) $((cx + 160)) $((cy + 160)) $((cx + 220)) $((cy + 160))
wait_seconds 10 differs_much_from empty || fail "the straights are not on the plan"
save_as "$work/drawn.qvx"
objects_of "$work/drawn.qvx" "$work/drawn.txt"
[ "$(awk '{print $2}' "$work/drawn.txt" | tr '\n' ' ')" = "WZLine WZLine " ] ||
    fail "the plan holds: $(cat "$work/drawn.txt")"
first_x=$(start_x "$work/drawn.txt" 1)
second_x=$(start_x "$work/drawn.txt" 2)
awk -v a="$first_x" -v b="$second_x" 'BEGIN { exit !(b - a > 0.01) }' ||
    fail "the second straight does not start right of the first: $first_x, $second_x"

# Ctrl+A, then Edit > Align > Left: the second straight moves left to the first one's start. Ctrl+A
# draws the first straight's handles.
xdotool mousemove $((cx + 150)) $((cy + 250))
shoot drawn || fail "no picture of the plan"
key ctrl+a
wait_seconds 10 differs_much_from drawn 20 || fail "Ctrl+A drew no handles: $(differs_from drawn) pixels changed"
wait_seconds 10 plan_still || fail "the plan does not settle after Ctrl+A"
shoot selected || fail "no picture of the plan"
menu_keys alt+e g l || fail "Edit > Align did not open"
wait_seconds 10 differs_much_from selected || fail "Align Left changed only $(differs_from selected) pixels"
wait_seconds 10 plan_still || fail "the plan does not settle after Align Left"
shoot aligned
cp "$work/aligned.png" "$work/now.png"
shot aligned
save_as "$work/aligned.qvx"
objects_of "$work/aligned.qvx" "$work/aligned.txt"
[ "$(start_x "$work/aligned.txt" 1)" = "$first_x" ] && [ "$(start_x "$work/aligned.txt" 2)" = "$first_x" ] ||
    fail "after Align Left the straights start at: $(cat "$work/aligned.txt")"
echo "aligned: $(tr '\n' '|' <"$work/aligned.txt")"

# Edit > Change > Move to back: the second straight is drawn first, then the first.
menu_keys alt+e h b || fail "Edit > Change did not open"
save_as "$work/back.qvx"
objects_of "$work/back.qvx" "$work/back.txt"
[ "$(sed -n 1p "$work/back.txt" | cut -d' ' -f3-6)" = "$(sed -n 2p "$work/aligned.txt" | cut -d' ' -f3-6)" ] ||
    fail "after Move to back the plan holds: $(cat "$work/back.txt")"

# Edit > Rotate > Prompt and rotate..., 90 degrees: the straights stand upright; Ctrl+Z lays them down.
shoot before_rotate
menu_keys alt+e e p || fail "Edit > Rotate did not open"
wait_seconds 20 dialog_up || fail "Prompt and rotate showed no dialog"
xdotool key End $(printf "BackSpace %.0s" $(seq 1 12)) 2>/dev/null
xdotool type --delay 20 "90"
xdotool key Return
wait_seconds 20 caption_active || fail "the rotate dialog did not close"
wait_seconds 10 differs_much_from before_rotate || fail "Rotate changed only $(differs_from before_rotate) pixels"
shot rotated
key ctrl+z
wait_seconds 10 looks_like before_rotate || fail "Undo of the rotation left $(differs_from before_rotate) pixels apart"
shot undone

save_as "$work/undone.qvx"
objects_of "$work/undone.qvx" "$work/undone.txt"
diff "$work/back.txt" "$work/undone.txt" >/dev/null ||
    fail "after Undo the plan holds: $(cat "$work/undone.txt"); before the rotation: $(cat "$work/back.txt")"

# A path of two straights end to end, 120 pixels each, below the others.
if kit_shape_is "4 8"; then kit_click 1 1 "4 8" || fail "no draw tools on the Tool Kit of the selection tool"; fi
pick_freehand_lines
px=$((cx + 40)) py=$((cy + 260))
drag $px $py $((px + 60)) $py $((px + 120)) $py
drag $((px + 120)) $py $((px + 180)) $py $((px + 240)) $py
save_as "$work/track.qvx"
objects_of "$work/track.qvx" "$work/track.txt"
[ "$(grep -c ' WZLine ' "$work/track.txt")" = 4 ] || fail "the two new straights are not in the plan: $(cat "$work/track.txt")"
# Make path is the ninth of the Connect family's methods; the path runs from the first piece clicked to
# the second.
kit_click 1 3 "4 14 9" || fail "no Connect family on the Tool Kit"
kit_click 2 9 "4 22" || fail "no Make path method among the Connect family's"
wait_seconds 10 kit_checked 2 9 || fail "Make path was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
xdotool mousemove $((px + 30)) $py click 1
drag $((px + 200)) $py $((px + 201)) $py $((px + 200)) $py
# A right click on the first piece keeps the path, and its menu's Change Path to Contour Line (nineteen
# up from the menu's foot, past the fourteen greyed mesh items and the ballast and route items) runs.
region="240x300+$((px + 30))+$py"
grab_region "$region" "$work/menu-before.png" || fail "no picture under the path"
xdotool mousemove $((px + 30)) $py click 3
wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the path"
grab_region "340x780+$((px + 20))+$Y" "$work/now.png" && shot path_menu
xdotool key --delay 40 $(printf 'Up %.0s' $(seq 1 19)) Return
save_as "$work/contour.qvx"
objects_of "$work/contour.qvx" "$work/contour.txt"
# The polyline runs from the first straight's start to the second's end; the aligned straights stay.
awk 'NR == FNR { if ($2 == "WZLine") line[++n] = $0; next }
     $2 == "WZPolygon" { polygons++; s = $3 " " $4; e = $5 " " $6 }
     $2 == "WZLine" { lines++ }
     END { split(line[3], a, " "); split(line[4], b, " ")
           exit !(polygons == 1 && lines == 2 && s == a[3] " " a[4] && e == b[5] " " b[6]) }' \
    "$work/track.txt" "$work/contour.txt" ||
    fail "after Change Path to Contour Line the plan holds: $(cat "$work/contour.txt"); before: $(cat "$work/track.txt")"
# Randomize height (Shift+H) with the dialog's limits moves the contour line's middle vertex up or down
# by at most 3".
key shift+h
wait_seconds 20 dialog_up || fail "Randomize height showed no dialog"
shoot now
shot random_dialog
xdotool key Return
wait_seconds 20 caption_active || fail "the random elevation dialog did not close"
save_as "$work/random.qvx"
"$list_objects" --elevations "$work/random.qvx" >"$work/random.txt" 2>&1 || fail "the saved plan cannot be read"
awk 'NF == 4 { n++; ok = $4 != "0.0000" && $4 >= -0.0762 && $4 <= 0.0762 }
     END { exit !(n == 1 && ok) }' "$work/random.txt" ||
    fail "after Randomize height the heights are: $(cat "$work/random.txt")"
# Edit > Transform > Make 3D solid offers one foot; 6" raises the contour line into its walls: one group
# in the line's place, from the line's lowest point to 6" above its highest (the middle moved at most
# 3"). Ctrl+Z brings the line back alone.
objects_of "$work/random.qvx" "$work/random-list.txt"
menu_keys alt+e f 3 || fail "Edit > Transform did not open"
wait_seconds 20 dialog_up || fail "Make 3D solid showed no dialog"
shoot now
shot solid_dialog
xdotool key ctrl+a 2>/dev/null
xdotool type --delay 20 '6"'
xdotool key Return
wait_seconds 20 caption_active || fail "the extrusion dialog did not close"
save_as "$work/solid.qvx"
objects_of "$work/solid.qvx" "$work/solid.txt"
awk '$2 == "WZPolygon" { polygons++ }
     $2 == "WZGroup" && $11 == "members" { groups++; walls = $12; rise = $14 - $13 }
     END { exit !(polygons == 0 && groups == 1 && walls >= 2 && rise > 0.1523 && rise < 0.2287) }' \
    "$work/solid.txt" || fail "after Make 3D solid the plan holds: $(cat "$work/solid.txt")"
shoot now
shot solid
key ctrl+z
save_as "$work/solid-undone.qvx"
objects_of "$work/solid-undone.qvx" "$work/solid-undone.txt"
diff "$work/random-list.txt" "$work/solid-undone.txt" >/dev/null ||
    fail "after Undo of Make 3D solid the plan holds: $(cat "$work/solid-undone.txt")"
key ctrl+z
key ctrl+z
save_as "$work/path-undone.qvx"
objects_of "$work/path-undone.qvx" "$work/path-undone.txt"
diff "$work/track.txt" "$work/path-undone.txt" >/dev/null ||
    fail "after Undo of the contour line the plan holds: $(cat "$work/path-undone.txt")"

# The path made a route (Edit > Transform > Path to route); Edit > Transform > Vindral route to objects
# takes it apart: the straights in line come back as one straight from the first's start to the
# second's end, and Edit > Transform > Toggle RR Track style switches its railroad-track style from the
# straights' own. Five Ctrl+Z bring the two straights back for the next step, which counts them.
kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 9 "4 22" || fail "no Make path method among the Connect family's"
wait_seconds 10 kit_checked 2 9 || fail "Make path was not picked for the route"
xdotool mousemove $((px + 30)) $py click 1
drag $((px + 200)) $py $((px + 201)) $py $((px + 200)) $py
menu_keys alt+e f r || fail "Edit > Transform did not open"
# The right click below comes straight after the keys: the command they chose runs first, so the menu
# is the route's, not the path's (which has no Route closed).
# Route closed on the route's own menu (23 up from the menu's foot, past the fourteen greyed mesh items,
# the path items and the three tilts) closes the loop, as the saved route says; run again from the menu
# it opens the loop again.
route_closed() {  # route_closed <file>: runs Route closed from the route's menu and saves the plan
    region="240x300+$((px + 30))+$py"
    grab_region "$region" "$work/menu-before.png" || fail "no picture beside the route"
    xdotool mousemove $((px + 30)) $py click 3
    wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the route"
    xdotool key --delay 40 $(printf 'Up %.0s' $(seq 1 23))
    grab_region "340x780+$((px + 20))+$Y" "$work/now.png" && shot route_menu
    xdotool key Return
    save_as "$1"
}
route_closed "$work/route-closed.qvx"
objects_of "$work/route-closed.qvx" "$work/route-closed.txt"
grab_region "300x60+$((px - 30))+$((py - 30))" "$work/now.png" && shot route_closed
[ "$(awk '$2 == "WZTrack" { n++; closed = $NF } END { print n, closed }' "$work/route-closed.txt")" = "1 1" ] ||
    fail "after Route closed the plan holds: $(cat "$work/route-closed.txt")"
route_closed "$work/route-open.qvx"
objects_of "$work/route-open.qvx" "$work/route-open.txt"
[ "$(awk '$2 == "WZTrack" { n++; closed = $NF } END { print n, closed }' "$work/route-open.txt")" = "1 0" ] ||
    fail "after Route closed again the plan holds: $(cat "$work/route-open.txt")"
menu_keys alt+e f d || fail "Edit > Transform did not open"
grab_region "300x60+$((px - 30))+$((py - 30))" "$work/now.png" && shot route_objects
menu_keys alt+e f k || fail "Edit > Transform did not open"
save_as "$work/route-objects.qvx"
objects_of "$work/route-objects.qvx" "$work/route-objects.txt"
whole=$(awk -v s="$(start_x "$work/track.txt" 3)" -v e="$(sed -n 4p "$work/track.txt" | awk '{ print $5 }')" \
    '$2 == "WZTrack" { routes++ } $2 == "WZLine" { lines++ } $2 == "WZLine" && $3 == s && $5 == e { n = $7 }
     END { if (routes == 0 && lines == 3) print n }' "$work/route-objects.txt")
[ -n "$whole" ] ||
    fail "after Route to objects the plan holds: $(cat "$work/route-objects.txt"); the path was: $(cat "$work/track.txt")"
"$list_objects" --styles "$work/track.qvx" >"$work/styles-before.txt" 2>&1 || fail "the saved plan cannot be read"
"$list_objects" --styles "$work/route-objects.qvx" >"$work/styles-after.txt" 2>&1 || fail "the saved plan cannot be read"
was=$(sed -n 3p "$work/styles-before.txt" | awk '{ print $14 }')
now=$(awk -v n="$whole" '$1 == n { print $14 }' "$work/styles-after.txt")
[ -n "$was" ] && [ -n "$now" ] && [ "$was" != "$now" ] ||
    fail "Toggle RR Track style left the straight's track style at $now (the path's was $was)"
for _ in 1 2 3 4 5; do key ctrl+z; done

# The same path again; Edit > Slice > Station/Slice at distance (Alt+Shift+F5) with 20" between two
# points cuts the first straight 20" (0.508 m) from the path's start.
kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 9 "4 22" || fail "no Make path method among the Connect family's"
wait_seconds 10 kit_checked 2 9 || fail "Make path was not picked again"
xdotool mousemove $((px + 30)) $py click 1
drag $((px + 200)) $py $((px + 201)) $py $((px + 200)) $py
key alt+shift+F5
wait_seconds 20 dialog_up || fail "Station/Slice at distance showed no dialog"
xdotool key ctrl+a 2>/dev/null
xdotool type --delay 20 '20"'
xdotool key Return
wait_seconds 20 caption_active || fail "the slice dialog did not close"
save_as "$work/sliced.qvx"
objects_of "$work/sliced.qvx" "$work/sliced.txt"
awk -v s="$(start_x "$work/track.txt" 3)" '$2 == "WZLine" { lines++ }
     $2 == "WZLine" && $3 == s && ($5 - $3 - 0.508) ^ 2 < 1e-5 { cut++ }
     END { exit !(lines == 5 && cut == 1) }' "$work/sliced.txt" ||
    fail "after Slice at distance the plan holds: $(cat "$work/sliced.txt")"

# The sliced straights made a path once more: Edit > Change > Simplify objects in Path (Alt+Shift+S)
# splices the pieces that continue one another, so one straight runs across the old joint to the end.
kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 9 "4 22" || fail "no Make path method among the Connect family's"
wait_seconds 10 kit_checked 2 9 || fail "Make path was not picked a third time"
xdotool mousemove $((px + 30)) $py click 1
drag $((px + 200)) $py $((px + 201)) $py $((px + 200)) $py
key alt+shift+s
save_as "$work/simple.qvx"
objects_of "$work/simple.qvx" "$work/simple.txt"
joint=$(sed -n 3p "$work/track.txt" | awk '{ print $5 }')
far=$(sed -n 4p "$work/track.txt" | awk '{ print $5 }')
awk -v j="$joint" -v e="$far" '$2 == "WZLine" { lines++ } $2 == "WZLine" && $5 == e && $3 < j - 0.01 { across++ }
     END { exit !(lines < 5 && across == 1) }' "$work/simple.txt" ||
    fail "after Simplify objects in Path the plan holds: $(cat "$work/simple.txt"); before: $(cat "$work/sliced.txt")"
# The Properties bar's Change Cut and Fill button asks for the spliced straight's record; Escape keeps it.
xdotool mousemove $((X + 952)) $((Y + 97)) click 1
wait_seconds 20 dialog_up || fail "Change Cut and Fill showed no dialog"
shoot now
shot cut_and_fill
xdotool key Escape
wait_seconds 20 caption_active || fail "the Cut and Fill dialog did not close"

# A right click on the spliced straight, 90 of the path's 240 pixels from its start, opens the object's
# menu; Slice here (h) cuts the straight where the click met it: the piece ending there keeps the
# straight's start, the new one runs on to the far end.
region="240x300+$((px + 90))+$py"
grab_region "$region" "$work/menu-before.png" || fail "no picture under the straight"
xdotool mousemove $((px + 90)) $py click 3
wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the straight"
shoot now
shot slice_menu
key h
save_as "$work/slice-here.qvx"
objects_of "$work/slice-here.qvx" "$work/slice-here.txt"
grab_region "300x60+$((px - 30))+$((py - 30))" "$work/now.png" && shot slice_here
echo "sliced here: $(tr '\n' '|' <"$work/slice-here.txt")"
start=$(sed -n 3p "$work/track.txt" | awk '{ print $3 }')
awk -v s="$start" -v e="$far" -v j="$joint" 'BEGIN { want = s + (e - s) * 90 / 240; tol = (e - s) / 48 }
     FNR == NR { if ($2 == "WZLine") before++; next }
     $2 == "WZLine" { lines++; if ($3 < j - 0.01 && ($5 - want) ^ 2 < tol ^ 2) { cut = $5; firsts++ } }
     $2 == "WZLine" && $5 == e { last = $3 }
     END { exit !(lines == before + 1 && firsts == 1 && last == cut) }' "$work/simple.txt" "$work/slice-here.txt" ||
    fail "after Slice here the plan holds: $(cat "$work/slice-here.txt"); before: $(cat "$work/simple.txt")"

# A polyline A-B-C clicked above the straights (the polygon entry's fourteenth method, the last corner
# double-clicked); a right click on its edge A-B selects it there and Escape closes the menu. Tilt up
# (Ctrl+U) stands it up about that edge: two corners stay on the ground, C rises (or sinks) by its
# distance from the edge.
kit_click 1 1 "$(kit_shape)" 2>/dev/null
wait_seconds 20 kit_shape_is "4 14 9" || fail "no draw tools on the Tool Kit: \"$(kit_shape)\""
kit_click 2 7 "4 14 9" || fail "no polygon entry on the Tool Kit"
wait_seconds 20 kit_shape_is "4 14 15" || fail "the polygon entry shows no methods: \"$(kit_shape)\""
kit_click 3 14 "4 14 15" || fail "no polyline method"
wait_seconds 10 kit_checked 3 14 || fail "the polyline method was not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
ax=$((cx + 300)) ay=$((cy + 70))
for corner in "$ax $ay" "$((ax + 100)) $ay"; do
    # shellcheck disable=SC2086
    xdotool mousemove $corner click 1
done
xdotool mousemove $((ax + 50)) $((ay + 50)) click --repeat 2 --delay 80 1
save_as "$work/polyline.qvx"
"$list_objects" --elevations "$work/polyline.qvx" >"$work/polyline.txt" 2>&1 || fail "the saved plan cannot be read"
[ "$(awk 'NF == 4' "$work/polyline.txt" | wc -l)" = 1 ] || fail "no polyline of three corners: $(cat "$work/polyline.txt")"
region="240x300+$((ax + 30))+$ay"
grab_region "$region" "$work/menu-before.png" || fail "no picture under the polyline"
xdotool mousemove $((ax + 30)) "$ay" click 3
wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the polyline"
key Escape
key ctrl+u
save_as "$work/tilted.qvx"
"$list_objects" --elevations "$work/tilted.qvx" >"$work/tilted.txt" 2>&1 || fail "the saved plan cannot be read"
grab_region "300x160+$((ax - 100))+$((ay - 60))" "$work/now.png" && shot tilted
# The list gives the ends' heights before the inner corner's, whichever corner a polygon calls its start.
awk 'NF == 4 { n++; for (i = 2; i <= 4; i++) if ($i == "0.0000") flat++; else if ($i > 0.1 || $i < -0.1) up++ }
     END { exit !(n == 1 && flat == 2 && up == 1) }' "$work/tilted.txt" ||
    fail "after Tilt up the heights are: $(cat "$work/tilted.txt")"
echo "tilted: $(awk 'NF == 4' "$work/tilted.txt")"

# Rotate freehand (Ctrl+Shift+R) turns the tilted polyline with the pointer: the arm from its centre
# follows the mouse without a button, and a click keeps the turn. East of the centre the arm has turned
# it a quarter: its ends lie elsewhere in the plan.
objects_of "$work/tilted.qvx" "$work/tilted-list.txt"
region="300x300+$((ax - 100))+$((ay - 120))"
grab_region "$region" "$work/before-freehand.png" || fail "no picture of the polyline"
key ctrl+shift+r
xdotool mousemove $((ax + 180)) $((ay + 20)) mousemove $((ax + 200)) $((ay + 25))
turned() { grab_region "$region" "$work/now.png" && [ "$(/usr/bin/compare -metric AE -fuzz 10% "$work/before-freehand.png" "$work/now.png" null: 2>&1 | cut -d' ' -f1)" -gt 100 ]; }
wait_seconds 10 turned || fail "the polyline did not follow the pointer"
xdotool click 1
shot freehand
save_as "$work/freehand.qvx"
objects_of "$work/freehand.qvx" "$work/freehand.txt"
awk 'FNR == NR { if ($2 == "WZPolygon") was = $3 " " $4 " " $5 " " $6; next }
     $2 == "WZPolygon" { n++; now = $3 " " $4 " " $5 " " $6 }
     END { exit !(n == 1 && now != was) }' "$work/tilted-list.txt" "$work/freehand.txt" ||
    fail "after Rotate freehand the plan holds: $(cat "$work/freehand.txt"); before: $(cat "$work/tilted-list.txt")"

# The select tool, current since the freehand turn, picks the first straight; Edit > Line style > Wood,
# walls and panels > 1x1 wood makes it a board, and Edit > Transform > Convert Wood Lines to Groups puts a
# group of the six faces it is drawn with in its place (a plain line would give none).
board=$(sed -n 1p "$work/drawn.txt" | awk '{ print $7 }')
awk -v b="$board" '$7 == b && $2 == "WZLine" { found++ } END { exit !found }' "$work/freehand.txt" ||
    fail "the first straight ($board) is not in the plan: $(cat "$work/freehand.txt")"
xdotool mousemove $((cx + 220)) $((cy + 120)) click 1
menu_keys alt+e y w Return || fail "Edit > Line style did not open"
menu_keys alt+e f w || fail "Edit > Transform did not open"
save_as "$work/wood.qvx"
objects_of "$work/wood.qvx" "$work/wood.txt"
awk -v b="$board" '$7 == b { kept++ } $2 == "WZGroup" && $11 == "members" && $12 == 6 { groups++ }
     END { exit !(kept == 0 && groups == 1) }' "$work/wood.txt" ||
    fail "after Convert Wood Lines to Groups the plan holds: $(cat "$work/wood.txt")"
grab_region "300x120+$((cx + 20))+$((cy + 60))" "$work/now.png" && shot wood

# Edit > Set Custom fixed distance (Shift+F) takes 2": Ctrl+Right then moves the selected group 2" east.
key shift+f
wait_seconds 20 dialog_up || fail "Set Custom fixed distance showed no dialog"
xdotool key ctrl+a 2>/dev/null
xdotool type --delay 20 '2"'
xdotool key Return
wait_seconds 20 caption_active || fail "the distance dialog did not close"
key ctrl+Right
save_as "$work/nudged.qvx"
objects_of "$work/nudged.qvx" "$work/nudged.txt"
awk 'FNR == NR { if ($2 == "WZGroup") was = $3; next } $2 == "WZGroup" { now = $3 }
     END { exit !((now - was - 0.0508) ^ 2 < 4e-6) }' "$work/wood.txt" "$work/nudged.txt" ||
    fail "after Ctrl+Right the group lies at: $(grep WZGroup "$work/nudged.txt"); before: $(grep WZGroup "$work/wood.txt")"

# Looking along Y (View > View Axis > Y), Edit > Sort drawing up current view axis puts the whole
# plan in the order of the objects' lowest y (a hundredth of each box inward); then View Axis Z again.
menu_keys alt+v a y || fail "View > View Axis did not open"
menu_keys alt+e x || fail "the Edit menu did not open"
grab_region "400x300+$cx+$cy" "$work/now.png" && shot sorted
menu_keys alt+v a z || fail "View > View Axis did not open"
save_as "$work/sorted.qvx"
objects_of "$work/sorted.qvx" "$work/sorted.txt"
awk '{ lo = $4 < $6 ? $4 : $6; hi = $4 < $6 ? $6 : $4; k = lo + (hi - lo) / 100
       if (NR > 1 && k < last - 0.002) bad = bad " " $7; last = k }
     END { exit bad != "" }' "$work/sorted.txt" ||
    fail "after Sort drawing the plan holds: $(cat "$work/sorted.txt")"
objects_of "$work/nudged.qvx" "$work/unsorted.txt"
[ "$(sort "$work/sorted.txt")" = "$(sort "$work/unsorted.txt")" ] || fail "Sort drawing changed objects: $(cat "$work/sorted.txt")"
cmp -s "$work/sorted.txt" "$work/unsorted.txt" && fail "Sort drawing changed no order: $(cat "$work/sorted.txt")"

draw_entry() {  # draw_entry <n>: the draw family's n-th entry, whichever entry it showed last
    kit_click 1 1 "$(kit_shape)" 2>/dev/null
    wait_seconds 20 draw_family_shown || fail "no draw tools on the Tool Kit: \"$(kit_shape)\""
    kit_click 2 "$1" "$(kit_shape)" || fail "no entry $1 among the draw tools"
}
draw_family_shown() { case "$(kit_shape)" in "4 14 "*) return 0 ;; esac; return 1; }

# A turnout (the turnout entry's first type) placed in the plan's free middle; Move routing side on its
# own menu (23 up from the foot, as for the route) puts its diverging route on the other side of the
# through route: the plan shows it there, and the saved turnout keeps its ends while its corners move
# across. Ctrl+Z puts it back.
draw_entry 5
kit_click 3 1 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 1 || fail "the straight turnout was not picked"
tx=$((cx + 170)) ty=$((cy + 205))
xdotool mousemove $((tx - 2)) $((ty - 30)) mousemove $tx $ty click 1
save_as "$work/turnout.qvx"
objects_of "$work/turnout.qvx" "$work/turnout.txt"
grep -q ' WZTurnout .* corners ' "$work/turnout.txt" || fail "no turnout was placed: $(cat "$work/turnout.txt")"
# The select family's click selects the turnout first, so that the pictures differ by its routes only.
turnout_region="120x60+$((tx - 30))+$((ty - 30))"
grab_region "$turnout_region" "$work/turnout-placed.png" || fail "no picture of the turnout"
kit_click 1 2 "$(kit_shape)" || fail "no select family on the Tool Kit"
wait_seconds 10 kit_shape_is "4 8" || fail "the select family was not picked: \"$(kit_shape)\""
xdotool mousemove $((tx + 10)) $ty click 1
differs_in_turnout() {  # differs_in_turnout <picture> <pixels>
    grab_region "$turnout_region" "$work/now.png" &&
        [ "$(/usr/bin/compare -metric AE -fuzz 10% "$1" "$work/now.png" null: 2>&1 | cut -d' ' -f1)" -gt "$2" ]
}
wait_seconds 10 differs_in_turnout "$work/turnout-placed.png" 20 || fail "a click did not select the turnout"
cp "$work/now.png" "$work/turnout-before.png"
region="240x300+$((tx + 10))+$ty"
grab_region "$region" "$work/menu-before.png" || fail "no picture beside the turnout"
xdotool mousemove $((tx + 10)) $ty click 3
wait_seconds 30 menu_shown "$region" || fail "the right click showed no menu on the turnout"
xdotool key --delay 40 $(printf 'Up %.0s' $(seq 1 22))
grab_region "340x780+$((tx + 10))+$Y" "$work/now.png" && shot turnout_menu
xdotool key Up Return
menu_gone() { ! menu_shown "$region"; }
wait_seconds 10 menu_gone || fail "the turnout's menu stayed open"
wait_seconds 10 differs_in_turnout "$work/turnout-before.png" 8 ||
    fail "Move routing side did not move the diverging route in the plan"
shot routing_side
save_as "$work/routing-side.qvx"
objects_of "$work/routing-side.qvx" "$work/routing-side.txt"
# Ends (columns 3 to 6) kept; the corners' plan depth the same, on the other side of the through route.
# The corners are the four numbers after the word "corners".
awk '$2 != "WZTurnout" { next } { for (c = 1; $c != "corners"; c++); }
     FNR == NR { ends = $3 " " $4 " " $5 " " $6; lo = $(c + 2); hi = $(c + 4); next }
     { n++; same = ($3 " " $4 " " $5 " " $6) == ends; y = $4
       across = (hi - lo - ($(c + 4) - $(c + 2))) ^ 2 < 1e-6 && ((lo < y - 0.001) != ($(c + 2) < y - 0.001)) }
     END { exit !(n == 1 && same && across) }' "$work/turnout.txt" "$work/routing-side.txt" ||
    fail "after Move routing side the plan holds: $(grep WZTurnout "$work/routing-side.txt"); before: $(grep WZTurnout "$work/turnout.txt")"
key ctrl+z
save_as "$work/routing-back.qvx"
objects_of "$work/routing-back.qvx" "$work/routing-back.txt"
diff "$work/turnout.txt" "$work/routing-back.txt" >/dev/null ||
    fail "after Undo of Move routing side the plan holds: $(grep WZTurnout "$work/routing-back.txt")"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
