#!/bin/bash
# The View menu as a user uses it: a straight drawn, View > Zoom > Zoom Out halves it on the screen, F3
# (Previous) brings the zoom back, the key B zooms out at the cursor and F back in; View > Show > Ballast
# takes the ballast band off the straight and puts it back. The saved plan still holds the straight as drawn:
# zooming changes no geometry. View > Document Map opens the plan's map and closes it; Window > Full Screen
# goes to full screen and back; File > Page setup opens its dialog; View > Cross Section gives its hint once
# and lays the section line, and takes it away again; View > Engineer's View of Track puts the 3D camera on
# the straight, and the saved plan holds it there; in 3D Up drives the engineer along the straight.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/view.qvx"

# The straight's drawn width in pixels (columns with dark ink) and its ballast (grey ink) in the plan
# below the rulers: zooming moves the straight.
band() { grab_region "$((cw - 60))x260+$((cx + 30))+$((cy + 50))" "$work/band.png" 2>/dev/null; }
dark_columns() {
    band || return 1
    /usr/bin/convert "$work/band.png" -colorspace gray -threshold 40% -negate -scale "x1!" -threshold 0.1% \
        -format "%[fx:round(mean*w)]" info:
}
ballast_pixels() {  # the ballast band's tinted pixels: the grid, the rails and the paper are neutral
    band || return 1
    /usr/bin/convert "$work/band.png" -colorspace HSL -channel G -separate +channel -threshold 4% \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}
# Each try grabs the screen anew: a count taken once before waiting would never see the redraw.
ballast_below() { local n; n=$(ballast_pixels) || return 1; [ "$n" -lt "$1" ]; }
ballast_at_least() { local n; n=$(ballast_pixels) || return 1; [ "$n" -ge "$1" ]; }
width_between() {  # width_between <least> <most>
    local w
    w=$(dark_columns) || return 1
    echo "width $w" >>"$work/pixels.log"
    [ "$w" -ge "$1" ] && [ "$w" -le "$2" ]
}

start_new_plan
cascade_plan
pick_freehand_lines
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
wait_seconds 20 plan_settled || fail "the plan window went away"
wait_seconds 20 plan_still || fail "the plan kept changing after the wheel zoomed it"
x0=$((cx + 150)) y0=$((cy + 140))
drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 120)) $y0 $((x0 + 160)) $y0
wait_seconds 30 width_between 140 180 || fail "the straight is not drawn 160 px long" "$work/pixels.log"
drawn=$(dark_columns)
save_as "$plan"
"$list_objects" "$plan" >"$work/before.txt" 2>&1 || fail "the plan cannot be read" "$work/before.txt"

# View > Zoom > Zoom Out: half the size about the view's centre.
menu_keys alt+v z o || fail "View > Zoom did not open"
wait_seconds 30 width_between $((drawn / 2 - 6)) $((drawn / 2 + 6)) ||
    fail "Zoom Out did not halve the straight ($drawn px before)" "$work/pixels.log"
# F3: the previous zoom again.
key F3
wait_seconds 30 width_between $((drawn - 6)) $((drawn + 6)) || fail "F3 did not bring the zoom back" "$work/pixels.log"
# B at the straight's middle zooms out there, F zooms back in.
xdotool mousemove $((x0 + 80)) $y0
key b
wait_seconds 30 width_between $((drawn / 2 - 6)) $((drawn / 2 + 6)) || fail "B did not zoom out" "$work/pixels.log"
key f
wait_seconds 30 width_between $((drawn - 6)) $((drawn + 6)) || fail "F did not zoom in" "$work/pixels.log"

# View > Show > Ballast: the grey band under the rails goes, and comes back. Its size is taken once the
# plan zoomed back in has been drawn whole: a count during the redraw would be too small.
wait_seconds 30 ballast_at_least 100 || fail "no ballast band under the straight ($(ballast_pixels) tinted pixels)"
wait_seconds 30 plan_still || fail "the plan kept changing after F zoomed in"
with=$(ballast_pixels)
menu_keys alt+v s b || fail "View > Show did not open"
wait_seconds 30 ballast_below $((with / 3)) || fail "Show Ballast did not take the band off ($with tinted pixels)"
menu_keys alt+v s b || fail "View > Show did not open again"
wait_seconds 30 ballast_at_least $((with * 2 / 3)) || fail "Show Ballast did not bring the band back"

save_again "$plan"
"$list_objects" "$plan" >"$work/after.txt" 2>&1 || fail "the plan cannot be read" "$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "the straight changed: $(cat "$work/before.txt") / $(cat "$work/after.txt")"
echo "straight $drawn px, ballast band $with tinted pixels"

# View > Document Map opens the map of the whole plan beside it; the same item closes it again.
screen_region="${WIDTH}x${HEIGHT}+$X+$Y"
screen_differs_by() {  # screen_differs_by <picture>: pixels of the screen unlike it now
    grab_region "$screen_region" "$work/screen-now.png" || return 1
    /usr/bin/compare -metric AE -fuzz 10% "$1" "$work/screen-now.png" null: 2>&1 | awk '{ print int($1) }'
}
xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT - 5))
wait_seconds 20 region_settled "$screen_region" || fail "the window kept changing before the map"
grab_region "$screen_region" "$work/screen-nomap.png"
menu_keys alt+v m || fail "View did not open"
map_open() { [ "$(screen_differs_by "$work/screen-nomap.png")" -ge 3000 ]; }
map_closed() { [ "$(screen_differs_by "$work/screen-nomap.png")" -le 100 ]; }
wait_seconds 30 map_open || fail "Document Map showed no map"
cp "$work/screen-now.png" "$work/screen-map.png"
menu_keys alt+v m || fail "View did not open again"
wait_seconds 30 map_closed || fail "Document Map did not close the map"

