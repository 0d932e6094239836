#!/bin/bash
# A user turns a part-library definition file into a library and lays a part from the library bar in
# the real qvx: Tools > Options > Environment names the object library folder, which holds track.bdf
# (an H0 header, two straight sections, a left and a right turnout "X" and a third right-hand one);
# File > Import > Convert BDF file asks which turnout pairs with "X Left" (the first is taken), then
# converts the file into track.qvx at H0 with its index beside it: A, B, the merged turnout X and the
# unpaired one. The library bar lists "track", a click opens it, a click on its first part ("A", a
# straight section) puts the part into the plan, selected, and its "Add multiple to drawing" adds two
# more (the count is kept); the right button on the turnout "X" makes it the plan's remembered turnout
# ("Use with Draw Turnout Tool", its row marked); the right button on "B" removes it from the library
# file; the right button on "track" opens Change library (the library page alone) and groups the bar by
# category (a pane for the library, X still marked, clicks on A and X add them, silently); a library
# copied into the folder comes in with Tools > Refresh libraries; the plan
# saved holds four groups and the turnout, and remembers "X". Two more files converted from another
# folder: one at N, then one without a header and with faulty lines, which is at N too and holds only
# its good part; the log names each bad line and what is wrong with it. Options' "Tabbed Data/Library bar" asks
# for a restart; started again, the bar's Library tab lays a part, and the View keys hide the bar, bring
# it back on its Data tab and turn it to the Library tab.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
lib="$work/lib"
mkdir -p "$lib"
turnout() {  # turnout <keyword> <article> <name>
    printf '%s %s "%s"\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\nEndTurnout\n' "$@"
}
{
    printf 'Header\nScale=h0\nEndHeader\n'
    printf 'Straight 1 "A" 100\nEndStraight\nStraight 2 "B" 50\nEndStraight\n'
    turnout Turnout_Left 7 "X Left"
    turnout Turnout_Right 8 "X Right"
    turnout Turnout_Right 9 "X rechts"
} >"$lib/track.bdf"

