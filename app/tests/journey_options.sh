#!/bin/bash
# A user changes options in the real qvx, sees the effect and finds them kept after a restart: Tools >
# Options opens on the Tools page; the Colors page paints its swatches in the colours of the preferences;
# on the Tools page the first check box ("Highlight objects under cursor ...") is cleared, and on the Mouse
# wheel page the rolled wheel is set to "Pan up-down"; OK stores both in the registry file, and the wheel,
# which zoomed the plan before (the grid changed its width), now pans it (the grid keeps its width).
# After a restart the wheel still pans and the dialog, opened by Alt+O, opens again on the Mouse wheel
# page with the box on the Tools page still clear.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The dialog's caption bar (the active caption colour) gives its client origin: bx, by + 20, at 1.5
# pixels a dialog unit.
pixel_at() {  # pixel_at <x> <y>: the colour as #RRGGBB in the last picture
    /usr/bin/convert "$work/dialog.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null
}
# A swatch's inside: page origin (client + 86, 6 units) + the swatch's pixels + a few.
swatch_is() {  # swatch_is <x> <y> <RRGGBB>
    find_dialog || return 1
    local got
    got=$(pixel_at $((bx + 129 + $1 + 12)) $((by + 29 + $2 + 10)))
    echo "swatch $1,$2: $got" >>"$work/pixels.log"
    [ "$got" = "$3" ]
}
# Dark pixels inside the Tools page's first check box: a tick shows as many.
first_box_dark() {
    find_dialog || return 1
    local corner
    corner=$(option_checks | head -1)
    [ -n "$corner" ] || return 1
    set -- $corner
    /usr/bin/convert "$work/dialog.png" -crop "9x9+$1+$2" +repage -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
# One notch of the wheel over the plan zooms when the grid changes its width (a pan moves it only). The
# pointer leaves the plan before each picture, which is taken once the plan stands still.
grid_region() { echo "620x380+$((X + 100))+$((Y + 148))"; }
grid_width() {
    wait_seconds 20 region_still 0.3 "$(grid_region)" 0 0% "$work/$1.png" || return 1
    /usr/bin/convert "$work/$1.png" -colorspace gray \
        -threshold 95% -negate -trim -format "%w" info: 2>/dev/null
}
wheel_zooms() {
    xdotool mousemove $((X + 5)) $((Y + 880))
    local before after
    before=$(grid_width wheel0)
    xdotool mousemove $((X + 400)) $((Y + 330)) click 5 mousemove $((X + 5)) $((Y + 880))
    wait_seconds 20 changed_from "$work/wheel0.png" "$(grid_region)" 100 || return 1
    after=$(grid_width wheel1)
    echo "grid width $before -> $after" >>"$work/pixels.log"
    [ -n "$before" ] && [ -n "$after" ] && [ "$before" != "$after" ]
}

start_new_plan
wheel_zooms || fail "the mouse wheel does not zoom the plan at first"
open_options
cp "$work/dialog.png" "$work/tools-page.png"
ticked=$(first_box_dark)
[ "${ticked:-0}" -ge 6 ] || fail "the Tools page does not open with its first box ticked ($ticked dark pixels)"

# Pages from 0 ("3D Settings") to 7 ("Tools").
options_page 1 || fail "the Colors page did not show"
wait_seconds 20 swatch_is 65 71 DD000B || fail "the Circle swatch is not the circle colour" "$work/pixels.log"
swatch_is 310 97 508F72 || fail "the Reference points swatch is not its colour" "$work/pixels.log"
swatch_is 65 45 000000 || fail "the Line swatch is not black" "$work/pixels.log"
cp "$work/dialog.png" "$work/colors-page.png"

options_page 7 || fail "the Tools page did not show"
wait_seconds 60 option_check_shown 0 || fail "no check box on the Tools page"
xdotool mousemove "$check_x" "$check_y" click 1
first_box_clear() { [ "$(first_box_dark)" -le 2 ] 2>/dev/null; }
wait_seconds 10 first_box_clear || fail "the first box did not clear ($(first_box_dark) dark pixels)"
cp "$work/dialog.png" "$work/cleared.png"
options_page 5 || fail "the Mouse wheel page did not show"
# The rolled wheel's list drops down below it; Home and Enter pick its first entry and close it.
wheel_list="200x150+$((bx + 529))+$((by + 70))"
changes_region "$wheel_list" 100 xdotool mousemove $((bx + 629)) $((by + 60)) click 1 ||
    fail "the rolled wheel's list did not drop down"
changes_region "$wheel_list" 100 xdotool key Home Return || fail "the rolled wheel's list did not close"
find_dialog
cp "$work/dialog.png" "$work/wheel-page.png"
xdotool mousemove $((bx + 786)) $((by + 400)) click 1
wait_seconds 20 caption_active || fail "OK did not close the Options dialog"
grep -q '"HighlightSelectObjects" REG_DWORD dword 0' "$work/registry" ||
    fail "the registry does not hold the cleared option: $(grep -i highlightselect "$work/registry")"
grep -q '"MouseWheelNormal1" REG_DWORD dword 0' "$work/registry" ||
    fail "the registry does not hold the wheel panning: $(grep -i mousewheelnormal "$work/registry")"
grep -q '"OptionsPage" REG_DWORD dword 5' "$work/registry" || fail "the Mouse wheel page is not remembered"
wheel_zooms && fail "the wheel still zooms the plan after OK"

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"

start_qvx
wait_seconds 90 dialog_up || fail "no start-up wizard after the restart"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Escape || fail "the start-up wizard did not close"
wait_seconds 20 kit_shape_is "4 14 9" || fail "the plan did not open after the restart"
wheel_zooms && fail "after the restart the wheel zooms the plan again"
# Alt+O, the key the menu shows, opens the dialog as the menu does.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+o
wait_seconds 30 dialog_up || fail "Alt+O opened no dialog" "$work/err.log"
wait_seconds 30 find_dialog || fail "Alt+O opened no dialog" "$work/err.log"
cp "$work/dialog.png" "$work/restarted-wheel.png"
options_page 7 || fail "the Tools page did not show after the restart"
wait_seconds 20 option_check_shown 0 || fail "no check box on the Tools page after the restart"
kept=$(first_box_dark)
[ "${kept:-99}" -le 2 ] || fail "after the restart the first box is ticked again ($kept dark pixels)"
cp "$work/dialog.png" "$work/restarted.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
xdotool key Escape
wait_seconds 20 caption_active || fail "Cancel did not close the Options dialog"
echo "ok"
