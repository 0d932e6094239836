#!/bin/bash
# qvx on a real X display, drawing terrain meshes as a user does with the Tool Kit's mesh entry: a
# rectangle dragged out and a freehand outline clicked point by point and ended with a double click.
# Each must show in the plan in the new-mesh colour where it was drawn. The rectangle's properties,
# opened from its edge, get a new fascia height on the "Mesh" page, with a "Texture" page beside it.
# The plan saved through the file dialog must hold two meshes whose surfaces fill what was drawn,
# their faces consistent, and the rectangle's fascia height typed. The mesh defaults then set 8 sides, and an ellipse dragged out is an
# octagon. A straight typed a foot high across the rectangle raises it where Conform Mesh to Objects
# runs; Ctrl+Z and Ctrl+Y take the change back and forth, and the saved rectangle rises to the track.
# Smooth Mesh and Smooth Mesh more then each spread the raised band further, and Ctrl+Z takes both back.
# A polyline clicked across the rectangle, then Edit > Slice > Slice at intersection (F5) with the
# rectangle selected and a click on the polyline trims the rectangle to the triangle the polyline
# closes; Ctrl+Z and Ctrl+Y take the trim back and forth, and the saved rectangle covers the triangle.
# A tunnel opening drawn across the octagon cuts a notch into it with Ctrl+Shift+B; Delete of the
# opening closes the notch and Ctrl+Z opens it again: the saved octagon keeps the notch's faces aside.
# With the octagon raised and the opening covered, the cut hangs an upright face below the terrain;
# ticking "Do not save original Meshes" in the saved-original question stops the question, also in the
# mesh editor, which opens the octagon asking nothing; the saved plan keeps the choice and no originals.
# The triangle opened in the 3D mesh editor rises where the mouse drags it up; the Mesh Editor window
# beside the view undoes the drag, and a second drag is kept in the saved plan.
# Arguments: qvx, the mesh-plan tool (its --list reads what was saved).
set -u
qvx="$1"
mesh_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/meshes.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/mesh-$1.png" 2>/dev/null; true; }
# Pixels in the colour of a new flat mesh, inside a box of the screen (x y w h).
mesh_pixels_in() {
    count_pixels "(abs(r * 255 - 47) < 0.5 && abs(g * 255 - 140) < 0.5 && abs(b * 255 - 36) < 0.5) ? 1 : 0" "$3x$4+$1+$2"
}
pixels_at_least() {  # pixels_at_least <n> x y w h
    local n
    n=$(mesh_pixels_in "$2" "$3" "$4" "$5")
    [ -n "$n" ] && [ "$n" -ge "$1" ]
}
settle() { wait_seconds 20 plan_settled || fail "the plan window did not settle"; }
# The mesh pixels in a box once the plan has painted them (the same count twice running), into $steady:
# a count taken while the plan still repaints (under a closed menu, or a new selection) is off.
steady_count() {  # steady_count <what> x y w h
    local what=$1
    shift
    wait_seconds 20 steady_output mesh_pixels_in "$@" || fail "the plan does not settle $what"
}
click_at() { xdotool mousemove "$1" "$2" click 1; }
# A right click picks the object under the point; its menu, the button face's grey just right of the
# pointer (or above it, where the menu opens upwards), is waited for and closed again with Escape.
menu_at() {  # menu_at <x> <y>
    local at box
    for at in $(($2 + 4)) $(($2 - 16)); do
        box=$(colour_box D4D0C8 "120x12+$(($1 + 8))+$at") || continue
        set -- $box
        [ "$3" -ge 100 ] && return 0
    done
    return 1
}
no_menu_at() { ! menu_at "$@"; }
pick_at() {  # pick_at <x> <y>
    xdotool mousemove "$1" "$2" click 3
    wait_seconds 10 menu_at "$1" "$2" || fail "a right click at $1,$2 showed no menu"
    xdotool key Escape
    wait_seconds 10 no_menu_at "$1" "$2" || fail "Escape did not close the menu at $1,$2"
}

