#!/bin/bash
# A user runs scripts in the real qvx on an X display. In a new plan, Tools > Quick Script takes a
# script that draws a line, colours it red and writes to the log; Run shows the line (in the plan's
# display colours, so it is looked for as dark pixels). The same script
# with a syntax error added is refused with a message box, and the plan stays as it was. Tools > Edit
# Document Script gives the plan a script that draws a blue circle; the plan is saved. Opened again,
# the plan runs its script: the circle appears; saved again, the file holds the line and the circle.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/scripted.qvx"

# The plan window inside its caption, rulers and scroll bars.
shoot() {  # shoot <name>
    import -window root "$work/root.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/root.png" -crop "$((cw - 50))x300+$((cx + 28))+$((cy + 42))" +repage "$work/$1.png"
}
# Dark pixels (drawing, not the grid) in the last picture of that name.
dark_pixels() {  # dark_pixels <name>
    /usr/bin/convert "$work/$1.png" -negate -fuzz 30% -fill black +opaque white -fill white -opaque white -colorspace gray \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
# More dark pixels on the plan than the given count.
drawn_beyond() {  # drawn_beyond <count>
    shoot now && [ "$(dark_pixels now)" -ge $(($1 + 30)) ]
}
# Opens a Tools item by its letter and waits for its dialog.
tools_item() {  # tools_item <letter>
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key alt+t 2>/dev/null
    sleep 0.5
    xdotool key "$1" 2>/dev/null
    wait_seconds 20 dialog_up
}

start_new_plan
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"
xdotool mousemove $((cx + 20)) $((cy + 400))
shoot empty
empty_dark=$(dark_pixels empty)

# A quick script, run with its Run button (Alt+R): a red line from the origin.
tools_item q || fail "Tools > Quick Script opened no editor"
xdotool type --delay 15 'draw.line(0.2, 0.2, 0, 1.5, 1.0, 0, 0) obj.setColor(0, 255, 0, 0) script.log("%s", "quick script ran")'
import -window root "$work/quick.png" 2>/dev/null
xdotool key alt+r
wait_seconds 20 caption_active || fail "the quick script editor did not close"
wait_seconds 20 drawn_beyond "$empty_dark" || fail "the quick script drew no line ($(dark_pixels now) dark pixels)"
cp "$work/now.png" "$work/line.png"
line_dark=$(dark_pixels line)
grep -rqs "quick script ran" "$work/docs" "$HOME" || fail "the script's log line is not in the program's log"

# The editor offers the last script again; a syntax error added at its end is shown in a message box.
tools_item q || fail "Tools > Quick Script opened no editor the second time"
xdotool key ctrl+End
xdotool type --delay 15 ' draw.circle(0, 0, 0'
xdotool key alt+r
wait_seconds 20 dialog_up || fail "a failing script showed no message"
import -window root "$work/error.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the message about the failed script did not close"
kill -0 "$qvx_pid" 2>/dev/null || fail "the program ended after a failing script" "$work/err.log"

# The document's own script: Tab leaves the text for OK.
tools_item e || fail "Tools > Edit Document Script opened no editor"
xdotool type --delay 15 'draw.circle(1.0, 1.5, 0, 0.4, 0) obj.setColor(0, 0, 0, 255)'
import -window root "$work/docscript.png" 2>/dev/null
xdotool key Tab Return
wait_seconds 20 caption_active || fail "the document script editor did not close on OK"
shoot now
[ "$(dark_pixels now)" -lt $((line_dark + 30)) ] || fail "the document's script ran before the plan was opened again"
save_as "$plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$object_list" "$plan" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
[ "$(awk '$1 == 1 && $10 == "0000ff"' "$work/saved.txt" | wc -l)" = 1 ] && [ "$(wc -l <"$work/saved.txt")" = 1 ] ||
    fail "the saved plan holds: $(cat "$work/saved.txt")"

# Opened again, the plan runs its script: the circle joins the line.
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open again" "$work/err.log"
xdotool mousemove $((cx + 20)) $((cy + 400))
wait_seconds 30 drawn_beyond "$line_dark" ||
    fail "the document's script drew no circle on opening ($(dark_pixels now) dark pixels, $line_dark with the line)"
cp "$work/now.png" "$work/reopened.png"
cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after the second Alt+F4" || fail "the program did not end the second time"
"$object_list" "$plan" >"$work/after.txt" 2>&1 || fail "the plan saved again cannot be read" "$work/after.txt"
[ "$(awk '$1 == 2 && $10 == "ff0000"' "$work/after.txt" | wc -l)" = 1 ] &&
    [ "$(awk '$1 == 1 && $10 == "0000ff"' "$work/after.txt" | wc -l)" = 1 ] ||
    fail "the plan saved again holds: $(cat "$work/after.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
echo "ok"
