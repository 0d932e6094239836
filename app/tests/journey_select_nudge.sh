#!/bin/bash
# Selecting and nudging as "Editing and undo" tells it: three straights drawn one above the other;
# with the Select family a click picks the top one and Shift+click adds the middle one, and
# Shift+Right nudges both ten pixels east: the plan saved then holds them moved east by the same
# distance and the bottom one where it was. A box dragged over empty plan round the bottom straight
# picks it alone, and Shift+Left nudges it as far west; the plan saved again holds the other two
# where the first nudge left them. Right alone then nudges it a tenth as far east (a pixel).
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The start x of each straight in metres (the listing rounds to millimetres), top to bottom (plan y grows
# upwards).
starts_of() {  # starts_of <file>
    "$list_objects" "$1" >"$1.txt" 2>&1 || fail "$1 cannot be read" "$1.txt"
    sort -k4,4gr "$1.txt" | awk '$2 == "WZLine" { printf "%s ", $3 }'
}
# The part of the plan the straights lie in.
plan_part() { echo "300x160+$((x0 - 40))+$((top - 30))"; }
nudged() {  # nudged <key>: the key moves what is selected
    changes_region "$(plan_part)" 10 key "$1" && wait_seconds 10 region_settled "$(plan_part)"
}

draw_zoomed_straights 0 40 80
save_as "$work/drawn.qvx"
read -r a0 b0 c0 < <(starts_of "$work/drawn.qvx")
[ -n "${c0:-}" ] || fail "three straights were not drawn: $(cat "$work/drawn.qvx.txt")"

# The Select family: a click on the top straight, Shift+click on the middle one.
kit_click 1 2 "$(kit_shape)" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not picked"
changes_region "$(plan_part)" 10 xdotool mousemove $((x0 + 100)) $top click 1 ||
    fail "a click on the top straight selected nothing"
wait_seconds 10 region_settled "$(plan_part)" || fail "the plan kept changing after the click"
changes_region "$(plan_part)" 10 xdotool mousemove $((x0 + 100)) $((top + 40)) keydown shift click 1 keyup shift ||
    fail "Shift+click on the middle straight added nothing"
wait_seconds 10 region_settled "$(plan_part)" || fail "the plan kept changing after Shift+click"
import -window root "$work/two-selected.png"
nudged shift+Right || fail "Shift+Right moved nothing"
save_as "$work/east.qvx"
read -r a1 b1 c1 < <(starts_of "$work/east.qvx")
awk -v a0="$a0" -v b0="$b0" -v c0="$c0" -v a1="$a1" -v b1="$b1" -v c1="$c1" 'BEGIN {
        da = a1 - a0; db = b1 - b0; d = da - db
        exit !(da > 0.01 && d < 0.002 && d > -0.002 && c1 == c0) }' ||
    fail "Shift+Right did not move the two picked straights alike: $a0 $b0 $c0 -> $a1 $b1 $c1"

# A box from empty plan round the bottom straight picks it alone; Shift+Left nudges it west.
by=$((top + 80))
drag $((x0 - 30)) $((by - 15)) $((x0 + 100)) $((by + 5)) $((x0 + 240)) $((by + 15))
wait_seconds 10 region_settled "$(plan_part)" || fail "the plan kept changing after the box"
import -window root "$work/boxed.png"
nudged shift+Left || fail "Shift+Left moved nothing"
save_as "$work/west.qvx"
read -r a2 b2 c2 < <(starts_of "$work/west.qvx")
# Right alone nudges it a tenth as far back east.
nudged Right || fail "Right moved nothing"
save_as "$work/pixel.qvx"
read -r _ _ c3 < <(starts_of "$work/pixel.qvx")
xdotool key --window "$win" alt+F4 2>/dev/null
awk -v a0="$a0" -v c0="$c0" -v a1="$a1" -v b1="$b1" -v a2="$a2" -v b2="$b2" -v c2="$c2" 'BEGIN {
        east = a1 - a0; d = (c0 - c2) - east
        exit !(a2 == a1 && b2 == b1 && d < 0.002 && d > -0.002) }' ||
    fail "the box and Shift+Left did not move the bottom straight alone: $a1 $b1 $c1 -> $a2 $b2 $c2"
awk -v a0="$a0" -v a1="$a1" -v c2="$c2" -v c3="$c3" 'BEGIN {
        d = (c3 - c2) - (a1 - a0) / 10; exit !(c3 > c2 && d < 0.002 && d > -0.002) }' ||
    fail "Right did not nudge by a tenth of Shift+Right: $c2 -> $c3, Shift+Right moved $a0 -> $a1"
wait_exit "after Alt+F4" || exit 1
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