start_new_plan
cascade_plan
settle
[ "$(mesh_pixels_in "$cx" "$cy" "$cw" 300)" -lt 50 ] || fail "the mesh colour shows before a mesh is drawn"

# The mesh entry is the kit's eighth drawing entry; its methods: rectangle, ellipse, freehand, defaults.
kit_click 2 12 "4 14 9" || fail "no mesh entry on the Tool Kit"
wait_seconds 20 kit_shape_is "4 14 4" || fail "the mesh entry shows no methods: \"$(kit_shape)\""
wait_seconds 10 kit_checked 3 1 || fail "the rectangle is not the mesh entry's first method"
settle

# (a) A rectangle of 200 by 120 pixels.
rx=$((cx + 40)) ry=$((cy + 60))
drag "$rx" "$ry" $((rx + 100)) $((ry + 60)) $((rx + 200)) $((ry + 120))
wait_seconds 60 pixels_at_least 20000 $((rx + 2)) $((ry + 2)) 196 116 ||
    fail "the rectangle mesh does not show: $(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116) pixels of its colour"
shot rectangle

# Its properties from the menu of its edge; on the "Mesh" page the typical fascia height (the tenth
# stop from the first check box) becomes 12 inches.
xdotool mousemove $((rx + 100)) "$ry" click 3
wait_seconds 10 menu_at $((rx + 100)) "$ry" || fail "a right click on the rectangle's edge showed no menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the mesh"
shot sheet
xdotool key $(repeat_key 9 Tab) End $(repeat_key 12 BackSpace)
typed_shown 20 '12"' || fail "the fascia height typed does not show"
shot fascia
# Ctrl+Tab shows the Texture page next to it, no texture chosen on a new mesh: its picture area stays empty.
import -window root "$work/mesh-page.png" 2>/dev/null
xdotool key ctrl+Tab
page_turned() {
    import -window root "$work/now.png" 2>/dev/null || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 8% "$work/mesh-page.png" "$work/now.png" null: 2>&1 | awk '{ print int($1) }')
    [ "${n:-0}" -ge 500 ]
}
wait_seconds 20 page_turned || fail "Ctrl+Tab did not turn the mesh's sheet to its Texture page"
shot texture-page
# Back on the Mesh page before OK: sheets open on the page last closed, and the tunnel opening's sheet
# later must open on its first page.
xdotool key ctrl+shift+Tab
wait_seconds 20 eval '! page_turned' || fail "Ctrl+Shift+Tab did not turn the sheet back to its Mesh page"
xdotool key Return
wait_seconds 20 caption_active || fail "the sheet did not close on OK"

# (b) The freehand method (the sheet left the selection tool current): a triangle clicked point by
# point, the last point double-clicked.
settle
kit_click 1 1 "4 8" || fail "no draw tools on the Tool Kit of the selection tool"
if ! wait_seconds 10 kit_shape_is "4 14 4"; then
    kit_click 2 12 "4 14 9" || fail "no mesh entry on the Tool Kit"
fi
wait_seconds 20 kit_shape_is "4 14 4" || fail "the mesh entry shows no methods again: \"$(kit_shape)\""
kit_click 3 3 "4 14 4" || fail "no freehand method"
wait_seconds 10 kit_checked 3 3 || fail "the freehand method was not picked"
settle
tx=$((cx + 300)) ty=$((cy + 60))
click_at "$tx" "$ty"
click_at $((tx + 150)) "$ty"
xdotool mousemove $((tx + 150)) $((ty + 150)) click --repeat 2 --delay 80 1
# Half of the 150-pixel square the triangle's corners span, less its edges.
wait_seconds 60 pixels_at_least 9000 "$tx" "$ty" 151 151 ||
    fail "the freehand mesh does not show: $(mesh_pixels_in "$tx" "$ty" 151 151) pixels of its colour"
shot freehand

