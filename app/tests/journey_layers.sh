#!/bin/bash
# A user hides a layer in the real qvx on an X display: a plan of two layers (the current one empty, red
# straights on "Scenery") opens from the command line; a right click on the top straight and the menu's
# Properties open its sheet, whose Appearance page moves it to the current layer. Edit > Modify Layers
# opens the layer manager, Down and Space hide "Scenery", Shift+F10 opens its row's menu, where F
# freezes it; the menu's Properties opens its sheet: Alt+3 superelevates the layer, Alt+W allows
# references while frozen, Alt+Z hides its text while frozen, its "Ballast and Roadbed" page adds a
# second ballast, roadbed and a bottom surface (drawn in its cross-section) and takes an inner width of
# 2", its "Questionable track" page refuses a maximum grade of 150% with the range message and takes
# 5%; Alt+X exports the list through the file dialog (read back by python's csv module and csvkit);
# Alt+V, Alt+F, Alt+T and Alt+G turn round the four layer options; Enter closes the manager; the plan stops drawing the red straights but still draws the moved one;
# Ctrl+S saves, and the file holds "Scenery" hidden, frozen, superelevated, with those switches,
# ballasted as set and checked against 5%, the layer options as left, while the current layer stays
# shown and holds the moved straight.
# Arguments: qvx, qvx_layer_plan.
set -u
qvx="$1"
layer_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/layers.qvx"

