#!/bin/bash
# A user draws scenery with the Tool Kit in the real qvx on an X display: an oak (fractal plant entry,
# first species, a click), a sheet of water (water entry, a dragged rectangle) and a tunnel opening
# (point-to-point, a dragged base line). Each one's property pages, opened from the plan's menu, take
# what is typed and refuse what is out of range; the oak's growth controls (Plant page, Advanced...)
# refuse unequal brackets and take a slider moved with keys. They show in the plan and, after the View bar's 3D
# button, in the 3D view (the water's blue, the tree's brown branches); the plan saved through Save As
# holds all three, the water made square and the pages' values; opened again, the plan shows the
# water and the tree once more.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/scenery.qvx"

# Pixels of a box of a fresh screenshot (saved as shot.png) that pass an fx test.
count_in() {  # count_in <fx> <x> <y> <width> <height>
    count_pixels "$1" "${4}x${5}+${2}+${3}" "$work/shot.png"
}
at_least() {  # at_least <count> <what> <fx> <x> <y> <width> <height>
    local n
    n=$(count_in "$3" "$4" "$5" "$6" "$7")
    echo "$2 at $4,$5 ${6}x$7: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
at_most() {  # at_most <count> <what> <fx> <x> <y> <width> <height>
    local n
    n=$(count_in "$3" "$4" "$5" "$6" "$7")
    echo "$2 at $4,$5 ${6}x$7: $n (at most $1)" >>"$work/pixels.log"
    [ "${n:-0}" -le "$1" ]
}
# The water's own colour (30, 71, 140) in the plan; in 3D, lit, anything clearly blue.
plan_water="(abs(r*255-30) < 3 && abs(g*255-71) < 3 && abs(b*255-140) < 3) ? 1 : 0"
lit_water="(b - r > 0.25 && b - g > 0.15) ? 1 : 0"
# The plan's grid lines (220 and 200 grey), which the 3D view does not draw.
grid="(abs(r*255-220) < 2 && abs(g*255-220) < 2 && abs(b*255-220) < 2) ? 1 : 0"
# The plan draws a plant's branches in its pen (black on a new plan's layer); 3D in the trunk's brown.
plan_ink="(r + g + b < 0.4) ? 1 : 0"
branches="(r - b > 0.12 && g - b > 0.05 && r > g) ? 1 : 0"
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
box="$((cx + 4)) $((cy + 44)) $((cw - 60)) 250"
# Where the 3D view's first camera sees them: the tree right of the water, both in the plan's left half.
tree_x=$((cx + 200)) tree_y=$((cy + 120))
tree_box="$((tree_x - 20)) $((tree_y - 20)) 40 40"
# shellcheck disable=SC2086
wait_seconds 10 at_most 0 "water" "$plan_water" $box || fail "water colour before any water" "$work/pixels.log"
# shellcheck disable=SC2086
at_most 2 "ink" "$plan_ink" $tree_box || fail "something drawn where the tree goes" "$work/pixels.log"

# An oak: the fractal plant entry (after the spline), its first species, one click.
kit_click 2 10 "4 14 9" || fail "no fractal plant entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 13" || fail "the plant entry shows no species: \"$(kit_shape)\""
kit_click 3 1 "4 14 13" || fail "no oak among the species"
# The Tool Kit's width follows the entry's methods; the plan window moves with it.
wait_seconds 20 plan_settled || fail "no plan window"
tree_x=$((cx + 200)) tree_y=$((cy + 120))
tree_box="$((tree_x - 20)) $((tree_y - 20)) 40 40"
xdotool mousemove $tree_x $tree_y click 1
# shellcheck disable=SC2086
wait_seconds 10 at_least 8 "ink" "$plan_ink" $tree_box || fail "the oak does not show in the plan" "$work/pixels.log"
cp "$work/shot.png" "$work/tree.png"

# A sheet of water: the water entry, a rectangle dragged wider than high.
kit_click 2 13 "4 14 13" || fail "no water entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 1" || fail "the water entry shows no method: \"$(kit_shape)\""
wait_seconds 20 plan_settled || fail "no plan window"
box="$((cx + 4)) $((cy + 44)) $((cw - 60)) 250"
x0=$((cx + 40)) y0=$((cy + 70))
drag $x0 $y0 $((x0 + 40)) $((y0 + 20)) $((x0 + 80)) $((y0 + 50))
# shellcheck disable=SC2086
wait_seconds 10 at_least 3000 "water" "$plan_water" $box || fail "the water does not show in the plan" "$work/pixels.log"
cp "$work/shot.png" "$work/water.png"

# A tunnel opening from point to point across the lower plan.
kit_click 2 14 "4 14 1" || fail "no tunnel opening entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 2" || fail "the tunnel entry shows no methods: \"$(kit_shape)\""
# The entry starts with its perpendicular method; a click right after the kit's new layout may miss.
kit_click 3 1 "4 14 2" || fail "no point-to-point tunnel method"
wait_seconds 5 kit_checked 3 1 || kit_click 3 1 "4 14 2"
wait_seconds 10 kit_checked 3 1 || fail "point-to-point tunnel openings were not picked"
wait_seconds 20 plan_settled || fail "no plan window"
box="$((cx + 4)) $((cy + 44)) $((cw - 60)) 250"
x1=$((cx + 90)) y1=$((cy + 230))
drag $x1 $y1 $((x1 + 30)) $y1 $((x1 + 70)) $y1
# shellcheck disable=SC2086
wait_seconds 10 at_least 40 "ink" "$plan_ink" $((x1 - 5)) $((y1 - 30)) 85 40 ||
    fail "the tunnel opening does not show in the plan" "$work/pixels.log"
cp "$work/shot.png" "$work/tunnel.png"

# A sheet opens on the page last shown; every sheet here stands at one place: its first tab, then
# a click into a field of that page, whose text is replaced. The tab shows its page as it takes the
# click, before the next click comes.
first_page() { xdotool mousemove $((X + 340)) $((Y + 158)) click 1; }
retype() {  # retype <x> <y> <text>: x and y from the frame's corner
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
        BackSpace BackSpace BackSpace
    xdotool type --delay 50 "$3"
}

# The oak's pages from the plan's menu. "Plant": a new name, complexity "High" (one below the oak's
# "Medium"). "Leaves" (its tab beside "Plant"; the sheet stands where the frame puts it): 300 leaves a
# branch are refused, 200 taken. OK applies both pages.
popup_at $tree_x $tree_y || fail "the right click at $tree_x $tree_y showed no pop-up menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the plant"
import -window root "$work/plantpage.png" 2>/dev/null
xdotool type --delay 50 "Garden oak"
xdotool key Tab Tab Down
# "Advanced..." beside the complexity opens the growth controls: a "[" typed at the rule's end is
# refused with the bracket message; with it taken back, End takes the trunk width's minimum to 100
# (a width basis of 0) and Enter regrows the plant.
# Each window opens over the last, its active caption lower down the column x = 560.
active_top() { grab_txt "1x1024+560+0" | grep -i -m1 "#0A246A" | sed 's/^0,\([0-9]*\):.*/\1/'; }
top_is() { [ "$(active_top)" = "$1" ]; }
new_top() { local t; t=$(active_top); [ -n "$t" ] && [ "$t" != "$sheet_top" ] && [ "$t" != "${controls_top:-}" ]; }
sheet_top=$(active_top)
[ -n "$sheet_top" ] || fail "the plant's sheet shows no active caption"
xdotool key Tab space
wait_seconds 20 new_top || fail "Advanced... opened no plant controls"
controls_top=$(active_top)
xdotool key End bracketleft Return
wait_seconds 20 new_top || fail "unequal brackets showed no message"
import -window root "$work/brackets.png" 2>/dev/null
xdotool key Return
wait_seconds 20 top_is "$controls_top" || fail "the plant controls did not stay open after the message"
xdotool key End BackSpace Tab End Return
wait_seconds 20 top_is "$sheet_top" || fail "the plant controls did not close on OK"
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 200 xdotool mousemove $((X + 390)) $((Y + 158)) click 1 ||
    fail "the Leaves tab showed no page"
retype 534 381 300
xdotool key Return
wait_seconds 20 new_top || fail "300 leaves a branch were not refused"
import -window root "$work/leavesrefused.png" 2>/dev/null
xdotool key Return
wait_seconds 20 top_is "$sheet_top" || fail "the plant's sheet did not come back after the message"
retype 534 381 200
xdotool key Return
wait_seconds 20 caption_active || fail "the plant's sheet did not close on OK"

# The water's page: 1001 rows are refused, 64 taken; the boundary becomes "Absorb".
popup_at $x0 $((y0 + 25)) || fail "the right click at $x0 $((y0 + 25)) showed no pop-up menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the water"
water_top=$(active_top)
top_is_not() { local t; t=$(active_top); [ -n "$t" ] && [ "$t" != "$1" ]; }
first_page
retype 467 252 1001
xdotool key Return
wait_seconds 20 top_is_not "$water_top" || fail "1001 rows were not refused"
import -window root "$work/rowsrefused.png" 2>/dev/null
xdotool key Return
wait_seconds 20 top_is "$water_top" || fail "the water's sheet did not come back after the message"
retype 467 252 64
xdotool key Tab Tab Tab Tab Down Return
wait_seconds 20 caption_active || fail "the water's sheet did not close on OK"

# The tunnel opening's page: a new height.
popup_at $((x1 + 35)) $y1 || fail "the right click at $((x1 + 35)) $y1 showed no pop-up menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the tunnel opening"
first_page
retype 450 190 '4"'
import -window root "$work/tunneltyped.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the tunnel opening's sheet did not close on OK"
save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
kinds=$(awk '{print $1, $2}' "$work/objects.txt" | sort | tr '\n' ' ')
[ "$kinds" = "39 WZRuleFractal 42 WZTunnelOpening 56 WZWater " ] ||
    fail "the saved plan holds: $(cat "$work/objects.txt")"
# The water is square from its smaller corner: as wide as it is deep.
awk '$1 == 56 { w = $5 - $3; d = $6 - $4; if (w < 0.01 || (w - d) * (w - d) > 1e-6) exit 1 }' "$work/objects.txt" ||
    fail "the saved water is not square: $(cat "$work/objects.txt")"
# What the pages took: the plant's name, complexity and leaves; the water's rows and boundary; the
# tunnel opening's height of 4 inches.
grep -q '^39 .* "Garden oak" 4 200 0 height [0-9.]*$' "$work/objects.txt" || fail "the plant's pages were not applied: $(cat "$work/objects.txt")"
grep -q '^56 .* 64 128 1$' "$work/objects.txt" || fail "the water's page was not applied: $(cat "$work/objects.txt")"
grep -q '^42 .* 0.10160$' "$work/objects.txt" || fail "the tunnel opening's height was not applied: $(cat "$work/objects.txt")"

# The 3D View button, the first of the View bar: the plan's grid goes, the water and the tree show.
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
# shellcheck disable=SC2086
wait_seconds 60 at_most 20 "grid" "$grid" $box || fail "the 3D view did not replace the plan" "$work/pixels.log"
# shellcheck disable=SC2086
wait_seconds 20 at_least 100 "lit water" "$lit_water" $box || fail "no water in the 3D view" "$work/pixels.log"
# The first look sees the whole plan from above, the small tree among the water and the portal: its
# brown trunk and its leaves, greener than the ground.
leaves="(g > r + 0.15 && g > b + 0.15) ? 1 : 0"
# shellcheck disable=SC2086
tree_in_3d() { at_least 8 "branches" "$branches" $box && at_least 20 "leaves" "$leaves" $box; }
wait_seconds 20 tree_in_3d || fail "no tree in the 3D view" "$work/pixels.log"
cp "$work/shot.png" "$work/in3d.png"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
# shellcheck disable=SC2086
wait_seconds 30 at_least 3000 "water" "$plan_water" $box || fail "the plan did not come back" "$work/pixels.log"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# Opened again from the command line: the water and the tree are in the plan as saved.
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up with the plan" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the saved plan did not open" "$work/err.log"
box="$((cx + 4)) $((cy + 44)) $((cw - 60)) 250"
# shellcheck disable=SC2086
wait_seconds 20 at_least 3000 "water" "$plan_water" $box || fail "the reopened plan shows no water" "$work/pixels.log"
# shellcheck disable=SC2086
at_least 8 "ink" "$plan_ink" $box || fail "the reopened plan shows no tree" "$work/pixels.log"
cp "$work/shot.png" "$work/reopened.png"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
keep_shots
echo "ok"