# (c) "Set mesh defaults" (the fourth method): 8 sides typed over the 32; then an ellipse dragged out
# is an octagon.
kit_click 3 4 "4 14 4" || fail "no mesh defaults method"
wait_seconds 20 dialog_up || fail "Set mesh defaults opened no dialog"
xdotool key Tab
xdotool type --delay 50 8
xdotool key Return
wait_seconds 20 caption_active || fail "the mesh defaults dialog did not close on OK"
settle
kit_click 3 2 "4 14 4" || fail "no ellipse method"
wait_seconds 10 kit_checked 3 2 || fail "the ellipse method was not picked"
settle
ex=$((cx + 40)) ey=$((cy + 220))
drag "$ex" "$ey" $((ex + 100)) $((ey + 40)) $((ex + 160)) $((ey + 80))
wait_seconds 60 pixels_at_least 6000 "$ex" "$ey" 161 81 ||
    fail "the elliptical mesh does not show: $(mesh_pixels_in "$ex" "$ey" 161 81) pixels of its colour"
shot ellipse

# (d) A straight a foot high across the rectangle's middle, typed in Edit > Draw from coordinates >
# Line (in inches, from the rectangle's extent in a plan saved first). Conform Mesh to Objects
# (Ctrl+Shift+J) on the selected rectangle colours the band the track raised in other heights'
# colours; Ctrl+Z brings the flat mesh back and Ctrl+Y the conformed.
save_as "$work/drawn.qvx"
"$mesh_plan" --list "$work/drawn.qvx" >"$work/drawn.txt" 2>&1 || fail "the drawn plan cannot be read" "$work/drawn.txt"
read -r x0 x1 y < <(awk '$1 == "mesh" { printf "%.2f %.2f %.2f\n", ($2 - 0.5) / 0.0254, ($5 + 0.5) / 0.0254,
                                               ($3 + $6) / 2 / 0.0254; exit }' "$work/drawn.txt")
menu_keys alt+e w l || fail "the Edit menu did not open"
wait_seconds 20 dialog_up || fail "Draw from coordinates opened no dialog"
for value in "$x0" "$y" 12 "$x1" "$y" 12; do
    printf '%s"' "$value" | xdotool type --delay 30 --file -
    xdotool key Tab
done
shot coordinates
# Enter adds the straight, which shows across the rectangle, and leaves the dialog up for more; Escape
# closes it.
rectangle="200x120+$rx+$ry"
grab_region "$rectangle" "$work/rectangle.png" || fail "no screen to grab"
xdotool key Return
wait_seconds 20 changed_from "$work/rectangle.png" "$rectangle" 100 || fail "Add drew no straight across the rectangle"
xdotool key Escape
wait_seconds 20 caption_active || fail "the coordinates dialog did not close"
settle
pick_at $((rx + 100)) "$ry"
steady_count "after the pick" $((rx + 2)) $((ry + 2)) 196 116
flat=$steady
flat_shows() { [ "$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)" -ge $((flat - 50)) ]; }
# A command's wait dialog ("Smoothing terrain...") overlaps the rectangle's right edge while it runs:
# the pixels are counted, and keys typed, once its caption in the middle of the screen has gone.
fewer_than() { [ "$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)" -lt $(($1 - $2)) ]; }
no_wait_dialog() { ! grab_txt "1x1+520+368" | grep -qi '#0a246a'; }
ended_fewer_by() {  # ended_fewer_by <pixels before> <fewer by> <what>
    wait_seconds 60 fewer_than "$1" "$2" || fail "$3 left $(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116) of $1 flat pixels"
    wait_seconds 60 no_wait_dialog || fail "$3 did not end"
    settle
    fewer_than "$1" "$2" || fail "$3 left $(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116) of $1 flat pixels"
}
key ctrl+shift+j
ended_fewer_by "$flat" 400 "Conform"
shot conformed
key ctrl+z
wait_seconds 30 flat_shows || fail "Ctrl+Z did not bring the flat mesh back"
key ctrl+y
ended_fewer_by "$flat" 400 "Ctrl+Y"
# Smooth Mesh (Ctrl+Shift+N) spreads the raised band over more of the mesh, Smooth Mesh more
# (Ctrl+Alt+Shift+N) further; two Ctrl+Z bring the conformed mesh back.
conformed=$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)
key ctrl+shift+n
ended_fewer_by "$conformed" 100 "Smooth Mesh"
smoothed=$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)
shot smoothed
key ctrl+alt+shift+n
ended_fewer_by "$smoothed" 20 "Smooth Mesh more"
shot smoothed-more
at_least() { [ "$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)" -ge $(($1 - 10)) ]; }
key ctrl+z
wait_seconds 30 at_least "$smoothed" || fail "Ctrl+Z did not take back Smooth Mesh more"
fewer_than "$conformed" 100 || fail "one Ctrl+Z took back more than Smooth Mesh more"
key ctrl+z
wait_seconds 30 at_least "$conformed" || fail "Ctrl+Z did not bring the conformed mesh back"

