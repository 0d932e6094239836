#!/bin/bash
# The hill sample in 3D: Alt+X (Screen to Clipboard) puts the view's picture on the desktop's clipboard,
# where another program pastes it as PNG and as BMP, both of the view's size (the size Screen to file
# writes), the sky above and the ground below. The picture stays there while the user goes on, until another
# program copies something; then Alt+X takes the clipboard back, and the program ends at once while it
# holds the picture.
# Arguments: qvx, the shipped terrain sample.
set -u
qvx="$1"
hill="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

# Another program reading the clipboard; one that does not answer is given up after a while.
paste_as() {  # paste_as <type> <file>
    timeout 10 xclip -selection clipboard -t "$1" -o >"$2" 2>>"$work/xclip.log" && [ -s "$2" ]
}
offers_picture() { paste_as TARGETS "$work/targets.txt" && grep -qx "image/png" "$work/targets.txt"; }
picture_size() { /usr/bin/identify -format "%m %w %h" "$1" 2>/dev/null; }
# Green pixels of ground in a part of a picture.
green_in() {  # green_in <picture> <geometry>
    /usr/bin/convert "$1" -crop "$2" +repage -fx "(g > r + 0.15 && g > b + 0.15) ? 1 : 0" \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}

open_hill_sample 3d
# Screen to file gives the size of the view as shown.
screen_to_file "$work/shown.bmp"
read -r width height < <(/usr/bin/identify -format "%w %h\n" "$work/shown.bmp" 2>/dev/null)
[ "${width:-0}" -ge 400 ] && [ "${height:-0}" -ge 200 ] || fail "the screen picture is ${width:-?} x ${height:-?}"
offers_picture && fail "the clipboard offers a picture before Alt+X"

# Screen to Clipboard.
key alt+x
wait_seconds 30 offers_picture || fail "Alt+X put no picture on the clipboard: $(tr '\n' ' ' <"$work/targets.txt")"
grep -qx "image/bmp" "$work/targets.txt" || fail "the clipboard offers no BMP: $(tr '\n' ' ' <"$work/targets.txt")"
paste_as image/png "$work/pasted.png" || fail "the clipboard's PNG could not be pasted" "$work/xclip.log"
[ "$(picture_size "$work/pasted.png")" = "PNG $width $height" ] ||
    fail "the pasted PNG is $(picture_size "$work/pasted.png"), not the view's $width x $height"
paste_as image/bmp "$work/pasted.bmp" || fail "the clipboard's BMP could not be pasted" "$work/xclip.log"
case "$(picture_size "$work/pasted.bmp")" in
BMP*" $width $height") ;;
*) fail "the pasted BMP is $(picture_size "$work/pasted.bmp"), not the view's $width x $height" ;;
esac
# Both are the same picture, the right way up: ground below, sky above.
differ=$(/usr/bin/compare -metric AE "$work/pasted.png" "$work/pasted.bmp" null: 2>&1)
[ "${differ%%[^0-9]*}" = "0" ] || fail "the pasted PNG and BMP differ in $differ pixels"
ground=$(green_in "$work/pasted.png" "${width}x$((height / 2))+0+$((height / 2))")
sky=$(green_in "$work/pasted.png" "${width}x$((height / 5))+0+0")
echo "pasted: ground below $ground, green in the sky $sky" >>"$work/pixels.log"
[ "${ground:-0}" -ge $((width * height / 8)) ] && [ "${sky:-1}" -lt $((ground / 10)) ] ||
    fail "the pasted picture is not the 3D view the right way up (ground $ground, sky $sky)" "$work/pixels.log"

# The user goes on (another Screen to file); the picture is still there to paste.
screen_to_file "$work/later.bmp"
paste_as image/png "$work/again.png" || fail "the picture left the clipboard while the program went on"
[ "$(picture_size "$work/again.png")" = "PNG $width $height" ] || fail "the second paste is $(picture_size "$work/again.png")"
# Another program copies text: the picture is gone, the text is what pastes.
printf 'other text' | timeout 10 xclip -selection clipboard -loops 1 -i 2>>"$work/xclip.log" &
other=$!
wait_seconds 20 paste_as UTF8_STRING "$work/other.txt" || fail "the other program's text does not paste"
[ "$(cat "$work/other.txt")" = "other text" ] || fail "the clipboard holds \"$(cat "$work/other.txt")\", not the other program's text"
wait "$other"
offers_picture && fail "the clipboard still offers the picture after another program copied"
# Alt+X again takes it back; ending the program while it holds the picture does not wait for anyone.
key alt+x
wait_seconds 30 offers_picture || fail "Alt+X did not take the clipboard back"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4 with the picture on the clipboard" || fail "the program did not end"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
