#!/bin/bash
# The turnout marked in the library bar is the one the Draw Turnout tool lays. The user picks the
# Draw Turnout tool with the type of the library's turnouts (the snap turnout) first, then drags the
# 1:6 turnout of "H0 Track" into the plan: its row takes the mark. Back on the Draw Turnout tool, the
# type is still picked, and a press in the plan lays the 1:6 turnout: the saved plan holds two
# turnouts of its 260 mm through route, both with its part number.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/turnouts.qvx"

tree_region() { echo "175x195+$((X + 800))+$((Y + 386))"; }
# The tree's text rows, as the bounding box of dark pixels: tx, ty (top left), th (height).
tree_text() {
    grab_region "$(tree_region)" "$work/tree.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/tree.png" -threshold 40% -negate -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r tw th tx ty <<<"$box"
    tx=$(( ${tx#+} + X + 800 ))
    ty=$(( ${ty#+} + Y + 386 ))
    [ "${tw:-0}" -gt 5 ] && [ "${th:-0}" -gt 5 ]
}
tree_rows_at_least() {  # rows of 16 pixels, the height of the tree's pictures
    tree_text && echo "tree text $tw x $th at $tx,$ty" >>"$work/pixels.log" && [ $(( (th + 8) / 16 )) -ge "$1" ]
}
# The marked picture (red track on a yellow tile) of a remembered turnout, on one row only: the middle
# of that row on the screen is within a few pixels of y.
marked_row_is() {  # marked_row_is <y>
    local box at
    box=$(colour_box FFDC00 "$(tree_region)") || return 1
    set -- "$1" $box
    echo "marked box $box" >>"$work/pixels.log"
    [ "$5" -le 16 ] || return 1
    at=$((Y + 386 + $3 + $5 / 2))
    [ $((at - $1)) -le 6 ] && [ $(($1 - at)) -le 6 ]
}
status_blank() { [ "$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "300x16+$((X + 44))+$((Y + 610))")" -eq 0 ] 2>/dev/null; }

start_new_plan
wait_seconds 30 tree_rows_at_least 12 || fail "the library bar does not list the shipped libraries" "$work/pixels.log"
wait_seconds 20 status_blank || fail "the status bar kept the libraries' text after they loaded"
wait_seconds 10 region_settled "$(tree_region)" 1 || fail "the library bar does not stand still"
grab_region "$(tree_region)" "$work/bar.png"
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
# Zoomed in to about a centimetre a pixel, where a turnout is some twenty pixels long.
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 5 || fail "the wheel did not zoom the plan"

# The Draw Turnout tool (the draw family's fifth entry) with the snap turnout, its second type.
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 2 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 2 || fail "the snap turnout was not picked"

# "H0 Track", the fourth library, opens to its parts by a click on its name; the 1:6 turnout is the
# ninth part.
xdotool mousemove $((tx + 30)) $((ty + 8 + 3 * 16)) click 1
opened() { changed_from "$work/bar.png" "$(tree_region)" 1 && region_settled "$(tree_region)" 1; }
wait_seconds 20 opened || fail "H0 Track did not open to its parts" "$work/pixels.log"
row_y=$((ty + 8 + 9 * 16))
# Dragged into the plan's lower left and let go there: it follows the pointer, and its row is marked.
dropped_x=$((cx + 80)) dropped_y=$((cy + 200))
xdotool mousemove $((tx + 70)) $row_y mousedown 1 mousemove $((tx + 60)) $row_y
xdotool mousemove $dropped_x $dropped_y
wait_seconds 10 inked_at_least 20 $((dropped_x - 5)) $((dropped_y - 25)) 40 50 ||
    { xdotool mouseup 1; fail "the 1:6 turnout does not follow the pointer into the plan" "$work/pixels.log"; }
xdotool mousemove $((dropped_x + 2)) $dropped_y mouseup 1
wait_seconds 10 marked_row_is $row_y || fail "the dragged turnout's row is not marked" "$work/pixels.log"
import -window root "$work/dragged.png"

# Back on the Draw Turnout tool: the snap turnout is still its type. A press in the plan's free top
# lays a turnout.
kit_click 1 1 "$(kit_shape)" || fail "no draw family on the Tool Kit"
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
wait_seconds 10 kit_checked 3 2 || fail "the Draw Turnout tool did not keep the snap turnout"
laid_x=$((cx + 200)) laid_y=$((cy + 90))
grab_region "120x60+$((laid_x - 30))+$((laid_y - 30))" "$work/free.png"
xdotool mousemove $((laid_x - 2)) $((laid_y - 10)) mousemove $laid_x $laid_y click 1
wait_seconds 10 changed_from "$work/free.png" "120x60+$((laid_x - 30))+$((laid_y - 30))" 20 ||
    fail "the Draw Turnout tool laid no turnout"
import -window root "$work/laid.png"
save_as "$plan"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour colour corners x0 y0 x1 y1 part "P".
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '$1 == 33' "$work/objects.txt" | wc -l)" -eq 2 ] ||
    fail "the plan does not hold the dragged and the laid turnout: $(cat "$work/objects.txt")"
# Both are the 1:6 turnout: a 260 mm through route, its part number "H0-T-1-6-1200-" and its hand.
awk '$1 == 33 { d = sqrt(($5 - $3) ^ 2 + ($6 - $4) ^ 2); if (d < 0.258 || d > 0.262 || $17 !~ /^"H0-T-1-6-1200-[LR]"$/) bad = 1; n++ }
     END { exit !(n == 2 && !bad) }' "$work/objects.txt" ||
    fail "the Draw Turnout tool did not lay the marked 1:6 turnout: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