# (e) A polyline (the polygon entry's fourteenth method), its corners clicked inside, right of and
# inside the rectangle; the last one double-clicked.
# The kit shows the draw tools with an entry's methods, or the selection tool's: the draw entry of
# the row given.
draw_entry() {
    local shape
    shape=$(kit_shape)
    case "$shape" in
    "4 8") kit_click 1 1 "4 8" && false ;;
    "4 14 "*) kit_click 2 "$1" "$shape" ;;
    *) false ;;
    esac
}
wait_seconds 30 draw_entry 7 || fail "no polygon entry on the Tool Kit: \"$(kit_shape)\""
wait_seconds 20 kit_shape_is "4 14 15" || fail "the polygon entry shows no methods: \"$(kit_shape)\""
kit_click 3 14 "4 14 15" || fail "no polyline method"
wait_seconds 10 kit_checked 3 14 || fail "the polyline method was not picked"
settle
click_at $((rx + 10)) $((ry + 10))
click_at $((rx + 220)) $((ry + 10))
xdotool mousemove $((rx + 100)) $((ry + 110)) click --repeat 2 --delay 80 1
settle
shot polyline
# The rectangle selected from its left edge (the select tool takes over), F5, and the polyline's
# right side clicked.
pick_at "$rx" $((ry + 80))
steady_count "after the pick" $((rx + 2)) $((ry + 2)) 196 116
whole=$steady
trimmed_shows() { [ "$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)" -lt $((whole * 3 / 5)) ]; }
whole_shows() { [ "$(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116)" -ge $((whole - 50)) ]; }
key F5
click_at $((rx + 160)) $((ry + 60))
wait_seconds 60 trimmed_shows ||
    fail "the trimmed mesh does not show: $(mesh_pixels_in $((rx + 2)) $((ry + 2)) 196 116) of $whole pixels"
shot trimmed
key ctrl+z
wait_seconds 30 whole_shows || fail "Ctrl+Z did not bring the whole mesh back"
key ctrl+y
wait_seconds 30 trimmed_shows || fail "Ctrl+Y did not trim the mesh again"

