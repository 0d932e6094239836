#!/bin/bash
# Paste and the line-style bar as a user meets them: two straights drawn, the Select family, Ctrl+A and
# Ctrl+C, a click on empty paper and Ctrl+V with the pointer elsewhere: the copies land centred on the pointer with
# numbers of their own and no message about duplicate numbers. Alt+Shift+Y then floats the
# "Line styles" bar at the pointer, and a click on its sixth button (5, dashed) gives every selected
# straight that style in the saved file and puts the bar away.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
pick_freehand_lines

# Two straights, 200 and 120 pixels long, 40 pixels apart.
x0=$((cx + 40)) y0=$((cy + 80))
plan_region="$((cw - 40))x300+$((cx + 20))+$((cy + 40))"
drawn "the first straight" "$plan_region" 20 $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
drawn "the second straight" "$plan_region" 20 $x0 $((y0 + 40)) $((x0 + 60)) $((y0 + 40)) $((x0 + 120)) $((y0 + 40))
save_listed drawn
# kind class start-x start-y end-x end-y number ...: the first straight gives the plan's scale.
read -r sx sy ex < <(awk '$2 == "WZLine" { print $3, $4, $5; exit }' "$work/drawn.txt")
[ -n "${ex:-}" ] || fail "the straights were not saved: $(cat "$work/drawn.txt")"

# The Select family; Copy, a click on empty paper inside the drawing area, and Paste with the pointer
# 100 pixels left of the click.
kit_click 1 2 "$(kit_shape)" || fail "no Select family on the Tool Kit"
wait_seconds 10 kit_checked 1 2 || fail "the Select family was not picked"
xdotool mousemove $((x0 + 100)) $((y0 + 200))
changes_region "$plan_region" 20 key ctrl+a || fail "Ctrl+A selected nothing"
key ctrl+c
xdotool mousemove $((x0 + 200)) $((y0 + 120)) click 1
px=$((x0 + 100)) py=$((y0 + 120))
xdotool mousemove $px $py
changes_region "$(region_around $px $py 260 100)" 60 key ctrl+v || fail "Ctrl+V showed nothing at the pointer"
# A message box left up by the paste would keep Save As from opening.
save_listed pasted
awk '$2 == "WZLine"' "$work/pasted.txt" >"$work/lines.txt"
[ "$(wc -l <"$work/lines.txt")" -eq 4 ] || fail "the plan holds: $(cat "$work/pasted.txt")"
[ "$(awk '{ print $7 }' "$work/lines.txt" | sort -u | wc -l)" -eq 4 ] ||
    fail "the pasted straights share numbers: $(cat "$work/lines.txt")"
# The copies' middle, in pixels of the screen, lies within ten pixels of the pointer.
awk -v sx="$sx" -v sy="$sy" -v ex="$ex" -v x0="$x0" -v y0="$y0" -v px="$px" -v py="$py" '
    NR > 2 { for (i = 3; i <= 5; i += 2) { lo = (lo == "" || $i < lo) ? $i : lo; hi = (hi == "" || $i > hi) ? $i : hi }
             for (i = 4; i <= 6; i += 2) { bo = (bo == "" || $i < bo) ? $i : bo; to = (to == "" || $i > to) ? $i : to } }
    END { s = (ex - sx) / 200; mx = x0 + ((lo + hi) / 2 - sx) / s; my = y0 - ((bo + to) / 2 - sy) / s
          printf "pasted middle at %.0f %.0f, pointer at %d %d\n", mx, my, px, py
          exit !((mx - px) ^ 2 + (my - py) ^ 2 < 100) }' "$work/lines.txt" >"$work/middle.log" ||
    fail "the paste did not land on the pointer: $(cat "$work/middle.log" "$work/lines.txt")"
cat "$work/middle.log"

# Alt+Shift+Y: the line-style bar at the pointer; its sixth button is style 5.
qx=$((cx + 100)) qy=$((cy + 60))
xdotool mousemove $qx $qy
changes_region "$(region_around $qx $((qy + 20)) 200 60)" 100 key ctrl+a || fail "Ctrl+A selected nothing"
bar_region="400x50+$qx+$((qy - 16))"
changes_region "$bar_region" 400 key alt+shift+y || fail "Alt+Shift+Y showed no line-style bar"
grab_region "$bar_region" "$work/bar.png"
xdotool mousemove $((qx + 140)) $((qy + 18)) click 1
wait_seconds 10 changed_from "$work/bar.png" "$bar_region" 400 || fail "the line-style bar stayed after a style was chosen"
save_listed styled
"$list_objects" --styles "$work/styled.qvx" >"$work/styles.txt" 2>&1
[ "$(grep -c " style 5 " "$work/styles.txt")" -eq 4 ] || fail "the straights are not dashed: $(cat "$work/styles.txt")"
keep_shots

xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo ok
