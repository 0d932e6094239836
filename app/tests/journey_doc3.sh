#!/bin/bash
# Appearance, groups and turnout library conversions as a user does them: two straights drawn with the
# mouse, Ctrl+A selects them, Edit > Line style > 4 Heavy draws both heavier, Ctrl+Z thins both again in
# one step and Ctrl+Y makes them heavy once more; F9 groups them and "Reflects water" is ticked on the
# group's page (the saved plan holds one group that floats), and Shift+F9 ungroups them (the saved plan
# holds the two straights again). Ctrl+Shift+D renames the active
# layer in its sheet; a box text picked with the selection tool gets a larger size through Alt+Shift+N
# (Change Font), which shows on the plan and in the saved file, and Ctrl+Z takes it back. File > Export >
# View to file writes the plan as a bitmap of the size typed; Alt+Q shows questionable track. File > Import > Convert TDF file
# asks for the library in its own small window and turns a library of three turnouts into a part library of three turnouts one below the other, and
# Convert TRN file writes the library in metres beside the one in feet. Target Group Statistics writes
# target.csv in the documents folder. Line style 9 makes the straights double lines; File scale picks
# another common scale; Macros says it is to be added; a plan opened with a missing texture file has its
# group selected by Objects with errors.
# Arguments: qvx, the object-listing program, the layer-listing program.
set -u
qvx="$1"
list_objects="$2"
layer_plan="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The part of the plan window the straights are drawn in.
differs_much_from() {  # differs_much_from <name> [<pixels>]
    shoot now || return 1
    local n
    n=$(differs_from "$1")
    [ -n "$n" ] && [ "$n" -ge "${2:-100}" ]
}
# No pixel of a menu's face colour in the picture: the menus have closed.
menus_closed() {  # menus_closed <name>
    [ "$(/usr/bin/convert "$work/$1.png" -fill black +opaque "#D4D0C8" -fill white -opaque "#D4D0C8" \
        -colorspace gray -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null)" = 0 ]
}
# The plan, with the menus closed, differs from a picture taken before.
restyled_from() {  # restyled_from <name>
    differs_much_from "$1" 10 && menus_closed now
}
# Kind and class of each object of a saved plan, on one line.
kinds_of() {  # kinds_of <file>
    "$list_objects" "$1" >"$work/list.txt" 2>&1 || fail "$1 cannot be read" "$work/list.txt"
    awk '{ printf "%s%s %s", (NR > 1 ? " " : ""), $1, $2 }' "$work/list.txt"
}
# A menu item by its letters: the menu's Alt key, then each letter once the menu it opens shows.
menu() {  # menu <alt key> <letter...>
    menu_keys "$@" || fail "the menu of $1 did not open"
}
# A file dialog that has come up takes the typed path.
answer_file() {  # answer_file <path>
    wait_seconds 20 caption_inactive || fail "no file dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
}