# (f) A tunnel opening drawn point to point across the octagon's middle; right-clicked, Edit >
# Terrain mesh > Cut Mesh below Tunnel Opening (Ctrl+Shift+B) opens the notch between its base line
# and its ticks. Deleting the opening closes the notch again, and Ctrl+Z brings both back.
wait_seconds 30 draw_entry 14 || fail "no tunnel opening entry on the Tool Kit: \"$(kit_shape)\""
wait_seconds 20 kit_shape_is "4 14 2" || fail "the tunnel entry shows no methods: \"$(kit_shape)\""
kit_click 3 1 "4 14 2" || fail "no point-to-point tunnel method"
wait_seconds 5 kit_checked 3 1 || kit_click 3 1 "4 14 2"
wait_seconds 10 kit_checked 3 1 || fail "point-to-point tunnel openings were not picked"
settle
bx=$((ex + 40)) by=$((ey + 52))
drag "$bx" "$by" $((bx + 40)) "$by" $((bx + 84)) "$by"
settle
shot opening
# The notch: 84 pixels along the base, its ticks 14 up.
notch_box() { echo $((bx + 3)) $((by - 12)) 78 10; }
# shellcheck disable=SC2046
closed=$(mesh_pixels_in $(notch_box))
# shellcheck disable=SC2046
notch_open() { [ "$(mesh_pixels_in $(notch_box))" -lt $((closed / 5)) ]; }
# shellcheck disable=SC2046
notch_closed() { [ "$(mesh_pixels_in $(notch_box))" -ge $((closed - 20)) ]; }
[ "$closed" -ge 500 ] || fail "the octagon does not show under the opening: $closed pixels"
# The cut's edge runs along the opening: a click on empty plan first, so that the mesh selected by
# the cut does not take the right click.
pick_opening() {
    click_at $((ex + 220)) $((ey + 60))
    pick_at $((bx + 60)) "$by"
}
pick_opening
key ctrl+shift+b
# shellcheck disable=SC2046
wait_seconds 30 notch_open || fail "no notch opened under the tunnel opening: $(mesh_pixels_in $(notch_box)) of $closed"
shot notch
pick_opening
key Delete
# shellcheck disable=SC2046
wait_seconds 30 notch_closed || fail "deleting the opening left its notch: $(mesh_pixels_in $(notch_box)) of $closed"
shot deleted
key ctrl+z
wait_seconds 30 notch_open || fail "Ctrl+Z did not bring the notch back"

# (g) With the octagon's original saved (its leftmost corner right-clicked, "Save as Original mesh" on
# the object menu: from its foot, past the two greyed tunnel items (arrows stop on them too), Smooth
# Mesh and Create Elevation Contours, the fifth entry up), cutting again asks whether to start from
# the original; No, the default, keeps the notch.
click_at $((ex + 220)) $((ey + 60))
menu_region="400x400+$((ex - 20))+$((ey - 160))"
grab_region "$menu_region" "$work/menu-before.png" || fail "no screen to grab"
xdotool mousemove "$ex" $((ey + 40)) click 3
wait_seconds 10 menu_shown "$menu_region" || fail "the right click on the octagon showed no menu"
# Each Up once the one before has moved the highlight (the menu's foot may lie below the frame); the
# pointer off the menu, so that it highlights nothing of its own.
xdotool mousemove $((X + WIDTH - 5)) $((Y + 5))
for _ in 1 2 3 4 5; do
    grab_region 1280x1024+0+0 "$work/menu-before.png" || fail "no screen to grab"
    xdotool key Up
    wait_seconds 10 menu_shown 1280x1024+0+0 || fail "the octagon's menu did not move its highlight"
done
shot object_menu
xdotool key Return
settle
pick_opening
key ctrl+shift+b
wait_seconds 20 dialog_up || fail "cutting a mesh with a saved original asked nothing"
shot saved_original
xdotool key Return
wait_seconds 20 caption_active || fail "the saved-original question did not close"
# shellcheck disable=SC2046
wait_seconds 30 notch_open || fail "the cut after No lost its notch: $(mesh_pixels_in $(notch_box)) of $closed"

