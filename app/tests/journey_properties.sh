#!/bin/bash
# qvx on a real X display, as a planner changes how a straight looks: the straight is drawn, chosen,
# its sheet opened from the plan's menu, the line colour changed on the Appearance page with keys on
# the colour chooser and then by name with "Paint" (the 321st colour of a long paint range, which has
# no swatch), its end raised on the Elevation page, double lines chosen on the Line styles
# page, and OK. The page's swatch shows the new colour and the saved file holds it, the end's
# elevation and the width double lines filled in; Ctrl+E then raises its start on the Elevation page
# alone. Keys reach the plan with no click after each sheet closes, on OK and on Escape: Enter opens
# the chosen straight's sheet, Delete and Ctrl+Z take it away and bring it back. A layer made with
# "New layer" on the Appearance page stays when that sheet is cancelled. The custom spiral lengths take
# a new short preset and the factor "PI" from the keyboard. A texture added from the library with "Compute
# alpha" goes through "Alpha setup", which previews it. The Dimensioning page has the straight show its
# length 3" off the centreline; a second straight made a board and then a body is named, made a sphere
# and given its facets on the body's "Object data" page, then grouped, and the group given the green
# texture on its Texture page. (The
# plan draws by layer colour; the display styles that show objects' own colours are on no menu yet.)
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/plan.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/$1.png" 2>/dev/null; return 0; }

# The number of pixels of a colour in a band of the screen: rows y0 to y1, columns x0 to x1.
count_colour() {  # count_colour <colour> x0 y0 x1 y1
    grab_txt "$(($4 - $2))x$(($5 - $3))+$2+$3" |
        awk -v c="$1" 'toupper($3) == c { n++ } END { print n + 0 }'
}
has_colour() { [ "$(count_colour "$@")" -ge 20 ]; }

# A paint range of 400 colours in the documents' support folder; the 321st is "Red oxide".
paints="$work/docs/Quorvantis/Support Files"
mkdir -p "$paints"
awk 'BEGIN { for (i = 1; i <= 400; i++) print (i == 321 ? "Red oxide, 200, 16, 46" : "Grey " i ", 90, 90, 90") }' \
    >"$paints/Acme.qvz"

start_new_plan
cascade_plan

# A straight, 200 pixels long.
pick_freehand_lines
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
# The length's label below stands where this zoom puts it.
wheel_zoom_in 3 || fail "the wheel did not zoom the plan"
ax=$((cx + 30)) ay=$((cy + 150))
drag $ax $ay $((ax + 60)) $ay $((ax + 140)) $ay $((ax + 200)) $ay
mid_x=$((ax + 100))
shot drawn

# A right click on the straight chooses it and opens the plan's menu; "Properties" opens its sheet.
xdotool mousemove $mid_x $((cy + 240)) click 1
popup_at $mid_x $ay || fail "the right click at $mid_x $ay showed no pop-up menu"
shot menu
xdotool key p
wait_seconds 10 dialog_up || fail "Properties opened no sheet"
shot sheet

# The Appearance page is the last: Ctrl+Shift+Tab reaches it. A drawn straight is track, drawn as
# rails: from the layer list, Tab passes the layer's New and Edit, the cut-and-fill record (list, New,
# Edit), "Hide in 3D" and "Do not conform Terrain" to "Track object", which Space clears (the tunnel
# and converging switches go grey), and two more reach the line's "Color".
xdotool key ctrl+shift+Tab
# The page as a new straight shows it looks as kept: the sheet, 396 pixels wide, at the right of the
# blue it shares with the plan's active caption.
read -r px py pw < <(dialog_corner) || fail "no active sheet"
wait_seconds 10 matches_kept "396x380+$((px + pw - 396))+${py}" appearance ||
    fail "the Appearance page differs from $(kept_picture appearance): $differing"