find_dialog() {  # the active caption bar of a dialog at least 800 pixels wide: bx, by
    import -window root "$work/dialog.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/dialog.png" -fill black +opaque "#0A246A" -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r bw bh bx by <<<"$box"
    bx=${bx#+}
    by=${by#+}
    [ "${bw:-0}" -gt 800 ] && [ "${bh:-0}" -ge 14 ] && [ "${bh:-0}" -le 24 ]
}
# The lower bar on the right of the frame holds the library tree; its text rows, as the bounding box
# of dark pixels: tx, ty (top left), th (height).
tree_text() {
    grab_region "175x195+$((X + 800))+$((Y + 386))" "$work/tree.png" 2>/dev/null || return 1
    local box
    box=$(/usr/bin/convert "$work/tree.png" -threshold 40% -negate \
        -trim -format "%w %h %X %Y" info: 2>/dev/null)
    read -r tw th tx ty <<<"$box"
    tx=$(( ${tx#+} + X + 800 ))
    ty=$(( ${ty#+} + Y + 386 ))
    [ "${tw:-0}" -gt 5 ] && [ "${th:-0}" -gt 5 ] && [ "${th:-0}" -lt 190 ]
}
rows() { echo $(( (th + 8) / 16 )); }  # rows of 16 pixels, the height of the tree's pictures
tree_rows_at_least() {
    tree_text && echo "tree text $tw x $th at $tx,$ty" >>"$work/pixels.log" && [ "$(rows)" -ge "$1" ]
}
# The marked picture (red track on a yellow tile) of the plan's remembered turnout, in row n.
turnout_marked_in_row() {  # turnout_marked_in_row <n>
    local box
    box=$(colour_box FFDC00 "175x195+$((X + 800))+$((Y + 386))") || return 1
    read -r mx my mw mh <<<"$box"
    echo "mark $mw x $mh at $mx,$my" >>"$work/pixels.log"
    [ "$mw" -ge 12 ] && [ "$mh" -ge 12 ] && [ $(( (Y + 386 + my - ty + 8) / 16 )) -eq "$1" ]
}
# Selection handles (black squares) in the plan's middle.
# A pane's heading: a button as wide as the bar at the region's top, and the pane's tree already drawn
# white below it (a pane still being drawn is face-grey all the way down, and rows counted from such a
# heading fall one row low).
headed_at() {  # headed_at <region>; sets hx hy hw hh
    local box
    box=$(colour_box D4D0C8 "$1") || return 1
    read -r hx hy hw hh <<<"$box"
    [ "$hw" -ge 150 ] && [ "$hh" -ge 10 ] && [ "$hh" -le 20 ]
}
plan_ink() {
    grab_region "300x200+$((X + 200))+$((Y + 150))" "$work/plan.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/plan.png" -threshold 30% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
part_placed() { [ "$(plan_ink)" -ge 40 ]; }

start_new_plan
before=$(plan_ink)

open_options
options_page 4 || fail "the Environment page did not show"
xdotool mousemove $((bx + 673)) $((by + 44)) click 1  # the object library field
xdotool key ctrl+a
xdotool type --delay 10 "$lib/"
xdotool mousemove $((bx + 786)) $((by + 400)) click 1  # OK
wait_seconds 20 caption_active || fail "OK did not close the Options dialog"
grep -q "\"ObjectLibraryPath2\" REG_SZ str \"$lib/\"" "$work/registry" ||
    fail "the library folder was not stored: $(grep -i objectlibrary "$work/registry")"

menu_keys alt+f i b || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > Convert BDF file opened no file dialog"
file_top=$(active_caption_top)
xdotool type --delay 10 "$lib/track.bdf"
xdotool key Return
# Two right-hand turnouts match "X Left": the chooser lists both, its list has the focus. It is up
# once a dialog shows whose caption is not the file dialog's.
chooser_up() { caption_moved "$file_top" && dialog_up; }
wait_seconds 30 chooser_up || fail "the conversion asked nothing about the turnout pair" "$work/err.log"
grab_region "500x300+$((X + 250))+$((Y + 150))" "$work/chooser.png"
xdotool key Down Return
wait_for 60 test -s "$lib/track.qvx" || fail "no library was written" "$work/err.log"
wait_for 20 test -s "$lib/track.qvl" || fail "no index was written beside the library"
[ "$(grep -c $'\r$' "$lib/track.qvl")" -eq 12 ] ||
    fail "the index does not hold three CR LF lines for each of 4 parts"
grep -qx $'X\r' "$lib/track.qvl" || fail "the merged turnout is not listed as X: $(tr -d '\r' <"$lib/track.qvl")"
# Read as another program would: per part "icon,number,kind,type", this library's path and the name.
/usr/bin/python3 - "$lib/track.qvl" "$lib/track.qvx" <<'PY' || fail "the index is not three lines a part: $(tr -d '\r' <"$lib/track.qvl")"
import re, sys
lines = open(sys.argv[1], newline="").read().split("\r\n")
assert lines[-1] == "" and len(lines) == 13, lines
for i in range(0, 12, 3):
    assert re.fullmatch(r"\d+,\d+,\d+,\d+", lines[i]), lines[i]
    assert lines[i + 1] == sys.argv[2], lines[i + 1]
assert [lines[i] for i in range(2, 12, 3)] == ["A", "B", "X", "X rechts"], lines
PY
"$object_list" "$lib/track.qvx" >"$work/library.txt" 2>&1 || fail "the library cannot be read" "$work/library.txt"
[ "$(grep -c '^5 WZGroup' "$work/library.txt")" -eq 2 ] && [ "$(grep -c '^33 ' "$work/library.txt")" -eq 2 ] ||
    fail "the library holds: $(cat "$work/library.txt")"
"$object_list" --settings "$lib/track.qvx" | grep -q '^units [0-9]* 87.085714' ||
    fail "the library is not at H0: $("$object_list" --settings "$lib/track.qvx" 2>&1)"
wait_seconds 20 dialog_up || fail "the conversion did not report"
xdotool key Return
wait_seconds 20 caption_active || fail "the report did not close"

# Two more files, beside each other outside the library folder: one at N, then one without a header,
# which takes N from the file before it. Its faulty parts are reported by line and left out; its
# good straight is made.
more="$work/more"
mkdir -p "$more"
printf 'Header\nScale N\nEndHeader\nStraight 1 "N" 100\nEndStraight\n' >"$more/n.bdf"
{
    printf 'Straight 2 "Good" 100\nEndStraight\nTrack 3 "Bad"\nStraightTrack 0 0 180\nEndTrack\n'
    printf 'Curve 4 "NoAngle" 500\nEndCurve\nStraight 5 "Word" abc\nEndStraight\n'
    printf 'Turnout_Left 6 "Open"\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\n'
} >"$more/broken.bdf"
convert_bdf() {  # convert_bdf <name>: converts $more/<name>.bdf and keeps the report's picture
    menu_keys alt+f i b || fail "the File menu did not open for $1"
    wait_seconds 20 dialog_up || fail "Convert BDF file opened no file dialog for $1"
    xdotool type --delay 10 "$more/$1.bdf"
    xdotool key Return
    wait_for 60 test -s "$more/$1.qvx" || fail "no library was written for $1" "$work/err.log"
    wait_seconds 20 dialog_up || fail "the conversion of $1 did not report"
    import -window root "$work/report_$1.png" 2>/dev/null
    xdotool key Return
    wait_seconds 20 caption_active || fail "the report of $1 did not close"
}
convert_bdf n
convert_bdf broken
"$object_list" --settings "$more/broken.qvx" | grep -q '^units [0-9]* 160\.0' ||
    fail "the file without a header is not at N: $("$object_list" --settings "$more/broken.qvx" 2>&1)"
"$object_list" "$more/broken.qvx" >"$work/broken.txt" 2>&1 && [ "$(wc -l <"$work/broken.txt")" = 1 ] ||
    fail "the faulty parts were made: $(cat "$work/broken.txt")"
for said in "Line 4: StraightTrack has no y2 (it needs x1 y1 x2 y2)" "Line 6: Curve has no angle" \
    'Line 8: the length of Straight is "abc", not a number' \
    'Line 10: Turnout_Left 6 "Open" has no end line (EndTurnout) before the file ends'; do
    grep -rqsF "$said" "$work/docs" "$HOME" || fail "the log does not say: $said"
done

wait_seconds 20 tree_rows_at_least 1 || fail "the library bar lists nothing" "$work/pixels.log"
[ "$(rows)" -eq 1 ] || fail "the library bar lists more than the library"
xdotool mousemove $((tx + 10)) $((ty + 8)) click 1  # "track" opens
wait_seconds 20 tree_rows_at_least 5 || fail "the library did not open to its four parts"
cp "$work/tree.png" "$work/opened.png"
xdotool mousemove $((tx + 30)) $((ty + 8 + 16)) click 1  # "A"
wait_seconds 20 part_placed || fail "no part came into the plan ($(plan_ink) dark pixels, $before before)"
cp "$work/plan.png" "$work/placed.png"

# The right button on "A" offers "Add multiple to drawing": it asks how many (5 at first) and adds
# that many copies.
popup_at $((tx + 30)) $((ty + 8 + 16)) || fail "the right click at $((tx + 30)) $((ty + 8 + 16)) showed no pop-up menu"
xdotool key Down Down Return
wait_seconds 20 dialog_up || fail "Add multiple to drawing asked nothing"
grab_region "500x300+$((X + 250))+$((Y + 150))" "$work/count.png"
xdotool key ctrl+a
xdotool type --delay 20 "2"
xdotool key Return
wait_seconds 20 caption_active || fail "the count question did not close"

# The right button on the merged turnout "X" offers "Use with Draw Turnout Tool": it becomes the
# plan's remembered turnout of its type, which the saved plan keeps, and its row shows the mark.
! turnout_marked_in_row 3 || fail "a turnout was marked before one was chosen"
popup_at $((tx + 30)) $((ty + 8 + 48)) || fail "the right click at $((tx + 30)) $((ty + 8 + 48)) showed no pop-up menu"
import -window root "$work/turnout_menu.png" 2>/dev/null
xdotool key Down Down Down Down Return
wait_seconds 20 turnout_marked_in_row 3 || fail "the chosen turnout's row shows no mark" "$work/pixels.log"
grab_region "175x195+$((X + 800))+$((Y + 386))" "$work/marked.png"

# The right button on "B" offers its menu; Remove from library, confirmed, rewrites the library.
popup_at $((tx + 30)) $((ty + 8 + 32)) || fail "the right click at $((tx + 30)) $((ty + 8 + 32)) showed no pop-up menu"
xdotool key Down Down Down Return
wait_seconds 20 dialog_up || fail "Remove from library asked nothing"
xdotool key Return
wait_for 30 bash -c "[ \"\$('$object_list' '$lib/track.qvx' 2>/dev/null | wc -l)\" -eq 3 ]" ||
    fail "the library still holds: $("$object_list" "$lib/track.qvx" 2>&1)"
wait_seconds 20 caption_active || fail "the question did not close"

# The right button on the library "track" offers Change library: the Options dialog's library page
# alone, titled "Change Object Library"; Cancel leaves it.
popup_at $((tx + 10)) $((ty + 8)) || fail "the right click at $((tx + 10)) $((ty + 8)) showed no pop-up menu"
xdotool key Down Down Return
wait_seconds 20 dialog_up || fail "Change library opened no dialog"
import -window root "$work/change_library.png" 2>/dev/null
xdotool key Escape
wait_seconds 20 caption_active || fail "the Change library dialog did not close"

# The same menu's "Group by category" shows each library of the folder as a pane of its own, headed by
# its name, with the library's parts at the top of the pane's tree.
popup_at $((tx + 10)) $((ty + 8)) || fail "the right click at $((tx + 10)) $((ty + 8)) showed no pop-up menu"
xdotool key Down Down Down Down Down Return
pane_headed() { headed_at "175x30+$((X + 800))+$((Y + 386))"; }
wait_seconds 20 pane_headed || fail "Group by category showed no pane"
grab_region "175x195+$((X + 800))+$((Y + 386))" "$work/grouped.png"
# Listed again, X keeps its mark: the pane's second row (below the heading) after A.
wait_seconds 10 colour_box FFDC00 "175x195+$((X + 800))+$((Y + 386))" >/dev/null ||
    fail "the remembered turnout lost its mark when listed again"
plan_ink >/dev/null || fail "no picture of the plan"
cp "$work/plan.png" "$work/before_pane.png"
xdotool mousemove $((X + 800 + 38)) $((Y + 386 + hh + 8)) click 1  # "A" in the pane
# The turnout X, placed into a plan that holds parts, reports nothing (its parts take fresh numbers):
# a message box would take the keys of the Save As below. Another A lands where the others lie and
# looks the same; X, placed after it, shows that both have come.
xdotool mousemove $((X + 800 + 38)) $((Y + 386 + hh + 8 + 16)) click 1
turnout_placed() {
    plan_ink >/dev/null || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 10% "$work/before_pane.png" "$work/plan.png" null: 2>&1)
    [ "${n%%[^0-9]*}" -ge 40 ] 2>/dev/null
}
wait_seconds 20 turnout_placed || fail "the turnout X from the pane did not come into the plan"
part_placed || fail "the plan lost its parts"

# A library copied into the folder outside the program comes in with Tools > Refresh libraries: read,
# its index written beside it, and the status line says "Ready".
cp "$lib/track.qvx" "$lib/yard.qvx"
menu_keys alt+t r || fail "the Tools menu did not open"
wait_for 20 test -s "$lib/yard.qvl" || fail "Refresh libraries did not list the new library"
grab_region "${WIDTH}x$((HEIGHT - 380))+$X+$((Y + 380))" "$work/refreshed.png"

save_as "$work/plan.qvx"
"$object_list" "$work/plan.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(wc -l <"$work/objects.txt")" -eq 5 ] && [ "$(grep -c '^5 WZGroup' "$work/objects.txt")" -eq 4 ] &&
    [ "$(grep -c '^33 ' "$work/objects.txt")" -eq 1 ] ||
    fail "the saved plan holds: $(cat "$work/objects.txt")"
"$object_list" --settings "$work/plan.qvx" | grep -q '^turnouts.* X\( \|$\)' ||
    fail "the saved plan does not remember X: $("$object_list" --settings "$work/plan.qvx" | grep turnouts)"

# Tools > Options > Controls: ticking "Tabbed Data/Library bar" says it takes effect at the next start.
restart_asked() { ! find_dialog && caption_inactive; }  # a message over the frame, the Options gone
open_options
options_page 2 || fail "the Controls page did not show"
wait_seconds 20 option_check_shown 7 || fail "the Controls page shows no eighth check box"
# Tabbed Data/Library bar: OK only once the box shows its tick.
option_ticked && fail "the Tabbed Data/Library bar box is ticked before the click"
xdotool mousemove "$check_x" "$check_y" click 1
wait_seconds 20 option_ticked || fail "the Tabbed Data/Library bar box did not tick"
xdotool mousemove $((bx + 786)) $((by + 400)) click 1  # OK
wait_seconds 20 restart_asked || fail "no word that the tabbed bar needs a restart"
import -window root "$work/restart.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the restart message did not close"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
grep MultipleObjectCount "$work/registry" | grep -q ' 2$' ||
    fail "the count was not kept: $(grep MultipleObjectCount "$work/registry")"
grep -q '"UseDockingWindow1" REG_DWORD dword 1' "$work/registry" || fail "the tabbed bar was not stored"

# Started again, one bar on the right shows its Data tab (the draw tool's rows) with a Library tab
# beside it. The Library tab lists the folder by category; a click on "A" in the first pane lays it.
# Ctrl+Alt+I (Library bar) hides the bar shown on its Library tab, Ctrl+Alt+O brings it back on the
# Data tab with the laid part's rows, and View > Object Data Window with Shift held turns it to the
# Library tab again.
info_ink() {  # dark pixels in the bar's page
    grab_region "210x420+$((X + 765))+$((Y + 145))" "$work/info.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/info.png" -threshold 40% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
info_shows_text() { [ "$(info_ink)" -ge 300 ]; }
tabs_ink() {  # dark pixels where the bar's tabs "Data" and "Library" are
    grab_region "110x18+$((X + 775))+$((Y + 578))" "$work/tabs.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/tabs.png" -threshold 40% -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
info_hidden() { [ "$(tabs_ink)" -eq 0 ]; }
info_pane_headed() { headed_at "210x30+$((X + 765))+$((Y + 140))"; }
start_new_plan
wait_seconds 20 info_shows_text || fail "the tabbed bar shows no data rows ($(info_ink) dark pixels)"
cp "$work/info.png" "$work/info_data.png"
xdotool mousemove $((X + 835)) $((Y + 587)) click 1  # the Library tab
wait_seconds 20 info_pane_headed || fail "the Library tab shows no library pane"
grab_region "210x420+$((X + 765))+$((Y + 145))" "$work/info_library.png"
before=$(plan_ink)
xdotool mousemove $((X + 765 + 38)) $((Y + 140 + hh + 8)) click 1  # "A"
wait_seconds 20 part_placed || fail "no part came from the Library tab ($(plan_ink) dark pixels, $before before)"
[ "$(tabs_ink)" -ge 40 ] || fail "no tabs under the bar ($(tabs_ink) dark pixels)"
key ctrl+alt+i
wait_seconds 20 info_hidden || fail "Ctrl+Alt+I left the tabbed bar shown ($(tabs_ink))"
grab_region "${WIDTH}x$((HEIGHT - 100))+$X+$((Y + 30))" "$work/info_hidden.png"
key ctrl+alt+o
wait_seconds 20 info_shows_text || fail "Ctrl+Alt+O did not bring the tabbed bar back"
! info_pane_headed || fail "Ctrl+Alt+O showed the Library tab"
cp "$work/info.png" "$work/info_part.png"
# Shift held on View > Object Data Window turns the shown bar to its other tab.
menu_region="640x560+$X+$((Y + 40))"
grab_region "$menu_region" "$work/menu-before.png"
key alt+v
wait_seconds 30 menu_shown "$menu_region" || fail "the View menu did not open"
xdotool keydown shift
key o
wait_seconds 20 info_pane_headed || { xdotool keyup shift; fail "Shift on Object Data Window did not turn the bar to its Library tab"; }
xdotool keyup shift
save_as "$work/tabbed.qvx"
"$object_list" "$work/tabbed.qvx" >"$work/tabbed.txt" 2>&1 || fail "the plan cannot be read" "$work/tabbed.txt"
[ "$(grep -c '^5 WZGroup' "$work/tabbed.txt")" -eq 1 ] || fail "the saved plan holds: $(cat "$work/tabbed.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after the second Alt+F4" || fail "the program did not end"
echo "ok"
