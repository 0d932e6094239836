#!/bin/bash
# A user changes the settings of one plan in the real qvx, sees the plan change and finds them in the
# saved file and after a restart: File Settings (Alt+S) opens on the Turnouts page; on the Comments
# page a note is typed and on the Grid page "Enable grid" is cleared; OK takes the grid off the plan.
# Opened again, the dialog is on the Grid page; ticking the box and pressing Escape changes nothing.
# The plan saved holds the grid off and the note; started with the file, the plan shows no grid and
# the Grid page opens with its box clear.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/settings.qvx"

# The dialog's caption bar (the active caption colour) gives its client origin: bx, by + 20, at 1.5
# pixels a dialog unit.
find_dialog() {
    import -window root "$work/dialog.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/dialog.png" -fill black +opaque "#0A246A" -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r bw bh bx by <<<"$box"
    bx=${bx#+}
    by=${by#+}
    [ "${bw:-0}" -gt 800 ] && [ "${bh:-0}" -ge 14 ] && [ "${bh:-0}" -le 24 ]
}
# Page list entry n (0 = "2D Display" ... 4 = "Grid" ... 11 = "Wood").
pick_page() { xdotool mousemove $((bx + 62)) $((by + 48 + 29 * $1)) click 1; }
# Dark pixels in the page's first check box ("Enable grid" on the Grid page): a tick shows as many.
first_box_dark() {
    find_dialog || return 1
    /usr/bin/convert "$work/dialog.png" -crop 9x9+$((bx + 138))+$((by + 37)) +repage -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
click_first_box() { xdotool mousemove $((bx + 142)) $((by + 41)) click 1; }
# Grey and black pixels of the empty plan: its grid lines.
grid_pixels() {
    xdotool mousemove $((X + 5)) $((Y + 880))
    grab_region "560x360+$((X + 140))+$((Y + 160))" "$work/$1.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/$1.png" -colorspace gray \
        -threshold 95% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
grid_shown() { local n; n=$(grid_pixels "$1"); echo "grid $1: $n" >>"$work/pixels.log"; [ "${n:-0}" -ge 500 ]; }
grid_gone() { local n; n=$(grid_pixels "$1"); echo "grid $1: $n" >>"$work/pixels.log"; [ "${n:-999}" -le 20 ]; }
open_settings() {
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key alt+s
    wait_seconds 30 find_dialog || fail "Alt+S opened no File Settings" "$work/err.log"
    sleep 1
    find_dialog
}

start_new_plan
wait_seconds 20 grid_shown first || fail "the new plan shows no grid" "$work/pixels.log"

open_settings
cp "$work/dialog.png" "$work/turnouts-page.png"
grep -q '"SettingsPage"' "$work/registry" && ! grep -q '"SettingsPage" REG_DWORD dword 9' "$work/registry" &&
    fail "the dialog did not open on the Turnouts page: $(grep SettingsPage "$work/registry")"
pick_page 2
sleep 1
xdotool mousemove $((bx + 300)) $((by + 100)) click 1
sleep 0.5
xdotool type --delay 30 "Club layout"
sleep 0.5
find_dialog
cp "$work/dialog.png" "$work/comments-page.png"
pick_page 4
sleep 1
ticked=$(first_box_dark)
[ "${ticked:-0}" -ge 6 ] || fail "the Grid page does not open with \"Enable grid\" ticked ($ticked dark pixels)"
click_first_box
sleep 1
left=$(first_box_dark)
[ "${left:-99}" -le 2 ] || fail "\"Enable grid\" did not clear ($left dark pixels)"
cp "$work/dialog.png" "$work/grid-page.png"
xdotool mousemove $((bx + 786)) $((by + 400)) click 1
wait_seconds 20 caption_active || fail "OK did not close File Settings"
wait_seconds 20 grid_gone after-ok || fail "the grid is still on the plan after OK" "$work/pixels.log"

open_settings
ticked=$(first_box_dark)
[ "${ticked:-99}" -le 2 ] || fail "the dialog did not reopen on the Grid page with its box clear ($ticked)"
click_first_box
sleep 1
xdotool key Escape
wait_seconds 20 caption_active || fail "Escape did not close File Settings"
sleep 1
grid_gone after-cancel || fail "Cancel brought the grid back" "$work/pixels.log"

save_as "$plan"
"$object_list" --settings "$plan" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
grep -q '^grid 0 ' "$work/saved.txt" || fail "the saved plan keeps its grid: $(cat "$work/saved.txt")"
grep -q '^comments Club layout$' "$work/saved.txt" || fail "the saved plan lacks the note: $(cat "$work/saved.txt")"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"

start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up with the plan" "$work/err.log"
sleep 2
wait_seconds 20 grid_gone reopened || fail "the reopened plan shows a grid" "$work/pixels.log"
open_settings
kept=$(first_box_dark)
[ "${kept:-99}" -le 2 ] || fail "after the restart \"Enable grid\" is ticked again ($kept dark pixels)"
cp "$work/dialog.png" "$work/reopened-grid-page.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
xdotool key Escape
wait_seconds 20 caption_active || fail "Cancel did not close File Settings"
echo "ok"
