#!/bin/bash
# One Ctrl+Z takes back a whole connection with turnouts in the real qvx on an X display: two
# straights drawn side by side and saved; "Connect ladder" (a track connected to another with a
# turnout) clicked on the lower straight and then on the upper one lays a turnout and a curve; one
# Ctrl+Z brings the plan back to the two straights as they were saved, and so does one Ctrl+Z after a
# "Connect crossover" between the same straights.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

listing() {  # listing <plan> <out>: the saved objects in a fixed order
    "$list_objects" "$1" >"$2.raw" 2>&1 || fail "the saved plan $1 cannot be read" "$2.raw"
    sort "$2.raw" >"$2"
}

start_new_plan
cascade_plan
pick_freehand_lines
# Both ends inside the view: a drag past its edge scrolls the plan for as long as the press lasts.
x0=$((cx + 40)) x1=$((cx + 440)) ylow=$((cy + 230)) yhigh=$((cy + 206))
region="560x120+$((cx + 20))+$((cy + 160))"
track_shot() { grab_region "$region" "$work/$1.png"; }
track_changed_from() { changed_from "$work/$1.png" "$region" "${2:-40}"; }

track_shot empty || fail "no picture of the plan"
drag $x0 $ylow $((x0 + 200)) $ylow $((x0 + 400)) $ylow $x1 $ylow
wait_seconds 10 track_changed_from empty || fail "the lower straight is not on the plan"
track_shot one
drag $x0 $yhigh $((x0 + 200)) $yhigh $((x0 + 400)) $yhigh $x1 $yhigh
wait_seconds 10 track_changed_from one || fail "the upper straight is not on the plan"
save_as "$work/before.qvx"
listing "$work/before.qvx" "$work/before.txt"
[ "$(grep -c WZLine "$work/before.txt")" = 2 ] || fail "two straights were not drawn: $(cat "$work/before.txt")"
wait_seconds 10 plan_still || fail "the plan did not settle"
track_shot straights

# connect <n-th Connect method> <name>: the lower straight clicked, then the upper one to the right.
connect() {
    kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
    kit_click 2 "$1" "4 22" || fail "no $2 among the Connect family's methods"
    wait_seconds 10 kit_checked 2 "$1" || fail "$2 was not picked"
    # The picked straight is drawn in the pick colour. A click while the program still finishes the
    # save before is lost, as a user's would be, and is given again.
    local tries
    for tries in 1 2 3; do
        xdotool mousemove $((x0 + 50)) $((ylow - 6)) mousemove $((x0 + 60)) $ylow
        wait_seconds 2 plan_still
        xdotool click 1
        wait_seconds 15 track_changed_from straights 10 && break
    done
    track_changed_from straights 10 || fail "$2: the first click picked nothing"
    xdotool mousemove $((x0 + 300)) $yhigh
    track_shot picked
    xdotool click 1
    wait_seconds 20 track_changed_from picked || fail "$2 laid nothing"
    caption_active || fail "$2 showed a message"
    wait_seconds 10 plan_still || fail "the plan did not settle after $2"
    track_shot built
}

# undo_to_before <name>: one Ctrl+Z shows the two straights again, and the plan saved then is the first.
undo_to_before() {
    save_as "$work/$1.qvx"
    listing "$work/$1.qvx" "$work/$1.txt"
    grep -q '^33 ' "$work/$1.txt" || fail "$1 left no turnout in the plan: $(cat "$work/$1.txt")"
    [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_connect_undo-$1.png"
    key ctrl+z
    # The straights come back chosen, with their handles: the turnout and its pieces are gone.
    wait_seconds 20 track_changed_from built || fail "one Ctrl+Z changed nothing after $1"
    wait_seconds 10 plan_still || fail "the plan did not settle after Ctrl+Z"
    [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/journey_connect_undo-$1-undone.png"
    save_as "$work/$1-undone.qvx"
    listing "$work/$1-undone.qvx" "$work/$1-undone.txt"
    cmp -s "$work/before.txt" "$work/$1-undone.txt" ||
        fail "one Ctrl+Z after $1 did not restore the plan: $(diff "$work/before.txt" "$work/$1-undone.txt")"
}

connect 13 "Connect ladder"
undo_to_before ladder
connect 14 "Connect crossover"
undo_to_before crossover

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
