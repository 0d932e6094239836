#!/bin/bash
# Presses on a straight's free ends in the real qvx on an X display. A projecting curve pressed on its
# end and taken back with one Ctrl+Z leaves the straight as it was saved, and pressed there again
# starts on the end, tangent to it and joined to it: no point of the piece taken back is left to
# attach to. The Draw Turnout tool pressed on the straight's other free end and dragged away across
# the track lays the turnout at that end, running on from it and joined to it.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

draw_entries_shown() { [ "$(kit_shape | cut -d' ' -f1,2)" = "4 14" ]; }
draw_method() {  # draw_method <entry> <shape with its methods> <method> <what>: a Draw entry's method
    if ! kit_checked 1 1; then
        kit_click 1 1 "$(kit_shape)" || fail "no Draw family on the Tool Kit"
        wait_seconds 10 kit_checked 1 1 || fail "the Draw family was not picked"
    fi
    wait_seconds 10 draw_entries_shown || fail "the Tool Kit shows no Draw entries: \"$(kit_shape)\""
    kit_click 2 "$1" "$(kit_shape)" || fail "no entry $1 for $4 on the Tool Kit"
    kit_click 3 "$3" "$2" || fail "no $4 on the Tool Kit"
    wait_seconds 10 kit_checked 3 "$3" || fail "$4 was not picked"
    wait_seconds 20 plan_settled || fail "the plan window went away"
}

start_new_plan
cascade_plan
pick_freehand_lines
x0=$((cx + 120)) y0=$((cy + 150))
around_a=$(region_around $((x0 + 100)) $y0 260 40)
drawn "the straight" "$around_a" 20 $x0 $y0 $((x0 + 70)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
save_listed straight
read -r number sx sy ex ey < <(awk '$2 == "WZLine" { print $7, $3, $4, $5, $6 }' "$work/straight.txt")
[ -n "${ey:-}" ] || fail "the straight was not saved: $(cat "$work/straight.txt")"

# Projecting, pressed a pixel off the straight's end, then taken back.
draw_method 2 "4 14 5" 4 "Projecting"
curve_drag() {
    drawn "$1" "$around_a" 20 $((x0 + 201)) $((y0 + 1)) $((x0 + 215)) $((y0 + 10)) $((x0 + 230)) $((y0 + 30)) \
        $((x0 + 240)) $((y0 + 45))
}
curve_drag "the first curve"
grab_region "$around_a" "$work/before.png"
xdotool key ctrl+z
wait_seconds 10 changed_from "$work/before.png" "$around_a" 20 || fail "Ctrl+Z changed nothing"
save_listed undone
cmp -s "$work/straight.txt" "$work/undone.txt" ||
    fail "one Ctrl+Z did not give the straight back: $(diff "$work/straight.txt" "$work/undone.txt")"
curve_drag "the curve drawn again"

# The turnout pressed on the straight's start and dragged away across the track.
draw_method 5 "4 14 9" 1 "the first turnout type"
drawn "the turnout" "$(region_around $x0 $y0 160 60)" 20 $x0 $y0 $((x0 + 2)) $((y0 + 10)) $((x0 + 4)) $((y0 + 25)) $((x0 + 5)) $((y0 + 30))
import -window root "$work/laid.png" 2>/dev/null
save_listed laid
# kind class start-x start-y end-x end-y number start-neighbour end-neighbour (metres).
awk -v n="$number" -v sx="$sx" -v sy="$sy" -v ex="$ex" -v ey="$ey" '
    function at(x, y, px, py) { return (x - px) ^ 2 + (y - py) ^ 2 < 2e-6 }
    $2 == "WZCircle" { arcs++; if ((at($3, $4, ex, ey) && $8 == n) || (at($5, $6, ex, ey) && $9 == n)) arc = 1 }
    $2 == "WZTurnout" { turnouts++; if (at($3, $4, sx, sy) && $5 < sx - 0.05 && ($6 - $4) ^ 2 < 2e-6 && $8 == n) turnout = 1 }
    $2 == "WZLine" && $7 == n { if ($8 != 0 && $9 != 0) joined = 1 }
    END { exit !(arcs == 1 && arc && turnouts == 1 && turnout && joined) }' "$work/laid.txt" ||
    fail "the curve and the turnout do not run on from the straight's ends: $(cat "$work/laid.txt")"
keep_shots
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
