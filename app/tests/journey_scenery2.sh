#!/bin/bash
# A user letters a plan with the Tool Kit in the real qvx on an X display: a straight to mark, a box
# text dragged open (its editor given "Text"), its words and size typed on its "Position and font" page with
# "Show in 3D" ticked, and an elevation marker hung from the straight's end. The words show in the plan
# (an outside reader, when installed, reads them back as typed) and, after the View bar's 3D button,
# as letters in the 3D view, which the reader reads from the view saved as a picture. A lamp clicked
# into the plan shows as a disc, and a picture placed by
# dragging a rectangle and choosing its file in the dialog that follows fills the rectangle. A bitmap
# plant clicked beside it shows as a green disc and is named on its "Bitmap object" page, whose Select
# imports its picture through the Texture List, after which the keys typed go to the page's Name field
# again; the disc then takes the picture's colour. The plan
# saved through Save As holds the text as typed, the marker referring to the straight, the lamp, the
# picture's file and the named sprite with its picture; opened again, the plan shows the words, the lamp and the
# picture. In 3D, Show test spheres puts a green body round every object; they show in the plan as
# discs, are saved in the plan and come back with it. An OBJ model imported twice with File > Import >
# OBJ as Sharable Object (Shift+F2) gives two model objects sharing one loaded model: their box shows
# in the reopened plan at the origin, and the plan saved again holds both with the file's name. The
# first plan saved is the documents folder's Defaults.qvx for the second start: the Bitmap plant's Oak
# places its named sprite with its picture.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/lettered.qvx"

# Pixels of a box of a fresh screenshot (saved as shot.png) that pass an fx test.
count_in() {  # count_in <fx> <x> <y> <width> <height>
    count_pixels "$1" "${4}x${5}+${2}+${3}" "$work/shot.png"
}
at_most() {  # at_most <count> <what> <fx> <x> <y> <width> <height>
    local n
    n=$(count_in "$3" "$4" "$5" "$6" "$7")
    echo "$2 at $4,$5 ${6}x$7: $n (at most $1)" >>"$work/pixels.log"
    [ -n "$n" ] && [ "$n" -le "$1" ]
}
at_least() {  # at_least <count> <what> <fx> <x> <y> <width> <height>
    local n
    n=$(count_in "$3" "$4" "$5" "$6" "$7")
    echo "$2 at $4,$5 ${6}x$7: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
ink="(r + g + b < 0.4) ? 1 : 0"
# The picture's upper half and a lamp's default colour.
red="(r > 0.6 && g < 0.35 && b < 0.35) ? 1 : 0"
# Test spheres, green, drawn see-through in 3D.
green="(g > 0.45 && r < 0.3 && b < 0.3) ? 1 : 0"
# A sprite without a picture: red 0, green 160, blue 0.
plant="(g > 0.55 && g < 0.7 && r < 0.1 && b < 0.1) ? 1 : 0"
lamp="(abs(r*255-180) < 4 && abs(g*255-180) < 4 && abs(b*255-180) < 4) ? 1 : 0"
# A sprite's picture, orange above yellow, its orange, and the average of its bright pixels.
leaves="$work/leaves.bmp"
/usr/bin/convert -size 32x64 xc:'#FF8040' -fill '#F0C000' -draw 'rectangle 0,32 31,63' "BMP3:$leaves" ||
    fail "no picture for the sprite"
orange="(abs(r*255-255) < 6 && abs(g*255-128) < 6 && abs(b*255-64) < 6) ? 1 : 0"
leafy="(abs(r*255-247) < 6 && abs(g*255-160) < 6 && abs(b*255-32) < 6) ? 1 : 0"
picture="$work/site.jpg"
/usr/bin/convert -size 120x90 xc:'#D01818' -fill '#1818D0' -draw 'rectangle 0,45 119,89' "$picture" ||
    fail "no test picture"
# The plan's grid lines, which the 3D view does not draw.
grid="(abs(r*255-220) < 2 && abs(g*255-220) < 2 && abs(b*255-220) < 2) ? 1 : 0"
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }
settle() { wait_seconds 20 plan_settled || fail "no plan window"; }

start_new_plan
cascade_plan
settle

# A straight across the lower plan, for the marker.
pick_freehand_lines
lx=$((cx + 60)) ly=$((cy + 230))
drag $lx $ly $((lx + 60)) $ly $((lx + 160)) $ly
# shellcheck disable=SC2086
wait_seconds 10 at_least 100 "straight" "$ink" $lx $((ly - 2)) 160 5 || fail "the straight is not drawn" "$work/pixels.log"