shot appearance
sheet_top=$(active_caption_top)
xdotool key $(repeat_key 8 Tab) space Tab Tab space
wait_seconds 10 caption_moved "$sheet_top" || fail "no colour chooser"
shot chooser
# The ninth basic colour is pure red: Space picks it. Backwards from it, past the first eight swatches,
# the last two stops are Cancel and OK.
xdotool key $(repeat_key 8 Tab) space $(repeat_key 10 shift+Tab) Return
wait_seconds 10 caption_top_is "$sheet_top" || fail "the colour chooser did not close on OK"
# The line's swatch on the page is red now: the only red on the screen.
wait_seconds 10 has_colour "#FF0000" 0 0 1280 1024 || fail "the Appearance page does not show the chosen red"
shot chosen
# The focus comes back to the line's "Color", which opened the chooser: Tab reaches its "Paint", whose
# dialog opens on the paint type; Tab to the colour names, End and 79 Ups reach the 321st, "Red oxide",
# and Enter takes it: the swatch shows it.
xdotool key Tab space
wait_seconds 10 caption_moved "$sheet_top" || fail "Paint opened no paint colours"
shot paint_colours
xdotool key Tab End $(repeat_key 79 Up) Return
wait_seconds 10 caption_top_is "$sheet_top" || fail "the paint colours did not close on Enter"
wait_seconds 10 has_colour "#C8102E" 0 0 1280 1024 || fail "the Appearance page does not show the paint chosen"
shot painted
# The Elevation page comes before it. The grade is worked out: the page opens with the focus on the start
# elevation; Tab reaches the end's, where 2" is typed over the 0".
keys_shown 200 ctrl+shift+Tab Tab End $(repeat_key 6 BackSpace) || fail "Ctrl+Shift+Tab showed no Elevation page"
typed_shown 20 '2"' || fail "the end's elevation typed does not show"
shot elevation
# The Line styles page comes before it. Alt+L reaches the "Lines" list, Down chooses "Double", and the
# line's width, 0 so far, becomes 1/120 m (5/16" in the plan's inches) on the page.
keys_shown 200 ctrl+shift+Tab alt+l Down || fail "Ctrl+Shift+Tab showed no Line styles page"
shot line_styles
# The Dimensioning page comes before it: Alt+S has the straight show its length, Alt+W puts the
# plan's dimensions below their objects, which opens the distance from the centerline to the keys:
# Alt+D reaches it and 3" is typed over it; Alt+Z gives the dimensions' text 4".
xdotool key ctrl+shift+Tab alt+s alt+w alt+d End $(repeat_key 8 BackSpace)
xdotool type --delay 50 '3"'
xdotool key alt+z End $(repeat_key 8 BackSpace)
typed_shown 20 '4"' || fail "the dimensions' text height typed does not show"
shot dimensioning
xdotool key Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"
# The straight's length is written beside its middle, below it (black, the dimensions' colour, with
# smoothed edges): dark pixels below the double line's lower rail, left and right of the middle handle.
dark_below() {  # dark_below <x> <width>
    count_pixels "(r + g + b < 0.9) ? 1 : 0" "${2}x85+${1}+$((ay + 5))"
}
length_label_shown() {
    local left right
    left=$(dark_below $((ax + 40)) 54) && right=$(dark_below $((mid_x + 7)) 54) &&
        [ $((left + right)) -ge 20 ]
}
wait_seconds 10 length_label_shown || fail "the straight's length is not shown beside it"
shot length_label

# Enter opens the sheet again on the Dimensioning page; three pages on, on Appearance, Tab reaches the
# layer's "New", whose sheet takes the name "Spare" and Enter. Back on Dimensioning, Escape cancels the
# straight's sheet: the new layer stays in the plan.
xdotool key Return
wait_seconds 10 dialog_up || fail "Enter in the plan opened no sheet"
sheet_top=$(active_caption_top)
xdotool key ctrl+Tab ctrl+Tab ctrl+Tab Tab space
wait_seconds 10 caption_moved "$sheet_top" || fail "New layer opened no layer sheet"
xdotool type --delay 30 'Spare'
shot new_layer
xdotool key Return
wait_seconds 10 caption_top_is "$sheet_top" || fail "the layer sheet did not close on Enter"
xdotool key ctrl+shift+Tab ctrl+shift+Tab ctrl+shift+Tab Escape
wait_seconds 10 caption_active || fail "the sheet did not close on Escape"

