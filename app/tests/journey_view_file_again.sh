#!/bin/bash
# View to file asks again after a refused name: File > Export > View to file, the size taken as it is,
# a name ending .png (no kind offered writes PNG) is refused with a message; once the message is
# answered the file dialog asks again, and a .bmp name then gets the picture, as a bitmap.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/view-file-$1.png" 2>/dev/null; true; }

start_new_plan
menu_keys alt+f r v || fail "File > Export did not open"
wait_seconds 20 dialog_up || fail "View to file asked for no size"
size_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$size_dialog" || fail "View to file asked for no file"
file_dialog=$(dialog_corner)
xdotool type --delay 20 "$work/plan.png"
xdotool key Return
wait_seconds 20 other_dialog_up "$file_dialog" || fail "the .png name was not refused with a message"
message=$(dialog_corner)
shot refused
xdotool key Return
# The message goes, and the file dialog is back where it was.
file_dialog_back() { [ "$(dialog_corner)" = "$file_dialog" ] && dialog_up; }
wait_seconds 20 file_dialog_back || fail "the file dialog did not ask again after the message ($message)"
shot asked-again
[ ! -e "$work/plan.png" ] || fail "the refused name was written"
xdotool type --delay 20 "$work/plan.bmp"
xdotool key Return
wait_for 30 test -s "$work/plan.bmp" || fail "the second name got no picture"
wait_seconds 10 caption_active || fail "the picture export did not end"
case "$(/usr/bin/identify -format "%m" "$work/plan.bmp" 2>/dev/null)" in
BMP*) ;;
*) fail "plan.bmp is $(/usr/bin/identify "$work/plan.bmp" 2>&1)" ;;
esac
echo "ok"