start_new_plan
cascade_plan
pick_freehand_lines
xdotool mousemove $((cx + 150)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
wait_seconds 20 plan_settled || fail "the plan window went away"
wait_seconds 20 plan_still || fail "the plan kept changing after the wheel zoomed it"
shoot empty || fail "no picture of the plan"
for y in 120 160; do
    x0=$((cx + 40)) y0=$((cy + y))
    drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
done
wait_seconds 10 differs_much_from empty || fail "the straights are not on the plan"

# Both straights selected, then drawn heavy; one Undo thins both.
xdotool mousemove $((cx + 150)) $((cy + 200))
key ctrl+a
wait_seconds 10 differs_much_from empty || fail "the straights are gone"
wait_seconds 20 plan_still || fail "the plan kept changing after Ctrl+A"
shoot selected || fail "no picture of the plan"
menu alt+e y 4
# Under the selection's band the heavier pen shows at the ends of the straights.
wait_seconds 10 restyled_from selected || fail "Line style 4 left the straights as they were"
# A slow machine can be caught half way through the repaint.
wait_seconds 10 plan_still || fail "the plan kept changing after Line style 4"
cp "$work/now.png" "$work/heavy.png"
key ctrl+z
wait_seconds 10 looks_like selected || fail "Undo gave back a plan $(differs_from selected) pixels apart"
key ctrl+y
wait_seconds 10 looks_like heavy || fail "Redo gave a plan $(differs_from heavy) pixels from the heavy one"

key F9
wait_seconds 20 plan_still || fail "the plan kept changing after F9"
# The group's sheet opens on its Group page: Alt+W ticks "Reflects water", which floats the group on
# a water below it; OK stores it.
popup_at $((cx + 100)) $((cy + 120)) || fail "the right click at $((cx + 100)) $((cy + 120)) showed no pop-up menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the group"
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 5 xdotool key alt+w || fail "Alt+W changed nothing on the group's sheet"
import -window root "$work/group_sheet.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the group's sheet did not close on OK"
save_as "$work/grouped.qvx"
[ "$(kinds_of "$work/grouped.qvx")" = "5 WZGroup" ] || fail "grouped, the plan holds: $(cat "$work/list.txt")"
grep -q '^5 WZGroup .* water 1$' "$work/list.txt" || fail "the group does not reflect water: $(cat "$work/list.txt")"
key shift+F9
wait_seconds 20 plan_still || fail "the plan kept changing after Shift+F9"
save_as "$work/ungrouped.qvx"
[ "$(kinds_of "$work/ungrouped.qvx")" = "1 WZLine 1 WZLine" ] ||
    fail "ungrouped, the plan holds: $(cat "$work/list.txt")"

# The active layer renamed in its sheet: Action > Modify active layer (Ctrl+Shift+D).
key ctrl+shift+d
wait_seconds 20 dialog_up || fail "Ctrl+Shift+D opened no layer sheet"
import -window root "$work/layer_sheet.png" 2>/dev/null
xdotool key End shift+Home
xdotool type --delay 50 "Yard"
xdotool key Return
wait_seconds 20 caption_active || fail "the layer sheet did not close on OK"

# A box text below the straights, picked with the selection tool, made larger through Edit > Change >
# Font (Alt+Shift+N): its sheet shows the text's words, and the size typed there is saved.
kit_click 2 4 "4 14 9" || fail "no text entry on the Tool Kit"
kit_click 3 1 "4 14 5" || fail "no box text method"
wait_seconds 10 kit_checked 3 1 || fail "box texts were not picked"
tx=$((cx + 50)) ty=$((cy + 178))
drag $tx $ty $((tx + 80)) $((ty + 10)) $((tx + 180)) $((ty + 25))
# The box asks for its words at once; Enter starts a new line in the editor, Tab goes to OK.
wait_seconds 20 dialog_up || fail "no text editor after the box was dragged"
xdotool type --delay 50 "Yard"
xdotool key Tab Return
wait_seconds 20 caption_active || fail "the text editor did not close on OK"
kit_click 1 2 "4 14 5" || fail "no selection tool on the Tool Kit"
wait_seconds 20 kit_checked 1 2 || fail "the selection tool was not picked"
xdotool mousemove $((tx + 20)) $((ty + 8)) click 1
wait_seconds 20 plan_still || fail "the plan kept changing after the text was picked"
shoot small_text || fail "no picture of the plan"
key alt+shift+n
wait_seconds 20 dialog_up || fail "Alt+Shift+N opened no font sheet"
import -window root "$work/font_sheet.png" 2>/dev/null
xdotool key Tab End
xdotool key --repeat 12 BackSpace
xdotool type --delay 50 '12"'
xdotool key Return
wait_seconds 20 caption_active || fail "the font sheet did not close on OK"
save_as "$work/font.qvx"
kinds_of "$work/font.qvx" >/dev/null
grep -q '^6 WZText .* 0.3048 ' "$work/list.txt" || fail "the saved text is not 12 inches high: $(cat "$work/list.txt")"
wait_seconds 10 differs_much_from small_text 40 || fail "the text looks as it did before its size changed"
cp "$work/now.png" "$work/large_text.png"
"$layer_plan" list "$work/font.qvx" >"$work/layers.txt" 2>&1 || fail "the layers cannot be read" "$work/layers.txt"
grep -q '^[0-9]* 1 0 1 Yard$' "$work/layers.txt" || fail "the active layer is not named Yard: $(cat "$work/layers.txt")"
key ctrl+z
wait_seconds 10 looks_like small_text || fail "Undo gave back a text $(differs_from small_text) pixels apart"

# File > Export > View to file: the plan as a 400 x 300 picture, the straights drawn in it.
menu alt+f r v
wait_seconds 20 dialog_up || fail "View to file asked for no size"
import -window root "$work/picture_size.png" 2>/dev/null
xdotool key End shift+Home
xdotool type --delay 50 "400"
xdotool key Tab End shift+Home
xdotool type --delay 50 "300"
xdotool key Return
answer_file "$work/plan.bmp"
wait_for 30 test -s "$work/plan.bmp" || fail "View to file wrote no picture"
wait_seconds 10 caption_active || fail "the picture export did not end"
case "$(/usr/bin/identify -format "%m %w %h" "$work/plan.bmp" 2>/dev/null)" in
BMP*" 400 300") ;;
*) fail "the picture is $(/usr/bin/identify "$work/plan.bmp" 2>&1)" ;;
esac
/usr/bin/convert "$work/plan.bmp" "$work/exported.png" 2>/dev/null
dark=$(/usr/bin/convert "$work/plan.bmp" -colorspace gray -threshold 50% -negate -format "%[fx:int(mean*w*h+0.5)]" info:)
[ "${dark:-0}" -ge 200 ] || fail "the picture shows $dark dark pixels, not the straights"

