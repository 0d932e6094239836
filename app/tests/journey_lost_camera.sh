#!/bin/bash
# A plan whose 3D camera looks at itself far off the plan (as a plan may carry it) opens; the 3D View
# button shows the red engine on its track, not an empty picture, with its throttle beside the view.
# Back in the plan, saved and opened again, the 3D view shows the engine and its throttle again.
# Arguments: qvx and the train plan program.
set -u
qvx="$1"
train_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/lost.qvx"

# The 3D view's box below the caption; the engine's lit red in it and the throttle over it.
engine_in_3d() {
    plan_caption || return 1
    import -window root "$work/view.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/view.png" -crop "$((cw - 24))x270+$((cx + 4))+$((cy + 24))" +repage -fuzz 8% \
        -fill black +opaque "#B51010" -fill white -opaque "#B51010" -trim -format "%w %h" info: 2>/dev/null) || return 1
    set -- $box
    [ "${1:-0}" -ge 4 ] && [ "${2:-0}" -ge 2 ] && [ "${1:-0}" -lt $((cw - 30)) ]
}
throttle_shown() {
    plan_caption || return 1
    local found
    found=$(colour_box D4D0C8 "${cw}x200+${cx}+$((cy + 20))") || return 1
    set -- $found
    [ "${3:-0}" -ge 150 ] && [ "${4:-0}" -ge 30 ]
}
plan_in_2d() {
    plan_caption || return 1
    local grey
    grey=$(count_pixels "(abs(r * 255 - 128) < 0.5 && abs(g * 255 - 128) < 0.5 && abs(b * 255 - 128) < 0.5) ? 1 : 0" \
        "$((cw - 60))x22+$((cx + 30))+$((cy + 16))") || return 1
    [ "$grey" -ge $((cw - 60)) ]
}
open_3d() {  # open_3d <what>
    # The 3D View button: the first of the View bar, right of the menu (an orange cube). The
    # throttle shows only in 3D.
    xdotool mousemove $((X + 274)) $((Y + 67)) click 1
    wait_seconds 60 throttle_shown || fail "no throttle beside the 3D view $1"
    wait_seconds 60 engine_in_3d || fail "the 3D view does not show the engine $1"
    cp "$work/view.png" "$work/lost_camera_3d_$1.png"
}

"$train_plan" --lost-camera "$plan" >"$work/make.log" 2>&1 || fail "the plan could not be made" "$work/make.log"
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"
open_3d first
# Tab back to the plan, which the save needs; Ctrl+S keeps the camera the view now has.
xdotool mousemove $((cx + 60)) $((cy + 200)) click 1
key Tab
wait_seconds 30 plan_in_2d || fail "Tab did not bring the plan back from 3D"
cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"

start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up again" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the saved plan did not open" "$work/err.log"
open_3d reopened
"$train_plan" --list "$plan" >"$work/after.txt" 2>&1 || fail "the saved plan cannot be read" "$work/after.txt"
grep -q "^group Engine rolling 1 loco 1 " "$work/after.txt" || fail "the saved plan lost its engine: $(cat "$work/after.txt")"
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
