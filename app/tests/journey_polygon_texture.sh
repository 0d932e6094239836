#!/bin/bash
# A rectangle drawn with the polygon entry gets the shipped Brick texture on its own Texture page
# (right click, Properties; "Use a texture", the picture imported into the plan's texture list). In
# 3D its face shows brick red, where a plain rectangle shows its fill colour, and the saved plan keeps
# the texture on the rectangle.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/brick.qvx"
brick="$work/docs/Quorvantis/Textures/Brick.bmp"

kit_pick() {  # kit_pick <group> <n> <shape>
    wait_seconds 20 kit_shape_is "$3" || fail "the Tool Kit shows \"$(kit_shape)\", not \"$3\""
    local at
    at=$(kit_icons | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { print $2, $3 }')
    [ -n "$at" ] || fail "no icon $2 in group $1"
    xdotool mousemove $at click 1
}

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
# A rectangle dragged with the polygon entry's second method.
kit_pick 2 7 "4 14 9"
wait_seconds 20 kit_shape_is "4 14 15" || fail "no methods for polygons"
kit_pick 3 2 "4 14 15"
wait_seconds 20 plan_settled || fail "the plan window did not settle"
px=$((cx + 80)) py=$((cy + 120)) qx=$((cx + 280)) qy=$((cy + 260))
drag $px $py $((px + 50)) $((py + 40)) $qx $qy

# Its sheet from the plan's menu, where the Brick picture is imported as its texture.
menu_region="300x200+$((px + 100))+$py"
grab_region "$menu_region" "$work/menu-before.png" || fail "no screen to grab"
xdotool mousemove $((px + 100)) $py click 3
wait_seconds 20 menu_shown "$menu_region" || fail "a right click on the rectangle opened no menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet"
brick_from_sheet "$brick"
import -window root "$work/texture-page.png"
xdotool key Return
wait_seconds 20 caption_active || fail "the rectangle's sheet did not close on OK"

# The 3D View button (the first of the View bar, an orange cube): in the plan's window the
# rectangle lies before the camera, its face brick red.
view="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
face_brick() {
    local n
    n=$(brick_red "$view")
    echo "brick red in 3D: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 2000 ]
}
face_brick && fail "brick red in the plan before 3D" "$work/pixels.log"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 90 face_brick || fail "the rectangle's face shows no brick in 3D" "$work/pixels.log"
import -window root "$work/brick3d.png"
# Tab leaves 3D: the plan shows again, without brick.
plan_again() { local n; n=$(brick_red "$view"); [ "${n:-1}" -eq 0 ]; }
xdotool key Tab
wait_seconds 30 plan_again || fail "Tab did not leave the 3D view" "$work/pixels.log"
save_as "$plan"
"$list_objects" "$plan" >"$work/list.txt" 2>&1 || fail "the saved plan cannot be read" "$work/list.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
grep -q ' WZPolygon .* texture "Brick"' "$work/list.txt" || fail "the saved rectangle has no Brick texture: $(cat "$work/list.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