# Window > Full Screen (Ctrl+1) puts the main window over the whole screen; again brings it back.
key ctrl+1
full_screen() { [ "$(screen_differs_by "$work/screen-nomap.png")" -ge 3000 ]; }
wait_seconds 30 full_screen || fail "Ctrl+1 did not go to full screen"
cp "$work/screen-now.png" "$work/screen-full.png"
key ctrl+1
wait_seconds 30 map_closed || fail "Ctrl+1 again did not bring the window back"
# File > Page setup opens the page setup dialog; Escape closes it.
menu_keys alt+f g || fail "File did not open"
wait_seconds 30 dialog_up || fail "Page setup showed no dialog"
key Escape
wait_seconds 30 caption_active || fail "the page setup dialog did not close"

# View > Cross Section (Alt+Shift+X): the first time says how it is used, then the section line lies
# across the middle of the plan; switched off, the line goes.
shoot nosection
key alt+shift+x
wait_seconds 30 dialog_up || fail "the first Cross Section gave no hint"
key Return
wait_seconds 30 caption_active || fail "the hint did not close"
section_drawn() { shoot now && [ "$(differs_from nosection)" -ge 40 ]; }
wait_seconds 30 section_drawn || fail "no cross-section line in the plan"
cp "$work/now.png" "$work/section.png"
key alt+shift+x
section_gone() { shoot now && [ "$(differs_from section)" -ge 40 ]; }
wait_seconds 30 section_gone || fail "the cross-section line stayed"

# View > Engineer's View of Track (Alt+K): the 3D camera stands on the straight (at cab height) and
# is selected; the saved plan holds it and the 3D origin ahead of it on the straight's line.
shoot noengineer
key alt+k
engineer_shown() { shoot now && [ "$(differs_from noengineer)" -ge 40 ]; }
wait_seconds 30 engineer_shown || fail "Engineer's View showed no camera on the plan"
cp "$work/now.png" "$work/engineer.png"
save_again "$plan"
"$list_objects" "$plan" >"$work/engineer.txt" 2>&1 || fail "the plan cannot be read" "$work/engineer.txt"
read -r _ _ sx sy ex _ <"$work/before.txt"
awk -v sx="$sx" -v sy="$sy" -v ex="$ex" '
    $1 == 13 { x = $3 + 0; on = ($4 == sy) && ((x - sx) * (x - ex) <= 0) }
    END { exit on ? 0 : 1 }' "$work/engineer.txt" ||
    fail "the camera does not stand on the straight" "$work/engineer.txt"
grep -q "^8 WZOrigin .* $sy .* $sy " "$work/engineer.txt" || fail "the 3D origin is not filed on the straight's line" "$work/engineer.txt"

# In 3D (the toolbar's 3D button) Up starts the engineer along the straight, each Up faster; End stops
# him and Tab goes back to the plan. The saved camera stands further along the straight.
cam_before=$(awk '$1 == 13 { print $3; exit }' "$work/engineer.txt")
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
in_3d() { shoot now && [ "$(differs_from engineer)" -ge 3000 ]; }
wait_seconds 30 in_3d || fail "the 3D view did not open"
xdotool mousemove $((cx + 150)) $((cy + 150))
# The view along a bare straight may look the same as the engineer drives on: the status bar's
# fields of the camera's place show that he moves.
status_region="255x14+$((X + 647))+$((Y + 608))"
wait_seconds 30 region_settled "$status_region" || fail "the status bar kept changing in 3D"
grab_region "$status_region" "$work/status.png" || fail "no picture of the status bar"
key Up Up Up Up Up Up Up Up Up Up Up Up
driven() {
    grab_region "$status_region" "$work/status-now.png" &&
        [ "$(/usr/bin/compare -metric AE "$work/status.png" "$work/status-now.png" null: 2>&1 | awk '{ print int($1) }')" -ge 20 ]
}
wait_seconds 30 driven || fail "Up did not drive the engineer on: the status bar stayed as it was"
key End
key Tab
in_plan() { shoot now && [ "$(differs_from engineer)" -lt 3000 ]; }
wait_seconds 30 in_plan || fail "Tab did not bring the plan back"
save_again "$plan"
"$list_objects" "$plan" >"$work/driven.txt" 2>&1 || fail "the plan cannot be read" "$work/driven.txt"
echo "camera x: $cam_before before the drive, $(awk '$1 == 13 { print $3; exit }' "$work/driven.txt") after"
awk -v sx="$sx" -v sy="$sy" -v ex="$ex" -v x0="$cam_before" '
    $1 == 13 { x = $3 + 0; on = ($4 == sy) && ((x - sx) * (x - ex) <= 0) && (x - x0) * (x - x0) > 1e-6 }
    END { exit on ? 0 : 1 }' "$work/driven.txt" ||
    fail "the engineer did not drive along the straight from $cam_before" "$work/driven.txt"
key alt+k

xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || fail "the program did not end"
echo ok
