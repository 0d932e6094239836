#!/bin/bash
# A straight drawn in the plan, then the 3D View button on the View bar: the document shows in 3D
# (its ties and rails in their colour across the window, nothing of the plan's grid), the status bar
# names the 3D window's size, File > Export > View to file writes the 3D view as a bitmap of the size
# typed and Screen to file as it is shown, File > Print 3D view prints two copies of it as PDF pages, a left drag
# walks the camera towards the track, Alt pressed alone leaves the menu bar alone in 3D (and enters it in
# the plan), Ctrl+Alt+Shift+T shows the test spheres, and the button again brings the plan back with the
# straight's bounding circle in magenta. Saved afterwards, the file holds the straight and the three groups
# of test objects.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/track3d.qvx"


# Pixels in the warm browns of ties and rails (red and green well above blue; the window colours,
# greys and blues are not) in a box of a fresh screenshot, saved as shot.png.
count_track() {  # count_track <x> <y> <width> <height>
    count_pixels "(r - b > 0.12 && g - b > 0.08) ? 1 : 0" "${3}x${4}+${1}+${2}" "$work/shot.png"
}
track_at_least() {  # track_at_least <count> <x> <y> <width> <height>
    local n
    n=$(count_track "$2" "$3" "$4" "$5")
    echo "track at $2,$3 ${4}x$5: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
track_at_most() {  # track_at_most <count> <x> <y> <width> <height>
    local n
    n=$(count_track "$2" "$3" "$4" "$5")
    echo "track at $2,$3 ${4}x$5: $n (at most $1)" >>"$work/pixels.log"
    [ "${n:-0}" -le "$1" ]
}

start_new_plan
cascade_plan

# A straight across the plan with the freehand line method.
pick_freehand_lines
plan_place="$cx $cy $cw"
x0=$((cx + 30)) y0=$((cy + 120))
drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
# The plan's grid is light grey; ties and rails have not been drawn anywhere yet.
box="$((cx + 4)) $((cy + 24)) $((cw - 24)) 270"
# shellcheck disable=SC2086
wait_seconds 10 track_at_most 20 $box || fail "tie colour in the plan before 3D" "$work/pixels.log"
cp "$work/shot.png" "$work/plan.png"

# The 3D View button: the first of the View bar, right of the menu (an orange cube).
button_x=$((X + 274)) button_y=$((Y + 67))
xdotool mousemove $button_x $button_y click 1
# shellcheck disable=SC2086
wait_seconds 60 track_at_least 300 $box || fail "no track in the 3D view" "$work/pixels.log"
cp "$work/shot.png" "$work/in3d.png"
# The track crosses the window from side to side: tie-coloured pixels in its left and right thirds.
third=$(((cw - 24) / 3))
wait_seconds 10 track_at_least 40 $((cx + 4)) $((cy + 24)) $third 270 ||
    fail "the track does not reach the left of the 3D view" "$work/pixels.log"
wait_seconds 10 track_at_least 40 $((cx + 4 + 2 * third)) $((cy + 24)) $third 270 ||
    fail "the track does not reach the right of the 3D view" "$work/pixels.log"
# The status bar shows the 3D window's size ("517 x 314"): dark text at its left end.
# The status bar can follow the view a moment later: it is looked at anew.
size_shown() {
    grab_region "120x14+$((X + 44))+$((Y + 608))" "$work/status.png" || return 1
    /usr/bin/convert "$work/status.png" -colorspace gray -threshold 40% -negate -format "%[fx:round(mean*w*h)]" \
        info: >"$work/status.txt"
    [ "$(cat "$work/status.txt")" -ge 20 ] 2>/dev/null
}
wait_seconds 10 size_shown || fail "no size in the status bar: $(cat "$work/status.txt") dark pixels"
# The Tool Kit's drawing tools have no use in 3D: the kit is put away.
kit_gone() { ! kit_buttons >/dev/null; }
wait_seconds 10 kit_gone || fail "the Tool Kit still shows in 3D"

# File > Export > View to file in 3D, while the camera still stands where the track crosses the whole
# view: the size asked (320 x 200), then the file; the picture holds the track's ties.
menu_keys alt+f r v || fail "File > Export did not open"
wait_seconds 20 dialog_up || fail "View to file asked for no size in 3D"
import -window root "$work/size3d.png" 2>/dev/null
xdotool key End shift+Home
xdotool type --delay 50 "320"
xdotool key Tab End shift+Home
xdotool type --delay 50 "200"
size_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$size_dialog" || fail "View to file asked for no file in 3D"
xdotool type --delay 20 "$work/view3d.bmp"
xdotool key Return
wait_for 30 test -s "$work/view3d.bmp" || fail "View to file wrote no picture of the 3D view"
wait_seconds 10 caption_active || fail "the 3D picture export did not end"
case "$(/usr/bin/identify -format "%m %w %h" "$work/view3d.bmp" 2>/dev/null)" in
BMP*" 320 200") ;;
*) fail "the 3D picture is $(/usr/bin/identify "$work/view3d.bmp" 2>&1)" ;;
esac
/usr/bin/convert "$work/view3d.bmp" "$work/view3d.png" 2>/dev/null
ties=$(/usr/bin/convert "$work/view3d.bmp" -fx "(r - b > 0.12 && g - b > 0.08) ? 1 : 0" \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
[ "${ties:-0}" -ge 20 ] || fail "the 3D picture shows no ties ($ties pixels)"
# Screen to file cancelled at its file dialog writes nothing (checked once the next export has ended).
menu_keys alt+f r s || fail "File > Export did not open for the cancelled export"
wait_seconds 20 dialog_up || fail "Screen to file asked for no file"
xdotool type --delay 20 "$work/cancelled3d.bmp"
xdotool key Escape
wait_seconds 10 caption_active || fail "the cancelled export left its dialog up"
# Screen to file asks no size: the picture is the view as shown.
menu_keys alt+f r s || fail "File > Export did not open again"
wait_seconds 20 dialog_up || fail "Screen to file asked for no file"
xdotool type --delay 20 "$work/screen3d.bmp"
xdotool key Return
wait_for 30 test -s "$work/screen3d.bmp" || fail "Screen to file wrote no picture"
wait_seconds 10 caption_active || fail "the screen picture export did not end"
shown=$(/usr/bin/identify -format "%w" "$work/screen3d.bmp" 2>/dev/null)
[ "${shown:-0}" -ge 400 ] || fail "the screen picture is $(/usr/bin/identify "$work/screen3d.bmp" 2>&1)"
[ -z "$(find "$work" -maxdepth 1 -name 'cancelled3d*')" ] || fail "the cancelled export wrote a file"
# File > Print 3D view...: the printer with two copies, the file the pages go to, then the set-up's OK
# (the whole page); the file holds both copies and the printed page the track's ties.
menu_keys alt+f v || fail "File did not open for Print 3D view"
wait_seconds 20 dialog_up || fail "Print 3D view showed no print dialog"
# Two copies: Alt+C reaches the number of copies, where 2 is typed over the 1.
xdotool key alt+c End shift+Home
xdotool type --delay 50 '2'
print_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$print_dialog" || fail "Print 3D view asked for no file"
xdotool type --delay 20 "$work/view3d.pdf"
file_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$file_dialog" || fail "Print 3D view showed no set-up"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/3d-print-setup.png" 2>/dev/null
xdotool key Return
wait_for 60 test -s "$work/view3d.pdf" || fail "Print 3D view printed nothing"
wait_seconds 20 caption_active || fail "Print 3D view did not end"
wait_seconds 20 /usr/bin/pdfinfo "$work/view3d.pdf" >/dev/null 2>&1 || fail "the printed 3D view is no PDF"
/usr/bin/pdfinfo "$work/view3d.pdf" | grep -q '^Pages: *2$' ||
    fail "two copies asked for, the PDF holds: $(/usr/bin/pdfinfo "$work/view3d.pdf" | grep '^Pages')"
/usr/bin/pdftoppm -r 50 -png -singlefile "$work/view3d.pdf" "$work/page3d" || fail "the printed 3D page cannot be read"
printed=$(/usr/bin/convert "$work/page3d.png" -fx "(r - b > 0.12 && g - b > 0.08) ? 1 : 0" \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
[ "${printed:-0}" -ge 20 ] || fail "the printed 3D view shows no ties ($printed pixels)"
echo "printed 3D page: $printed tie pixels"

# A left drag upwards in the view walks the camera forward while the button is held: the straight
# comes nearer and the picture changes; let go, the camera glides on a little and comes to rest.
view_box="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
box_changed() {  # box_changed <before.png>: the view's box differs from a picture taken before
    import -window root "$work/shot.png" 2>/dev/null || return 1
    local crop=$view_box n
    /usr/bin/convert "$work/shot.png" -crop "$crop" +repage "$work/box-now.png"
    /usr/bin/convert "$work/$1" -crop "$crop" +repage "$work/box-before.png"
    n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/box-before.png" "$work/box-now.png" null: 2>&1)
    echo "box against $1: ${n%%[^0-9]*} pixels differ" >>"$work/pixels.log"
    [ "${n%%[^0-9]*}" -ge 500 ]
}
view_x=$((cx + cw / 2)) view_y=$((cy + 224))
# The view takes the pointer's moves from one frame to the next: the moves are spread over frames.
xdotool mousemove $view_x $view_y mousedown 1
sleep 0.3  # the program's clock: the view samples the pointer once a frame
for step in 1 2 3 4; do
    xdotool mousemove $view_x $((view_y - 20 * step))
    sleep 0.1  # the program's clock: the view samples the pointer once a frame
done
wait_seconds 20 box_changed in3d.png
walked=$?
xdotool mouseup 1
[ $walked -eq 0 ] || fail "a drag in the 3D view did not move the camera" "$work/pixels.log"
cp "$work/shot.png" "$work/walked.png"
at_rest() { region_still 1 "$view_box" 499 10% "$work/rest.png"; }
wait_seconds 40 at_rest || fail "the camera did not come to rest after the drag" "$work/pixels.log"

# Alt pressed and released alone is the 3D view's: the menu bar stays as it was (in the plan the same
# Alt raises File, checked below).
menu_region="210x20+$((X + 50))+$((Y + 57))"
menu_changed() {  # menu_changed <name>: the menu bar differs from <name>-before.png
    grab_region "$menu_region" "$work/$1-after.png"
    [ "$(/usr/bin/compare -metric AE "$work/$1-before.png" "$work/$1-after.png" null: 2>&1)" != "0" ]
}
# Show test spheres (Ctrl+Alt+Shift+T, no menu), typed after it: every object's sphere and plan circle
# become objects in pure red, green, blue or magenta, which the view shows once it has taken both keys.
# How many of them are in sight depends on how far the drag walked the camera: one line at least.
pure="((r < 0.08 || g < 0.08) && (r > 0.6 || g > 0.6 || b > 0.6)) ? 1 : 0"
pure_before=$(count_pixels "$pure" "$view_box" "$work/spheres-before.png")
grab_region "$menu_region" "$work/alt3d-before.png"
key alt
xdotool key ctrl+alt+shift+t
spheres_shown() {
    local n
    n=$(count_pixels "$pure" "$view_box" "$work/shot.png")
    echo "test sphere colours in the view: $n (before: $pure_before)" >>"$work/pixels.log"
    [ "${n:-0}" -ge $((${pure_before:-0} + 100)) ]
}
wait_seconds 20 spheres_shown || fail "Ctrl+Alt+Shift+T showed no test spheres" "$work/pixels.log"
! menu_changed alt3d || fail "Alt alone in the 3D view put the menu bar into keyboard mode"

# Back to the plan with the same button: the ties go, the plan's line shows again.
xdotool mousemove $button_x $button_y click 1
# shellcheck disable=SC2086
wait_seconds 30 track_at_most 20 $box || fail "the 3D view did not go away" "$work/pixels.log"
cp "$work/shot.png" "$work/back.png"
# In the native display style (View > Display style > Native) the straight's bounding circle is drawn
# in its own magenta round the line.
menu_keys alt+v y n || fail "View > Display style did not open"
circle_shown() { colour_box FF00FF "$((cw - 24))x270+$((cx + 4))+$((cy + 24))" >"$work/circle.txt"; }
wait_seconds 10 circle_shown || fail "no bounding circle in the plan after Show test spheres"
# The plan window is where it was, not maximised.
wait_seconds 20 plan_settled || fail "the plan window did not come back with its own caption"
grab_region "$menu_region" "$work/altplan-before.png"
key alt
wait_seconds 5 menu_changed altplan || fail "Alt alone in the plan did not enter the menu bar"
key Escape
[ "$cx $cy $cw" = "$plan_place" ] || fail "the plan window moved from $plan_place to $cx $cy $cw"
wait_seconds 10 kit_buttons >/dev/null || fail "the Tool Kit did not come back with the plan"

# File > Save As, then Alt+F4.
menu_keys alt+f a || fail "the File menu did not open"
wait_seconds 20 caption_inactive || fail "no Save As dialog"
xdotool type --delay 20 "$plan"
xdotool key Return
wait_for 20 test -s "$plan" || fail "the plan was not saved as $plan"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# The straight, and the test objects in three groups: the document's sphere, the view's outline and,
# behind everything, the bounding spheres and circles.
kinds=$(awk '{print $2}' "$work/objects.txt" | sort | tr '\n' ' ')
[ "$kinds" = "WZGroup WZGroup WZGroup WZLine " ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
