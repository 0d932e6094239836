#!/bin/bash
# A planner raises the joint between two straights in the real qvx on an X display. Two straights are
# typed end to start (Edit > Draw from coordinates > Line...). With Tools > Options > "When setting
# elevations, set same elevation for all coincident endpoints" cleared, the second straight, chosen with
# the Select tool, gets its Start Z typed into its Data bar row: only that end moves, the saved plan
# holds the first straight level. With the box ticked again, the typed height carries to the first straight's end as well;
# Ctrl+Z gives both their heights back.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The Tools page's box of the option (the sixth), clicked until it shows the wanted state; OK.
set_auto_elevation() {  # set_auto_elevation on|off
    open_options
    wait_seconds 20 option_check_shown 5 || fail "no sixth check box on the Tools page"
    local want=0
    [ "$1" = on ] && want=1
    if option_ticked; then [ $want = 1 ] || xdotool mousemove "$check_x" "$check_y" click 1; else
        [ $want = 0 ] || xdotool mousemove "$check_x" "$check_y" click 1; fi
    box_is() { find_dialog && option_check_at 5 && if [ "$1" = 1 ]; then option_ticked; else ! option_ticked; fi; }
    wait_seconds 10 box_is $want || fail "the option's box did not turn $1"
    cp "$work/dialog.png" "$work/options-$1.png"
    xdotool mousemove $((bx + 786)) $((by + 400)) click 1
    wait_seconds 20 caption_active || fail "OK did not close the Options dialog"
    grep -q "\"AutoElevation\" REG_DWORD dword $want" "$work/registry" ||
        fail "the registry does not hold the option $1: $(grep -i autoelevation "$work/registry")"
}
# A value typed into a row of the Data bar: a double click on the row, the value, Enter.
type_into_row() {  # type_into_row <row> <value>
    shoot_bar before_row || fail "no picture of the Data bar"
    xdotool mousemove $((box_x - 100)) "$(row_y "$1")" click --repeat 2 --delay 80 1
    wait_seconds 10 bar_differs_from before_row || fail "row $1 of the Data bar did not open for typing"
    shoot_bar editing
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_seconds 10 bar_differs_from editing || fail "row $1 of the Data bar did not take $2"
}
# The heights of the saved straights: "first-start first-end second-start second-end".
heights_of() {  # heights_of <name>
    save_as "$work/$1.qvx"
    "$list_objects" --elevations "$work/$1.qvx" >"$work/$1.txt" 2>&1 ||
        fail "the saved plan cannot be read" "$work/$1.txt"
    awk 'NF >= 3 { h = h sprintf("%s%.3f %.3f", (n++ ? " " : ""), $2, $3) } END { print h }' "$work/$1.txt"
}

start_new_plan
cascade_plan
set_auto_elevation off
pick_freehand_lines
type_line 0.5 2 2.5 2
type_line 2.5 2 4.5 2
wait_seconds 20 data_bar_box || fail "no Data bar on the right"

# The second straight chosen with the Select tool (a click on the right quarter of the black line the
# two make): the Data bar shows it.
kit_click 1 2 "$(kit_shape)" || fail "no select tool on the Tool Kit"
line_box=$(colour_box 000000 "$((cw - 60))x240+$((cx + 30))+$((cy + 60))") ||
    fail "the straights are not on the plan"
read -r lx ly lw lh <<<"$line_box"
shoot_bar before_pick || fail "no picture of the Data bar"
xdotool mousemove $((cx + 30 + lx + lw * 7 / 8)) $((cy + 60 + ly + lh / 2)) click 1
wait_seconds 10 bar_differs_from before_pick || fail "a click on the second straight did not show it in the Data bar"
wait_seconds 10 data_row_reads 11 'Start Z' ||
    fail "row 11 of the Data bar is not the second straight's Start elevation" "$work/ocr.log"

# Start Z (the straight's eleventh row under the heading, its start elevation) typed as 0.05 m.
type_into_row 11 0.05m
[ "$(heights_of alone)" = "0.000 0.000 0.050 0.000" ] ||
    fail "with the option off the typed height did not move only the second straight's start: $(cat "$work/alone.txt")"

set_auto_elevation on
type_into_row 11 0.1m
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_end_heights-typed.png"
[ "$(heights_of carried)" = "0.000 0.100 0.100 0.000" ] ||
    fail "with the option on the typed height did not carry to the first straight's end: $(cat "$work/carried.txt")"

key ctrl+z
[ "$(heights_of undone)" = "0.000 0.000 0.050 0.000" ] ||
    fail "Ctrl+Z did not give both straights their heights back: $(cat "$work/undone.txt")"
keep_shots

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
