#!/bin/bash
# The Document bar's Spiral length button: a click floats the "Spiral length" bar at the pointer with
# its choices; a click on the third (long) puts the bar away, and the button then shows the long
# length's picture instead of the medium one a new plan starts with.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
bx=$((X + 662)) by=$((Y + 98))
button="22x20+$((bx - 11))+$((by - 10))"
popup="100x22+$((X + 680))+$((Y + 103))"
xdotool mousemove $((X + 400)) $((Y + 400))
wait_seconds 10 region_settled "$button" || fail "the Document bar did not settle"
grab_region "$button" "$work/button-before.png" || fail "no picture of the Spiral length button"
grab_region "$popup" "$work/popup-before.png" || fail "no picture beside the button"
xdotool mousemove $bx $by click 1
wait_seconds 20 changed_from "$work/popup-before.png" "$popup" 200 || fail "the button floated no Spiral length bar"
import -window root "$work/popup.png"

xdotool mousemove $((X + 730)) $((Y + 119)) click 1
popup_gone() { pixels_changed "$work/popup-before.png" "$popup" 10% "$work/popup-now.png" && [ "$changed_count" -le 40 ]; }
wait_seconds 20 popup_gone || fail "the Spiral length bar stayed up after the long length was chosen"
xdotool mousemove $((X + 400)) $((Y + 400))
wait_seconds 20 changed_from "$work/button-before.png" "$button" 8 || fail "the button kept the medium length's picture"
import -window root "$work/chosen.png"
keep_shots
echo "ok"
