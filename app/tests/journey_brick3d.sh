#!/bin/bash
# A house from the shipped Structures H0 library, clicked into a new plan, gets the Brick texture on its
# Texture page ("Use a texture", the picture imported into the plan's texture list). In 3D its walls
# show brick: red with light mortar, where the plain house has light plaster walls, and its roof rows of
# bricks that stay on the house, not on the screen. Tab leaves 3D and the saved plan keeps the texture
# on the house.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
list_objects="$2"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/house.qvx"
brick="$work/docs/Quorvantis/Textures/Brick.bmp"

# The library tree below the Data bar (tree, set once the frame is up); its rows are 16 pixels high.
tree_changed() { changed_from "$work/tree.png" "$tree" 20 && region_settled "$tree"; }

start_new_plan
tree="175x195+$((X + 800))+$((Y + 386))"
wait_libraries_listed
# Three steps of the tree's scroll arrow bring Structures H0 into its twelfth row.
for step in 1 2 3; do
    grab_region "$tree" "$work/tree.png"
    xdotool mousemove $((X + 979)) $((Y + 597)) click 1
    wait_seconds 10 tree_changed || fail "the library bar did not scroll (step $step)"
done
# Structures H0 opens to its parts, its own row marked; the house is the sixth below it. Its click
# puts it into the middle of the plan, selected, under the select tool.
grab_region "$tree" "$work/tree.png"
xdotool mousemove $((X + 850)) $((Y + 386 + 2 + 11 * 16)) click 1
wait_seconds 20 tree_changed || fail "Structures H0 did not open"
marked=$(colour_box 0A246A "$tree") || fail "Structures H0 is not marked in the library bar"
read -r _ my _ mh <<<"$marked"
house_y=$((Y + 386 + my + mh / 2 + 6 * 16))
grab_region "$tree" "$work/opened.png"
xdotool mousemove $((X + 880)) $house_y click 1
wait_seconds 20 kit_shape_is "4 8" || fail "the house did not come into the plan: \"$(kit_shape)\""

# Alt+Enter opens the house's sheet, where the Brick picture is imported as its texture.
xdotool key alt+Return
wait_seconds 20 dialog_up || fail "Alt+Enter opened no sheet for the house"
brick_from_sheet "$brick"
wait_seconds 20 brick_in_dialogs || fail "the house's Texture page shows no Brick preview" "$work/pixels.log"
import -window root "$work/texture-page.png"
xdotool key Return
wait_seconds 20 caption_active || fail "the house's sheet did not close on OK"

# In 3D the house stands close before the camera, its roof above and its walls below.
enter_3d_by_button || fail "the 3D View button did not show the plan in 3D"
walls="500x150+$((X + 260))+$((Y + 410))"
walls_brick() {
    local n
    n=$(brick_red "$walls")
    echo "brick red on the walls: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 15000 ]
}
wait_seconds 90 walls_brick || fail "the house's walls show no brick in 3D" "$work/pixels.log"
wait_seconds 30 region_settled "$walls" 20 || fail "the 3D view does not settle"
grab_region "$walls" "$work/walls.png"
import -window root "$work/house3d.png"
red=$(brick_red "$walls")
mortar=$(count_pixels "(r + g + b > 1.0 && abs(r - g) < 0.12 && abs(g - b) < 0.12) ? 1 : 0" "$walls")
black=$(count_pixels "(r + g + b < 0.3) ? 1 : 0" "$walls")
echo "walls: red $red mortar $mortar black $black" >>"$work/pixels.log"
[ "${red:-0}" -ge 15000 ] || fail "the walls lost their brick ($red)" "$work/pixels.log"
[ "${mortar:-0}" -ge 200 ] || fail "the walls are plain red, no mortar between the bricks ($mortar)" "$work/pixels.log"
[ "${black:-0}" -lt "$red" ] || fail "the walls are black more than brick ($black)" "$work/pixels.log"
# The roof, seen from above, shows its courses of bricks and mortar: its grey levels spread (a picture
# laid across the screen instead of on the house comes out smooth and dark there).
grab_region "500x200+$((X + 260))+$((Y + 158))" "$work/roof.png"
spread=$(/usr/bin/convert "$work/roof.png" -colorspace gray -format "%[fx:round(1000 * standard_deviation)]" info:)
echo "roof spread: $spread" >>"$work/pixels.log"
[ "${spread:-0}" -ge 28 ] || fail "the roof shows no courses of bricks ($spread)" "$work/pixels.log"

# Tab leaves 3D; the plan is saved with the house's texture.
xdotool key Tab
wait_seconds 30 view_bar_offers_3d || fail "Tab did not leave the 3D view"
save_as "$plan"
"$list_objects" "$plan" >"$work/list.txt" 2>&1 || fail "the saved plan cannot be read" "$work/list.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
grep -q ' WZGroup .* texture "Brick"' "$work/list.txt" || fail "the saved house has no Brick texture: $(cat "$work/list.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