# The text entry (after the spiral) and its first method, a box dragged open.
kit_click 2 4 "4 14 9" || fail "no text entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 5" || fail "the text entry shows no methods: \"$(kit_shape)\""
kit_click 3 1 "4 14 5" || fail "no box text method"
wait_seconds 10 kit_checked 3 1 || fail "box texts were not picked"
settle
tx=$((cx + 60)) ty=$((cy + 70))
drag $tx $ty $((tx + 100)) $((ty + 30)) $((tx + 260)) $((ty + 60))
# The box asks for its words at once; "Text" for now, OK (after the editor's Tab) keeps it.
wait_seconds 20 dialog_up || fail "no text editor after the box was dragged"
xdotool type --delay 50 "Text"
xdotool key Tab Return
wait_seconds 20 caption_active || fail "the text editor did not close on OK"
import -window root "$work/boxtext.png" 2>/dev/null

# Its page from the plan's menu: the words, then the size (the next field); "Show in 3D" stays ticked.
popup_at $((tx + 30)) $((ty + 20)) || fail "the right click at $((tx + 30)) $((ty + 20)) showed no pop-up menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the text"
import -window root "$work/page.png" 2>/dev/null
xdotool key ctrl+End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "Main yard"
xdotool key Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    BackSpace BackSpace BackSpace
xdotool type --delay 50 '24"'
# "Show in 3D" is ticked already: a text box drawn on the plan shows in 3D.
xdotool key Tab Return
wait_seconds 20 caption_active || fail "the sheet did not close on OK"
xdotool mousemove $((tx + 30)) $((ty + 200)) click 1
# shellcheck disable=SC2086
wait_seconds 10 at_least 150 "letters" "$ink" $tx $ty 260 60 || fail "the typed words do not show in the plan" "$work/pixels.log"
cp "$work/shot.png" "$work/lettered.png"
# Read back by an outside reader, the words are the ones typed.
if command -v tesseract >/dev/null; then
    /usr/bin/convert "$work/lettered.png" -crop "260x60+$tx+$ty" +repage "$work/words.png"
    read_back=$(tesseract "$work/words.png" - 2>/dev/null | tr -s ' \n' ' ' | sed 's/ $//')
    [ "$read_back" = "Main yard" ] || fail "the plan's letters read \"$read_back\", not \"Main yard\""
fi

# An elevation marker (the entry's second method) hung from the straight's right end.
# The sheet left the selection tool current: the draw tools first.
kit_click 1 1 "4 8" || fail "no draw tools on the Tool Kit of the selection tool"
wait_seconds 10 kit_shape_is "4 14 5" || fail "the draw tools did not come back with the text entry: \"$(kit_shape)\""
kit_click 3 2 "4 14 5" || fail "no elevation marker method"
wait_seconds 10 kit_checked 3 2 || fail "elevation markers were not picked"
settle
drag $((lx + 158)) $ly $((lx + 200)) $((ly - 30)) $((lx + 240)) $((ly - 40))
# shellcheck disable=SC2086
wait_seconds 10 at_least 20 "leader" "$ink" $((lx + 160)) $((ly - 40)) 80 40 || fail "the marker's leader does not show" "$work/pixels.log"
cp "$work/shot.png" "$work/marker.png"

# A lamp: the point entry's fourth method, a click in the plan's upper right.
kit_click 2 3 "4 14 5" || fail "no point entry on the Tool Kit"
wait_seconds 10 kit_checked 2 3 || fail "the point entry was not picked"
kit_click 3 4 "4 14 5" || fail "no lamp method"
wait_seconds 10 kit_checked 3 4 || fail "lamps were not picked"
settle
mx=$((cx + cw - 150)) my=$((cy + 90))
xdotool mousemove $mx $my click 1
# shellcheck disable=SC2086
wait_seconds 10 at_least 30 "lamp" "$lamp" $((mx - 20)) $((my - 20)) 40 40 || fail "the lamp does not show" "$work/pixels.log"
cp "$work/shot.png" "$work/lamp.png"

