#!/bin/bash
# Joined track drawn as a new user draws it: a straight, a second straight started a couple of
# pixels from the first one's end (it snaps onto the end and runs on in its direction), and an arc
# that leaves the second straight's end tangentially (Projecting, pressed next to that end).
# The rubber band shows while the mouse is held, the pieces show without a gap, and the saved file
# holds the shared end points and the neighbour numbers of the joints.
# Arguments: qvx and the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/track.qvx"


# The number of dark pixels (track, rubber band; not the light grey grid) in a box of the last
# plan screenshot.
inked() {  # inked <x> <y> <width> <height>
    /usr/bin/convert "$work/plan.png" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray -threshold 50% \
        -negate -format "%[fx:round(mean*w*h)]" info:
}
# A box holds at least so many drawn pixels (a fresh screenshot each try).
inked_at_least() {  # inked_at_least <count> <x> <y> <width> <height>
    import -window root "$work/plan.png" 2>/dev/null || return 1
    local n
    n=$(inked "$2" "$3" "$4" "$5")
    echo "inked $2,$3 ${4}x$5: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}

start_new_plan
cascade_plan

# Line entry, freehand method; three wheel notches in (about a centimetre a pixel).
pick_freehand_lines
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"

# The first straight, 140 pixels to the right. While the button is held the rubber band shows.
x0=$((cx + 30)) y0=$((cy + 120))
xdotool mousemove $x0 $y0 mousedown 1 mousemove $((x0 + 40)) $y0 mousemove $((x0 + 90)) $y0 mousemove $((x0 + 140)) $y0
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y0 - 3)) 100 7 || fail "no rubber band while dragging" "$work/pixels.log"
cp "$work/plan.png" "$work/band.png"
xdotool mouseup 1
wait_seconds 10 inked_at_least 60 $((x0 + 20)) $((y0 - 3)) 100 7 || fail "the first straight is not drawn" "$work/pixels.log"

# The second straight, pressed 2 pixels off the first one's end and dragged away at an angle: it
# starts on the end and runs on along the first one's direction.
drag $((x0 + 142)) $((y0 + 2)) $((x0 + 190)) $((y0 + 10)) $((x0 + 240)) $((y0 + 20)) $((x0 + 270)) $((y0 + 25))
wait_seconds 10 inked_at_least 50 $((x0 + 160)) $((y0 - 3)) 90 7 || fail "the second straight does not run on" "$work/pixels.log"
wait_seconds 10 inked_at_least 6 $((x0 + 136)) $((y0 - 3)) 9 7 || fail "a gap between the straights" "$work/pixels.log"

# The arc: the Projecting method (the fourth for arcs), pressed a pixel off the second straight's
# free end and dragged below it.
kit_click 2 2 "4 14 9" || fail "no arc entry on the Tool Kit"
kit_click 3 4 "4 14 5" || fail "no methods for arcs"
wait_seconds 10 kit_checked 3 4 || fail "projecting arcs were not picked"
wait_seconds 20 plan_settled || fail "the plan window went away"
drag $((x0 + 271)) $((y0 + 1)) $((x0 + 280)) $((y0 + 10)) $((x0 + 290)) $((y0 + 30)) $((x0 + 305)) $((y0 + 50))
wait_seconds 10 inked_at_least 20 $((x0 + 280)) $((y0 + 5)) 60 60 || fail "no arc below the second straight's end" "$work/pixels.log"
cp "$work/plan.png" "$work/drawn.png"

# Four notches in about the joint of the second straight and the arc: the rails show, two black lines
# that run unbroken through the joint and along the arc's chords (every column crosses both rails).
xdotool mousemove $((x0 + 270)) $y0
wheel_zoom 4 4 || fail "four wheel notches did not zoom the plan in"
xdotool mousemove $((x0 + 270)) $((y0 + 120))
rails_unbroken() {
    grab_txt "180x90+$((x0 + 220))+$((y0 - 15))" |
        awk -F'[,: ]+' 'NR > 1 { n[$1] += 0; if ($0 ~ /#000000/) n[$1]++ }
            END { for (x in n) if (n[x] < 2) bad++; exit bad > 0 || length(n) < 180 }'
}
wait_seconds 10 rails_unbroken || fail "the rails break at the joint of the straight and the arc"
grab_region "180x90+$((x0 + 220))+$((y0 - 15))" "$work/joint.png"

# File > Save As, then Alt+F4.
menu_keys alt+f a || fail "the File menu did not open"
wait_seconds 20 caption_inactive || fail "no Save As dialog"
xdotool type --delay 20 "$plan"
xdotool key Return
wait_for 20 test -s "$plan" || fail "the plan was not saved as $plan"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The file: kind class sx sy ex ey number start-neighbour end-neighbour, in the order drawn.
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
kinds=$(awk '{print $2}' "$work/objects.txt" | tr '\n' ' ')
[ "$kinds" = "WZLine WZLine WZCircle " ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
read -r _ _ _ _ ax ay an _ aend _ < <(sed -n 1p "$work/objects.txt")
read -r _ _ bsx bsy bx by bn bstart bend _ < <(sed -n 2p "$work/objects.txt")
read -r _ _ csx csy cex cey cn cstart cend _ < <(sed -n 3p "$work/objects.txt")
[ "$ax $ay" = "$bsx $bsy" ] || fail "the second straight does not start at the first one's end: $(cat "$work/objects.txt")"
[ "$aend $bstart" = "$bn $an" ] || fail "the straights do not name each other: $(cat "$work/objects.txt")"
# Straight on: the second straight keeps the first one's heading.
awk -v ax="$ax" -v ay="$ay" 'NR == 1 { h1 = atan2(ay - $4, ax - $3) } NR == 2 { h2 = atan2($6 - $4, $5 - $3) }
    END { d = h1 - h2; exit !(d < 0.01 && d > -0.01) }' "$work/objects.txt" ||
    fail "the second straight turns away from the first: $(cat "$work/objects.txt")"
if [ "$csx $csy" = "$bx $by" ]; then at="$cstart"; elif [ "$cex $cey" = "$bx $by" ]; then at="$cend"; else
    fail "the arc does not leave the second straight's end: $(cat "$work/objects.txt")"
fi
[ "$bend $at" = "$cn $bn" ] || fail "the arc and the second straight do not name each other: $(cat "$work/objects.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
