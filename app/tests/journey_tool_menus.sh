#!/bin/bash
# The drawing methods from the Tools menu and from their letter keys, and the paint colour kept from
# one start to the next, as a user meets them. First start: Tools > Draw > Polygon > Rectangle, chosen
# by the menu's keys, draws a rectangle; Tools > Select > Eyedropper pressed on a grid line takes its
# grey. The program ends and starts again: L typed in the plan picks the freehand straight (the Tool
# Kit shows it) and draws one, O an arc from its centre; Tools > Select > Paintbucket pressed on the
# straight gives it the colour the eyedropper took before the restart; Ctrl+Alt+W opens the Layout
# Wizard, which Escape closes. The saved plan holds the straight in that colour and the arc.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The colour the registry keeps for the eyedropper, as six hexadecimal digits (blue, green, red).
kept_colour() {
    awk '/"EyedropperColor"/ { printf "%06X\n", $NF }' "$work/registry"
}

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
plan_region="$((cw - 40))x300+$((cx + 20))+$((cy + 40))"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wait_seconds 10 plan_still || fail "the plan did not settle"

# 1. Tools > Draw > Polygon > Rectangle by the menu's keys: the Tool Kit shows the polygon entry picked.
kit_before=$(kit_shape)
menu_keys alt+t d o || fail "Tools > Draw did not open"
wait_seconds 10 region_settled "640x560+$X+$((Y + 40))" || fail "the Polygon submenu did not settle"
import -window root "$work/draw-menu.png"
key r
kit_changed() { [ "$(kit_shape)" != "$kit_before" ]; }
wait_seconds 20 kit_changed || fail "Tools > Draw > Polygon > Rectangle left the Tool Kit as it was: $(kit_shape)"
rx=$((cx + 80)) ry=$((cy + 100))
drawn "the rectangle" "$plan_region" 200 $rx $ry $((rx + 40)) $((ry + 30)) $((rx + 120)) $((ry + 80))
import -window root "$work/rectangle.png"

# 2. Tools > Select > Eyedropper by the menu's keys, pressed on a line of the grid below the rectangle (a
# colour neither the paper's white nor the black a plan paints with unless told): the registry keeps
# the colour of the pixel pressed.
menu_keys alt+t l e || fail "Tools > Select did not open"
py=$((ry + 130))
grid_x=$(grab_txt "200x1+$((cx + 30))+$py" |
    awk 'NR > 1 && $0 !~ /#FFFFFF/ && $0 !~ /#000000/ { split($1, at, ","); print at[1]; exit }')
[ -n "$grid_x" ] || fail "no grid line crosses the plan below the rectangle"
px=$((cx + 30 + grid_x))
xdotool mousemove $px $py
wait_seconds 10 plan_still || fail "the plan did not settle under the eyedropper"
pixel=$(screen_pixel $px $py) || fail "no pixel to read"
echo "pixel pressed: $pixel" >>"$work/pixels.log"
taken=$(echo "$pixel" | sed -n 's/.*#\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\).*/\3\2\1/p' |
    tr a-f A-F)
[ -n "$taken" ] || fail "the pixel pressed could not be read: $pixel"
xdotool click 1
kept_is_taken() { [ "$(kept_colour)" = "$taken" ]; }
wait_seconds 10 kept_is_taken || fail "the eyedropper kept $(kept_colour), not the pressed pixel's $taken"
import -window root "$work/eyedropper.png"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_seconds 20 dialog_up || fail "Exit with a changed plan asked nothing"
xdotool key n
wait_exit "after No on Exit" || exit 1

# 3. The second start: L in the plan picks the line entry's freehand method, and a straight is drawn.
start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window after the restart"
plan_region="$((cw - 40))x300+$((cx + 20))+$((cy + 40))"
kit_click 1 2 "4 14 9" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not picked"
xdotool mousemove $((cx + cw / 2)) $((cy + 200))
key l
wait_seconds 10 kit_checked 1 1 || fail "L did not pick the Draw family"
wait_seconds 10 kit_checked 3 1 || fail "L did not pick the freehand straight"
sx=$((cx + 60)) sy=$((cy + 100))
drawn "the straight" "$plan_region" 40 $sx $sy $((sx + 60)) $sy $((sx + 140)) $sy $((sx + 200)) $sy

# 4. O picks the arc drawn from its centre; an arc is drawn.
key o
wait_seconds 10 kit_checked 2 2 || fail "O did not pick the circle entry"
wait_seconds 10 kit_checked 3 1 || fail "O did not pick Draw from center"
ax=$((cx + 120)) ay=$((cy + 230))
drawn "the arc" "$plan_region" 40 $ax $ay $((ax + 10)) $((ay - 10)) $((ax + 25)) $((ay - 25)) $((ax + 40)) $((ay - 40))

# 5. Tools > Select > Paintbucket pressed on the straight: it takes the colour kept from the first start.
menu_keys alt+t l u || fail "Tools > Select did not open"
grab_region "$plan_region" "$work/before-paint.png"
xdotool mousemove $((sx + 100)) $sy click 1
wait_seconds 10 changed_from "$work/before-paint.png" "$plan_region" 20 || fail "the paint bucket changed nothing"
import -window root "$work/painted.png"

# 6. Ctrl+Alt+W in the plan: the Layout Wizard; Escape closes it.
caption=$(active_caption_top)
key ctrl+alt+w
wait_seconds 30 layout_wizard_up "$caption" || fail "Ctrl+Alt+W opened no Layout Wizard"
import -window root "$work/wizard.png"
xdotool key Escape
wait_seconds 20 caption_active || fail "Escape did not close the Layout Wizard"

save_listed painted
line=$(awk '$2 == "WZLine"' "$work/painted.txt")
[ "$(echo "$line" | grep -c WZLine)" = 1 ] || fail "the plan holds no single straight: $(cat "$work/painted.txt")"
[ "$(echo "$line" | awk '{ print toupper($10) }')" = "$taken" ] ||
    fail "the straight is not in the colour $taken taken before the restart: $line"
grep -q WZCircle "$work/painted.txt" || fail "the arc drawn after O was not saved: $(cat "$work/painted.txt")"
keep_shots
echo "ok"
