#!/bin/bash
# A library bar of a real frame on an X display, moved with real mouse input: dragged by its gripper from
# the left dock bar into the client it floats, dragged by its caption back to the left edge it docks, and
# the screen then shows exactly what it showed before. Skips (77) when the X tools are missing.
source "$(dirname "${BASH_SOURCE[0]}")/../../../testsupport/xprobe_lib.sh" "$1" 'Quorvantis library docking probe'

# Docked on the left dock bar at first; its gripper runs across its top. The mouse rests in the client.
wait_line 30 '^probe: docked 59420 '
read -r d_left d_top d_right d_bottom <<<"${line[*]:3:4}"
rest_x=$((WIDTH / 2 + 100)) rest_y=$((HEIGHT / 2))
xdotool mousemove --window "$win" $rest_x $rest_y
sleep 0.3
shot docked

# By the gripper 250 px right and 60 px down: the bar floats in a frame of its own.
grip_x=$(((d_left + d_right) / 2)) grip_y=$((d_top + 8))
drag $grip_x $grip_y $((grip_x + 250)) $((grip_y + 60))
wait_line 10 '^probe: floating '
read -r f_left f_top f_right f_bottom <<<"${line[*]:2:4}"
[ "$f_left" -gt "$d_right" ] || fail "floating frame at $f_left, not right of the dock at $d_right"
xdotool mousemove --window "$win" $rest_x $rest_y
sleep 0.3
shot floating
frame_box="$((f_right - f_left))x$((f_bottom - f_top))+${f_left}+${f_top}"
[ "$(differing docked floating "$frame_box")" != 0 ] || fail "no floating frame on the screen"

# By the caption onto the client's left edge: docked on the left again, every pixel as before.
drag $((f_left + 30)) $((f_top + 10)) "$d_left" $((d_top + 40))
wait_line 10 '^probe: docked 59420 '
[ "${line[*]:3:4}" = "$d_left $d_top $d_right $d_bottom" ] || fail "docked at ${line[*]:3:4}"
xdotool mousemove --window "$win" $rest_x $rest_y
same() { shot redocked; [ "$(differing docked redocked)" = 0 ]; }
wait_for 5 same || fail "the screen differs from before the drags in $(differing docked redocked) pixels"
echo "ok"