# With QVX_LAYER_SHOTS set to a folder, the pictures taken are copied there (to look at them).
keep_shots() { [ -n "${QVX_LAYER_SHOTS:-}" ] && cp "$work"/*.png "$QVX_LAYER_SHOTS" 2>/dev/null; true; }
# The plan window inside its caption, rulers and scroll bars.
shoot() {  # shoot <name>
    grab_region "$((cw - 50))x220+$((cx + 28))+$((cy + 42))" "$work/$1.png" 2>/dev/null
}
# Reddish pixels in the last picture of that name.
red_pixels() {  # red_pixels <name>
    /usr/bin/convert "$work/$1.png" -fuzz 25% -fill black +opaque red -fill white -opaque red -colorspace gray \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
straights_shown() { shoot now && [ "$(red_pixels now)" -ge 300 ]; }
straights_gone() { shoot now && [ "$(red_pixels now)" -le 5 ]; }

"$layer_plan" make "$plan" >"$work/make.log" 2>&1 || fail "the plan could not be made" "$work/make.log"
"$layer_plan" list "$plan" >"$work/before.txt" 2>&1 || fail "the plan cannot be read" "$work/before.txt"
# Each layer: number, visible, frozen, current, name.
scenery_flags() { awk '$5 == "Scenery" { print $2 $3 $4 }' "$1"; }
current_visible() { awk '$4 == 1 { print $2 }' "$1"; }
[ "$(scenery_flags "$work/before.txt")" = "100" ] && [ "$(current_visible "$work/before.txt")" = "1" ] ||
    fail "the plan made holds: $(cat "$work/before.txt")"
# Keep visible, keep frozen, re-activate last layer, objects within a group use the group's layer.
[ "$("$layer_plan" options "$plan" 2>&1)" = "0 1 1 1" ] || fail "the plan made has the layer options $("$layer_plan" options "$plan" 2>&1)"

start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
# The plan opens maximised on a first start; Window > Cascade gives it a caption to find it by.
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"
xdotool mousemove $((cx + 200)) $((cy + 140))
wait_seconds 20 straights_shown || fail "the red straights are not on the plan ($(red_pixels now) red pixels)"
cp "$work/now.png" "$work/shown.png"

# The top straight: the first red pixel down a column of the plan, about 6 m right of the origin.
shot_x=$((cx + 28)) shot_y=$((cy + 42))
column=100
top_red=$(/usr/bin/convert "$work/shown.png" -crop "1x220+$column+0" -fuzz 25% -fill black +opaque red txt:- 2>/dev/null |
    awk -F'[,:]' '/#FF0000|red/ { print $2; exit }')
[ -n "$top_red" ] || fail "no red straight down the plan's middle"
# The current layer's name; listed first, it is at Home in the Appearance page's list, else at End.
current_name=$(awk '$4 == 1 { $1 = $2 = $3 = $4 = ""; sub(/^ +/, ""); print }' "$work/before.txt")
[ "$(awk 'NR == 1 { print $4 }' "$work/before.txt")" = 1 ] && to_current=Home || to_current=End
# A right click chooses the straight and opens the plan's menu; P its sheet; Ctrl+Shift+Tab reaches
# the Appearance page, whose layer list has the keys.
popup_at $((shot_x + column)) $((shot_y + top_red)) || fail "the right click at $((shot_x + column)) $((shot_y + top_red)) showed no pop-up menu"
xdotool key p
wait_seconds 10 dialog_up || fail "Properties opened no sheet for the straight"
screen="1280x1024+0+0"
changes_region "$screen" 200 xdotool key ctrl+shift+Tab || fail "Ctrl+Shift+Tab did not turn the sheet's page"
import -window root "$work/appearance.png" 2>/dev/null
xdotool key $to_current Return
wait_seconds 20 caption_active || fail "the straight's sheet did not close"

xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+e l || fail "the Edit menu did not open"
wait_seconds 20 dialog_up || fail "Edit > Modify Layers opened no layer manager"
import -window root "$work/dialog.png" 2>/dev/null
# The list has the keys: the current layer's row is chosen; Down goes to "Scenery", Space hides it.
# The screen is looked at once it has stood still after the keys' change.
changes_region "$screen" 20 xdotool key Down space || fail "Down and Space did not reach the layer list"
wait_seconds 10 region_still 0.5 "$screen" 0 0% "$work/dialog_hidden.png" || fail "the layer manager did not settle"
# Shift+F10 opens the row's menu below its name; F (its "Frozen") freezes the layer and closes it.
grab_region "$screen" "$work/menu-before.png" || fail "no picture of the layer manager"
xdotool key shift+F10
wait_seconds 10 menu_shown "$screen" || fail "Shift+F10 opened no menu for the layer"
import -window root "$work/dialog_menu.png" 2>/dev/null
xdotool key f
menu_closed() { ! menu_shown "$screen"; }
wait_seconds 10 menu_closed || fail "F did not close the layer's menu"

# The top row of the active caption in the screen's middle column, which crosses the manager and the
# layer sheet (not the message boxes over them); a window opened over another moves it.
active_caption_top() { grab_txt "1x1024+640+0" | grep -i -m1 "#0A246A" | sed 's/^0,\([0-9]*\):.*/\1/'; }
caption_moved() { local t; t=$(active_caption_top); [ -n "$t" ] && [ "$t" != "$1" ]; }
caption_top_is() { [ "$(active_caption_top)" = "$1" ]; }
manager_top=$(active_caption_top)
# The menu's Properties (P) opens the layer's sheet; Ctrl+Tab turns to "Questionable track", where
# Alt+M twice leaves "Maximum grade" checked and Tab reaches its percent.
grab_region "$screen" "$work/menu-before.png" || fail "no picture of the layer manager"
xdotool key shift+F10
wait_seconds 10 menu_shown "$screen" || fail "Shift+F10 opened no menu the second time"
xdotool key p
wait_seconds 10 caption_moved "$manager_top" || fail "Properties opened no layer sheet"
sheet_top=$(active_caption_top)
# Alt+3 superelevates the layer in 3D and shows the bar of its angle; Alt+W allows references while
# it is frozen, Alt+Z hides its text while frozen.
changes_region "$screen" 50 xdotool key alt+3 alt+w alt+z || fail "Alt+3 showed no superelevation bar"
import -window root "$work/layer_page.png" 2>/dev/null
# Ctrl+Tab turns to "Ballast and Roadbed": Alt+S, Alt+R and Alt+B tick the second ballast, the
# roadbed and the bottom surface; Alt+I reaches the inner width, typed over with 2".
changes_region "$screen" 200 xdotool key ctrl+Tab || fail "Ctrl+Tab did not turn to the ballast page"
import -window root "$work/ballast_before.png" 2>/dev/null
xdotool key alt+s alt+r alt+b alt+i End shift+Home
xdotool type --delay 30 '2"'
changes_region "$screen" 200 xdotool key ctrl+Tab || fail "Ctrl+Tab did not turn to the questionable track page"
xdotool key alt+m alt+m Tab End shift+Home
xdotool type --delay 30 '150'
import -window root "$work/questionable.png" 2>/dev/null
sheet_inactive() { ! caption_top_is "$sheet_top"; }
xdotool key Return
wait_seconds 10 sheet_inactive || fail "a maximum grade of 150% was not refused"
import -window root "$work/grade_refused.png" 2>/dev/null
xdotool key Return
wait_seconds 10 caption_top_is "$sheet_top" || fail "the sheet did not stay open after the range message"
xdotool key End shift+Home
xdotool type --delay 30 '5'
xdotool key Return
wait_seconds 10 caption_top_is "$manager_top" || fail "the layer sheet did not close on Enter"
# Alt+X exports the list through the file dialog; python's csv module and csvkit read it.
csv="$work/layers.csv"
xdotool key alt+x
wait_seconds 20 caption_moved "$manager_top" || fail "Export asked for no file"
import -window root "$work/export_dialog.png" 2>/dev/null
xdotool type --delay 20 "$csv"
xdotool key Return
wait_for 20 test -s "$csv" || fail "the export wrote no file"
wait_seconds 20 caption_top_is "$manager_top" || fail "the file dialog did not close"
/usr/bin/python3 - "$csv" <<'EOF' || fail "the export holds: $(head -c 600 "$csv")"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
assert rows[0] == ["Layer name", "Status", "Objects", "Def. Elev.", "Flex track", "Sectional"], rows[0]
assert len(rows) == 3 and all(len(r) == 6 for r in rows), rows
scenery = [r for r in rows if r[0] == "Scenery"]
assert scenery and scenery[0][2] == "11", rows
EOF
if [ -x /usr/bin/csvclean ]; then
    (cd "$work" && /usr/bin/csvclean -n layers.csv) >"$work/csvclean.txt" 2>&1
    grep -qx "No errors." "$work/csvclean.txt" || fail "csvclean: $(cat "$work/csvclean.txt")"
fi
changes_region "$screen" 4 xdotool key alt+v alt+f alt+t alt+g || fail "the layer options' keys changed nothing"
import -window root "$work/options.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the layer manager did not close"
wait_seconds 20 straights_gone || fail "the plan still draws the hidden layer ($(red_pixels now) red pixels)"
cp "$work/now.png" "$work/hidden.png"
# The moved straight stays (chosen, so not in red): coloured pixels where it was clicked.
drawn=$(/usr/bin/convert "$work/hidden.png" -crop "21x7+$((column - 10))+$((top_red - 3))" -colorspace gray \
    -threshold 90% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null)
[ "${drawn:-0}" -ge 10 ] || fail "the straight moved to $current_name is not drawn ($drawn pixels)"

cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$layer_plan" list "$plan" >"$work/after.txt" 2>&1 || fail "the saved plan cannot be read" "$work/after.txt"
[ "$(scenery_flags "$work/after.txt")" = "010" ] && [ "$(current_visible "$work/after.txt")" = "1" ] ||
    fail "the saved plan holds: $(cat "$work/after.txt")"
scenery=$(awk '$5 == "Scenery" { print $1 }' "$work/after.txt")
"$layer_plan" grades "$plan" >"$work/grades.txt" 2>&1 || fail "the saved plan cannot be read" "$work/grades.txt"
grep -q "^$scenery 1 5$" "$work/grades.txt" || fail "Scenery's maximum grade was not kept: $(cat "$work/grades.txt")"
# Ballast, second ballast, roadbed, bottom surface, inner width (2 inches), superelevation and its
# range (the bar untouched: 0 of 5 degrees), name.
"$layer_plan" ballast "$plan" >"$work/ballast.txt" 2>&1 || fail "the saved plan cannot be read" "$work/ballast.txt"
grep -q '^1 1 1 1 0.050799999999999998 1 0 5 Scenery$' "$work/ballast.txt" ||
    fail "Scenery's ballast was not kept: $(cat "$work/ballast.txt")"
"$layer_plan" switches "$plan" >"$work/switches.txt" 2>&1 || fail "the saved plan cannot be read" "$work/switches.txt"
grep -q '^1 0 0 0 0 0 0 0 [0-3] 1 Scenery$' "$work/switches.txt" ||
    fail "Scenery's switches and text display were not kept: $(cat "$work/switches.txt")"
options=$("$layer_plan" options "$plan" 2>&1)
[ "$options" = "1 0 0 0" ] || fail "the saved plan has the layer options $options"
"$layer_plan" objects "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(grep -c " $current_name\$" "$work/objects.txt")" = 1 ] && [ "$(grep -c ' Scenery$' "$work/objects.txt")" = 11 ] ||
    fail "the saved plan's objects are on: $(cat "$work/objects.txt")"
keep_shots
echo "ok"
