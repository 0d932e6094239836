#!/bin/bash
# A new user's first piece of track, step by step as "Getting started" tells it, on a first start with
# the shipped libraries: Draw on the Tool Kit with its line entry and first method, a straight pressed,
# dragged and let go; a double click on its Length row in the Data bar and 12 typed make it 12" long on
# the plan; a second straight pressed on the first one's free end runs on from it; a turnout of
# "H0 Track" dragged from the library bar onto the second straight's free end joins it. The 3D View
# button shows the track in 3D and Tab comes back; Ctrl+S asks for a name and saves. The file holds the
# first straight 12" long, the second starting at its end and the turnout at the second's end, each
# piece naming its neighbours.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/first.qvx"

# The library tree below the Data bar; the box of its dark text rows: tx, ty (top left), th (height),
# once it lists at least the given number of rows (16 pixels each).
tree_text() {  # tree_text <rows>
    grab_region "$tree_box" "$work/tree.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/tree.png" -threshold 40% -negate -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r tw th tx ty <<<"$box"
    tx=$((${tx#+} + X + 800))
    ty=$((${ty#+} + Y + 386))
    [ "${tw:-0}" -gt 5 ] && [ "$((th / 16))" -ge "$1" ]
}
# The right end of the track drawn along a row of the plan: the last pixel of the track's light
# band (the handles of a selected piece stand beyond it, apart).
drawn_end() {  # drawn_end <x> <y>: prints the column
    local box
    box=$(colour_box EBE8E0 "400x5+$1+$(($2 - 2))") || return 1
    set -- $box "$1"
    echo $(($5 + $1 + $3 - 1))
}
end_beyond() {  # end_beyond <x> <y> <at least>: sets end_x
    end_x=$(drawn_end "$1" "$2") && [ "$end_x" -ge "$3" ]
}
# At least so many dark pixels (a carried part's lines; not the grid) in a part of the screen.
dark_at_least() {  # dark_at_least <count> <region>
    [ "$(count_pixels "(r + g + b < 1.5) ? 1 : 0" "$2")" -ge "$1" ] 2>/dev/null
}

# The 3D View button: the orange cube in the bars beside the menu (sets cube_x, cube_y, its middle).
find_cube() {
    local found
    found=$(grab_txt "400x60+$X+$((Y + 30))" |
        awk -F'[,:() ]+' 'NR > 1 && $3 > 178 && $4 > 89 && $4 < 191 && $5 < 89 { n++; sx += $1; sy += $2 }
            END { if (n < 30) exit 1; print int(sx / n), int(sy / n) }') || return 1
    read -r cube_x cube_y <<<"$found"
    cube_x=$((X + cube_x)) cube_y=$((Y + 30 + cube_y))
}

start_new_plan
tree_box="175x195+$((X + 800))+$((Y + 386))"
wait_seconds 60 tree_text 12 || fail "the library bar does not list the shipped libraries"
grab_region "$tree_box" "$work/bar.png"
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"

# 1. Draw in the Tool Kit (current on a new plan), its line entry and the first method ("Draw freehand").
kit_click 1 1 "4 14 9" || fail "no Draw family on the Tool Kit"
pick_freehand_lines
sx=$((cx + 40)) sy=$((cy + 150))
xdotool mousemove $((cx + cw / 2)) $sy
wheel_zoom 4 5 || fail "the wheel did not zoom the plan"
wait_seconds 20 data_bar_box || fail "no Data bar on the right"
shoot_bar template

# 2. Press, drag and let go: the straight shows, and the Data bar shows it in place of the template.
drag $sx $sy $((sx + 40)) $sy $((sx + 80)) $sy $((sx + 120)) $sy
wait_seconds 10 end_beyond $sx $sy $((sx + 110)) || fail "the first straight is not drawn"
wait_seconds 10 steady_output drawn_end $sx $sy || fail "the first straight is not drawn"
drawn_x=$steady
wait_seconds 10 bar_differs_from template || fail "the Data bar does not show the drawn straight"
shoot_bar drawn
# A double click on its Length row (the third under the heading), 12 and Enter: 12" long.
changes_region "170x$((14 * 14))+$((box_x - 180))+$((box_y + 23))" 20 \
    xdotool mousemove $((box_x - 100)) "$(row_y 3)" click --repeat 2 --delay 80 1 ||
    fail "a double click on the Length row opened no editor"
xdotool type --delay 30 "12"
xdotool key Return
# At this zoom the drawn 120 pixels are some 21 inches: the straight gets shorter from its end.
shorter() { steady_output drawn_end $sx $sy && [ "$steady" -ge $((sx + 40)) ] && [ "$steady" -le $((drawn_x - 15)) ]; }
wait_seconds 10 shorter ||
    fail "the typed length did not make the straight shorter (its end at ${steady:-none}, drawn to $drawn_x)"
first_end=$steady

# 3. The next straight pressed on the first one's free end: the two ends join.
drag $((first_end + 1)) $((sy + 1)) $((first_end + 40)) $((sy + 6)) $((first_end + 80)) $((sy + 10)) \
    $((first_end + 100)) $((sy + 12))
ran_on() { steady_output drawn_end $sx $sy && [ "$steady" -ge $((first_end + 80)) ]; }
wait_seconds 10 ran_on || fail "the second straight does not run on from the first"
second_end=$steady

# 4. A turnout of "H0 Track" dragged from the library bar onto the free end: pressed on its row,
# carried into the plan, let go on the end.
xdotool mousemove $((tx + 10)) $((ty + 8 + 3 * 16)) click 1
tree_opened() { changed_from "$work/bar.png" "$tree_box" 1 && region_settled "$tree_box" 1; }
wait_seconds 20 tree_opened || fail "H0 Track did not open to its parts"
row=$((ty + 8 + 8 * 16))
xdotool mousemove $((tx + 70)) $row mousedown 1 mousemove $((tx + 60)) $row
xdotool mousemove $((second_end + 60)) $((sy + 60))
wait_seconds 10 dark_at_least 10 "$(region_around $((second_end + 80)) $((sy + 55)) 90 60)" ||
    { xdotool mouseup 1; fail "the dragged turnout does not follow the pointer into the plan"; }
xdotool mousemove $((second_end + 20)) $((sy - 10)) mousemove $second_end $sy mouseup 1
wait_seconds 10 end_beyond $sx $sy $((second_end + 10)) || fail "no turnout runs on from the second straight's end"
import -window root "$work/laid.png"

# Looking at it in 3D: the 3D View button, then Tab back to the plan.
wait_seconds 30 find_cube || fail "no 3D View button offers the plan in 3D"
xdotool mousemove $cube_x $cube_y click 1
wait_seconds 90 status_shows_3d || fail "the 3D View button did not show the plan in 3D"
# The track's ties, tan, show in the 3D window where the plan window was.
ties_shown() {
    local n
    n=$(count_pixels "(r - b > 0.12 && g - b > 0.08) ? 1 : 0" "500x310+$((X + 50))+$((Y + 148))")
    echo "ties in 3D: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 20 ]
}
wait_seconds 30 ties_shown || fail "the 3D view shows no track" "$work/pixels.log"
import -window root "$work/track3d.png"
xdotool key Tab
in_plan() { ! status_shows_3d; }
wait_seconds 30 in_plan || fail "Tab did not leave the 3D view"

# Saving: Ctrl+S on a plan never saved asks for its name.
key ctrl+s
wait_seconds 20 caption_inactive || fail "Ctrl+S asked for no name"
xdotool type --delay 8 "$plan"
xdotool key Return
wait_for 20 test -s "$plan" || fail "Ctrl+S did not save the plan as $plan"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour ...
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '{ printf "%s ", $1 }' "$work/objects.txt")" = "1 1 33 " ] ||
    fail "the plan does not hold two straights and a turnout: $(cat "$work/objects.txt")"
read -r _ _ asx asy aex aey an _ aend _ < <(sed -n 1p "$work/objects.txt")
read -r _ _ bsx bsy bex bey bn bstart bend _ < <(sed -n 2p "$work/objects.txt")
read -r _ _ tsx tsy _ _ tn tstart _ < <(sed -n 3p "$work/objects.txt")
awk -v l="$(awk -v a="$asx" -v b="$asy" -v c="$aex" -v d="$aey" 'BEGIN { print sqrt((c - a) ^ 2 + (d - b) ^ 2) }')" \
    'BEGIN { exit !(l > 0.3043 && l < 0.3053) }' || fail "the first straight is not 12\" long: $(cat "$work/objects.txt")"
[ "$bsx $bsy" = "$aex $aey" ] || fail "the second straight does not start at the first one's end: $(cat "$work/objects.txt")"
[ "$aend $bstart" = "$bn $an" ] || fail "the straights do not name each other: $(cat "$work/objects.txt")"
[ "$tsx $tsy" = "$bex $bey" ] || fail "the turnout does not start at the second straight's end: $(cat "$work/objects.txt")"
[ "$bend $tstart" = "$tn $bn" ] || fail "the second straight and the turnout do not name each other: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
