#!/bin/bash
# A user runs scripts in the real qvx on an X display. In a new plan, Tools > Quick Script takes a
# script that draws a line, colours it red and writes to the log; Run shows the line (in the plan's
# display colours, so it is looked for as dark pixels); one Ctrl+Z takes it away, Ctrl+Y brings it
# back, and it is run again. The same script with a syntax error added is refused with a message box, and the plan stays
# as it was; an endless script is stopped at the time limit, logged and shown, and the program
# answers. A script reaching for io, or for a CSV file outside the plan's folders, stops with a
# message that says why; a line drawn with true as its last argument is track. Tools > Edit
# Document Script gives the plan a script that draws a blue circle; the plan is saved. Opened again,
# the plan runs its script: the circle appears. With the user's own editor command set, Edit Document
# Script hands the script to that program (no shell, the file as its one argument) and takes back
# what it wrote; saved again, the file holds the line, the circle and the edited script.
# Then a train runs over a trigger text: its chunk stops the car that fired it (object -1), draws a
# point, makes the 3D view follow the car (its throttle's Follow box ticks) and asks for onFrame after
# every 3D frame, then waits a second and goes on while the 3D view still shows; back in the plan its on2D runs; the saved plan holds
# the point and the engine standing at the trigger.
# Arguments: qvx, qvx_object_list, qvx_train_plan.
set -u
qvx="$1"
object_list="$2"
train_plan="$3"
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
    menu_keys alt+t "$1" || fail "the Tools menu did not open"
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
# The run is one undo step: one Ctrl+Z takes the line (drawn, then coloured) away, Ctrl+Y brings it back.
key ctrl+z
line_undone() { shoot now && [ "$(dark_pixels now)" -le $((empty_dark + 10)) ]; }
wait_seconds 20 line_undone || fail "one Undo did not take the quick script's line away ($(dark_pixels now) dark pixels)"
key ctrl+y
wait_seconds 20 drawn_beyond "$empty_dark" || fail "Redo did not bring the quick script's line back"
# What Redo brings back is selected: undone again, the script run once more draws it as before.
key ctrl+z
wait_seconds 20 line_undone || fail "the second Undo did not take the line away ($(dark_pixels now) dark pixels)"
tools_item q || fail "Tools > Quick Script opened no editor for the second run"
xdotool key alt+r
wait_seconds 20 caption_active || fail "the quick script editor did not close after the second run"
line_as_drawn() {
    shoot now && [ "$(dark_pixels now)" -le $((line_dark + 10)) ] && [ "$(dark_pixels now)" -ge $((line_dark - 10)) ]
}
wait_seconds 20 line_as_drawn || fail "the second run drew otherwise ($(dark_pixels now) dark pixels, $line_dark before)"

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

# Ctrl+A and typing replace the kept script: an endless one, stopped at the time limit, logged, its
# message shown, and the program answers.
tools_item q || fail "Tools > Quick Script opened no editor the third time"
xdotool key ctrl+a
xdotool type --delay 15 'while true do end'
xdotool key alt+r
wait_for 30 grep -rqs "script stopped" "$work/docs" "$HOME" || fail "the endless script was not stopped and logged"
wait_seconds 20 dialog_up || fail "the stopped script showed no message"
import -window root "$work/endless.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the message about the stopped script did not close"
kill -0 "$qvx_pid" 2>/dev/null || fail "the program ended after an endless script" "$work/err.log"

# What the sandbox leaves out says so: io, and a CSV file outside the plan's folders, each stop the
# script with a message box; the log says why in plain words.
refused_script() {  # refused_script <script> <picture> <text the log holds>
    tools_item q || fail "Tools > Quick Script opened no editor for $1"
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
    xdotool key alt+r
    wait_seconds 20 dialog_up || fail "$1 showed no message"
    import -window root "$work/$2.png" 2>/dev/null
    xdotool key Return
    wait_seconds 20 caption_active || fail "the message about $1 did not close"
    wait_for 20 grep -rqsF "$3" "$work/docs" "$HOME" || fail "the log does not say \"$3\" for $1"
}
refused_script "local f = io.open('/etc/passwd')" io_refused "io is not available: scripts cannot reach files or the system"
refused_script "local h = csv.open('/etc/passwd')" csv_refused \
    "csv.open: \"/etc/passwd\" is refused: scripts read CSV files only inside the plan's folder"
