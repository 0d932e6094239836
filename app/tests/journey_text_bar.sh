#!/bin/bash
# A text box dragged down a pixel wide, too narrow for its words: "Main Street" typed there is too small to
# read and shows as a grey bar, a "|" in the plan. The user picks it as any drawn line is picked: a
# click two pixels beside the bar selects it and Delete removes it; Ctrl+Z brings it back, and a band
# dragged around it selects it for Delete again. The saved plan holds no text.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/bar.qvx"

# Pixels that are not the plan's white in a box of the screen: the bar, or nothing.
marked="(r + g + b < 2.85) ? 1 : 0"
bar_shown() { [ "$(count_pixels "$marked" "$bar_region" "$work/bar.png")" -ge 60 ]; }
bar_gone() { [ "$(count_pixels "$marked" "$bar_region" "$work/bar.png")" -lt 3 ]; }
keep_shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work/bar.png" "$QVX_JOURNEY_SHOTS/text-bar-$1.png"; true; }
# The top window's caption in the screen's middle column: sets top_x, top_y (its top left corner).
top_window() {
    top_y=$(active_caption_top)
    [ -n "$top_y" ] || return 1
    top_x=$(grab_txt "1280x1+0+$top_y" | grep -i -m1 "#0A246A" | sed 's/^\([0-9]*\),.*/\1/')
    [ -n "$top_x" ]
}

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"

# The box method of the text entry, and a box dragged straight down right of the sheet's grid.
kit_click 2 4 "4 14 9" || fail "no text entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 5" || fail "the text entry shows no methods: \"$(kit_shape)\""
kit_click 3 1 "4 14 5" || fail "no box text method"
wait_seconds 10 kit_checked 3 1 || fail "box texts were not picked"
wait_seconds 20 plan_settled || fail "no plan window"
tx=$((cx + 420)) ty=$((cy + 60))
bar_region="15x130+$((tx - 7))+$((ty - 5))"
drag $tx $ty $tx $((ty + 40)) $((tx + 1)) $((ty + 120))
wait_seconds 20 dialog_up || fail "no text editor after the box was dragged"
xdotool type --delay 50 "Main Street"
wait_seconds 10 top_window || fail "the text editor's caption is not found"
xdotool mousemove $((top_x + 313)) $((top_y + 299)) click 1
wait_seconds 20 caption_active || fail "OK did not close the text editor"
wait_seconds 10 bar_shown || fail "the narrow text shows no bar in the plan"
keep_shot drawn

# The Select family; a click two pixels right of the bar picks the text, Delete removes it.
kit_click 1 2 "4 14 5" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not taken"
xdotool mousemove $((tx + 2)) $((ty + 60)) click 1
key Delete
wait_seconds 10 bar_gone || fail "a click beside the bar did not pick the text for Delete"
keep_shot clicked-away

# Ctrl+Z brings it back; a band around it picks it for Delete again.
key ctrl+z
wait_seconds 10 bar_shown || fail "Ctrl+Z did not bring the text back"
drag $((tx - 30)) $((ty - 20)) $((tx + 10)) $((ty + 60)) $((tx + 30)) $((ty + 140))
key Delete
wait_seconds 10 bar_gone || fail "a band around the bar did not pick the text for Delete"
keep_shot banded-away

save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
grep -q 'WZText' "$work/objects.txt" && fail "the saved plan still holds the text" "$work/objects.txt"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