# Ctrl+E, typed with no click after the sheet closed (the plan has the keys back), opens the still
# chosen straight's Elevation page alone, the focus on the start's elevation (the grade is worked
# out), where 1" is typed over the 0".
xdotool key ctrl+e
wait_seconds 10 dialog_up || fail "Ctrl+E opened no Elevation sheet"
xdotool key End $(repeat_key 6 BackSpace)
typed_shown 20 '1"' || fail "the start's elevation typed does not show"
shot ctrl_e
xdotool key Return
wait_seconds 10 caption_active || fail "the Elevation sheet did not close on OK"
# Keys reach the plan at once, with no click: Delete takes the chosen straight away (its black handles
# go) and Ctrl+Z brings it back, after OK and again after Escape has closed the Elevation sheet.
handles_shown() { has_colour "#000000" $((ax - 10)) $((ay - 6)) $((ax + 210)) $((ay + 6)); }
handles_gone() { ! handles_shown; }
delete_and_undo() {  # delete_and_undo <after what>
    xdotool key Delete
    wait_seconds 10 handles_gone || fail "Delete did not reach the plan after $1"
    xdotool key ctrl+z
    wait_seconds 10 handles_shown || fail "Ctrl+Z did not bring the straight back after $1"
}
delete_and_undo "OK"
# Enter opens the straight's sheet again on the Dimensioning page, where it closed: Alt+S clears
# "Show length of this object" and the length goes from the plan; the next sheet ticks it again.
xdotool key Return
wait_seconds 10 dialog_up || fail "Enter in the plan opened no sheet"
xdotool key alt+s Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"
length_label_gone() { ! length_label_shown; }
wait_seconds 10 length_label_gone || fail "the straight's length stays after its box was cleared"
xdotool key Return
wait_seconds 10 dialog_up || fail "Enter in the plan opened no sheet"
xdotool key alt+s Return
wait_seconds 10 caption_active || fail "the sheet did not close on OK"
wait_seconds 10 length_label_shown || fail "the straight's length did not come back"
delete_and_undo "Enter"
xdotool key ctrl+e
wait_seconds 10 dialog_up || fail "Ctrl+E opened no Elevation sheet again"
xdotool key Escape
wait_seconds 10 caption_active || fail "the Elevation sheet did not close on Escape"
delete_and_undo "Escape"

# Tools > Spiral length > Set... opens the custom spiral lengths; the short spirals' slider has the
# focus, End takes it to 100; four Tabs on (two sliders, the mode) Down chooses the factor "PI"; Enter
# keeps both.
menu_keys alt+t p t || fail "the Tools menu did not open"
wait_seconds 10 dialog_up || fail "no spiral lengths dialog"
keys_shown 50 End Tab Tab Tab Tab Down || fail "the keys did not reach the spiral lengths"
shot spiral_lengths
xdotool key Return
wait_seconds 10 caption_active || fail "the spiral lengths dialog did not close on OK"

# Ctrl+Alt+Y opens the plan's Texture List; Alt+I imports a green picture through the file dialog,
# whose thumbnail then shows in the list (the only green on the screen); OK keeps it.
/usr/bin/convert -size 32x32 xc:'#00FF00' "BMP3:$work/green.bmp" || fail "no picture to import"
xdotool key ctrl+alt+y
wait_seconds 10 dialog_up || fail "Ctrl+Alt+Y opened no Texture List"
texture_list_top=$(active_caption_top)
xdotool key alt+i
wait_seconds 10 caption_moved "$texture_list_top" || fail "Import opened no file dialog"
xdotool type --delay 20 "$work/green.bmp"
xdotool key Return
wait_seconds 10 has_colour "#00FF00" 0 0 1280 1024 || fail "the imported texture does not show in the list"
shot textures