# A Lua true as the last argument makes the piece track.
tools_item q || fail "Tools > Quick Script opened no editor for the track"
xdotool key ctrl+a
xdotool type --delay 15 'draw.line(0.6, 0.3, 0, 4.0, 0.3, 0, true)'
xdotool key alt+r
wait_seconds 20 caption_active || fail "the quick script editor did not close after the track"
wait_seconds 20 drawn_beyond "$line_dark" || fail "the track line was not drawn ($(dark_pixels now) dark pixels)"
cp "$work/now.png" "$work/track.png"
line_dark=$(dark_pixels track)

# The document's own script: Tab leaves the text for OK.
tools_item e || fail "Tools > Edit Document Script opened no editor"
doc_script='draw.circle(1.0, 1.5, 0, 0.4, 0) obj.setColor(0, 0, 0, 255)'
xdotool type --delay 15 "$doc_script"
import -window root "$work/docscript.png" 2>/dev/null
xdotool key Tab Return
wait_seconds 20 caption_active || fail "the document script editor did not close on OK"
shoot now
[ "$(dark_pixels now)" -lt $((line_dark + 30)) ] || fail "the document's script ran before the plan was opened again"
save_as "$plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$object_list" "$plan" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
[ "$(awk '$1 == 1 && $10 == "0000ff"' "$work/saved.txt" | wc -l)" = 1 ] && [ "$(wc -l <"$work/saved.txt")" = 2 ] ||
    fail "the saved plan holds: $(cat "$work/saved.txt")"
[ "$("$object_list" --styles "$plan" | grep -c ' track 1$')" = 1 ] ||
    fail "the line drawn with true is not track: $("$object_list" --styles "$plan")"
grep -aqF "$doc_script" "$plan" ||
    fail "the saved plan does not hold the document script as typed: $(grep -ao 'draw[.a-z]*([^)]*)' "$plan" | head -2)"

# Opened again, the plan runs its script: the circle joins the line. The editor command the user
# chose is set in the registry first.
cat >"$work/editor.sh" <<EDITOR
#!/bin/sh
printf '\\nscript.log("%%s", "edited script")' >>"\$1"
echo "appended by the editor to \$1" >>"$work/edited.log"
EDITOR
chmod +x "$work/editor.sh"
awk -v v="value \"EditCommand\" REG_SZ str \"$work/editor.sh %1\"" '!/^value "EditCommand" / { print }
    /^key .*"Quorvantis" "Preferences"$/ { print v }' "$work/registry" >"$work/registry.new" && mv "$work/registry.new" "$work/registry"
grep -q "^value \"EditCommand\" REG_SZ str \"$work/editor.sh" "$work/registry" || fail "the editor command could not be set"
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open again" "$work/err.log"
xdotool mousemove $((cx + 20)) $((cy + 400))
# The plan runs its script by itself: nothing is clicked or typed.
wait_seconds 30 drawn_beyond "$line_dark" ||
    fail "the document's script drew no circle on opening ($(dark_pixels now) dark pixels, $line_dark with the line)" \
        "$work/err.log"
cp "$work/now.png" "$work/reopened.png"

# The user's editor: a program that appends a line to the file it is given.
menu_keys alt+t e || fail "the Tools menu did not open"
wait_for 30 grep -qs "appended by the editor" "$work/edited.log" || fail "the editor command did not run"
wait_seconds 20 caption_active || fail "the program did not come back from the editor"
cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after the second Alt+F4" || fail "the program did not end the second time"
"$object_list" "$plan" >"$work/after.txt" 2>&1 || fail "the plan saved again cannot be read" "$work/after.txt"
[ "$(awk '$1 == 2 && $10 == "ff0000"' "$work/after.txt" | wc -l)" = 1 ] &&
    [ "$(awk '$1 == 1 && $10 == "0000ff"' "$work/after.txt" | wc -l)" = 1 ] ||
    fail "the plan saved again holds: $(cat "$work/after.txt")"
grep -aq 'script.log("%s", "edited script")' "$plan" || fail "the saved plan does not hold the edited script"
grep -q "to .*/qvx-edit-[^/]*/script.lua$" "$work/edited.log" && [ "$(wc -l <"$work/edited.log")" = 1 ] ||
    fail "the editor was not given one private file once: $(cat "$work/edited.log")"