# (g2) The octagon raised a foot above the opening (Ctrl+E: its Elevation page alone, 12" added to
# all points), the opening's page ticks "Cover tunnel opening with terrain to form vertical face",
# and cutting again hangs an upright face from the terrain's edge on the base line down to the
# portal's top: the saved octagon holds upright faces.
click_at $((ex + 220)) $((ey + 60))
grab_region "$menu_region" "$work/menu-before.png" || fail "no screen to grab"
xdotool mousemove "$ex" $((ey + 40)) click 3
wait_seconds 10 menu_shown "$menu_region" || fail "the right click on the octagon showed no menu"
xdotool key Escape
settle
key ctrl+e
wait_seconds 10 dialog_up || fail "Ctrl+E opened no Elevation sheet for the octagon"
# The sheet stands where the frame puts it: its elevation field, then "Add this elevation to all
# points" (the choices have no keys).
xdotool mousemove $((X + 565)) $((Y + 283)) click 1
xdotool key End $(repeat_key 20 BackSpace)
xdotool type --delay 50 '12"'
keep_screen || fail "no screen to grab"
xdotool mousemove $((X + 368)) $((Y + 391)) click 1
wait_seconds 20 screen_changed 20 || fail "the click on \"Add this elevation to all points\" changed nothing"
shot raise
xdotool key Return
wait_seconds 20 caption_active || fail "the Elevation sheet did not close on OK"
settle
click_at $((ex + 220)) $((ey + 60))
xdotool mousemove $((bx + 60)) "$by" click 3
wait_seconds 10 menu_at $((bx + 60)) "$by" || fail "a right click on the tunnel opening showed no menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the tunnel opening"
keys_shown 20 Tab space || fail "Space did not tick \"Cover tunnel opening\""
shot cover
xdotool key Return
wait_seconds 20 caption_active || fail "the tunnel opening's sheet did not close on OK"
settle
pick_opening
key ctrl+shift+b
wait_seconds 20 dialog_up || fail "cutting the raised mesh with a saved original asked nothing"
# "Do not save original Meshes" (Tab from No, the default, round to the box) before No: from now on
# the cut asks nothing.
keys_shown 20 Tab space || fail "Space did not tick \"Do not save original Meshes\""
shot keep_no_originals
xdotool key Return
wait_seconds 20 caption_active || fail "the saved-original question did not close"
# shellcheck disable=SC2046
wait_seconds 30 notch_open || fail "the covered cut lost its notch: $(mesh_pixels_in $(notch_box)) of $closed"
shot covered
pick_opening
key ctrl+shift+b
wait_seconds 5 dialog_up && fail "the cut asked about the saved original after \"Do not save original Meshes\""

