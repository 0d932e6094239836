#!/bin/bash
# A user works with the object list in the real qvx on an X display: a plan of twelve red straights opens
# from the command line; F8 opens the object list, Alt+T and Home choose "Lines" and the twelve rows show;
# a click on the third row selects its straight and Delete removes it (row and object); a double click on
# the first row opens its sheet, where the typed length 240" is taken with Enter; Export writes the table
# through the file dialog (a header and eleven rows, the first 6.096 m long); Escape closes the list, F8
# opens it again on "Lines", and after a click on the frame's caption F8 closes it; Ctrl+S saves eleven straights, the first 6.096 m long.
# Arguments: qvx, qvx_layer_plan, qvx_object_list.
set -u
qvx="$1"
layer_plan="$2"
list_objects="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/objects.qvx"
csv="$work/objects.csv"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/dialogs1-$1.png" 2>/dev/null; true; }

# The top row of the active caption in the middle column of the screen, where the object list opens
# centred; the frame's caption lies higher, a sheet's caption elsewhere.
active_top() {
    grab_txt "1x1024+640+0" | grep -i -m1 "#0A246A" |
        sed 's/^0,\([0-9]*\):.*/\1/'
}
list_opened() { top=$(active_top) && [ -n "$top" ] && [ "$top" -gt 200 ]; }
list_active() { [ "$(active_top)" = "$top" ]; }
list_inactive() { [ "$(active_top)" != "$top" ]; }
# Row n (from 0) of the list, below its header.
row_y() { echo $((top + 80 + 15 * $1)); }
# Dark pixels of the list's rows: each listed row adds its texts.
rows_ink() {
    grab_region "420x200+240+$((top + 73))" "$work/root.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/root.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
list_gone() { caption_active && ! list_opened; }
ink_above() { [ "$(rows_ink)" -gt "$1" ]; }
ink_below() { [ "$(rows_ink)" -lt "$1" ]; }
lines_in_file() { "$list_objects" "$plan" 2>/dev/null | awk '$1 == 1' | wc -l; }

"$layer_plan" make "$plan" >"$work/make.log" 2>&1 || fail "the plan could not be made" "$work/make.log"
[ "$(lines_in_file)" -eq 12 ] || fail "the plan made holds $(lines_in_file) straights"

start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"

# F8: the list opens on its stored type (groups: no rows); Alt+T and Home choose "Lines".
key F8
wait_seconds 30 list_opened || fail "F8 opened no object list" "$work/err.log"
wait_seconds 20 region_settled "420x200+240+$((top + 73))" || fail "the object list kept changing"
empty=$(rows_ink)
xdotool key alt+t Home
wait_seconds 20 ink_above $((empty + 1000))
full=$(rows_ink)
[ "$full" -gt $((empty + 1000)) ] || fail "\"Lines\" listed nothing ($empty dark pixels before, $full after)"
shot lines
# The list window with the twelve rows looks as kept.
wait_seconds 10 matches_kept "620x350+207+$((top + 20))" object-list ||
    fail "the object list differs from $(kept_picture object-list): $differing"

# A click on the third row selects its straight in the plan; Delete removes it from the plan and the list.
changes_region "420x200+240+$((top + 73))" 20 xdotool mousemove 400 "$(row_y 2)" click 1 ||
    fail "a click on the third row did not select it"
shot third-row
xdotool key Delete
wait_seconds 20 ink_below "$full"
fewer=$(rows_ink)
[ "$fewer" -lt "$full" ] || fail "Delete left the row in the list ($full dark pixels, then $fewer)"

# A double click on the first row opens its sheet with the length ready to type over.
xdotool mousemove 400 "$(row_y 0)" click --repeat 2 --delay 80 1
wait_seconds 20 list_inactive || fail "the double click opened no sheet"
shot sheet
xdotool type --delay 30 '240"'
xdotool key Return
wait_seconds 20 list_active || fail "the sheet did not close"
shot changed

# Export through the file dialog: the table as it is now.
xdotool key alt+x
wait_seconds 20 list_inactive || fail "Export asked for no file"
wait_seconds 20 region_settled "${WIDTH}x${HEIGHT}+$X+$Y" || fail "the file dialog kept changing"
xdotool type --delay 20 "$csv"
xdotool key Return
wait_for 20 test -s "$csv" || fail "the export wrote no file"
wait_seconds 20 list_active || fail "the file dialog did not close"
/usr/bin/python3 - "$csv" <<'EOF' || fail "the export holds: $(head -c 600 "$csv")"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
assert rows[0][:3] == ["Number", "Length", "Grade"], rows[0]
assert len(rows) == 12, len(rows)
first = {r[0]: r for r in rows[1:]}["1"]
assert abs(float(first[1]) - 6.096) < 0.001, first
assert "3" not in [r[0] for r in rows[1:]]
assert all(r[-1] == "Scenery" for r in rows[1:])
EOF

# Escape closes the list; F8 opens it again on "Lines", F8 closes it.
xdotool key Escape
wait_seconds 20 list_gone || fail "Escape did not close the list"
key F8
wait_seconds 30 list_opened || fail "the second F8 opened no list"
wait_seconds 20 ink_above $((empty + 1000)) || fail "the list did not open again on \"Lines\""
shot again
# A click on the frame's caption gives it the keys back (the list keeps its own keys while active).
xdotool mousemove $((X + 300)) $((Y + 40)) click 1
wait_seconds 20 caption_active || fail "the frame did not become active"
key F8
wait_seconds 20 list_gone || fail "F8 did not close the open list"

cp "$plan" "$work/before.qvx"
key ctrl+s
wait_for 30 bash -c "! cmp -s '$plan' '$work/before.qvx'" || fail "Ctrl+S did not save the plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$list_objects" "$plan" >"$work/after.txt" 2>&1 || fail "the saved plan cannot be read" "$work/after.txt"
[ "$(awk '$1 == 1' "$work/after.txt" | wc -l)" -eq 11 ] || fail "the saved plan holds: $(cat "$work/after.txt")"
awk '$1 == 1 && $7 == 3 { found = 1 } END { exit found }' "$work/after.txt" || fail "the deleted straight was saved"
awk '$1 == 1 && $7 == 1 { d = sqrt(($5 - $3)^2 + ($6 - $4)^2); exit !(d > 6.09 && d < 6.10) }' "$work/after.txt" ||
    fail "the first straight was not saved 6.096 m long: $(awk '$7 == 1' "$work/after.txt")"
echo "ok"
