#!/bin/bash
# qvx on a real X display, as a planner gives a rectangle a patterned fill: the rectangle is dragged
# with the polygon entry, its sheet opened from the plan's menu, and on its Appearance page the fill
# style "Bitmap" chosen and "Style" pressed, which opens "Bitmap pattern"; a picture chosen there with
# the keys and OK. The plan shows the pattern inside the rectangle, and the saved plan holds the fill
# style and the pattern.
# Arguments: qvx, the shape-listing program.
set -u
qvx="$1"
list_shapes="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/fill.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/fill-$1.png" 2>/dev/null; return 0; }

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"

# A rectangle dragged with the polygon entry's second method.
kit_pick() {  # kit_pick <group> <n> <shape>
    wait_seconds 20 kit_shape_is "$3" || fail "the Tool Kit shows \"$(kit_shape)\", not \"$3\""
    local at
    at=$(kit_icons | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { print $2, $3 }')
    [ -n "$at" ] || fail "no icon $2 in group $1"
    xdotool mousemove $at click 1
}
kit_pick 2 7 "4 14 9"
wait_seconds 20 kit_shape_is "4 14 15" || fail "no methods for polygons"
kit_pick 3 2 "4 14 15"
wait_seconds 20 plan_settled || fail "the plan window did not settle"
px=$((cx + 80)) py=$((cy + 120)) qx=$((cx + 280)) qy=$((cy + 260))
drag $px $py $((px + 50)) $((py + 40)) $qx $qy
shot drawn

# A right click on its top edge chooses it and opens the plan's menu; "Properties" opens its sheet,
# whose last page is Appearance. From the layer list, eleven Tabs pass the layer's New and Edit, the
# line switches and the three colour rows to the fill style, where two Downs choose "Bitmap".
menu_region="300x200+$((px + 100))+$py"
grab_region "$menu_region" "$work/menu-before.png" || fail "no screen to grab"
xdotool mousemove $((px + 100)) $py click 3
wait_seconds 20 menu_shown "$menu_region" || fail "a right click on the rectangle opened no menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet"
sheet_top=$(active_caption_top)
frame="${WIDTH}x${HEIGHT}+$X+$Y"
changes_region "$frame" 200 xdotool key ctrl+shift+Tab || fail "Ctrl+Shift+Tab did not turn the sheet to Appearance"
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Down Down
wait_seconds 20 region_settled "$frame" || fail "the sheet kept changing after the fill style was chosen"
# "Style" shows beside it now: Tab and Space open "Bitmap pattern" over the sheet, on the first
# picture; two Tabs and Space choose the third, the checks.
xdotool key Tab space
wait_seconds 20 caption_moved "$sheet_top" || fail "Style opened no pattern picker"
shot picker
xdotool key Tab Tab space
wait_seconds 20 caption_top_is "$sheet_top" || fail "the pattern picker did not close on its picture"
shot chosen
# Back on the fill style (Shift+Tab from Style), Enter is the sheet's OK.
xdotool key shift+Tab Return
wait_seconds 20 caption_active || fail "the sheet did not close on OK"
# The checks fill the rectangle: half the pixels of a patch inside are black, half white.
inside="40x40+$((px + 60))+$((py + 40))"
checked() {
    local black white
    black=$(grab_txt "$inside" | awk 'toupper($3) == "#000000" { n++ } END { print n + 0 }')
    white=$(grab_txt "$inside" | awk 'toupper($3) == "#FFFFFF" { n++ } END { print n + 0 }')
    [ "$black" -ge 700 ] && [ "$white" -ge 700 ]
}
wait_seconds 20 checked || fail "the rectangle does not show the checks chosen"
shot filled

save_as "$plan"
"$list_shapes" "$plan" --fill >"$work/shapes.txt" 2>&1 || fail "the saved plan cannot be read" "$work/shapes.txt"
grep -q '^11 WZPolygon 4 .* fill 3 2$' "$work/shapes.txt" ||
    fail "the saved rectangle does not hold the bitmap fill and its third picture: $(cat "$work/shapes.txt")"
echo "ok"