# (h) The freehand triangle opened in the mesh editor (Edit > Terrain mesh > Mesh Editor): the 3D
# view shows it with the Mesh Editor window; the mouse over it picks a vertex, a left drag 60 pixels up
# raises the terrain there, the window's Undo flattens it and a second drag raises it again, and the
# editor's menu (right button) smooths it; Ctrl+Alt+L shows the lighting dialog. Tab goes back
# to the plan, where Ctrl+Z takes the whole edit back in one step and Ctrl+Y brings it again.
view_box="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
view_changed() {  # view_changed <picture of the view's box>: the view differs from it
    changed_from "$1" "$view_box" 80 8%
}
white_in_view() {
    count_pixels "(r * 255 > 254.5 && g * 255 > 254.5 && b * 255 > 254.5) ? 1 : 0" "$view_box" || echo 0
}
# A new picture of the 3D view takes a while: the looks are a second apart.
view_still() { region_still 1 "$view_box" 79 8% "$work/still.png"; }
settle
click_at $((ex + 220)) $((ey + 60))
plan_white=$(white_in_view)
# The plan's white cannot tell 3D: where a closed menu was, the plan shows grey until it is painted
# again, and on a busy machine the 3D picture may come seconds after that. In 3D the status bar's
# button turns red and the Tool Kit is gone.
kit_gone() { [ -z "$(kit_shape)" ]; }
in_3d() { status_shows_3d && kit_gone; }
in_plan() { ! status_shows_3d && ! kit_gone && [ "$(white_in_view)" -ge $((plan_white / 2)) ]; }
# "n" also names the greyed Ungroup, which the menu takes first: Terrain mesh is eight up from the end.
# The menu's foot lies below the part of the screen menu_keys watches, so the moves are typed unwatched;
# the 3D view showing is the check.
open_mesh_editor() {  # open_mesh_editor <x> <y>: the mesh under the point chosen by its menu, then Mesh Editor
    pick_at "$1" "$2"
    # Terrain mesh stands 13th from the Edit menu's foot.
    menu_keys alt+e Up || fail "Edit did not open"
    # Its submenu opens right of the Edit menu.
    local submenu="260x560+$((X + 352))+$((Y + 40))"
    grab_region "$submenu" "$work/menu-before.png" || fail "no screen to grab"
    xdotool key $(repeat_key 12 Up) Right
    wait_seconds 30 menu_shown "$submenu" || fail "Edit > Terrain mesh did not open"
    xdotool key e
}
# The terrain editor window ("Mesh Editor") comes up in the middle of the screen, its Undo greyed until
# a drag changes the terrain; the view is looked at once the window shows.
# The octagon keeps a saved original, but "Do not save original Meshes" was ticked: the mesh editor
# opens it straight away (a question would come before the 3D view); a click on the view and Tab leave
# it again.
open_mesh_editor "$ex" $((ey + 40))
wait_seconds 60 in_3d || fail "the mesh editor asked about the octagon's saved original: the plan is not in 3D"
wait_seconds 30 undo_greyed || fail "the octagon's mesh editor opened no Mesh Editor window: $(undo_darkest)"
shot octagon_editor
xdotool mousemove $((cx + cw / 2)) $((cy + 150)) click 1
xdotool key Tab
wait_seconds 60 in_plan || fail "Tab did not bring the plan back from the octagon's mesh editor"
settle
click_at $((ex + 220)) $((ey + 60))
open_mesh_editor $((tx + 75)) "$ty"
# The plan's white paper gives way to the 3D picture.
wait_seconds 60 in_3d || fail "Mesh Editor did not open the 3D view"
vx=$((cx + cw / 2)) vy=$((cy + 150))
wait_seconds 30 undo_greyed || fail "no Mesh Editor window with a greyed Undo: $(undo_darkest)"
xdotool mousemove $((vx - 6)) $((vy + 6)) mousemove "$vx" "$vy"
wait_seconds 20 view_still || fail "the mesh editor does not settle"
cp "$work/still.png" "$work/editor.png"
shot editor
raise_at_cone() {
    local i moves=()
    for i in $(seq 1 12); do moves+=(mousemove "$vx" $((vy - 5 * i))); done
    xdotool mousemove "$vx" "$vy" mousedown 1 "${moves[@]}" mouseup 1
    wait_seconds 20 view_changed "$work/editor.png" || fail "the drag did not reshape the terrain"
    wait_seconds 20 view_still || fail "the mesh editor does not settle after the drag"
}
raise_at_cone
shot raised
# The window's Undo puts the heights from before the drag back; the drag is then made again.
wait_seconds 20 undo_enabled || fail "the Mesh Editor's Undo is not enabled after the drag: $(undo_darkest)"
# Above the window, whose caption turns active with the click.
above_window="$((cw - 24))x$((undo_y - 90 - cy - 24))"
/usr/bin/convert "$work/editor.png" -crop "$above_window+0+0" +repage "$work/editor-above.png"
flat_again() {
    pixels_changed "$work/editor-above.png" "$above_window+$((cx + 4))+$((cy + 24))" 8% "$work/region-now.png" &&
        [ "$changed_count" -lt 80 ]
}
# A click that only brought the window forward on a busy machine is made again, as a user would (a
# second click on Undo, once it has undone the drag, finds it greyed).
for try in 1 2; do
    xdotool mousemove "$undo_x" "$undo_y" click 1
    wait_seconds 30 flat_again && break
    [ "$try" -lt 2 ] || fail "the Mesh Editor's Undo did not flatten the terrain again ($changed_count pixels differ)"