# Alt+A opens the texture browser on the library folder (one collection, one folder, one picture,
# white above black); Tab takes the keys to "Compute alpha", Space turns it on, Enter is OK and opens
# "Alpha setup" with the picture's preview. Escape there goes back to the browser; Enter twice then
# keeps the default method (the selected colour, black) and hands the texture to the list.
library="$work/docs/Quorvantis/Textures/Bricks/Plain"
mkdir -p "$library"
/usr/bin/convert -size 64x32 xc:white -fill black -draw "rectangle 0,16 63,31" "BMP3:$library/halves.bmp" ||
    fail "no picture for the texture library"
xdotool key alt+a
wait_seconds 10 caption_moved "$texture_list_top" || fail "Add opened no texture browser"
browser_top=$(active_caption_top)
shot texture_browser
xdotool key Tab Tab Tab space Return
wait_seconds 10 caption_moved "$browser_top" || fail "OK with Compute alpha opened no Alpha setup"
shot alpha_setup
# The preview under the caption: the picture's black half, 128 x 32 pixels (the colour well's swatch
# beside it is far smaller).
alpha_top=$(active_caption_top)
[ "$(count_colour "#000000" 0 $((alpha_top + 20)) 1280 $((alpha_top + 100)))" -ge 3000 ] ||
    fail "Alpha setup shows no preview of the picture"
xdotool key Escape
wait_seconds 10 caption_top_is "$browser_top" || fail "Escape in Alpha setup did not go back to the browser"
xdotool key Return
wait_seconds 10 caption_moved "$browser_top" || fail "OK opened no Alpha setup the second time"
xdotool key Return
wait_seconds 10 caption_top_is "$texture_list_top" || fail "the texture did not come back to the Texture List"
xdotool key Return
wait_seconds 10 caption_active || fail "the Texture List did not close on OK"

# A second straight, drawn below the first, becomes a board and then a body of its own. Its sheet
# opens on the Dimensioning page, where the last one closed; Ctrl+Tab turns to Line styles, where
# Alt+S, Home and 16 Downs choose "2 x 4", and Edit > Transform > Make 3D solid makes the board a
# body. Enter opens the body's sheet on its Elevation page (the third again); two pages back, on its
# "Object data", Alt+N names it "Pillar", Alt+S and Home make it a sphere and Alt+F gives it 12 facets.
by=$((cy + 300))
# The Tool Kit shows the selection tool's buttons since the sheets: its first brings the draw tools back.
if ! kit_shape_is "4 14 9"; then
    kit_click 1 1 "4 8" || fail "no draw tools on the Tool Kit of the selection tool"
    wait_seconds 10 kit_shape_is "4 14 9" || fail "the draw tools did not come back: \"$(kit_shape)\""
fi
pick_freehand_lines
drag $ax $by $((ax + 60)) $by $((ax + 140)) $by $((ax + 200)) $by
xdotool mousemove $mid_x $((cy + 240)) click 1
popup_at $mid_x $by || fail "the right click at $mid_x $by showed no pop-up menu"
xdotool key p
wait_seconds 10 dialog_up || fail "Properties opened no sheet for the second straight"
keys_shown 200 ctrl+Tab alt+s Home $(repeat_key 16 Down) || fail "Ctrl+Tab showed no Line styles page"
shot board
xdotool key Return
wait_seconds 10 caption_active || fail "the second straight's sheet did not close on OK"
menu_keys alt+e f 3 Return || fail "Edit > Transform did not open"
wait_seconds 10 dialog_up || fail "Enter opened no sheet for the body"
xdotool key ctrl+shift+Tab ctrl+shift+Tab alt+n End $(repeat_key 30 BackSpace)
xdotool type --delay 50 'Pillar'
xdotool key alt+s Home alt+f End $(repeat_key 6 BackSpace)
typed_shown 20 '12' || fail "the body's facets typed do not show"
shot object_data
xdotool key Return
wait_seconds 10 caption_active || fail "the body's sheet did not close on OK"

# F9 groups the chosen body; Enter opens the group's sheet on its first page, and three pages back
# from it (Appearance, Elevation) is its Texture page. Space ticks "Use a texture" there and opens the
# plan's texture list, whose first texture, the green picture, Enter takes: the page previews it. OK
# gives the group the texture.
xdotool key F9 Return
wait_seconds 10 dialog_up || fail "Enter opened no sheet for the group"
group_sheet_top=$(active_caption_top)
xdotool key ctrl+shift+Tab ctrl+shift+Tab ctrl+shift+Tab space
wait_seconds 10 caption_moved "$group_sheet_top" || fail "Use a texture opened no texture list"
xdotool key Return
wait_seconds 10 caption_top_is "$group_sheet_top" || fail "the texture list did not close on Enter"
wait_seconds 10 has_colour "#00FF00" 0 0 1280 1024 || fail "the group's Texture page shows no preview"
shot group_texture
xdotool key Return
wait_seconds 10 caption_active || fail "the group's sheet did not close on OK"

save_as "$plan"
"$list_objects" "$plan" >"$work/list.txt" 2>&1 || fail "the saved plan cannot be read" "$work/list.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
# COLORREF of the paint: blue, green, red.
awk '$1 == 1 && $10 == "2e10c8" { found = 1 } END { exit !found }' "$work/list.txt" ||
    fail "the saved straight does not have the paint's colour: $(cat "$work/list.txt")"
# Its end 2 inches up on its sheet's Elevation page, its start 1 inch up with Ctrl+E.
"$list_objects" --elevations "$plan" >"$work/z.txt" 2>&1 || fail "the saved plan cannot be read" "$work/z.txt"
awk '$2 == "0.0254" && $3 == "0.0508" { found = 1 } END { exit !found }' "$work/z.txt" ||
    fail "the Elevation pages did not raise the straight's ends: $(cat "$work/z.txt")"
# The short spirals' preset, 100 now, is the plan's.
"$list_objects" --settings "$plan" >"$work/settings.txt" 2>&1 || fail "the saved plan cannot be read" "$work/settings.txt"
awk '$1 == "spiral" && $2 == 100 && $7 == "3.1415926535897931" { found = 1 } END { exit !found }' \
    "$work/settings.txt" || fail "the spiral presets and factor were not kept: $(grep spiral "$work/settings.txt")"
grep -q '^layer [0-9]* "Spare"$' "$work/settings.txt" || fail "the layer made in a cancelled sheet was lost: $(grep layer "$work/settings.txt")"
# Double lines on a straight without width: 1/120 m, as the width's float holds it.
"$list_objects" --styles "$plan" >"$work/styles.txt" 2>&1 || fail "the saved plan cannot be read" "$work/styles.txt"
awk '$1 == 1 && $5 > 0.0083333 && $5 < 0.0083334 { found = 1 } END { exit !found }' "$work/styles.txt" ||
    fail "Double lines did not give the straight its width: $(cat "$work/styles.txt")"
# The first straight shows its length; the plan's dimensions stand 3" from the centreline.
awk '$1 == 1 && $11 == "length" && $12 == 1 { found = 1 } END { exit !found }' "$work/styles.txt" ||
    fail "the straight does not show its length: $(cat "$work/styles.txt")"
awk '$1 == "dimensions" && $2 > 0.07619 && $2 < 0.07621 { found = 1 } END { exit !found }' "$work/settings.txt" ||
    fail "the dimensions' distance was not kept: $(grep dimensions "$work/settings.txt")"
# The board is a body now: named, a sphere of 12 facets.
"$list_objects" --bodies "$plan" >"$work/bodies.txt" 2>&1 || fail "the saved plan cannot be read" "$work/bodies.txt"
grep -q '^body "Pillar" 0 .* facets 12$' "$work/bodies.txt" ||
    fail "the body's Object data page did not reach the file: $(cat "$work/bodies.txt")"
# The group round it keeps the texture its Texture page gave it.
grep -q ' WZGroup .* texture "green' "$work/list.txt" || fail "the group has no texture: $(cat "$work/list.txt")"
echo "ok"
