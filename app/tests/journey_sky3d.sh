#!/bin/bash
# The hill sample in 3D with its train running: the sky above the layout is clean on the screen (no
# dark line crosses it); End stops the train, and View to file of the same view at the window's size
# shows the same picture as the screen's copy of that frame (Screen to file): the same ground, the
# same clean sky.
# Arguments: qvx, the shipped terrain sample.
set -u
qvx="$1"
hill="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

open_hill_sample 3d
# The train the sample's script starts moves along the south straight.
straight="420x50+$((X + 290))+$((Y + 440))"
grab_region "$straight" "$work/train-before.png"
wait_seconds 120 changed_from "$work/train-before.png" "$straight" 300 || fail "the train does not move in 3D"

# The sky: the top of the view left of the throttle, above the hill and the layout's far edge.
sky="560x90+$((X + 60))+$((Y + 132))"
dark_in() {  # dark_in <region> [<file.png>]: the count of dark pixels
    count_pixels "(r + g + b < 1.2) ? 1 : 0" "$@"
}
for look in 1 2 3; do
    grab_region "$straight" "$work/train-now.png"
    n=$(dark_in "$sky" "$work/screen$look.png")
    echo "dark in the sky, look $look: $n" >>"$work/pixels.log"
    [ "${n:-1}" -eq 0 ] || fail "dark pixels cross the 3D sky on the screen ($n, look $look)" "$work/pixels.log"
    wait_seconds 60 changed_from "$work/train-now.png" "$straight" 100 || fail "the train stopped"
done

# End over the view stops the train: a fast machine runs it well past its own length while the two
# pictures are taken.
xdotool mousemove $((X + 400)) $((Y + 520))
xdotool key End
view_still() { region_still 1 "$view" 20 8% "$work/still.png"; }
wait_seconds 30 view_still || fail "End over the 3D view did not stop the train"
# Screen to file: the frame as the window shows it.
screen_to_file "$work/shown.bmp"
read -r width height < <(/usr/bin/identify -format "%w %h\n" "$work/shown.bmp" 2>/dev/null)
[ "${width:-0}" -ge 400 ] && [ "${height:-0}" -ge 200 ] || fail "the screen picture is ${width:-?} x ${height:-?}"
# View to file at the window's size.
menu_keys alt+f r v || fail "File > Export did not open again"
wait_seconds 20 dialog_up || fail "View to file asked for no size"
xdotool key End shift+Home
xdotool type --delay 50 "$width"
xdotool key Tab End shift+Home
xdotool type --delay 50 "$height"
xdotool key Return
wait_seconds 20 dialog_up || fail "View to file asked for no file"
xdotool type --delay 20 "$work/view.bmp"
xdotool key Return
wait_for 30 test -s "$work/view.bmp" || fail "View to file wrote no picture"
wait_seconds 10 caption_active || fail "the view picture export did not end"
[ "$(/usr/bin/identify -format "%w %h" "$work/view.bmp" 2>/dev/null)" = "$width $height" ] ||
    fail "the view picture is $(/usr/bin/identify "$work/view.bmp" 2>&1), not $width x $height"
for picture in shown view; do
    /usr/bin/convert "$work/$picture.bmp" "$work/$picture.png" 2>/dev/null
    top=$(/usr/bin/convert "$work/$picture.png" -crop "${width}x$((height / 5))+0+0" +repage \
        -fx "(r + g + b < 1.2) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
    echo "dark in the top fifth of $picture: $top" >>"$work/pixels.log"
    [ "${top:-1}" -eq 0 ] || fail "dark pixels cross the sky of the $picture picture ($top)" "$work/pixels.log"
done
# Both pictures show the same frame: all but a few pixels agree.
differ=$(/usr/bin/compare -metric AE -fuzz 10% "$work/shown.png" "$work/view.png" null: 2>&1)
echo "the pictures differ in $differ pixels" >>"$work/pixels.log"
[ "${differ%%[^0-9]*}" -lt $((width * height / 100)) ] 2>/dev/null ||
    fail "View to file differs from the screen's frame in $differ pixels" "$work/pixels.log"
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