# A picture: the image entry, a rectangle dragged below the text, then its file in the dialog that
# opens once the button is up. Its 4:3 proportion narrows the rectangle.
kit_click 2 11 "4 14 5" || fail "no image entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 1" || fail "the image entry shows no method: \"$(kit_shape)\""
kit_click 3 1 "4 14 1" || fail "no image method"
wait_seconds 10 kit_checked 3 1 || fail "images were not picked"
settle
ix=$((cx + 60)) iy=$((cy + 145))
drag $ix $iy $((ix + 70)) $((iy + 30)) $((ix + 140)) $((iy + 60))
wait_seconds 20 dialog_up || fail "no file dialog for the picture"
xdotool type --delay 20 "$picture"
xdotool key Return
wait_seconds 20 caption_active || fail "the picture's file dialog did not close"
# shellcheck disable=SC2086
wait_seconds 20 at_least 300 "picture" "$red" $ix $iy 140 60 || fail "the picture does not show" "$work/pixels.log"
cp "$work/shot.png" "$work/picture.png"

# A bitmap plant: its entry (after the splines) and a click right of the picture put a sprite there,
# a green disc while it has no picture; its "Bitmap object" page names it.
kit_click 2 9 "4 14 1" || fail "no bitmap plant entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 13" || fail "the bitmap plant entry shows no methods: \"$(kit_shape)\""
settle
sx=$((ix + 200)) sy=$((iy + 30))
xdotool mousemove $sx $sy click 1
# A tenth of a metre wide: zoomed in twice at it (F), it shows as a disc.
kit_click 1 1 "4 14 13" || fail "no selection tool on the Tool Kit"
xdotool mousemove $sx $sy
key f
key f
# shellcheck disable=SC2086
wait_seconds 10 at_least 60 "sprite" "$plant" $((sx - 20)) $((sy - 20)) 40 40 || fail "the sprite does not show" "$work/pixels.log"
cp "$work/shot.png" "$work/sprite.png"
popup_at $sx $sy || fail "the right click at $sx $sy showed no pop-up menu"
xdotool key p
wait_seconds 20 dialog_up || fail "Properties opened no sheet for the sprite"
# Its picture: Select (Alt+S) opens the plan's Texture List, Import (Alt+I) reads a file into it and
# OK hands it to the page, which names the sprite after the file; the name typed then replaces it.
page_top=$(active_caption_top)
xdotool key alt+s
wait_for 10 caption_moved "$page_top" || fail "Select opened no Texture List"
list_top=$(active_caption_top)
xdotool key alt+i
wait_for 10 caption_moved "$list_top" || fail "Import opened no file dialog"
xdotool type --delay 20 "$leaves"
xdotool key Return
wait_for 10 caption_top_is "$list_top" || fail "the file dialog did not go back to the Texture List"
xdotool key Return
wait_for 10 caption_top_is "$page_top" || fail "the Texture List did not go back to the sprite's page"
# The page shows the picture beside Select, and the focus is back in the Name field, where it was
# before Select: the name typed replaces the file's.
# shellcheck disable=SC2086
wait_for 10 at_least 300 "picture on the page" "$orange" 400 $page_top 80 160 ||
    fail "the sprite's page does not show the picture chosen" "$work/pixels.log"
xdotool key End shift+Home
xdotool type --delay 50 "Old oak"
import -window root "$work/spritepage.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the sprite's sheet did not close on OK"
# shellcheck disable=SC2086
wait_seconds 10 at_least 60 "sprite picture" "$leafy" $((sx - 20)) $((sy - 20)) 40 40 ||
    fail "the sprite's disc does not take its picture's colour" "$work/pixels.log"
cp "$work/shot.png" "$work/spritepicture.png"
# B twice at the same place: the plan as it was; a click on nothing leaves nothing selected (Show
# test spheres shows the selection's spheres only).
xdotool mousemove $sx $sy
key b
key b
xdotool mousemove $((tx + 30)) $((ty + 200)) click 1

save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
grep -q '^6 WZText .* 1 "Main yard"$' "$work/objects.txt" || fail "the saved plan lacks the typed text" "$work/objects.txt"
# 24 inches, the size typed.
awk '$1 == 6 && $NF == "yard\"" { exit !($11 > 0.6095 && $11 < 0.6097) }' "$work/objects.txt" ||
    fail "the text's size is not the one typed: $(cat "$work/objects.txt")"
line_number=$(awk '$1 == 1 { print $7 }' "$work/objects.txt")
# The marker refers to the straight near its right end and shows an elevation, not "Lost!".
awk -v n="$line_number" '$1 == 6 && $8 == n && $9 > 90000000 && $9 <= 100000000 && $NF != "\"Lost!\"" { found = 1 }
    END { exit !found }' "$work/objects.txt" ||
    fail "no marker at the straight's end in the saved plan: $(cat "$work/objects.txt")"