# A train over a trigger text. The pixels of the 3D view's box that differ between two pictures:
train="$work/trigger.qvx"
"$train_plan" "$train" 'obj.setStop(-1, 0) draw.point(1.5, 0.4, 0) camera.follow(-1) script.log("%s", "trigger fired")
local frames = 0
function onFrame(factor) frames = frames + 1 if frames == 20 then script.log("%s", "twenty frames") end end
function on2D() script.log("%s", "back in the plan") end
script.setOnFrame(1)
script.waitSec(1) script.log("%s", "resumed in 3D")' >"$work/make.log" 2>&1 || fail "the train plan could not be made" "$work/make.log"
changed_pixels() {  # changed_pixels <picture>
    import -window root "$work/now.png" 2>/dev/null || { echo 0; return; }
    /usr/bin/convert "$1" -crop "$box_geometry" +repage "$work/a.png"
    /usr/bin/convert "$work/now.png" -crop "$box_geometry" +repage "$work/b.png"
    /usr/bin/compare -metric AE -fuzz 8% "$work/a.png" "$work/b.png" null: 2>&1 | awk '{ print int($1) }'
}
picture_changed() { [ "$(changed_pixels "$1")" -ge 40 ]; }
picture_still() {  # the same twice running, a second apart
    import -window root "$work/still.png" 2>/dev/null || return 1
    sleep 1  # the program's clock: a running train moves on the screen within a second of it
    [ "$(changed_pixels "$work/still.png")" -le 20 ]
}
trigger_logged() { grep -rqs "trigger fired" "$work/docs" "$HOME"; }
start_qvx "$train"
wait_seconds 60 caption_active || fail "the program did not come up with the train" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the train plan did not open" "$work/err.log"
box_geometry="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
import -window root "$work/train2d.png" 2>/dev/null
# The 3D View button, then full throttle: "F", and the slider's thumb dragged to its end.
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 picture_changed "$work/train2d.png" || fail "the 3D view did not open"
wait_seconds 30 find_throttle || fail "no throttle beside the 3D view"
box_geometry="$((cw - 24))x$((cy + 290 - throttle_top - 118))+$((cx + 4))+$((throttle_top + 118))"
wait_seconds 10 follow_box || fail "no Follow box on the throttle"
follow_region="14x14+$((follow_x - 7))+$((follow_y - 7))"
grab_region "$follow_region" "$work/follow_off.png"
changes_region "300x90+$throttle_left+$throttle_top" 10 xdotool mousemove $((throttle_left + 14)) $((throttle_top + 34)) click 1 ||
    fail "the throttle's F did not go down"
# A drag again only once the train has had a minute to reach the trigger: one made after the trigger
# stopped it, late on a busy machine, sets the train running past it.
for _ in 1 2 3; do
    drag $((throttle_left + 46)) $((throttle_top + 40)) $((throttle_left + 120)) $((throttle_top + 40)) \
        $((throttle_left + 230)) $((throttle_top + 40))
    wait_seconds 60 trigger_logged && break
done
trigger_logged || fail "the train passed no trigger (no log line)" "$work/err.log"
# The chunk's camera.follow(-1) makes the view follow the car that fired it: its throttle shows Follow.
wait_seconds 10 changed_from "$work/follow_off.png" "$follow_region" 8 ||
    fail "camera.follow did not make the view follow the car"
import -window root "$work/triggered.png" 2>/dev/null
# The chunk stopped the train: the picture settles with no Brake pressed; the frames go on, and
# the document's onFrame the chunk asked for counts them.
wait_seconds 60 picture_still || fail "the trigger did not stop the train"
wait_seconds 30 grep -rqs "twenty frames" "$work/docs" "$HOME" || fail "onFrame did not run after every frame"
# The chunk's wait ends while the 3D view still shows the plan.
wait_seconds 30 grep -rqs "resumed in 3D" "$work/docs" "$HOME" || fail "the trigger's script.waitSec never ended in 3D"
xdotool mousemove $((cx + 60)) $((cy + 200)) click 1 key Tab
wait_seconds 30 plan_settled || fail "the plan did not come back after 3D"
wait_seconds 20 grep -rqs "back in the plan" "$work/docs" "$HOME" || fail "the script's on2D did not run in the plan"
import -window root "$work/after_trigger.png" 2>/dev/null
cp "$train" "$work/before_trigger.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$train' '$work/before_trigger.qvx'" || fail "Ctrl+S did not save the train plan"
key alt+F4
wait_exit "after the train" || fail "the program did not end after the train"
"$train_plan" --list "$train" >"$work/train.txt" 2>&1 || fail "the train plan cannot be read" "$work/train.txt"
read -r _ _ _ _ _ _ _ px _ <"$work/train.txt"
awk -v x="$px" 'BEGIN { exit !(x > 1.2 && x < 1.7) }' || fail "the engine stands at x $px, not at the trigger"
"$object_list" "$train" >"$work/train_objects.txt" 2>&1 || fail "the train plan cannot be listed" "$work/train_objects.txt"
[ "$(awk '$1 == 4' "$work/train_objects.txt" | wc -l)" = 1 ] ||
    fail "the chunk drew no point: $(cat "$work/train_objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
echo "ok"
