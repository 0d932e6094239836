#!/bin/bash
# A user letters a plan with the mouse alone: a text box dragged open asks for its words, "Main Street"
# typed there and OK clicked closes the editor at the first click and shows the words in the plan. The
# text's Properties (Alt+Enter) show "Show in 3D" ticked and take OK by a click; the saved plan holds the
# words with the 3D choice, and the 3D view shows dark letters where the plan has nothing else.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/street.qvx"

ink="(r + g + b < 0.4) ? 1 : 0"
ink_at_least() {  # ink_at_least <count> <what> <region>
    local n
    n=$(count_pixels "$ink" "$3" "$work/shot.png")
    echo "$2 in $3: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
keep_shots() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null; true; }
settle() { wait_seconds 20 plan_settled || fail "no plan window"; }
# The top window's caption in the screen's middle column: sets top_x, top_y (its top left corner).
top_window() {
    top_y=$(active_caption_top)
    [ -n "$top_y" ] || return 1
    top_x=$(grab_txt "1280x1+0+$top_y" | grep -i -m1 "#0A246A" | sed 's/^\([0-9]*\),.*/\1/')
    [ -n "$top_x" ]
}
alive() { kill -0 "$qvx_pid" 2>/dev/null || fail "qvx ended" "$work/err.log"; }

start_new_plan
cascade_plan
settle

drag_text_box
xdotool type --delay 50 "Main Street"
wait_seconds 10 top_window || fail "the text editor's caption is not found"
import -window root "$work/editor.png" 2>/dev/null
# The editor's OK button, one click: the plan that drew the box must not take it.
xdotool mousemove $((top_x + 313)) $((top_y + 299)) click 1
wait_seconds 20 caption_active || fail "the first click on OK did not close the text editor"
alive
wait_seconds 10 ink_at_least 300 "letters" "240x50+$tx+$ty" || fail "the typed words do not show in the box" "$work/pixels.log"
cp "$work/shot.png" "$work/lettered.png"

# Its Properties: "Show in 3D" is ticked already (a text box drawn on the plan shows in 3D); OK clicked.
key ctrl+a
key alt+Return
wait_seconds 10 dialog_up || fail "Alt+Enter opened no Properties for the text"
wait_seconds 10 top_window || fail "the text's Properties caption is not found"
import -window root "$work/properties.png" 2>/dev/null
show_in_3d_ink=$(count_pixels "$ink" "6x6+$((top_x + 21))+$((top_y + 314))")
echo "Show in 3D box ink: $show_in_3d_ink" >>"$work/pixels.log"
[ "${show_in_3d_ink:-0}" -ge 5 ] || fail "Show in 3D is not ticked on a new text box" "$work/pixels.log"
xdotool mousemove $((top_x + 270)) $((top_y + 415)) click 1
wait_seconds 20 caption_active || fail "OK did not close the text's Properties"
alive

save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
grep -q '^6 WZText .* 1 "Main Street"$' "$work/objects.txt" ||
    fail "the saved plan lacks the typed words shown in 3D" "$work/objects.txt"

# The 3D View button: the first of the View bar. The plan holds nothing but the text.
settle
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 ink_at_least 200 "letters in 3D" "$((cw - 24))x270+$((cx + 4))+$((cy + 24))" ||
    fail "the text does not show in the 3D view" "$work/pixels.log"
cp "$work/shot.png" "$work/in3d.png"
alive
keep_shots
exit 0