# View > Display style > Questionable track (Alt+Q): the plan is drawn in the status colours, where
# the straights, which are not track, fade. "Checking clearances..." stands over the plan while the
# check runs and is gone after it: the main window has the keys again.
shoot before_questionable || fail "no picture of the plan"
key alt+q
wait_seconds 10 differs_much_from before_questionable 10 || fail "Alt+Q left the plan as it was"
wait_seconds 10 caption_active || fail "the main window did not get the keys back after the check"
cp "$work/now.png" "$work/questionable.png"

# Three turnouts, converted into a part library.
line='6,0.1,0.2,0.3,1.5,0.9,0.8,12.5,5,1,8,0.11,0.33,1.25'
printf '"No. 6|L-6|R-6",%s\n"No. 8|L-8|R-8",%s\n"No. 10|L|R",%s\n' "$line" "$line" "$line" >"$work/turnouts.tdf"
menu alt+f i t
wait_seconds 20 dialog_up || fail "Convert TDF file asked for no library"
import -window root "$work/convert_tdf.png" 2>/dev/null
answer_file "$work/turnouts.tdf"
wait_for 30 test -s "$work/turnouts.qvx" || fail "Convert TDF file wrote no part library"
wait_seconds 10 caption_active || fail "the conversion did not end"
"$list_objects" "$work/turnouts.qvx" >"$work/turnouts.txt" 2>&1 ||
    fail "the part library cannot be read" "$work/turnouts.txt"
[ "$(awk '{ printf "%s %s %s;", $1, $3, $4 }' "$work/turnouts.txt")" = \
    "33 0.500 0.000;33 0.500 -0.100;33 0.500 -0.200;" ] ||
    fail "the part library holds: $(cat "$work/turnouts.txt")"

