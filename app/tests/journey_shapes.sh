#!/bin/bash
# qvx on a real X display, drawing shapes as a user does, tools picked on the Tool Kit: at a scrolled
# view a reference straight, a rectangle and a freehand outline clicked point by point; an arc and an
# easement with a straight leaving it; a spline clicked point by point, its middle vertex dragged by its
# handle; a corner of the outline deleted and a vertex added on its edge. The screen must show each
# where it was drawn, and the plan saved through
# the file dialog must hold them there: every vertex within a pixel and a half of its click, measured
# against the straight.
# Arguments: qvx, the shape-listing program.
set -u
qvx="$1"
list_shapes="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/shapes.qvx"


# The kit's icons, "group x y" per icon (xvfb_lib.sh finds them at their places).
kit_grid() { kit_icons; }
kit_grid_shape() { kit_grid | awk '{ n[$1]++; g = $1 } END { for (i = 1; i <= g; i++) printf "%s%d", (i > 1 ? " " : ""), n[i] }'; }
kit_grid_is() { [ "$(kit_grid_shape)" = "$1" ]; }
# Clicks the n-th icon of a group once the kit has the given shape; with a fourth shape, clicks again
# (a click can be lost while a slow build is busy) until the kit shows that one.
kit_pick() {  # kit_pick <group> <n> <shape> [<shape after>]
    wait_seconds 20 kit_grid_is "$3" || { echo "the Tool Kit shows icons \"$(kit_grid_shape)\", not \"$3\""; return 1; }
    local at
    at=$(kit_grid | awk -v g="$1" -v n="$2" '$1 == g && ++i == n { print $2, $3 }')
    [ -n "$at" ] || return 1
    for _ in 1 2 3; do
        xdotool mousemove $at click 1
        [ -z "${4:-}" ] && return 0
        wait_seconds 10 kit_grid_is "$4" && return 0
    done
    echo "the Tool Kit shows icons \"$(kit_grid_shape)\", not \"$4\""
    return 1
}
# True when one of the pixels within one of (x, y) is dark: a drawn line, not the light grid.
dark_near() {  # dark_near x y
    /usr/bin/convert "$work/shot.png" -crop "3x3+$(($1 - 1))+$(($2 - 1))" +repage -colorspace gray \
        -format "%[fx:minima.intensity < 0.35 ? 1 : 0]" info: 2>/dev/null | grep -q 1
}
shoot() { import -window root "$work/shot.png" 2>/dev/null; }
click_at() { xdotool mousemove "$1" "$2" click 1; }
# The plan window moves when the kit changes its columns: points are kept relative to its caption's
# top left, and made absolute where the window stands now.
settle() { wait_seconds 20 plan_settled || fail "the plan window did not settle"; }
abs() {  # abs dx dy ... -> x y ...
    local out=""
    while [ $# -ge 2 ]; do out="$out $((cx + $1)) $((cy + $2))"; shift 2; done
    echo $out
}
# Clicks an outline point by point; the last point is double-clicked, which clicks it and ends the
# outline (a click before the double click would pair with its first press and start a new outline).
outline() {  # outline x0 y0 x1 y1 ...
    while [ $# -gt 2 ]; do click_at "$1" "$2"; shift 2; done
    double_click_at "$1" "$2"
}
double_click_at() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }
# Pure blue or green squares stand on every given vertex: the shape is edited through its handles
# (a selected shape shows black ones around it).
handles_at() {  # handles_at x y ...
    local n
    while [ $# -ge 2 ]; do
        n=$(count_pixels "(r < 0.1 && abs(g - b) > 0.9) ? 1 : 0" "13x13+$(($1 - 6))+$(($2 - 6))")
        echo "handle at $1,$2: $n pixels" >>"$work/pixels.log"
        [ "${n:-0}" -ge 20 ] || return 1
        shift 2
    done
}
# A double click on a shape with the select tool edits it through handles on its vertices. A busy
# program can take the two clicks apart, as two clicks that only select the shape: a user who sees
# no handles double-clicks again.
edit_with_handles() {  # edit_with_handles <x> <y> <vertices' x y...>
    local x=$1 y=$2
    shift 2
    for _ in 1 2 3; do
        double_click_at "$x" "$y"
        wait_seconds 20 handles_at "$@" && return 0
    done
    return 1
}
# A double click beside the shape being edited opens its sheet. Taken as two clicks, it leaves the
# edit as it was, with no sheet: a user double-clicks again. (A sheet that was only slow holds the
# plan behind it, which then takes no clicks.)
sheet_by_double_click() {  # sheet_by_double_click <x> <y>
    for _ in 1 2 3; do
        double_click_at "$1" "$2"
        wait_seconds 30 dialog_up && return 0
    done
    return 1
}
# All the points are drawn dark on a new picture of the screen.
dark_at_all() {  # dark_at_all x y ...
    shoot || return 1
    while [ $# -ge 2 ]; do
        dark_near "$1" "$2" || return 1
        shift 2
    done
}

start_new_plan
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"

# Scrolled: two clicks on the vertical scroll bar's lower arrow and two on the horizontal's right one
# move the rulers.
ruler="$((cw - 40))x16+$((cx + 20))+$((cy + 20))"
grab_region "$ruler" "$work/ruler0.png"
for _ in 1 2; do
    click_at $((cx + cw - 11)) $((cy + 307))
    click_at $((cx + cw - 27)) $((cy + 324))
done
wait_seconds 10 changed_from "$work/ruler0.png" "$ruler" 11 || fail "the scroll bars did not scroll the plan"

# (a) The reference straight (line entry, freehand), 200 pixels long; points below are relative to
# the plan window's caption.
kit_pick 2 1 "4 14 9" "4 14 9" || fail "no line entry on the Tool Kit"
kit_pick 3 1 "4 14 9" || fail "no methods for lines"
settle
ax=60 ay=80
drag $(abs $ax $ay $((ax + 80)) $ay $((ax + 200)) $ay)
# A rectangle dragged (polygon entry, second method) and a freehand outline (its thirteenth).
kit_pick 2 7 "4 14 9" "4 14 15" || fail "no polygon entry on the Tool Kit"
kit_pick 3 2 "4 14 15" || fail "no methods for polygons"
settle
px=60 py=120 qx=200 qy=220
drag $(abs $px $py $((px + 50)) $((py + 40)) $qx $qy)
kit_pick 3 13 "4 14 15" || fail "no freehand polygons"
settle
freehand="260 120 360 140 330 230 250 200"
outline $(abs $freehand)
wait_seconds 10 dark_at_all $(abs $(((px + qx) / 2)) $py $qx $(((py + qy) / 2)) 310 130 345 185) ||
    fail "the rectangle and the outline are not drawn where they were clicked"

# (b) An arc from its centre, then "Easement and line" (the line entry's eighth method) pressed where
# the arc ends and dragged up along it.
kit_pick 2 2 "4 14 15" "4 14 5" || fail "no arc entry on the Tool Kit"
kit_pick 3 1 "4 14 5" || fail "no methods for arcs"
settle
ox=420 oy=160 rx=460
drag $(abs $ox $oy $((ox + 20)) $oy $rx $oy)
kit_pick 2 1 "4 14 5" "4 14 9" || fail "no line entry"
kit_pick 3 8 "4 14 9" || fail "no easement and line"
settle
drag $(abs $rx $oy $rx $((oy - 30)) $rx $((oy - 60)) $rx $((oy - 90)))
off_the_arc() { dark_at_all $(abs $((rx + 1)) $((oy - 70))) || dark_near $(abs $((rx + 3)) $((oy - 70))); }
wait_seconds 10 off_the_arc || fail "no straight drawn off the arc"

# (c) A spline clicked point by point (the spline entry).
kit_pick 2 8 "4 14 9" "4 14 7" || fail "no spline entry on the Tool Kit"
settle
spline="60 260 160 240 260 280"
outline $(abs $spline)
wait_seconds 10 dark_at_all $(abs 160 240) || fail "no spline drawn through its clicks"

# (d) Its middle vertex dragged 40 pixels up: a double click on it with the select tool edits it through
# handles on its vertices; a double click beside it opens its sheet, whose OK keeps the edit.
kit_pick 1 2 "4 14 7" || fail "no select tool on the Tool Kit"
settle
edit_with_handles $(abs 160 240 $spline) || fail "a double click on the spline showed no handles on its vertices"
drag $(abs 160 240 160 230 160 215 160 200)
wait_seconds 10 dark_at_all $(abs 160 200) || fail "the dragged vertex is not shown where it was dropped"
sheet_by_double_click $(abs 330 60) || fail "a double click beside the edited spline opened no sheet"
xdotool key Return
wait_seconds 10 caption_active || fail "the spline's sheet did not close on OK"
spline="60 260 160 200 260 280"

# (e) The outline's corner at (360, 140) deleted and a vertex added on its lower edge: a double click
# on the outline edits it, a click picks the corner's handle and Delete takes that corner alone; a
# right click on the edge opens the edit pop-up, whose "Add vertex" puts a vertex there; the sheet's
# OK keeps both.
edit_with_handles $(abs 255 160 $freehand) || fail "a double click on the outline showed no handles on its corners"
click_at $(abs 360 140)
key Delete
wait_seconds 10 eval 'shoot && ! dark_near $(abs 310 130) && ! dark_near $(abs 345 185)' ||
    fail "the deleted corner's edges are still drawn"
# The joining edge may be drawn a moment after the old ones are wiped.
wait_seconds 10 eval 'shoot && dark_near $(abs 295 175)' || fail "no edge joins the deleted corner's neighbours"
dark_near $(abs 255 160) || fail "the outline's other edges went with the corner"
popup_at $(abs 290 215) || fail "a right click on the edited outline showed no pop-up"
xdotool key a
wait_seconds 10 popup_closed || fail "the pop-up did not close"
# A right click on its left edge and the pop-up's "Insert portal notch" ask for the notch's sizes; OK
# puts the notch there: seven vertices, as the stored setback is not 0.
popup_at $(abs 255 160) || fail "a second right click on the edited outline showed no pop-up"
xdotool key p
wait_seconds 10 dialog_up || fail "Insert portal notch asked for no sizes"
xdotool key Return
wait_seconds 10 caption_active || fail "the portal notch dialog did not close on OK"
sheet_by_double_click $(abs 330 60) || fail "a double click beside the edited outline opened no sheet"
xdotool key Return
wait_seconds 10 caption_active || fail "the outline's sheet did not close on OK"
freehand="260 120 330 230 290 215 250 200"

# File > Save As.
save_as "$plan"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

"$list_shapes" "$plan" >"$work/shapes.txt" 2>&1 || fail "the saved plan cannot be read" "$work/shapes.txt"
# Metres per pixel and the origin from the reference straight (the first line, drawn at (ax, ay)).
read -r _ _ _ lx0 ly0 lx1 _ < <(grep '^1 WZLine' "$work/shapes.txt" | head -1)
[ -n "${lx1:-}" ] || fail "no straight saved: $(cat "$work/shapes.txt")"
# Every expected pixel point must be within 1.5 pixels of a saved vertex of a shape of the given kind.
expect_vertices() {  # expect_vertices <kind> <class> <x y ...>
    local kind=$1 class=$2
    shift 2
    awk -v kind="$kind" -v class="$class" -v pts="$*" -v ax="$ax" -v ay="$ay" \
        -v lx0="$lx0" -v ly0="$ly0" -v lx1="$lx1" '
        BEGIN { s = (lx1 - lx0) / 200; n = split(pts, p, " ") }
        $1 == kind && $2 == class { for (i = 4; i < 4 + 2 * $3; i += 2) { vx[++m] = $i; vy[m] = $(i + 1) } }
        END {
            if (s <= 0) { print "the straight runs the wrong way"; exit 1 }
            for (k = 1; k < n; k += 2) {
                wx = lx0 + (p[k] - ax) * s; wy = ly0 - (p[k + 1] - ay) * s; found = 0
                for (j = 1; j <= m; j++)
                    if ((vx[j] - wx) ^ 2 + (vy[j] - wy) ^ 2 < (1.5 * s) ^ 2) found = 1
                if (!found) { printf "no vertex near pixel %d %d (%.3f %.3f)\n", p[k], p[k + 1], wx, wy; exit 1 }
            }
        }' "$work/shapes.txt"
}
expect_vertices 11 WZPolygon $px $py $qx $py $qx $qy $px $qy || fail "the rectangle is not where it was drawn: $(cat "$work/shapes.txt")"
expect_vertices 11 WZPolygon $freehand || fail "the outline is not where it was clicked: $(cat "$work/shapes.txt")"
[ "$(grep -c '^11 WZPolygon 4 ' "$work/shapes.txt")" = 1 ] && [ "$(grep -c '^11 WZPolygon 11 ' "$work/shapes.txt")" = 1 ] ||
    fail "not a four-cornered rectangle and an outline of four corners and a notch: $(cat "$work/shapes.txt")"
expect_vertices 54 WZSpline $spline || fail "the spline does not pass its clicks: $(cat "$work/shapes.txt")"
# The easement: a spiral whose ends meet the trimmed arc's end and the easement straight's start.
awk 'function near(x, y, list, n,   i, q) {
         for (i = 1; i <= n; i++) {
             split(list[i], q, " ")
             if ((q[1] - x) ^ 2 + (q[2] - y) ^ 2 < 1e-8 || (q[3] - x) ^ 2 + (q[4] - y) ^ 2 < 1e-8) return 1
         }
         return 0 }
     $1 == 3 { sx0 = $4; sy0 = $5; sx1 = $6; sy1 = $7; spirals++ }
     $1 == 2 { a[++arcs] = $4 " " $5 " " $6 " " $7 }
     $1 == 1 { l[++lines] = $4 " " $5 " " $6 " " $7 }
     END { if (spirals != 1 || arcs != 1 || lines != 2) exit 1
           exit !((near(sx0, sy0, l, lines) && near(sx1, sy1, a, arcs)) || (near(sx1, sy1, l, lines) && near(sx0, sy0, a, arcs))) }' \
    "$work/shapes.txt" || fail "no easement joins the arc and the straight: $(cat "$work/shapes.txt")"
echo "ok"
