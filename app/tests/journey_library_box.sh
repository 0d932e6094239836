#!/bin/bash
# The library bar's open boxes: a click on the "+" of "H0 Track" opens it to its parts (the tree
# scrolls so that its parts show) and puts nothing into the plan, though a part now lies under the
# pointer; a click on its "-" closes it again. The saved plan holds no object.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/empty.qvx"

# The tree's open boxes, as the middle lines of their "+" or "-" signs (four black pixels or more in a
# row, left of the pictures): "x y" of each on the screen, from the top.
open_boxes() {
    grab_region "24x195+$((X + 790))+$((Y + 386))" "$work/boxes.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/boxes.png" txt:- 2>/dev/null | awk -F'[ ,:]+' -v left=$((X + 790)) -v top=$((Y + 386)) '
        NR > 1 && $0 ~ /#000000/ { black[$1, $2] = 1 }
        END { last = -10; for (y = 0; y < 195; y++) for (x = 0; x < 20; x++)
                  if (black[x, y] && black[x + 1, y] && black[x + 2, y] && black[x + 3, y] && !black[x - 1, y]) {
                      if (y > last + 4) print left + x + 2, top + y
                      last = y; break } }'
}
# The n-th open box (from 1): sets box_x and box_y.
open_box() {  # open_box <n>
    local found
    found=$(open_boxes | sed -n "${1}p")
    echo "open box $1: $found" >>"$work/pixels.log"
    [ -n "$found" ] || return 1
    read -r box_x box_y <<<"$found"
}
tree_settled_from() {  # tree_settled_from <picture>
    changed_from "$1" "$(library_tree)" 1 && region_settled "$(library_tree)" 1
}
# Every library closed: ten boxes or more show.
libraries_listed() { [ "$(open_boxes | wc -l)" -ge 10 ]; }

start_new_plan
wait_seconds 30 libraries_listed || fail "the library bar does not list the shipped libraries" "$work/pixels.log"
wait_seconds 20 ready_shown || fail "the status bar did not end the libraries' loading with \"Ready\""
wait_seconds 10 region_settled "$(library_tree)" 1 || fail "the library bar does not stand still"
grab_region "$(library_tree)" "$work/closed.png"
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"

# "0 Track", "00 Track", "G Track", "H0 Track": the fourth box. Its click opens it: the tree changes and
# stands still again, the draw tools stay (a part put in would have made the select tool current).
open_box 4 || fail "no open box for H0 Track" "$work/pixels.log"
pressed_x=$box_x pressed_y=$box_y
xdotool mousemove "$pressed_x" "$pressed_y" click 1
wait_seconds 20 tree_settled_from "$work/closed.png" || fail "the click on the box did not open H0 Track"
grab_region "$(library_tree)" "$work/opened.png"
holds_for 2 kit_shape_is "4 14 9" || fail "the click on the box put a part into the plan: \"$(kit_shape)\""
# H0 Track stands at the top, its parts below it (without boxes): one box is left in the view.
[ "$(open_boxes | wc -l)" -eq 1 ] || fail "H0 Track did not open to its parts" "$work/pixels.log"
import -window root "$work/opened-screen.png"

# Its "-", now in the first row, closes it: the tree is the closed list again.
open_box 1 || fail "no box to close H0 Track" "$work/pixels.log"
xdotool mousemove "$box_x" "$box_y" click 1
wait_seconds 20 tree_settled_from "$work/opened.png" || fail "the click on the box did not close H0 Track"
wait_seconds 10 libraries_listed || fail "H0 Track did not close" "$work/pixels.log"
holds_for 2 kit_shape_is "4 14 9" || fail "the click on the box put a part into the plan: \"$(kit_shape)\""
import -window root "$work/closed-screen.png"

save_as "$plan"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(grep -c . "$work/objects.txt")" -eq 0 ] || fail "the plan holds objects: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