# The same lines in feet, converted into metres beside them.
cp "$work/turnouts.tdf" "$work/Tracks.old.trn"
menu alt+f i r
answer_file "$work/Tracks.old.trn"
wait_for 30 test -s "$work/Tracks.old.tdf" || fail "Convert TRN file wrote no library"
wait_seconds 20 dialog_up || fail "no message after the conversion"
import -window root "$work/trn_message.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_active || fail "the message did not close"
[ "$(grep -c '^"No\.' "$work/Tracks.old.tdf")" = 3 ] ||
    fail "the converted library holds: $(cat "$work/Tracks.old.tdf")"
# Tools > Target Group Statistics (Ctrl+Alt+Shift+H): the distance asked, then target.csv in the
# documents folder starts with its header (no group of shots is selected).
key ctrl+alt+shift+h
wait_seconds 20 dialog_up || fail "Target Group Statistics asked for no distance"
import -window root "$work/target_distance.png" 2>/dev/null
xdotool key Return
wait_for 20 test -s "$work/docs/Quorvantis/target.csv" || fail "no target.csv in the documents folder"
[ "$(head -1 "$work/docs/Quorvantis/target.csv")" = "Group,Shots,Dist,Spread,ATC,ATA,Width,Height,Std dev" ] ||
    fail "target.csv holds: $(cat "$work/docs/Quorvantis/target.csv")"
wait_seconds 10 caption_active || fail "the distance dialog did not close"

# Edit > Line style > 9 Multiple: the dialog opens on the first selected object's pattern; Tab to the
# number of lines, Down makes them double, Tab to the width, 1 inch apart; the saved plan holds it.
key ctrl+a
wait_seconds 10 plan_still || fail "the plan kept changing after Ctrl+A"
menu alt+e y 9
wait_seconds 20 dialog_up || fail "Line style 9 opened no multi-line dialog"
xdotool key Tab Down Tab End shift+Home
xdotool type --delay 50 '1"'
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the multi-line dialog kept changing"
import -window root "$work/multiline.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the multi-line dialog did not close on OK"
save_as "$work/multiline.qvx"
"$list_objects" --styles "$work/multiline.qvx" >"$work/styles.txt" 2>&1 || fail "multiline.qvx cannot be read"
awk '$5 > 0.02539999 && $5 < 0.02540001 && $7 == 2 { n++ } END { exit !(n >= 2) }' "$work/styles.txt" ||
    fail "the straights are not double lines an inch apart: $(cat "$work/styles.txt")"

# File > File scale: the list of common scales, one entry down, changes the plan's scale.
"$list_objects" --settings "$work/multiline.qvx" | grep '^units' >"$work/units_before.txt"
menu alt+f l
wait_seconds 20 dialog_up || fail "File scale opened no dialog"
import -window root "$work/file_scale.png" 2>/dev/null
xdotool key Tab Down Return
wait_seconds 20 caption_active || fail "the scale dialog did not close on OK"
save_as "$work/scaled.qvx"
"$list_objects" --settings "$work/scaled.qvx" | grep '^units' >"$work/units_after.txt"
cmp -s "$work/units_before.txt" "$work/units_after.txt" &&
    fail "the scale stayed $(cat "$work/units_after.txt")"

# Tools > Macros tells that macros are to be added.
menu alt+t m
wait_seconds 20 dialog_up || fail "Macros showed no message"
import -window root "$work/macros.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_active || fail "the Macros message did not close"

# A plan whose group uses a texture file that is missing: opening it says so, and Edit > Select with
# qualifier > Objects with errors (Ctrl+Alt+E) selects that group.
"$layer_plan" textured "$work/textured.qvx" || fail "no plan with a missing texture file"
key ctrl+o
answer_file "$work/textured.qvx"
wait_seconds 20 dialog_up || fail "opening the plan told of no missing texture file"
import -window root "$work/missing_texture.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_active || fail "the missing texture message did not close"
wait_seconds 10 plan_still || fail "the opened plan kept changing"
shoot before_errors || fail "no picture of the plan"
key ctrl+alt+e
wait_seconds 10 differs_much_from before_errors 10 || fail "Ctrl+Alt+E selected nothing"
cp "$work/now.png" "$work/objects_with_errors.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

key alt+F4
# The plan changed since its last save: the close question is answered No.
ended_or_asked() { ! kill -0 "$qvx_pid" 2>/dev/null || dialog_up; }
wait_seconds 30 ended_or_asked || fail "Alt+F4 neither ended the program nor asked about the plan"
if kill -0 "$qvx_pid" 2>/dev/null; then
    xdotool key n 2>/dev/null
fi
wait_exit "after Alt+F4" || exit 1
echo "ok"
