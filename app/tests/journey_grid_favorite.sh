#!/bin/bash
# A user makes a grid the favourite of new plans: in a new plan File Settings (Alt+S) turns to its Grid
# page, where "Use Brennick squares", the squares' minor grid "1/4 square" and "Set as favorite" are
# clicked; OK closes it. Ctrl+N starts another plan, which the File Settings dialog shows with the
# squares and their quarter-square minor grid, and which Save As writes with both.
# Arguments: qvx, qvx_layer_plan.
set -u
qvx="$1"
layer_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/favourite.qvx"

# The dialog's caption bar (the active caption colour) gives its client origin: bx, by.
find_dialog() {
    import -window root "$work/dialog.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/dialog.png" -fill black +opaque "#0A246A" -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r bw bh bx by <<<"$box"
    bx=${bx#+}
    by=${by#+}
    [ "${bw:-0}" -gt 800 ] && [ "${bh:-0}" -ge 14 ] && [ "${bh:-0}" -le 24 ]
}
open_settings() {
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key alt+s
    wait_seconds 30 dialog_up || fail "Alt+S opened no File Settings" "$work/err.log"
    wait_seconds 30 find_dialog || fail "Alt+S opened no File Settings" "$work/err.log"
}
page="1280x1024+0+0"

start_new_plan
open_settings
# The page list's fifth entry is "Grid".
grab_region "$page" "$work/page-before.png" || fail "no screen to grab"
xdotool mousemove $((bx + 62)) $((by + 48 + 29 * 4)) click 1
wait_seconds 20 changed_from "$work/page-before.png" "$page" 200 || fail "the Grid page did not show"
# "Use Brennick squares", "1/4 square", "Set as favorite".
for spot in "151 155" "538 167" "529 200"; do
    set -- $spot
    changes_region "$page" 4 xdotool mousemove $((bx + $1)) $((by + $2)) click 1 || fail "the click at $spot changed nothing"
done
import -window root "$work/grid_page.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "File Settings did not close"
key ctrl+n
wait_seconds 30 caption_active || fail "Ctrl+N started no plan"
save_as "$plan"
grid=$("$layer_plan" grid "$plan" 2>&1)
[ "$grid" = "1 1" ] || fail "the new plan's grid mode and minor grid are $grid"
keep_shots
echo "ok"
