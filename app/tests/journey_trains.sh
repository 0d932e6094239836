#!/bin/bash
# A user runs a train: a plan with a straight of track and a red "Engine" locomotive standing on it opens from
# the command line; its pop-up chooses it as the moving object. The 3D View button shows it in 3D with a
# throttle beside the view and its phase in the Animations bar; a right click on the engine makes the camera
# follow it (Alt+1 turns following off and on again), which its phase then moves along its line while it keeps
# its place in the picture; the bar lets it come to rest and stops it, and its pop-up over the engine's
# branch chooses "Show hierarchy"; the throttle's Follow box, ticked,
# stops and starts following it again; the slider dragged to its end runs the train (the 3D picture keeps
# changing, the needle runs to the right, the odometer counts), Record 3D writes a short video (nothing
# while its codec choice is cancelled) and, with the
# Options' picture series chosen, numbered JPEG frames after those already in the folder, the slider back to
# its start with Brake held stops the train (the picture settles), and the momentum slider dragged to its
# end sets the plan's momentum to its highest; in anaglyph stereo the Stereo > Adjust window's separation
# slider moves the eyes apart (the picture changes), its "Rev" is stored at once, each change marks for a
# moment where the eyes converge, "Blk" puts the picture on black, and Escape closes it; dragged elsewhere it
# opens there again.
# Back in the plan the red group stands farther east, and a click inside its plate picks it (Delete, then
# Undo); its sheet's Animation page adds a phase "Wave" with a rotating step (Undo takes it away, Redo
# brings it back); the group editor (Alt+Shift+Enter) unticks and ticks its plate in the member tree, shows
# it alone and turns its red plate green; the saved file holds it
# there as a locomotive with the new step, the green plate, the plan's momentum, "Only show object" and
# the engine's hierarchy shown, and the video is a well-formed RIFF file with frames and an index, which
# ffprobe and mediainfo (where installed) count alike; identify reads every new frame picture.
# A second plan holds two coupled cars, one standing on a turnout: a Shift+click on it in 3D uncouples
# them and leaves the turnout as it was (the saved file says so).
# Arguments: qvx and the train plan program.
set -u
qvx="$1"
train_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/train.qvx"
video="$work/run.avi"

# The middle x of the red pixels in the plan window (empty when none): the group's place. The window
# reaches past its caption's blue (cw) by the caption's buttons, where a train run far east stands.
red_middle() {
    import -window root "$work/shot.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/shot.png" -crop "${cw}x260+$((cx + 28))+$((cy + 42))" +repage \
        -fuzz 20% -fill black +opaque "#E61414" -fill white -opaque "#E61414" txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v x0=$((cx + 28)) -v y0=$((cy + 42)) '/#FFFFFF/ { n++; sx += $1; sy += $2; if (n == 1 || $2 < top) top = $2 }
            END { if (n >= 20) printf "%d %d %d %d\n", x0 + sx / n, y0 + sy / n, y0 + top, n }'
}
red_seen() { [ -n "$(red_middle)" ]; }
red_gone() { ! red_seen; }
# The pixels of the view's box that differ (beyond a small fuzz) between a picture of it and a fresh one.
changed_pixels() {  # changed_pixels <picture of the box>; the box now is kept as now.png
    pixels_changed "$1" "$box_geometry" 8% "$work/now.png" || { echo 0; return; }
    echo "$changed_count"
}
picture_changed() {  # picture_changed <picture>
    local n
    n=$(changed_pixels "$1")
    echo "changed from $(basename "$1"): $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 40 ]
}
picture_still() {  # the same twice running, a second apart; kept as still.png
    region_still 1 "$box_geometry" 20 8% "$work/still.png"
    local still=$?
    echo "still: $changed_count" >>"$work/pixels.log"
    return $still
}
# The x of the throttle's needle over its slider, from the throttle's left, in the grey given (115 at a
# standstill, 60 while the train runs); fails when there is none.
needle_x() {  # needle_x <RRGGBB>
    local box
    box=$(colour_box "$1" "200x12+$((throttle_left + 37))+$((throttle_top + 22))") || return 1
    set -- $box
    echo $((37 + $1 + $3 / 2))
}
needle_left() { [ "$(needle_x 737373)" -lt 70 ] 2>/dev/null; }
needle_right() { [ "$(needle_x 3C3C3C)" -gt 100 ] 2>/dev/null; }
# The plan window shows the plan, not the 3D view: the ruler's grey edges run along its top (the 3D
# view fills the window below its caption). The plan must show before a save, which 3D refuses.
plan_in_2d() {
    plan_caption || return 1
    local grey
    grey=$(count_pixels "(abs(r * 255 - 128) < 0.5 && abs(g * 255 - 128) < 0.5 && abs(b * 255 - 128) < 0.5) ? 1 : 0" \
        "$((cw - 60))x22+$((cx + 30))+$((cy + 16))") || return 1
    [ "$grey" -ge $((cw - 60)) ]
}
odometer_region() { echo "60x16+$((throttle_left + 106))+$((throttle_top + 60))"; }
follow_region() { echo "14x14+$((throttle_left + 250))+$((throttle_top + 88))"; }

