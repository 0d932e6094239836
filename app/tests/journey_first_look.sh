#!/bin/bash
# A planner's first look into 3D at a plan drawn by hand: two straights, then the 3D View
# button. The view shows the whole plan from above at an angle, standing on a green ground, the track
# in the middle of the view; the status bar shows the field of view ("FOV  40.0°"), which Numpad -
# widens, and a hint on the view's keys, the next one after a click on it. Up walks the camera away
# from there and Home brings it back. A left double click opens the view's pop-up menu, Escape closes
# it. Saved, the plan keeps the camera it was left with.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/firstlook.qvx"

# The ground's muted green: green above red and blue, but not the terrain's bright grass.
ground="(g > r + 0.05 && g > b + 0.08 && r > 0.25) ? 1 : 0"
ground_at_least() {  # ground_at_least <pixels>
    local n
    n=$(count_pixels "$ground" "$view_box" "$work/shot.png")
    echo "ground in the view: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
# Ties and rails: warm browns, red and green well above blue.
ties_in() {  # ties_in <region>
    count_pixels "(r - b > 0.12 && g - b > 0.08 && r > g) ? 1 : 0" "$1"
}
fov_pane_changed() { changed_from "$work/fov-before.png" "$fov_pane" 20; }

start_new_plan
cascade_plan
pick_freehand_lines
x0=$((cx + 60)) y0=$((cy + 100))
drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
drag $((x0 + 40)) $((y0 + 30)) $((x0 + 80)) $((y0 + 60)) $((x0 + 120)) $((y0 + 90))
wait_seconds 20 plan_settled || fail "no plan window after the straights"

# The 3D View button, the first of the View bar after the menus (an orange cube).
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 status_shows_3d || fail "the 3D View button did not show the plan in 3D"
view_box="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
# Most of the view is ground: a plan seen from above, not a thin line on the horizon.
wait_seconds 60 ground_at_least 40000 || fail "the first look shows no ground under the plan" "$work/pixels.log"
wait_seconds 30 region_settled "$view_box" 20 || fail "the 3D view does not settle"
import -window root "$work/first.png"
# The track stands in the middle third of the view, across and down.
third_w=$(((cw - 24) / 3)) third_h=90
middle="${third_w}x${third_h}+$((cx + 4 + third_w))+$((cy + 24 + third_h))"
ties=$(ties_in "$middle")
echo "ties in the middle: $ties" >>"$work/pixels.log"
[ "${ties:-0}" -ge 30 ] || fail "the track is not in the middle of the first look" "$work/pixels.log"
manual_shot first-look-3d

# The field of view in its pane of the status bar; Numpad - widens it and the pane changes.
fov_pane="80x14+$((X + 815))+$((Y + 608))"
grab_region "$fov_pane" "$work/fov-before.png"
xdotool key KP_Subtract KP_Subtract
wait_seconds 20 fov_pane_changed || fail "Numpad - did not change the field of view shown"
xdotool key KP_Add KP_Add
wait_seconds 30 region_settled "$view_box" 20 || fail "the 3D view does not settle after the field of view"

# The message pane shows a hint on the view's keys and mouse; a click on it shows another.
hint_pane="400x14+$((X + 4))+$((Y + 608))"
hint_inked() {
    local n
    n=$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "$hint_pane")
    [ "${n:-0}" -ge 40 ]
}
hint_reads() {
    hint_inked || return 1
    grab_region "$hint_pane" "$work/hint.png" || return 1
    /usr/bin/convert "$work/hint.png" -colorspace gray -resize 200% "$work/hint-big.png" 2>/dev/null
    tesseract "$work/hint-big.png" - --psm 7 2>/dev/null | tr -s ' \n' ' ' >"$work/hint.txt"
    echo "hint: $(cat "$work/hint.txt")" >>"$work/ocr.log"
    grep -qiE 'keys|drag|page|home|numpad|turnout|car|train|click|tab|insert|throttle' "$work/hint.txt"
}
wait_seconds 150 hint_reads || fail "the status bar shows no hint in 3D" "$work/ocr.log"
cp "$work/hint.png" "$work/hint-first.png"
xdotool mousemove $((X + 200)) $((Y + 612)) click 1
another_hint() { hint_inked && changed_from "$work/hint-first.png" "$hint_pane" 20; }
wait_seconds 20 another_hint || fail "a click on the status bar showed no other hint"
import -window root "$work/hint-next.png"

# Up walks away from the first look; Home comes back to it.
grab_region "$view_box" "$work/before-walk.png"
xdotool key Up Up Up Up Up Up
walked() { changed_from "$work/before-walk.png" "$view_box" 3000 10%; }
wait_seconds 20 walked || fail "Up did not walk the camera" "$work/pixels.log"
wait_seconds 30 region_settled "$view_box" 20 || fail "the 3D view does not settle after the walk"
xdotool key Home
home_again() { pixels_changed "$work/before-walk.png" "$view_box" 10% "$work/home.png" && [ "$changed_count" -le 1500 ]; }
wait_seconds 30 home_again || fail "Home did not bring the first look back ($changed_count pixels differ)"
xdotool key End

# A left double click in the view opens its pop-up menu; Escape closes it.
mx=$((cx + cw / 2)) my=$((cy + 150))
face=$(menu_face_around $mx $my)
xdotool mousemove $mx $my click --repeat 2 --delay 60 1
popup_face=$face popup_x=$mx popup_y=$my
wait_seconds 20 popup_face_grew $mx $my "$face" || fail "a left double click opened no pop-up menu in 3D"
import -window root "$work/popup.png"
xdotool key Escape
wait_seconds 20 popup_closed || fail "Escape did not close the view's pop-up menu"

# Back to the plan, saved: the camera the first look placed is the plan's now.
xdotool key Tab
in_plan() { ! status_shows_3d; }
wait_seconds 30 in_plan || fail "Tab did not leave the 3D view"
save_as "$plan"
"$list_objects" "$plan" >"$work/list.txt" 2>&1 || fail "the saved plan cannot be read" "$work/list.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
grep -c ' WZLine ' "$work/list.txt" | grep -q '^2$' || fail "the saved plan lacks its two straights: $(cat "$work/list.txt")"
keep_shots
echo "ok"