done
wait_seconds 20 undo_greyed || fail "the Mesh Editor's Undo stays enabled after undoing: $(undo_darkest)"
shot undone
raise_at_cone
# Smoothing lowers the cone's peak: its left flank, beside the menu, is watched.
flank="60x100+$((vx - 62))+$((vy - 90))"
grab_region "$flank" "$work/flank.png" || fail "no screen to grab"
popup_at "$vx" $((vy - 60)) || fail "the right click at $vx $((vy - 60)) showed no pop-up menu"
shot editor-menu
xdotool key s
wait_seconds 30 changed_from "$work/flank.png" "$flank" 20 8% || fail "Smooth Mesh did not change the raised terrain"
wait_seconds 30 view_still || fail "the mesh editor does not settle after smoothing"
shot smoothed
# View > Lighting bar (Ctrl+Alt+L) opens the lighting dialog over the 3D view.
key ctrl+alt+l
wait_seconds 20 dialog_up || fail "Ctrl+Alt+L opened no lighting dialog in 3D"
shot lighting
xdotool key Escape
wait_seconds 20 caption_active || fail "the lighting dialog did not close"
xdotool key Tab
wait_seconds 60 in_plan || fail "Tab did not bring the plan back"
settle
# The plan colours the raised terrain by height; Ctrl+Z brings the flat triangle back in one step and
# Ctrl+Y the edited one.
steady_count "after the mesh editor" "$tx" "$ty" 151 151
edited=$steady
flat_triangle() { [ "$(mesh_pixels_in "$tx" "$ty" 151 151)" -ge $((edited + 300)) ]; }
key ctrl+z
wait_seconds 30 flat_triangle || fail "Ctrl+Z did not bring the triangle back flat: $(mesh_pixels_in "$tx" "$ty" 151 151) of $edited"
# Measured against the flat triangle once it has settled: the count after the editor may have been
# taken before the plan had coloured the whole edit.
steady_count "after Ctrl+Z" "$tx" "$ty" 151 151
flat=$steady
edited_triangle() { [ "$(mesh_pixels_in "$tx" "$ty" 151 151)" -le $((flat - 250)) ]; }
key ctrl+y
wait_seconds 30 edited_triangle ||
    fail "Ctrl+Y did not bring the edited triangle back: $(mesh_pixels_in "$tx" "$ty" 151 151) pixels, flat $flat, edited $edited"

save_as "$plan"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

"$mesh_plan" --list "$plan" >"$work/meshes.txt" 2>&1 || fail "the saved plan cannot be read" "$work/meshes.txt"
cat "$work/meshes.txt"
[ "$(grep -c '^mesh ' "$work/meshes.txt")" = 3 ] || fail "the plan does not hold three meshes"
grep -q ' broken$' "$work/meshes.txt" && fail "a saved mesh has faces its corners do not list"
grep -qx 'originals 0 not kept' "$work/meshes.txt" || fail "the plan does not keep \"Do not save original Meshes\""
# Rectangle: trimmed to the triangle. Freehand triangle: half of its extent's area.
awk '$1 == "mesh" {
         w = $5 - $2; h = $6 - $3; area = $15; n++
         if ($9 < 4 || $11 < 2) { print "mesh " n " holds too few nodes or faces"; exit 1 }
         # The rectangle trimmed to the triangle: 190 by 100 pixels across, the corner beyond its
         # right side cut off (10,333 of 19,000 square pixels).
         if (n == 1 && (area < 0.52 * w * h || area > 0.57 * w * h || w / h < 1.8 || w / h > 2.0)) {
             print "the rectangle mesh is not trimmed to the triangle: " $0; exit 1 }
         if (n == 1 && ($19 < 0.3047 || $19 > 0.3049)) { print "the fascia height typed was not kept: " $0; exit 1 }
         if (n == 1 && $7 - $4 < 0.2) { print "the rectangle mesh does not rise to the track: " $0; exit 1 }
         if (n == 2 && (area < 0.48 * w * h || area > 0.52 * w * h)) {
             print "the triangle mesh is not half its extent: " $0; exit 1 }
         if (n == 2 && $7 - $4 < 0.02) { print "the drag in the mesh editor did not raise the triangle: " $0; exit 1 }
         # An octagon spans twice its radii and covers 2 sqrt(2) of their product, less the notch
         # of 84 by 14 of its 160 by 80 pixels, whose faces the mesh keeps aside.
         if (n == 3 && (area < 0.60 * w * h || area > 0.63 * w * h || $21 < 1)) {
             print "the elliptical mesh is not an octagon with a notch: " $0; exit 1 }
         if (n == 3 && $23 < 2) { print "the covered cut hangs no upright face from the octagon: " $0; exit 1 }
     }' "$work/meshes.txt" || fail "the saved meshes are not what was drawn"
echo "ok"
