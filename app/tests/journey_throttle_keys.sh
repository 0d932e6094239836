#!/bin/bash
# The 3D view's keys after a click on a throttle: in the hill sample in 3D the script's train runs; a
# click on the throttle's speed slider, then End with the pointer over the view stops everything
# (the view stands still and the slider stays where the click left it, not at its far end); Alt+Z asks
# for a video file; Home starts the train again; Tab goes back to the plan with its Tool Kit.
# Arguments: qvx, the shipped terrain sample.
set -u
qvx="$1"
hill="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/hill.qvx"

open_hill_sample
enter_3d_by_button || fail "the hill did not go to 3D"
# The plan window fills the frame: the throttle is looked for over its whole view.
cx=$((X + 45)) cy=$((Y + 110)) cw=900
wait_seconds 60 find_throttle || fail "no throttle over the 3D view"
view="800x200+$((X + 80))+$((Y + 400))"
view_moving() { changes_region "$view" 20 true; }
wait_seconds 60 view_moving || fail "the script's train does not run"

# The far end of the slider's groove, where End in the slider would put its thumb.
far_end="26x16+$((throttle_left + 201))+$((throttle_top + 32))"
xdotool mousemove $((throttle_left + 58)) $((throttle_top + 40)) click 1
wait_seconds 10 region_settled "$far_end" 1 || fail "the speed slider does not settle after the click"
grab_region "$far_end" "$work/slider-clicked.png"
xdotool mousemove $((X + 400)) $((Y + 520))
xdotool key End
still() {  # the view the same twice running, half a second apart
    grab_region "$view" "$work/still.png" || return 1
    sleep 0.5  # the program's clock: a running train moves on the screen within half a second of it
    ! changed_from "$work/still.png" "$view" 20 8%
}
wait_seconds 30 still || fail "End over the 3D view did not stop the train"
changed_from "$work/slider-clicked.png" "$far_end" 10 8% && fail "End moved the throttle's slider"
import -window root "$work/stopped.png"

# The frame's shortcuts too: Alt+Z after another click on the slider asks where to record the video.
xdotool mousemove $((throttle_left + 58)) $((throttle_top + 40)) click 1
xdotool mousemove $((X + 400)) $((Y + 520))
# The file dialog stands over the middle of the still view.
dialog_area="400x280+$((X + 320))+$((Y + 185))"
changes_region "$dialog_area" 2000 xdotool key alt+z || fail "Alt+Z after a click on the throttle did not ask for a video file"
grab_region "$dialog_area" "$work/video-file.png"
changes_region "$dialog_area" 2000 xdotool key Escape || fail "the video's file dialog did not close"

changes_region "$view" 20 xdotool key Home || fail "Home did not start the train again"
xdotool key Tab
kit_back() { [ -n "$(kit_shape)" ]; }
wait_seconds 30 kit_back || fail "Tab did not bring the plan back from 3D"
import -window root "$work/plan-again.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