grep -q '^12 WZLight ' "$work/objects.txt" || fail "the saved plan lacks the lamp" "$work/objects.txt"
grep -qF "WZImage" "$work/objects.txt" && grep -qF "\"$picture\"" "$work/objects.txt" ||
    fail "the saved plan lacks the picture's file: $(cat "$work/objects.txt")"
grep -q '^43 WZSprite .* "Old oak" 0.1000 "leaves"$' "$work/objects.txt" || fail "the saved plan lacks the named sprite" "$work/objects.txt"

# The 3D View button, the first of the View bar: the grid goes, the letters stand on their plate.
box="$((cx + 4)) $((cy + 44)) $((cw - 60)) 250"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 status_shows_3d || fail "the 3D view did not open" "$work/pixels.log"
# shellcheck disable=SC2086
wait_seconds 30 at_least 50 "3D letters" "$ink" $box || fail "no letters in the 3D view" "$work/pixels.log"
cp "$work/shot.png" "$work/in3d.png"
# The first look sees the plan from above, the letters large before it. File > Export > View to file
# draws it on a context of its own: its letters, read back by an outside reader, are the words typed.
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wait_seconds 30 region_still 1 "$((cw - 60))x250+$((cx + 4))+$((cy + 44))" 20 8% "$work/above.png" ||
    fail "the 3D view did not settle"