"$train_plan" "$plan" >"$work/make.log" 2>&1 || fail "the plan could not be made" "$work/make.log"
frames="$work/docs/Quorvantis/Recordings"
mkdir -p "$frames"
for n in $(seq 0 123); do printf -v frame '%s/Frame%05d.jpg' "$frames" "$n"; echo old >"$frame"; done
# The settings of a user who turned on the second-generation animation setup and the odometers.
printf 'QVX-REGISTRY 1\nkey 0 "" "HKEY_CURRENT_USER" "Software" "Zeltor" "Quorvantis" "Preferences"\n%s\n%s\nend\n' \
    'value "AnimationEditingNew" REG_DWORD dword 1' 'value "ShowOdometers" REG_DWORD dword 1' >"$work/registry"
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"
xdotool mousemove $((cx + 200)) $((cy + 200))
wait_seconds 20 red_seen || fail "the engine is not on the plan"
read -r ex ey etop _ <<<"$(red_middle)"
cp "$work/shot.png" "$work/plan_before.png"
# The engine's pop-up: Select as Moving Object, for the camera to keep to it in 3D.
popup_at "$ex" "$ey" || fail "the right click at $ex $ey showed no pop-up menu"
import -window root "$work/popup.png" 2>/dev/null
key j
wait_seconds 20 popup_closed || fail "the engine's pop-up did not close"

# The 3D View button: the first of the View bar, right of the menu.
box_geometry="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
grab_region "$box_geometry" "$work/plan2d.png"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 picture_changed "$work/plan2d.png" || fail "the 3D view did not open" "$work/pixels.log"
# In 3D the Tool Kit goes and the plan window moves into its place: the throttle is looked for once
# it has, as the border of a plan window still moving could be taken for the throttle's edge. The
# places below stay measured from where the plan window stood in 2D.
kit_gone() { [ -z "$(kit_shape)" ]; }
wait_seconds 30 kit_gone || fail "the Tool Kit stayed in 3D: \"$(kit_shape)\""
read -r cx2d cy2d cw2d <<<"$cx $cy $cw"
wait_seconds 30 plan_settled || fail "the plan window did not settle in 3D"
cx=$cx2d cy=$cy2d cw=$cw2d
wait_seconds 30 find_throttle || fail "no throttle beside the 3D view"
# The view below the throttle: its changes are the train's.
box_geometry="$((cw - 24))x$((cy + 290 - throttle_top - 118))+$((cx + 4))+$((throttle_top + 118))"
wait_seconds 20 picture_still || fail "the 3D view does not settle"
cp "$work/still.png" "$work/in3d.png"

