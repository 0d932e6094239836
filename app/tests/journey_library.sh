#!/bin/bash
# A new user's first start: the shipped libraries are copied into the empty documents folder and the
# library bar lists them (0, 00, G, H0, N, TT and Z track and structures, rolling stock of six
# gauges), and the status bar's loading texts end in "Ready", which stays. The user draws a straight, opens "H0 Track",
# clicks its 10 degree turnout (it comes into the middle of the plan, selected, under the select tool,
# and its row is marked), makes it the Draw Turnout tool's turnout from its right-button menu too, and drags it from the bar onto
# the straight's free end: the turnout runs on from the straight, and the saved plan holds the two
# joined, each naming the other as its neighbour. A drag alone makes a turnout the Draw Turnout
# tool's: the 1:6 turnout dragged into the plan takes the mark in the bar, and the tool then lays it.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/joined.qvx"
library="$work/docs/Quorvantis/Standard Library"

# Dark pixels (track, handles; not the grid) in a box of the screen.
inked() {  # inked <x> <y> <width> <height>
    grab_region "${3}x${4}+${1}+${2}" "$work/ink.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/ink.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}
inked_at_least() {  # inked_at_least <count> <x> <y> <width> <height>
    local n
    n=$(inked "$2" "$3" "$4" "$5")
    echo "inked $2,$3 ${4}x$5: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}

start_new_plan
for name in "H0 Track" "N Track" "Z Track" "00 Track" "TT Track" "0 Track" "G Track" "Structures H0" "Structures N" \
    "Structures Z" "Structures 00" "Structures TT" "Structures 0" "Structures G" \
    "Rolling Stock H0" "Rolling Stock N" "Rolling Stock TT" "Rolling Stock Z" "Rolling Stock 0" "Rolling Stock G"; do
    [ -s "$library/$name.qvx" ] || fail "the first start did not install $name: $(ls "$library")"
done
[ -s "$work/docs/Quorvantis/Defaults.qvx" ] || fail "the first start did not install the template plan"
[ -s "$work/docs/Quorvantis/Textures/Grass.bmp" ] || fail "the first start did not install the textures"
# Twenty libraries fill the bar's twelve visible rows.
wait_seconds 30 library_rows_at_least 12 ||
    fail "the library bar does not list the shipped libraries" "$work/pixels.log"
# The status bar's "Loading ..." texts of the libraries end in "Ready", a short word at the pane's left,
# and "Ready" stays: the draw tool has no prompt to take its place.
wait_seconds 20 ready_shown || fail "the status bar did not say \"Ready\" after the libraries loaded"
holds_for 8 ready_shown || fail "the status bar did not keep \"Ready\""
# The template plan the first start copied gives the bitmap plants their pictures; the log, in the
# documents folder's qvx folder, does not miss it.
log="$work/docs/qvx/qvx.log"
[ -s "$log" ] || fail "no log in $work/docs/qvx: $(ls "$work/docs")"
! grep -q "bitmap plants are placed without pictures" "$log" || fail "the template plan was not found" "$log"
grab_region "$(library_tree)" "$work/bar.png"
cascade_plan

# A straight, 100 pixels long at about a centimetre a pixel, on the left of the plan.
pick_freehand_lines
sx=$((cx + 30)) sy=$((cy + 150))
xdotool mousemove $((cx + cw / 2)) $sy
wheel_zoom 4 5 || fail "the wheel did not zoom the plan"
drag $sx $sy $((sx + 40)) $sy $((sx + 80)) $sy $((sx + 100)) $sy
wait_seconds 10 inked_at_least 60 $((sx + 10)) $((sy - 3)) 80 7 || fail "the straight is not drawn" "$work/pixels.log"

# "H0 Track" opens to its parts, scrolled to its own row: flexible track, three straights, three
# curves, then the turnouts, the 10 degree one first. Its click puts it into the middle of the plan,
# selected, under the select tool, and marks its row: it is the turnout the Draw Turnout tool lays.
# The tree differs from the closed list, then stands still.
tree_opened() {
    changed_from "$work/bar.png" "$(library_tree)" 1 && region_settled "$(library_tree)" 1
}
xdotool mousemove $((tx + 10)) $((ty + 8 + 3 * 16)) click 1
wait_seconds 20 tree_opened || fail "H0 Track did not open to its parts" "$work/pixels.log"
library_rows_at_least 12 || fail "H0 Track did not open to its parts" "$work/pixels.log"
grab_region "$(library_tree)" "$work/opened.png"
row_y=$((ty + 8 + 8 * 16))
xdotool mousemove $((tx + 30)) $row_y click 1
wait_seconds 20 inked_at_least 40 $((sx + 130)) $((cy + 40)) $((cw - 180)) 230 ||
    fail "the turnout did not come into the plan" "$work/pixels.log"
wait_seconds 10 kit_shape_is "4 8" || fail "the select tool did not take over: \"$(kit_shape)\""
wait_seconds 10 library_marked_row_is $row_y || fail "the clicked turnout's row is not marked" "$work/pixels.log"
import -window root "$work/placed.png"

# Its right button makes it the turnout the Draw Turnout tool lays ("Use with Draw Turnout Tool"): its
# row keeps the mark.
menu_region="260x480+$((tx + 20))+$((row_y - 240))"
grab_region "$menu_region" "$work/menu-before.png" || fail "no screen to grab"
xdotool mousemove $((tx + 30)) $row_y click 3
wait_seconds 10 menu_shown "$menu_region" || fail "the turnout's right button opened no menu"
xdotool key Down Down Down Down Return
wait_seconds 10 library_marked_row_is $row_y ||
    fail "the turnout's row is not marked as the Draw Turnout tool's" "$work/pixels.log"
manual_shot library-bar
# The same turnout dragged from its row: pressed on its name, carried out of the bar into the plan, where it
# hangs from the pointer by its points end, and let go on the straight's free end, where it snaps,
# turns to run on from the straight and joins it.
xdotool mousemove $((tx + 70)) $row_y mousedown 1 mousemove $((tx + 60)) $row_y
carried_x=$((sx + 250)) carried_y=$((sy + 60))
xdotool mousemove $carried_x $carried_y
wait_seconds 10 inked_at_least 20 $((carried_x - 5)) $((carried_y - 25)) 40 50 ||
    { xdotool mouseup 1; fail "the dragged turnout does not follow the pointer into the plan" "$work/pixels.log"; }
import -window root "$work/carried.png"
xdotool mousemove $((sx + 80)) $((sy - 20)) mousemove $((sx + 100)) $sy mouseup 1
wait_seconds 10 inked_at_least 20 $((sx + 104)) $((sy - 12)) 60 14 ||
    fail "no turnout runs on from the straight's end" "$work/pixels.log"
import -window root "$work/joined.png"

# Another turnout, the 1:6 one in the next row, only dragged from its row (no menu) and let go in the
# plan's free lower left: its row takes the mark from the 10 degree one.
other_y=$((row_y + 16))
drag_part_to $other_y $((sx + 20)) $((sy + 90)) "1:6 turnout"
wait_seconds 10 library_marked_row_is $other_y ||
    fail "the dragged 1:6 turnout's row did not take the mark" "$work/pixels.log"
import -window root "$work/dragged.png"

# The Draw Turnout tool (the draw family's fifth entry) with the type of the library's turnouts, the
# snap turnout (its second type), lays a turnout in the free top of the plan.
kit_click 1 1 "$(kit_shape)" || fail "no draw family on the Tool Kit"
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 2 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 2 || fail "the snap turnout was not picked"
lay_turnout_at $((sx + 150)) $((sy - 80))
import -window root "$work/laid.png"
save_as "$plan"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour colour [corners x0 y0 x1 y1].
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '$1 == 33' "$work/objects.txt" | wc -l)" -eq 4 ] ||
    fail "the plan does not hold the three turnouts from the library and the tool's: $(cat "$work/objects.txt")"
read -r _ _ _ _ lx ly ln _ lend _ < <(awk '$1 == 1' "$work/objects.txt")
read -r _ _ tsx tsy tex tey tn tstart _ _ _ _ ty0 _ ty1 < <(awk -v x="$lx" -v y="$ly" '$1 == 33 && $3 == x && $4 == y' "$work/objects.txt")
[ -n "${tn:-}" ] || fail "no turnout starts at the straight's end: $(cat "$work/objects.txt")"
[ "$lend $tstart" = "$tn $ln" ] || fail "the straight and the turnout do not name each other: $(cat "$work/objects.txt")"
# It runs on along the straight (a 200 mm through route) and its 10 degree route of radius 1000 mm
# leaves to one side, 15 mm off at its end.
awk -v sx="$tsx" -v sy="$tsy" -v ex="$tex" -v ey="$tey" -v lo="$ty0" -v hi="$ty1" 'BEGIN {
        d = ex - sx - 0.2; off = hi - lo; exit !(d < 0.002 && d > -0.002 && ey == sy && off > 0.014 && off < 0.017) }' ||
    fail "the joined turnout is not the 200 mm one running on: $(cat "$work/objects.txt")"
# The tool's turnout, the highest on the plan, is the dragged 1:6 one: a 260 mm through route, laid
# level, whose route of radius 1200 mm ends 16.5 mm off it (the 10 degree one's is 200 mm and 15 mm).
awk '$1 == 33 && (top == "" || $4 > top) { top = $4; len = $5 - $3; rise = $6 - $4; off = $15 - $13 }
     END { d = len - 0.26; exit !(d < 0.002 && d > -0.002 && rise == 0 && off > 0.0158 && off < 0.0173) }' \
    "$work/objects.txt" || fail "the Draw Turnout tool did not lay the dragged 1:6 turnout: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