menu_keys alt+f r v || fail "File > Export did not open in 3D"
wait_seconds 20 dialog_up || fail "View to file asked for no size"
# Of the view's shape, so that the picture holds what the view shows.
xdotool key End shift+Home
xdotool type --delay 50 "1000"
xdotool key Tab End shift+Home
xdotool type --delay 50 "600"
xdotool key Return
wait_seconds 20 dialog_up || fail "View to file asked for no file"
xdotool type --delay 20 "$work/letters3d.bmp"
xdotool key Return
wait_for 30 test -s "$work/letters3d.bmp" || fail "View to file wrote no picture of the 3D letters"
wait_seconds 10 caption_active || fail "the 3D picture export did not end"
# The ink rule (r + g + b < 0.4) as a threshold on the channels' mean: -fx would read the rule anew
# at each of the picture's million pixels, some twenty CPU-seconds.
/usr/bin/convert "$work/letters3d.bmp" -grayscale Average -threshold 13.25% -negate "$work/ink3d.png"
letters=$(/usr/bin/convert "$work/ink3d.png" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
[ "${letters:-0}" -ge 2000 ] || fail "the saved 3D picture shows no letters ($letters pixels)"
if command -v tesseract >/dev/null; then
    # Seen aslant the letters are low and wide, and lean in the perspective: narrowed and leaned
    # back by a few angles, at least one reading must be the words as typed, letter for letter.
    # (Read once as they stand, the last letter, which leans most, comes out as d, a or g from run
    # to run.)
    read3d=""
    for lean in 0 5 10 15 20; do
        /usr/bin/convert "$work/ink3d.png" -negate -trim +repage -background white -shear "${lean}x0" \
            -trim +repage -resize 50%x100% -bordercolor white -border 20 "$work/letters3d.png"
        reading=$(tesseract "$work/letters3d.png" - 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
        read3d="$read3d [$lean: $reading]"
        [ "$reading" = "Main yard" ] && break
    done
    [ "$reading" = "Main yard" ] || fail "the 3D letters read$read3d, never \"Main yard\""
fi
# Show test spheres: each object's bounding sphere as a see-through green body.
key ctrl+alt+shift+t
# shellcheck disable=SC2086
wait_seconds 30 at_least 200 "3D spheres" "$green" $box || fail "no test spheres in the 3D view" "$work/pixels.log"
cp "$work/shot.png" "$work/spheres3d.png"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
# shellcheck disable=SC2086
wait_seconds 30 at_least 1000 "grid" "$grid" $box || fail "the plan did not come back" "$work/pixels.log"
# In the plan the spheres are green discs behind the drawing; saved, every one of them is in the file.
# shellcheck disable=SC2086
wait_seconds 20 at_least 200 "plan spheres" "$green" $box || fail "no test spheres in the plan" "$work/pixels.log"
cp "$work/shot.png" "$work/spheres.png"
plan="$work/spheres.qvx"
save_as "$plan"
"$list_objects" --bodies "$plan" >"$work/bodies.txt" 2>&1 || fail "the plan with spheres cannot be read" "$work/bodies.txt"
[ "$(grep -c '^body "BS-[0-9]*" 0 ' "$work/bodies.txt")" -ge 3 ] ||
    fail "the saved plan lacks the test spheres: $(cat "$work/bodies.txt")"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# Opened again from the command line: the words and the spheres are in the plan as saved. The plan is
# also the documents folder's Defaults.qvx now, whose sprites the Bitmap plant entry places.
mkdir -p "$XDG_DOCUMENTS_DIR/Quorvantis"
cp "$plan" "$XDG_DOCUMENTS_DIR/Quorvantis/Defaults.qvx"
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up with the plan" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the saved plan did not open" "$work/err.log"
box="$((cx + 4)) $((cy + 44)) $((cw - 60)) 250"
# shellcheck disable=SC2086
wait_seconds 20 at_least 150 "letters" "$ink" $box || fail "the reopened plan shows no words" "$work/pixels.log"
# shellcheck disable=SC2086
wait_seconds 20 at_least 300 "picture" "$red" $box || fail "the reopened plan shows no picture" "$work/pixels.log"
# shellcheck disable=SC2086
wait_seconds 20 at_least 30 "lamp" "$lamp" $box || fail "the reopened plan shows no lamp" "$work/pixels.log"
# shellcheck disable=SC2086
wait_seconds 20 at_least 200 "plan spheres" "$green" $box || fail "the reopened plan shows no spheres" "$work/pixels.log"
cp "$work/shot.png" "$work/reopened.png"

# In the reopened plan a model, twice by Shift+F2: a barn with red walls and an orange roof (the file's
# second axis is up). The model is 2 m across about the origin, so its box shows at the plan's lower
# left. Saved, the plan holds both.
model="$work/barn.obj"
printf 'mtllib barn.mtl\nv 0 0 0\nv 2 0 0\nv 2 0 3\nv 0 0 3\nv 0 1 0\nv 2 1 0\nv 2 1 3\nv 0 1 3\nv 1 2 0\nv 1 2 3\nusemtl red\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\nf 5 6 9\nf 7 8 10\nusemtl roof\nf 6 7 10 9\nf 8 5 9 10\n' >"$model"
printf 'newmtl red\nKd 0.8 0.1 0.1\nnewmtl roof\nKd 0.9 0.55 0.05\n' >"$work/barn.mtl"
corner="40x42+$((cx + 22))+$((cy + 270))"
grab_region "$corner" "$work/menu-before.png" || fail "no picture of the plan's corner"
for _ in 1 2; do
    key shift+F2
    wait_seconds 20 dialog_up || fail "Shift+F2 opened no file dialog"
    xdotool type --delay 20 "$model"
    xdotool key Return
    wait_seconds 20 caption_active || fail "the model's file dialog did not close"
done
# The box, filled white, covers the corner's grid and discs.
wait_seconds 10 menu_shown "$corner" || fail "the model's box does not show"
import -window root "$work/model.png" 2>/dev/null
# The Bitmap plant entry's first method (Oak) places the template's top sprite: the named oak with
# its picture, seen when zoomed in twice at it.
kit_click 2 9 "4 14 9" || fail "no bitmap plant entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 13" || fail "the bitmap plant entry shows no methods: \"$(kit_shape)\""
settle
sx=$((cx + cw - 120)) sy=$((cy + 200))
xdotool mousemove $sx $sy click 1
kit_click 1 1 "4 14 13" || fail "no selection tool on the Tool Kit"
xdotool mousemove $sx $sy
key f
key f
# shellcheck disable=SC2086
wait_seconds 10 at_least 60 "default sprite" "$leafy" $((sx - 20)) $((sy - 20)) 40 40 ||
    fail "the ready-made sprite shows no picture" "$work/pixels.log"
cp "$work/shot.png" "$work/defaultsprite.png"

plan="$work/models.qvx"
save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the plan with models cannot be read" "$work/objects.txt"
# Both models, named after the file, share the one model read.
[ "$(grep -cF "WZObj" "$work/objects.txt")" -eq 2 ] &&
    [ "$(grep -cF " \"barn\" \"$model\" 2" "$work/objects.txt")" -eq 2 ] ||
    fail "the saved plan lacks the two models sharing one: $(cat "$work/objects.txt")"
[ "$(grep -c '^43 WZSprite .* "Old oak" 0.1000 "leaves"$' "$work/objects.txt")" -eq 2 ] ||
    fail "the saved plan lacks the ready-made sprite beside the first: $(grep WZSprite "$work/objects.txt")"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
keep_shots
echo "ok"
