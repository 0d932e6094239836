#!/bin/bash
# The toolbar of a real frame on an X display, moved with real mouse input: dragged by its gripper into
# the client it floats, dragged by its caption back to the top edge it docks, and the screen then shows
# exactly what it showed before. Skips (77) when the X tools are missing.
source "$(dirname "${BASH_SOURCE[0]}")/../../../../testsupport/xprobe_lib.sh" "$1" 'Quorvantis docking probe'

# Docked on the top dock bar at first. The mouse rests in the client, away from the bars.
wait_line 30 '^probe: docked 59419 '
read -r d_left d_top d_right d_bottom <<<"${line[*]:3:4}"
rest_x=$((WIDTH / 2)) rest_y=$((HEIGHT / 2))
xdotool mousemove --window "$win" $rest_x $rest_y
sleep 0.3
shot docked

# By the gripper 100 px right and 150 px down: the toolbar floats in a frame of its own.
drag $((d_left + 3)) $(((d_top + d_bottom) / 2)) $((d_left + 103)) $(((d_top + d_bottom) / 2 + 150))
wait_line 10 '^probe: floating '
read -r f_left f_top f_right f_bottom <<<"${line[*]:2:4}"
[ "$f_top" -gt "$d_bottom" ] || fail "floating frame at $f_top, not below the dock at $d_bottom"
xdotool mousemove --window "$win" $rest_x $rest_y
sleep 0.3
shot floating
frame_box="$((f_right - f_left))x$((f_bottom - f_top))+${f_left}+${f_top}"
[ "$(differing docked floating "$frame_box")" != 0 ] || fail "no floating frame on the screen"
# Its caption shows the owner's activation: the active caption's blue, not the inactive grey.
caption=$(/usr/bin/convert "$work/floating.png" -format "%[fx:int(255*p{$((f_left + 30)),$((f_top + 10))}.r)] %[fx:int(255*p{$((f_left + 30)),$((f_top + 10))}.b)]" info:)
read -r red blue <<<"$caption"
[ "$blue" -gt $((red + 60)) ] || fail "floating caption not active: red $red, blue $blue"


# By the caption back to the top edge of the client, the frame's left edge past the client's (a bar
# keeps the place along its row where it is dropped): docked again, every pixel as before.
drag $((f_left + 30)) $((f_top + 10)) $((d_left + 10)) "$d_top"
wait_line 10 '^probe: docked 59419 '
[ "${line[*]:3:4}" = "$d_left $d_top $d_right $d_bottom" ] || fail "docked at ${line[*]:3:4}"
xdotool mousemove --window "$win" $rest_x $rest_y
same() { shot redocked; [ "$(differing docked redocked)" = 0 ]; }
wait_for 5 same || fail "the screen differs from before the drags in $(differing docked redocked) pixels"
echo "ok"