# The Animations bar, docked right of the plan window, lists the engine's phase; a click on it moves the engine along its line, a
# second lets it come to rest (amber), a third stops it at once (slate again) and the picture settles.
find_state() {  # find_state <colour>: sets state_x and state_y to the state image of that colour
    import -window root "$work/bar.png" 2>/dev/null || return 1
    local found
    found=$(/usr/bin/convert "$work/bar.png" -crop "$((X + WIDTH - cx - cw))x$((HEIGHT - 200))+$((cx + cw))+$((Y + 100))" +repage \
        -fill black +opaque "$1" -fill white -opaque "$1" -trim -format "%X %Y %w %h" info: 2>/dev/null) || return 1
    set -- $found
    [ "${3:-0}" -ge 4 ] && [ "${3:-0}" -le 12 ] && [ "${4:-0}" -ge 6 ] || return 1
    state_x=$((cx + cw + ${1#+} + 4)) state_y=$((Y + 100 + ${2#+} + 4))
}
wait_seconds 20 find_state "#5070A0" || fail "no phase in the Animations bar"
# Alt+1 (the engine was chosen as the moving object in the plan): the camera follows the engine, so
# while its phase moves it the engine keeps its place in the picture and the track runs past.
red3d_left() {  # the left edge of the engine's lit red in the view's box
    import -window root "$work/red3d.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/red3d.png" -crop "$box_geometry" +repage -fuzz 15% -fill black +opaque "#B51010" \
        -fill white -opaque "#B51010" -trim -format "%X" info: 2>/dev/null
}
# A right click on the engine follows it at once: the camera turns to bring it to the middle of the
# picture. Alt+1 then turns following off and on again.
red3d_box() {  # "left top width height" of the engine's lit red in the view's box
    import -window root "$work/red3d.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/red3d.png" -crop "$box_geometry" +repage -fuzz 15% -fill black +opaque "#B51010" \
        -fill white -opaque "#B51010" -trim -format "%X %Y %w %h" info: 2>/dev/null
}
read -r rl rt rw rh <<<"$(red3d_box)"
[ -n "${rh:-}" ] || fail "the engine is not in the 3D view"
box_left=${box_geometry#*+}
box_top=${box_left#*+}
box_left=${box_left%+*}
xdotool mousemove $((box_left + ${rl#+} + rw / 2)) $((box_top + ${rt#+} + rh / 2)) click 3
red_moved() { local l; l=$(red3d_left) && [ $((${l#+} - ${rl#+})) -ge 20 ] || [ $((${rl#+} - ${l#+})) -ge 20 ]; }
wait_seconds 30 red_moved || fail "a right click on the engine did not follow it"
cp "$work/red3d.png" "$work/right_pick_follow.png"
# The throttle's Follow box shows what the view answers: clear, then ticked again.
follow_looks_like() {  # follow_looks_like <name>
    pixels_changed "$work/$1.png" "$(follow_region)" 0% "$work/region-now.png" && [ "$changed_count" -le 4 ]
}
grab_region "$(follow_region)" "$work/follow_right_pick.png"
key alt+1
wait_seconds 10 changed_from "$work/follow_right_pick.png" "$(follow_region)" 8 || fail "Alt+1 did not stop following the engine"
key alt+1
wait_seconds 10 follow_looks_like follow_right_pick || fail "Alt+1 again did not follow the engine"
wait_seconds 20 picture_still || fail "the 3D view does not settle on the followed engine" "$work/pixels.log"
cp "$work/still.png" "$work/follow_still.png"
left_before=$(red3d_left)
cp "$work/red3d.png" "$work/follow_on.png"
xdotool mousemove "$state_x" "$state_y" click 1
wait_seconds 10 find_state "#10A020" || fail "the phase does not show running"
# Measured from the followed engine standing: the track runs past it.
wait_seconds 30 picture_changed "$work/follow_still.png" || fail "the phase did not move the engine" "$work/pixels.log"
cp "$work/now.png" "$work/phase_running.png"
left_after=$(red3d_left)
[ -n "$left_before" ] && [ -n "$left_after" ] && [ $((${left_after#+} - ${left_before#+})) -ge -3 ] &&
    [ $((${left_after#+} - ${left_before#+})) -le 3 ] ||
    fail "the camera did not follow the engine: its left edge went from ${left_before:-none} to ${left_after:-none}"
# A little higher on the state image: two clicks at one place within half a second are a double click.
xdotool mousemove "$state_x" $((state_y - 3)) click 1
wait_seconds 10 find_state "#E0A000" || fail "the phase does not come to rest"
xdotool mousemove "$state_x" "$state_y" click 1
wait_seconds 10 find_state "#5070A0" || fail "the phase did not stop"
wait_seconds 30 picture_still || fail "the engine did not stand after its phase" "$work/pixels.log"
cp "$work/still.png" "$work/in3d.png"

# A right click on the engine's branch (the row above its phase) opens the bar's pop-up with "Show
# hierarchy" above the bar's own items; chosen, the engine shows its hierarchy, which the saved plan keeps.
popup_region="120x40+$((state_x + 12))+$((state_y - 17))"
grab_region "$popup_region" "$work/bar_before_popup.png"
xdotool mousemove $((state_x + 12)) $((state_y - 17)) click 3
wait_seconds 10 changed_from "$work/bar_before_popup.png" "$popup_region" 300 || fail "no pop-up over the engine's branch"
grab_region "220x120+$((state_x - 40))+$((state_y - 40))" "$work/bar_popup.png"
xdotool mousemove $((state_x + 40)) $((state_y - 8)) click 1
popup_gone() { ! changed_from "$work/bar_before_popup.png" "$popup_region" 60; }
wait_seconds 10 popup_gone || fail "the pop-up did not close"

# The engine stands: the throttle's needle rests at the slider's left end in the light grey, and its
# odometer (Show Odometers is on) reads what the engine has run. The engine is followed (right click,
# Alt+1), so the throttle's Follow box is ticked: a click stops following (the box clears: it shows
# what the view answers), a second click follows the engine again.
wait_seconds 30 needle_left || fail "no resting needle at the throttle's left: $(needle_x 737373)"
grab_region "$(odometer_region)" "$work/odometer0.png"
grab_region "$(follow_region)" "$work/follow_on.png"
xdotool mousemove $((throttle_left + 257)) $((throttle_top + 92)) click 1
wait_seconds 10 changed_from "$work/follow_on.png" "$(follow_region)" 8 || fail "the Follow box did not clear"
grab_region "$(follow_region)" "$work/follow_off.png"
xdotool mousemove $((throttle_left + 257)) $((throttle_top + 92)) click 1
wait_seconds 10 changed_from "$work/follow_off.png" "$(follow_region)" 8 || fail "the Follow box was not ticked again"
grab_region "$(follow_region)" "$work/follow_again.png"
ticks_apart=$(/usr/bin/compare -metric AE "$work/follow_on.png" "$work/follow_again.png" null: 2>&1)
[ "${ticks_apart%%[^0-9]*}" -le 4 ] 2>/dev/null || fail "the engine is not followed again ($ticks_apart pixels)"

# Full throttle: a click on "F" (forward, as it stands), which takes the focus from the Follow box,
# then the slider's thumb dragged to its end.
throttle_geometry="260x90+${throttle_left}+${throttle_top}"
changes_region "$throttle_geometry" 20 xdotool mousemove $((throttle_left + 14)) $((throttle_top + 34)) click 1 ||
    fail "a click on F did not reach the throttle"
import -window root "$work/throttle.png" 2>/dev/null
# The throttle's own picture changed since the click: its slider moved.
throttle_moved() {
    import -window root "$work/t.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/t.png" -crop "$throttle_geometry" +repage "$work/t1.png"
    /usr/bin/convert "$work/throttle.png" -crop "$throttle_geometry" +repage "$work/t0.png"
    [ "$(/usr/bin/compare -metric AE "$work/t0.png" "$work/t1.png" null: 2>&1 | awk '{ print int($1) }')" -ge 20 ]
}
for _ in 1 2 3; do
    drag $((throttle_left + 46)) $((throttle_top + 40)) $((throttle_left + 120)) $((throttle_top + 40)) \
        $((throttle_left + 230)) $((throttle_top + 40))
    wait_seconds 3 throttle_moved && break
done
throttle_moved || fail "the throttle's slider did not move"
# The needle runs up towards the slider's right end in the dark grey, and the odometer counts the distance.
wait_seconds 10 needle_right || fail "the needle does not show the speed run: $(needle_x 3C3C3C)"
import -window root "$work/running.png" 2>/dev/null
wait_seconds 30 picture_changed "$work/in3d.png" || fail "the train did not move in 3D" "$work/pixels.log"
wait_seconds 90 changed_from "$work/odometer0.png" "$(odometer_region)" 8 || fail "the odometer did not count"

# Record 3D, two buttons right of the 3D View button: cancelled, it records nothing and the next press
# asks again; the codec choice cancelled writes no video either; then a file name, the codec choice's
# OK (frames uncompressed), running until the status line shows the recording,
# the button again ends the video, and the video's path is kept as the AVI path setting.
xdotool mousemove $((X + 320)) $((Y + 67)) click 1
wait_seconds 20 dialog_up || fail "Record 3D asked for no file"
xdotool key Escape
wait_seconds 20 caption_active || fail "the cancelled Record 3D dialog did not close"
xdotool mousemove $((X + 320)) $((Y + 67)) click 1
wait_seconds 20 dialog_up || fail "Record 3D asked for no file after a cancel"
# The codec choice follows the file dialog: it is up once a dialog shows whose caption is not the
# file dialog's.
file_top=$(active_caption_top)
codec_up() { caption_moved "$file_top" && dialog_up; }
xdotool type --delay 20 "$video"
xdotool key Return
wait_seconds 20 codec_up || fail "no codec choice after the file name"
xdotool key Escape
wait_seconds 20 caption_active || fail "the cancelled codec choice did not close"
[ ! -e "$video" ] || fail "a cancelled codec choice wrote a video"
xdotool mousemove $((X + 320)) $((Y + 67)) click 1
wait_seconds 20 dialog_up || fail "Record 3D asked for no file after the codec choice was cancelled"
file_top=$(active_caption_top)
xdotool type --delay 20 "$video"
xdotool key Return
wait_seconds 20 codec_up || fail "no codec choice after the second file name"
changes_region "$(status_region)" 20 xdotool key Return || fail "the status line did not show the recording"
xdotool mousemove $((X + 320)) $((Y + 67)) click 1
wait_for 30 test -s "$video" || fail "no video was written"
grep '"AVIPath"' "$work/registry" | grep -qF "$video" ||
    fail "the AVI path setting is not the video: $(grep '"AVIPath"' "$work/registry")"

# Tools > Options > Environment, "Write JPG or BMP files": Record 3D now asks for the frame folder
# (proposing the documents' recordings folder, which holds frames 0 to 123 of an earlier recording),
# and writes the frames as numbered JPEG pictures from 124 on until the button is pressed again.
open_options
options_page 4 || fail "the Environment page did not show"
changes_region "24x16+$((bx + 140))+$((by + 254))" 10 xdotool mousemove $((bx + 150)) $((by + 262)) click 1 ||
    fail "\"Write JPG or BMP files\" was not ticked"
xdotool key Return
wait_seconds 20 caption_active || fail "the Options dialog did not close"
xdotool mousemove $((X + 320)) $((Y + 67)) click 1
wait_seconds 20 dialog_up || fail "Record 3D asked for no frame folder"
import -window root "$work/frame_settings.png" 2>/dev/null
xdotool key Return
wait_for 30 test -s "$frames/Frame00126.jpg" || fail "no frames were written after the old ones"
xdotool mousemove $((X + 320)) $((Y + 67)) click 1
wait_seconds 20 caption_active || fail "the frame recording did not end"
[ "$(/usr/bin/identify -format %m "$frames/Frame00124.jpg" 2>/dev/null)" = JPEG ] || fail "frame 124 is no JPEG picture"
[ "$(cat "$frames/Frame00000.jpg")" = old ] || fail "an old frame was overwritten"

# Stopping: the slider's thumb dragged back to its start, then Brake held down until the train stands
# (the button brakes only while it is held: a click alone stops nothing). The recording's dialogs left the
# throttle in front of the main window.
wait_seconds 10 find_throttle || fail "the throttle is no longer shown after recording"
import -window root "$work/throttle.png" 2>/dev/null
brake_to_stand() {  # brake_to_stand <x of the slider's thumb from the throttle's left>
    for _ in 1 2 3; do
        drag $((throttle_left + $1)) $((throttle_top + 40)) $((throttle_left + 100)) $((throttle_top + 40)) \
            $((throttle_left + 30)) $((throttle_top + 40))
        wait_seconds 3 throttle_moved && break
    done
    throttle_moved || fail "the throttle's slider did not go back"
    xdotool mousemove $((throttle_left + 259)) $((throttle_top + 63)) mousedown 1
    wait_seconds 60 picture_still || { xdotool mouseup 1; fail "the train did not stop" "$work/pixels.log"; }
    grab_region "$throttle_geometry" "$work/braking.png"
    xdotool mouseup 1
}
brake_to_stand 230

# Full throttle again runs the train into the end of its track, where it stops by itself and its
# slider goes back to its start; dragged up again, the slider goes back once let go and the train
# stays (the throttle is locked), until R reverses the train: then the slider drives it back.
# The slider's rows below the needle: the needle's grey turns light a moment after the train stands.
# The slider's focus rectangle, which a drag gives it, lies around them.
slider_row="180x7+$((throttle_left + 40))+$((throttle_top + 40))"
grab_region "$slider_row" "$work/slider_rest.png"
slider_at_rest() {
    grab_region "$slider_row" "$work/region-now.png" || return 1
    local n
    n=$(/usr/bin/compare -metric AE "$work/slider_rest.png" "$work/region-now.png" null: 2>&1)
    [ "${n%%[^0-9]*}" -le 6 ] 2>/dev/null
}
full_throttle() {
    drag $((throttle_left + 46)) $((throttle_top + 40)) $((throttle_left + 120)) $((throttle_top + 40)) \
        $((throttle_left + 230)) $((throttle_top + 40))
}
# (A busy machine may have let the train reach the end while it braked: it is locked there already.)
full_throttle
at_track_end() { slider_at_rest && picture_still; }
# (Trains move a step a frame: a machine drawing two frames a second needs two minutes to the end.)
wait_seconds 150 at_track_end || fail "the train did not stop at the end of its track" "$work/pixels.log"
cp "$work/still.png" "$work/track_end.png"
full_throttle
wait_seconds 10 slider_at_rest || fail "the locked throttle's slider did not go back"
picture_changed "$work/track_end.png" && fail "a locked throttle moved the train" "$work/pixels.log"
xdotool mousemove $((throttle_left + 14)) $((throttle_top + 58)) click 1
drag $((throttle_left + 46)) $((throttle_top + 40)) $((throttle_left + 120)) $((throttle_top + 40))
wait_seconds 30 picture_changed "$work/track_end.png" || fail "the reversed train did not move" "$work/pixels.log"
import -window root "$work/throttle.png" 2>/dev/null
brake_to_stand 120
# Momentum: its slider's thumb dragged past "Hi"; the plan keeps the highest momentum.
drag $((throttle_left + 89)) $((throttle_top + 92)) $((throttle_left + 160)) $((throttle_top + 92)) \
    $((throttle_left + 260)) $((throttle_top + 92))
# A click in the view gives the keyboard back to the main window.
xdotool mousemove $((cx + cw / 2)) $((throttle_top + 150)) click 1
cp "$work/still.png" "$work/stopped.png"

# View > Stereo > Anaglyphic, then Stereo > Adjust: the Adjust 3D window opens over the view's top left;
# its eye separation slider dragged to the end moves the eyes apart and the engine's picture changes;
# "Rev" swaps the eyes of the anaglyph set and is stored at once; Escape closes the window. Anaglyphic
# again goes back to one picture.
menu_keys alt+v e a || fail "View > Stereo did not open"
wait_seconds 20 picture_changed "$work/stopped.png" || fail "Anaglyphic did not change the picture" "$work/pixels.log"
wait_seconds 20 picture_still || fail "the anaglyph picture does not settle"
cp "$work/still.png" "$work/anaglyph.png"
menu_keys alt+v e d || fail "View > Stereo did not open again"
adjust_shown() { colour_box D4D0C8 "90x30+$((cx + 20))+$((cy + 50))" >/dev/null; }
wait_seconds 10 adjust_shown || fail "no stereo adjustment window"
drag $((cx + 66)) $((cy + 200)) $((cx + 95)) $((cy + 200)) $((cx + 125)) $((cy + 200))
wait_seconds 20 picture_changed "$work/anaglyph.png" || fail "the eye separation did not change the picture" "$work/pixels.log"
cp "$work/now.png" "$work/separated.png"
xdotool mousemove $((cx + 75)) $((cy + 127)) click 1
reverse_stored() { grep -q '"Reverse3Da" REG_DWORD dword 1' "$work/registry"; }
wait_seconds 10 reverse_stored || fail "Rev was not stored: $(grep -i reverse3d "$work/registry")"
# "Blk" clicked on and off: each time the view marks in yellow, for a moment, where the two eyes
# converge, and the mark goes again; while it is on, the picture stands on black.
mark_shown() { colour_box FFFF00 "$((cw - 10))x300+$((cx + 5))+$((cy + 20))" >/dev/null; }
mark_gone() { ! mark_shown; }
# Black and white pixels of the view's part below the windows, as "black white".
black_white() {
    grab_region "$((cw - 10))x300+$((cx + 5))+$((cy + 20))" "$work/blk.png" || return 1
    /usr/bin/convert "$work/blk.png" -format %c histogram:info: 2>/dev/null |
        awk '$3 == "#000000" { b = $1 + 0 } $3 == "#FFFFFF" { w = $1 + 0 } END { print b + 0, w + 0 }'
}
# The camera follows the stopped train, so how much background shows depends on where it stopped:
# what must turn black is the white background seen before, and turn white again after.
read -r black_before white_before <<<"$(black_white)"
black_more() {
    local b w
    read -r b w <<<"$(black_white)"
    [ $((white_before - w)) -ge 1000 ] && [ $((b - black_before)) -ge $(((white_before - w) * 3 / 4)) ]
}
black_back() {
    local b w
    read -r b w <<<"$(black_white)"
    [ $((b - black_before)) -le $((white_before / 4)) ] && [ $((white_before - w)) -le $((white_before / 4)) ]
}
for blk in on off; do
    xdotool mousemove $((cx + 75)) $((cy + 103)) click 1
    wait_seconds 5 mark_shown || fail "no mark where the eyes converge after a change"
    wait_seconds 10 mark_gone || fail "the convergence mark stayed"
    if [ "$blk" = on ]; then
        wait_seconds 10 black_more || fail "Blk did not put the picture on black: $black_before black and $white_before white pixels, then $(black_white)"
        [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/blk.png" "$QVX_JOURNEY_SHOTS/trains-blk.png"
    else
        wait_seconds 10 black_back || fail "the black stayed after Blk was cleared: $black_before black and $white_before white pixels, then $(black_white)"
    fi
done
# Dragged by its caption and closed, the window opens again where it was left.
drag $((cx + 120)) $((cy + 38)) $((cx + 220)) $((cy + 120)) $((cx + 320)) $((cy + 200))
adjust_moved() { colour_box D4D0C8 "90x30+$((cx + 220))+$((cy + 212))" >/dev/null; }
wait_seconds 10 adjust_moved || fail "the stereo adjustment window did not follow its caption"
xdotool key Escape
adjust_gone() { ! adjust_shown && ! adjust_moved; }
wait_seconds 10 adjust_gone || fail "Escape did not close the stereo adjustment window"
grep -q '"DlgLeft" REG_DWORD' "$work/registry" || fail "the adjustment window's place was not kept"
xdotool mousemove $((cx + cw / 2)) $((throttle_top + 150)) click 1
menu_keys alt+v e d || fail "View > Stereo did not open for Adjust again"
wait_seconds 10 adjust_moved || fail "the stereo adjustment window did not open where it was left"
xdotool mousemove $((cx + 320)) $((cy + 200)) click 1
adjust_active() { colour_box 0A246A "200x8+$((cx + 220))+$((cy + 197))" >/dev/null; }
wait_seconds 10 adjust_active || fail "a click on its caption did not activate the adjustment window"
xdotool key Escape
wait_seconds 10 adjust_gone || fail "Escape did not close the moved stereo adjustment window"
# A click gives the view the keyboard again.
xdotool mousemove $((cx + cw / 2)) $((throttle_top + 150)) click 1
menu_keys alt+v e a || fail "View > Stereo did not open a third time"
xdotool mousemove $((cx + cw / 2)) $((throttle_top + 150))
wait_seconds 20 picture_still || fail "the 3D view does not settle after stereo"

# Tab back to the plan: the engine stands farther east.
xdotool mousemove $((cx + 60)) $((cy + 200)) click 1
wait_seconds 10 caption_active || fail "a click in the 3D view did not activate the main window"
xdotool key Tab
wait_seconds 30 plan_in_2d || fail "Tab did not bring the plan back from 3D"
wait_seconds 30 red_seen || fail "the engine is not on the plan after 3D (plan window at $cx,$cy, $cw wide)"
read -r ex2 _ <<<"$(red_middle)"
cp "$work/shot.png" "$work/plan_after.png"
[ "$ex2" -ge $((ex + 10)) ] || fail "the engine did not move east in the plan: $ex -> $ex2"

# A click inside the engine's plate, halfway between its top edge and the line along its middle,
# picks the car: Delete takes it away and Ctrl+Z brings it back where it stood. The plan is first let
# settle (on a busy machine the view back from 3D is still being drawn), and a click that picked
# nothing is made again, as a user would.
plan_box="${cw}x260+$((cx + 28))+$((cy + 42))"  # as wide as red_middle looks: the engine can stand at the end
wait_seconds 30 region_still 0.5 "$plan_box" 0 0% "$work/plan_settled.png" || fail "the plan did not settle after 3D"
read -r ex2 ey2 etop2 _ <<<"$(red_middle)"
# Picked, the plate is drawn in the selection's colour with handles around it: a box of that colour
# around the plate's middle, no wider than a car (a click that took the track shows its whole line).
engine_picked() {
    local bx by bw bh
    read -r bx by bw bh <<<"$(colour_box 00D2FF "$plan_box")"
    [ -n "${bh:-}" ] || return 1
    bx=$((bx + cx + 28)) by=$((by + cy + 42))
    echo "picked box $bx,$by $bw x $bh, plate middle $ex2,$ey2" >>"$work/pixels.log"
    [ "$bx" -le "$ex2" ] && [ $((bx + bw)) -ge "$ex2" ] && [ "$by" -le "$ey2" ] && [ $((by + bh)) -ge "$ey2" ] &&
        [ "$bw" -le 120 ]
}
engine_gone() { red_gone && ! engine_picked; }
for try in 1 2 3; do
    xdotool mousemove "$ex2" $(((etop2 + ey2) / 2)) click 1
    wait_seconds 10 engine_picked && break
    [ "$try" -lt 3 ] || fail "a click on the engine's plate did not pick it (at $ex2,$(((etop2 + ey2) / 2)))"
    # Whatever the click took instead (the track hides the plate while it is picked) is let go with a
    # click on the empty plan below, and the plate looked for again.
    xdotool mousemove $((cx + 200)) $((cy + 200)) click 1
    wait_seconds 10 red_seen || fail "the engine's plate did not show again after a click on the empty plan"
    read -r ex2 ey2 etop2 _ <<<"$(red_middle)"
done
import -window root "$work/plate_click.png" 2>/dev/null
key Delete
wait_seconds 20 engine_gone || fail "Delete did not take the picked engine away"
key ctrl+z
wait_seconds 20 red_seen || fail "Undo did not bring the engine back"
read -r ex3 _ <<<"$(red_middle)"
[ "$ex3" -eq "$ex2" ] || fail "the engine came back elsewhere: $ex2 -> $ex3"

# The engine's pop-up opens its sheet: its Rolling stock page takes a braking factor, and it has an
# Animation page (the second-generation animation setup is on in the settings): "Add phase" asks for a name ("Wave"), the kind chooser takes its first
# kind (Rotate) and the step's Motion page a delta of 10 degrees; the page's tree shows the new step.
# OK is one step to undo: undone and saved, the plan has no "Wave"; redone, the last save holds it.
dialog_over() { top_dialog && { [ "$dlg_x" -ne "$over_x" ] || [ "$dlg_y" -ne "$over_y" ]; }; }
next_dialog() {  # next_dialog <what>: waits for a dialog over the one at dlg_x, dlg_y
    over_x=$dlg_x over_y=$dlg_y
    wait_seconds 20 dialog_over || fail "no $1"
}
popup_region="300x200+$ex2+$(((etop2 + ey2) / 2))"
grab_region "$popup_region" "$work/menu-before.png"
xdotool mousemove "$ex2" $(((etop2 + ey2) / 2)) click 3
wait_seconds 10 menu_shown "$popup_region" || fail "no pop-up on the engine"
xdotool key p
wait_seconds 20 dialog_up || fail "the engine's Properties did not open"
wait_seconds 10 top_dialog || fail "no caption of the engine's sheet"
sheet_x=$dlg_x sheet_y=$dlg_y
# Its Rolling stock page takes a braking factor of 25.
braking_field="60x14+$((dlg_x + 172))+$((dlg_y + 315))"
grab_region "$braking_field" "$work/menu-before.png"
for _ in 1 2 3; do
    xdotool mousemove $((dlg_x + 135)) $((dlg_y + 36)) click 1
    wait_seconds 5 menu_shown "$braking_field" && break
done
menu_shown "$braking_field" || fail "no Rolling stock page on the engine's sheet"
xdotool mousemove $((dlg_x + 198)) $((dlg_y + 322)) click 1
xdotool key End shift+Home
xdotool type --delay 20 25
page_tree="250x80+$((dlg_x + 20))+$((dlg_y + 80))"
grab_region "$page_tree" "$work/menu-before.png"
for _ in 1 2 3; do
    xdotool mousemove $((dlg_x + 203)) $((dlg_y + 36)) click 1
    wait_seconds 5 menu_shown "$page_tree" && break
done
menu_shown "$page_tree" || fail "no Animation page on the engine's sheet"
grab_region "$page_tree" "$work/menu-before.png"
xdotool mousemove $((dlg_x + 328)) $((dlg_y + 86)) click 1
next_dialog "name prompt for the new phase"
xdotool type --delay 20 Wave
xdotool key Return
next_dialog "kind chooser"
xdotool key Home Return
next_dialog "Motion page of the new step"
grab_region "520x460+$dlg_x+$dlg_y" "$work/motion_page.png"
xdotool mousemove $((dlg_x + 159)) $((dlg_y + 214)) click 1
xdotool key End shift+Home
xdotool type --delay 20 10
xdotool key Return
step_shown() { top_dialog && [ "$dlg_x" -eq "$sheet_x" ] && [ "$dlg_y" -eq "$sheet_y" ] && menu_shown "$page_tree"; }
wait_seconds 10 step_shown || fail "the new step is not in the page's tree"
grab_region "420x420+$sheet_x+$sheet_y" "$work/animation_page.png"
# The focus is back on Add phase, where Enter would add another: OK is clicked.
xdotool mousemove $((sheet_x + 272)) $((sheet_y + 393)) click 1
wait_seconds 20 caption_active || fail "the engine's sheet did not close"
# Keys go to the plan again after a click in it, which leaves nothing picked.
xdotool mousemove $((cx + cw / 2)) $((cy + 250)) click 1
engine_unpicked() { red_seen && ! engine_picked; }
wait_seconds 20 engine_unpicked || fail "a click beside the engine left it picked"
cp "$plan" "$work/before.qvx"
key ctrl+z ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan after Undo"
"$train_plan" --list "$plan" >"$work/undone.txt" 2>&1 || fail "the undone plan cannot be read" "$work/undone.txt"
grep -q "Wave" "$work/undone.txt" && fail "Undo left the new phase: $(cat "$work/undone.txt")"
key ctrl+y

# Alt+Shift+Enter on the picked engine opens it in the group editor beside the 3D view: the red of its
# plate is a swatch there; a double click on it and a green typed into the colour dialog recolour the
# plate, and Done (Enter) brings the plan back with the engine green.
xdotool mousemove "$ex2" $(((etop2 + ey2) / 2)) click 1
wait_seconds 20 engine_picked || fail "a click on the engine's plate did not pick it again"
wait_seconds 10 top_dialog || fail "no active main window before the group editor"
key alt+shift+Return
next_dialog "group editor from Alt+Shift+Enter"
red_swatch() {
    local box
    box=$(colour_box E61414 "200x120+$editor_x+$((editor_y + 20))") || return 1
    set -- $box
    [ "$3" -ge 20 ] && [ "$3" -le 24 ] || return 1
    swatch_x=$((editor_x + $1 + 10)) swatch_y=$((editor_y + 20 + $2 + 10))
}
# The top caption is looked for again with each look: on a busy machine the first may be the plan
# window's, still in its place before the 3D view took over.
editor_shown() { top_dialog && editor_x=$dlg_x editor_y=$dlg_y && red_swatch; }
wait_seconds 20 editor_shown || fail "the group editor shows no swatch of the engine's red"
grab_region "420x300+$editor_x+$editor_y" "$work/group_editor.png"
# Its "Where used" tree lists the engine's members, all ticked, the plate (the first) chosen: a click in
# the tree's empty foot and Space untick the plate, whose red swatch goes; Space ticks it again. Alt+O
# ticks "Only show object", which the plan keeps.
xdotool mousemove $((editor_x + 300)) $((editor_y + 230)) click 1
xdotool key space
no_red_swatch() { ! red_swatch; }
wait_seconds 10 no_red_swatch || fail "the plate's swatch stayed with the plate unticked"
grab_region "420x300+$editor_x+$editor_y" "$work/group_editor_unticked.png"
xdotool key space
wait_seconds 10 red_swatch || fail "the plate's swatch did not come back with the plate ticked"
xdotool key alt+o
xdotool mousemove "$swatch_x" "$swatch_y" click --repeat 2 --delay 60 1
next_dialog "colour dialog from the red swatch"
for field in "0 20" "24 200" "48 20"; do
    set -- $field
    xdotool mousemove $((dlg_x + 329)) $((dlg_y + 129 + $1)) click 1
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
done
xdotool mousemove $((dlg_x + 43)) $((dlg_y + 287)) click 1
green_swatch() { colour_box 14C814 "200x120+$editor_x+$((editor_y + 20))" >/dev/null; }
wait_seconds 20 green_swatch || fail "the swatch did not turn green"
grab_region "420x300+$editor_x+$editor_y" "$work/group_editor_green.png"
grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/group_editor_alone.png"
xdotool key Return
wait_seconds 30 caption_active || fail "Done did not close the group editor"
green_engine() { colour_box 14C814 "$plan_box" >/dev/null; }
wait_seconds 30 green_engine || fail "the engine is not green in the plan after the group editor"
wait_seconds 10 red_gone || fail "the engine's plate is still red in the plan"
shoot green_engine

cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$train_plan" --list "$plan" >"$work/after.txt" 2>&1 || fail "the saved plan cannot be read" "$work/after.txt"
read -r _ name _ rolling _ loco _ px _ <"$work/after.txt"
[ "$name $rolling $loco" = "Engine 1 1" ] || fail "the saved plan holds: $(cat "$work/after.txt")"
awk -v x="$px" 'BEGIN { exit !(x > 0.45 && x < 3.0) }' || fail "the saved engine stands at x $px, not farther along"
grep -q "^colours Engine 14C814 " "$work/after.txt" || fail "the saved engine's plate is not green: $(cat "$work/after.txt")"
grep -q "^editor boxes 1 " "$work/after.txt" || fail "the plan did not keep Only show object: $(cat "$work/after.txt")"
grep -q "^hierarchy Engine 1$" "$work/after.txt" || fail "the plan did not keep Show hierarchy: $(cat "$work/after.txt")"
grep -q "steps First phase=1@[0-9.]*;Wave=0@-0.174533; braking 25 momentum 109$" "$work/after.txt" ||
    fail "the saved engine has not its new step and braking factor, or the plan its momentum: $(cat "$work/after.txt")"

# The video: RIFF chunks that nest exactly, a main header with the frame count, as many frames
# ('00db') as the index lists, each 16 bytes in 'idx1'.
/usr/bin/python3 - "$video" >"$work/video.txt" 2>&1 <<'PY' || fail "the video is not well formed" "$work/video.txt"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'AVI ', data[:12]
assert struct.unpack('<I', data[4:8])[0] + 8 == len(data), 'RIFF size'
found = {}
def walk(at, end):
    while at < end:
        assert at % 2 == 0 and at + 8 <= end, at
        tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        assert at + 8 + size <= end, tag
        if tag == b'LIST':
            walk(at + 12, at + 8 + size)
        else:
            found.setdefault(tag, []).append((at + 8, size))
        at += 8 + size + (size & 1)
    assert at == end
walk(12, len(data))
frames = struct.unpack('<I', found[b'avih'][0][0] and data[found[b'avih'][0][0] + 16:found[b'avih'][0][0] + 20])[0]
assert frames > 0 and len(found[b'00db']) == frames, (frames, len(found.get(b'00db', [])))
assert found[b'idx1'][0][1] == 16 * frames
print('frames', frames)
PY
# Outside readers, where installed: ffprobe decodes as many frames of the recorded view as the file
# lists, at 30 a second, and mediainfo counts the same; identify reads every numbered frame written.
if command -v ffprobe >/dev/null; then
    ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,r_frame_rate,nb_frames,nb_read_frames \
        -of csv=p=0 "$video" >"$work/ffprobe.txt" 2>&1
    IFS=, read -r codec rate listed decoded <"$work/ffprobe.txt"
    [ "$codec $rate" = "rawvideo 30/1" ] && [ "${listed:-0}" -gt 0 ] && [ "$listed" = "$decoded" ] &&
        [ "$listed" = "$(awk '{ print $2 }' "$work/video.txt")" ] || fail "ffprobe reads the video otherwise" "$work/ffprobe.txt"
    if command -v mediainfo >/dev/null; then
        [ "$(mediainfo --Inform='Video;%FrameCount%' "$video")" = "$listed" ] || fail "mediainfo counts other frames"
    fi
fi
n=124
while printf -v frame '%s/Frame%05d.jpg' "$frames" "$n" && [ -e "$frame" ]; do
    [ "$(/usr/bin/identify -format %m "$frame" 2>/dev/null)" = JPEG ] || fail "$frame is no picture identify reads"
    n=$((n + 1))
done
# Two cars coupled, the blue one standing on a turnout: in 3D a Shift+click on the blue car uncouples it
# from the yellow one behind it, and the turnout under it is not thrown.
coupled="$work/coupled.qvx"
"$train_plan" --coupled "$coupled" >"$work/make.log" 2>&1 || fail "the coupled plan could not be made" "$work/make.log"
start_qvx "$coupled"
wait_seconds 60 caption_active || fail "the program did not come up with the coupled cars" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the coupled plan did not open" "$work/err.log"
box_geometry="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
grab_region "$box_geometry" "$work/coupled2d.png"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 picture_changed "$work/coupled2d.png" || fail "the 3D view of the cars did not open" "$work/pixels.log"
blue3d_box() {  # "left top width height" of the blue car's lit plate in the view's box
    import -window root "$work/blue3d.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/blue3d.png" -crop "$box_geometry" +repage -fuzz 15% -fill black +opaque "#1010B5" \
        -fill white -opaque "#1010B5" -trim -format "%X %Y %w %h" info: 2>/dev/null
}
blue_seen() { read -r bl bt bw bh <<<"$(blue3d_box)" && [ "${bw:-0}" -ge 6 ] && [ "${bh:-0}" -ge 4 ]; }
wait_seconds 30 blue_seen || fail "the blue car is not in the 3D view"
cp "$work/blue3d.png" "$work/coupled3d.png"
box_left=${box_geometry#*+}
box_top=${box_left#*+}
box_left=${box_left%+*}
# The program takes Shift's state from the keys before the click, in their order: no wait between them.
# The uncoupling shows nothing in 3D (a sound plays); the saved plan tells.
xdotool mousemove $((box_left + ${bl#+} + bw / 2)) $((box_top + ${bt#+} + bh / 2))
xdotool keydown shift click 1 keyup shift
xdotool key Tab
wait_seconds 30 plan_in_2d || fail "the plan did not come back after the cars in 3D"
cp "$coupled" "$work/coupled_before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$coupled' '$work/coupled_before.qvx'" || fail "Ctrl+S did not save the coupled plan"
key alt+F4
wait_exit "after the coupled cars" || fail "the program did not end after the coupled cars"
"$train_plan" --list "$coupled" >"$work/coupled.txt" 2>&1 || fail "the coupled plan cannot be read" "$work/coupled.txt"
grep -q "^couplings Blue 0 0$" "$work/coupled.txt" && grep -q "^couplings Yellow 0 0$" "$work/coupled.txt" ||
    fail "the Shift+click did not uncouple the blue car: $(cat "$work/coupled.txt")"
grep -q "^turnout 0 0$" "$work/coupled.txt" || fail "the turnout under the car was thrown: $(cat "$work/coupled.txt")"

[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
