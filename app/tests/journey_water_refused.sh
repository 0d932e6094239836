#!/bin/bash
# Water tried on the raised ground of the hill sample, as a new user tries it: the water entry, a drag
# straight sideways (a sheet with no depth, which is not made) and then a few clicks on the ground,
# the last two a double click. Nothing new is drawn and the Tool Kit goes back to the select tool (the
# double click begins an edit of the ground, which shows no handles). Escape ends that edit: the Tool
# Kit's families and the 3D View button work again, the 3D view shows the ground, and the plan saved
# afterwards holds the objects the sample held, no water added.
# Arguments: qvx, the shipped terrain sample, the object lister.
set -u
qvx="$1"
hill="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"
"$list_objects" "$work/hill.qvx" >"$work/sample.txt" 2>&1 || fail "the sample cannot be read" "$work/sample.txt"

# The water's own colour (30, 71, 140) in the plan.
water_pixels() { count_pixels "(abs(r*255-30) < 3 && abs(g*255-71) < 3 && abs(b*255-140) < 3) ? 1 : 0" "$area"; }
water_unchanged() { [ "$(water_pixels)" = "$water_before" ]; }
kit_on_select() { kit_shape_is "4 8"; }
# The far band of the ground as the plan shows it: the 3D view, looking at the plan from its front,
# has sky there.
band_green() { count_pixels "(g > r + 0.15 && g > b + 0.15) ? 1 : 0" "$band"; }
band_plan() { [ "$(band_green)" -ge 10000 ]; }
band_sky() { [ "$(band_green)" -le 100 ]; }

open_hill_sample
area="600x380+$((X + 100))+$((Y + 130))"
band="400x30+$((X + 160))+$((Y + 175))"
water_before=$(water_pixels)
[ "${water_before:-0}" -gt 1000 ] || fail "the sample's pond does not show in the plan: $water_before"

# The water entry of the draw tools; its one method shows.
kit_click 2 13 "4 14 9" || fail "no water entry on the Tool Kit"
wait_seconds 10 kit_checked 2 13 || fail "the water entry did not become current: \"$(kit_shape)\""
# Sideways across the ground inside the oval, right of the pond: no sheet of water, and back to the
# select tool.
ground_x=$((X + 355)) ground_y=$((Y + 270))
drag $ground_x $ground_y $((ground_x + 30)) $ground_y $((ground_x + 60)) $ground_y
wait_seconds 10 kit_on_select || fail "the refused water left the Tool Kit at \"$(kit_shape)\""
water_unchanged || fail "a sideways drag drew water: $(water_pixels) water pixels, $water_before before"
# Clicks on the ground, the last two a double click.
xdotool mousemove $((ground_x + 15)) $((ground_y + 20)) click 1
xdotool mousemove $((ground_x + 35)) $((ground_y + 30)) click --repeat 2 --delay 80 1
# The ground's edit greys the Tool Kit; Escape ends it and the select tool's buttons come back.
wait_seconds 10 eval '! kit_on_select' || fail "the double click on the ground began no edit"
import -window root "$work/editing.png"
xdotool key Escape
wait_seconds 10 kit_on_select || fail "after Escape the Tool Kit stays at \"$(kit_shape)\""
water_unchanged || fail "the clicks drew water: $(water_pixels) water pixels, $water_before before"
import -window root "$work/escaped.png"
# The draw family can be chosen again.
kit_click 1 1 "4 8" || fail "no draw family on the Tool Kit"
wait_seconds 10 kit_checked 1 1 || fail "the draw family did not come back: \"$(kit_shape)\""

# The 3D View button, the first of the View bar: the 3D view replaces the plan and shows the ground.
band_plan || fail "the plan's ground does not show where it is looked for: $(band_green)"
xdotool mousemove $((X + 289)) $((Y + 67)) click 1
view="900x440+$((X + 50))+$((Y + 130))"
wait_seconds 90 band_sky || fail "3D View did not replace the plan: $(band_green)"
wait_seconds 30 green_at_least "$view" 60000 || fail "3D View shows no ground" "$work/pixels.log"
import -window root "$work/in3d.png"
xdotool mousemove $((X + 289)) $((Y + 67)) click 1
wait_seconds 60 band_plan || fail "the plan did not come back: $(band_green)"
wait_seconds 20 water_unchanged || fail "the plan came back with $(water_pixels) water pixels, $water_before before"

# Saved, the plan holds what the sample held: the same kinds of object, as many of each.
save_as "$work/saved.qvx"
"$list_objects" "$work/saved.qvx" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
kinds() { awk '{ print $1, $2 }' "$1" | sort | uniq -c; }
[ "$(kinds "$work/saved.txt")" = "$(kinds "$work/sample.txt")" ] ||
    fail "the saved plan holds $(kinds "$work/saved.txt" | tr '\n' ' '), the sample $(kinds "$work/sample.txt" | tr '\n' ' ')"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
