#!/bin/bash
# A menu bar of a real frame on an X display, driven with real keys: Alt pressed and released makes the
# first menu hot, Right the second, Down opens the second menu's popup under its button (and nothing under
# the first); Escape closes it and the screen then shows exactly what it showed before. Skips (77) when
# the X tools are missing.
source "$(dirname "${BASH_SOURCE[0]}")/../../../testsupport/xprobe_lib.sh" "$1" 'Quorvantis menu bar probe'

wait_line 30 '^probe: ready '
first=${line[2]} second=${line[3]} bar_bottom=${line[5]}
wait_line 10 '^probe: menumode 0 hot -1$'
# The mouse rests in the client, away from the bar.
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT - 50))
sleep 0.3
shot before

xdotool key --window "$win" alt
wait_line 10 '^probe: menumode 1 hot 0$'
xdotool key --window "$win" Right
wait_line 10 '^probe: menumode 1 hot 1$'
xdotool key --window "$win" Down
wait_line 10 '^probe: popup'
[ "${line[2]}" = 1 ] || fail "the popup of menu ${line[2]} opened, not of the second"
sleep 0.5
shot open
under_second="80x40+$((second + 4))+$((bar_bottom + 4))"
under_first="$((second - first - 2))x40+${first}+$((bar_bottom + 4))"
[ "$(differing before open "$under_second")" != 0 ] || fail "no popup under the second menu"
[ "$(differing before open "$under_first")" = 0 ] || fail "something opened under the first menu"

xdotool key --window "$win" Escape
same() { shot after; [ "$(differing before after)" = 0 ]; }
wait_for 5 same || fail "the screen differs from before the popup in $(differing before after) pixels"
echo "ok"
