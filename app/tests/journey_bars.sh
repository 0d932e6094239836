#!/bin/bash
# A new user's first look at the bars of the real qvx on an X display: hovering a Tool Kit button shows
# its tool tip and its prompt in the status bar; the Data bar closed by its close box comes back by the
# View menu; the Document toolbar hidden stays hidden after a restart until the View menu brings it
# back, which the next restart keeps. The Customize sheet lists the toolbars one per row.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

stop_qvx() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --window "$win" alt+F4 2>/dev/null
    wait_exit "after Alt+F4" || exit 1
}
shot() { import -window root "$work/shot.png" 2>/dev/null; }
# Pixels of a colour in a rectangle of the last screenshot.
count() {  # count <colour> <width> <height> <left> <top>
    /usr/bin/convert "$work/shot.png" -crop "$2x$3+$4+$5" +repage txt:- 2>/dev/null | grep -ci "$1"
}
# The frame stands at 40,30 on a first start; its toolbars fill the row below the menu bar, where the
# Document toolbar's buttons (the greyed ones above all) make most of the shadow edges.
toolbar_edges() { shot && count "#808080" 600 22 $((X + 300)) $((Y + 86)); }
document_bar_shown() { [ "$(toolbar_edges)" -ge $((first_edges * 3 / 4)) ]; }
document_bar_hidden() { [ "$(toolbar_edges)" -le $((first_edges / 2)) ]; }
# The docking bars on the right: the centre of each close box (a 3 x 3 cross of black pixels), top down.
close_boxes() {
    shot || return 1
    /usr/bin/convert "$work/shot.png" -crop "300x560+$((X + 700))+$((Y + 100))" +repage txt:- 2>/dev/null |
        awk -F'[ ,:]+' -v left=$((X + 700)) -v top=$((Y + 100)) '
        NR > 1 && $0 ~ /#000000/ { black[$1, $2] = 1 }
        END { for (k in black) { split(k, p, SUBSEP); x = p[1]; y = p[2]
                  if (black[x + 2, y] && black[x + 1, y + 1] && black[x, y + 2] && black[x + 2, y + 2] &&
                      !black[x + 1, y] && !black[x, y + 1]) print top + y + 1, left + x + 1 } }' | sort -n
}
docking_bars_are() { [ "$(close_boxes | wc -l)" -eq "$1" ]; }
view_menu() {  # view_menu <key>: a View menu item by its letter
    menu_keys alt+v "$1" || fail "the View menu did not open"
}

start_new_plan

# Hover: the line entry (the first of the draw tool's entries) shows its tool tip, a pale box beside
# the pointer, and its prompt in the status bar's first pane, which differs from the circle entry's.
status() { shot && /usr/bin/convert "$work/shot.png" -crop "300x16+$((X + 44))+$((Y + 610))" +repage \
    -format "%#" info: 2>/dev/null; }
idle=$(status)
at=$(kit_icons | awk '$1 == 2 && ++i == 1 { print $2, $3 }')
[ -n "$at" ] || fail "no line entry on the Tool Kit"
set -- $at
tip_shown() { shot && [ "$(count "#FFFFE1" 160 60 "$1" "$2")" -ge 150 ]; }
xdotool mousemove "$1" "$(($2 - 1))" && xdotool mousemove "$1" "$2"
wait_seconds 10 tip_shown "$1" "$2" || fail "no tool tip beside the line entry"
line_prompt=$(status)
[ "$line_prompt" != "$idle" ] || fail "no prompt in the status bar for the line entry"
xdotool mousemove "$1" "$(($2 + 22))" && xdotool mousemove "$1" "$(($2 + 23))"
wait_seconds 10 tip_shown "$1" "$(($2 + 23))" || fail "no tool tip beside the circle entry"
[ "$(status)" != "$line_prompt" ] || fail "the circle entry shows the line entry's prompt"
xdotool mousemove $((X + 400)) $((Y + 300))

# The Data bar (the upper of the two docking bars on the right) closed by its close box comes back by
# View > Object Data Window.
wait_seconds 10 docking_bars_are 2 || fail "not two docking bars on the right: $(close_boxes | tr '\n' ' ')"
read -r box_y box_x < <(close_boxes | head -1)
xdotool mousemove "$box_x" "$box_y" click 1
wait_seconds 10 docking_bars_are 1 || fail "the Data bar's close box left $(close_boxes | wc -l) bars"
view_menu o
wait_seconds 10 docking_bars_are 2 || fail "View > Object Data Window did not bring the Data bar back"

# The Document toolbar hidden stays hidden after a restart, and View > Document bar brings it back,
# which the next restart keeps.
first_edges=$(toolbar_edges)
[ "$first_edges" -ge 600 ] || fail "no Document toolbar ($first_edges edge pixels)"
view_menu d
wait_seconds 10 document_bar_hidden || fail "View > Document bar did not hide it ($(toolbar_edges))"
stop_qvx
start_new_plan
wait_seconds 5 document_bar_hidden || fail "the hidden Document toolbar came back by itself at the restart"
view_menu d
wait_seconds 10 document_bar_shown || fail "View > Document bar did not bring it back ($(toolbar_edges))"
stop_qvx
grep -q '"DataBarVisibleAtClose" REG_DWORD dword 1' "$work/registry" || fail "the Data bar is not kept shown"
start_new_plan
wait_seconds 5 document_bar_shown || fail "the Document toolbar did not stay after the restart"
docking_bars_are 2 || fail "the Data bar did not stay after the restart"

# The lower docking bar dragged by its caption to the bottom of the frame docks there; the plan's
# window grows shorter and the edges under its scroll bar are drawn anew: between the scroll bar's
# lower edge and the document tabs only the sunken edge's greys and white show, no plan pixels.
read -r box_y box_x < <(close_boxes | tail -1)
drag $((box_x - 150)) "$box_y" $((box_x - 250)) $((box_y + 100)) $((box_x - 459)) $((box_y + 237))
wait_seconds 10 docking_bars_are 1 || fail "the lower bar did not leave the right side"
column=$(grab_txt "1x80+$((box_x - 600))+$((box_y - 20))" | awk -F'[ ,:]+' 'NR > 1 { print $2, $0 }')
below=$(echo "$column" | awk '/#404040/ { y = $1 } END { print y }')
tabs=$(echo "$column" | awk -v b="$below" '$1 > b && /#808080/ { print $1; exit }')
[ -n "$below" ] && [ -n "$tabs" ] || fail "no scroll bar above the document tabs after docking at the bottom"
strip=$((tabs - below - 1))
[ "$strip" -ge 1 ] && [ "$strip" -le 6 ] || fail "$strip rows between the scroll bar and the tabs"
leftover=$(grab_txt "500x${strip}+$((box_x - 800))+$((box_y - 20 + below + 1))" |
    awk 'NR > 1 && !/#D4D0C8|#FFFFFF/' | wc -l)
[ "$leftover" -eq 0 ] || fail "$leftover plan pixels left under the scroll bar after docking at the bottom"

# View > Customize... (the third entry from the bottom) lists the toolbars one under the other on its
# Toolbars page: the unselected names take rows of dark text all down the list, not one row drawn over.
# The frame's caption stays active beside the sheet: the sheet's is the first below it.
sheet_caption() {
    grab_region "${WIDTH}x${HEIGHT}+$X+$Y" "$work/sheet.png" || return 1
    local row left
    row=$(/usr/bin/convert "$work/sheet.png" -fill black +opaque "#0A246A" -fill white -opaque "#0A246A" \
        -colorspace gray -scale "1x!" txt:- 2>/dev/null |
        awk -F'[,:( ]+' -v w="$WIDTH" 'NR > 1 && $2 > 60 && $3 * w / 255 > 250 { print $2; exit }')
    [ -n "$row" ] || return 1
    left=$(/usr/bin/convert "$work/sheet.png" -crop "${WIDTH}x1+0+$row" +repage txt:- 2>/dev/null |
        awk -F'[,:]' '/#0A246A/ { print $1; exit }')
    [ -n "$left" ] && sheet_x=$((X + left)) sheet_y=$((Y + row))
}
# The menu's foot lies below the part of the screen menu_keys watches: the keys after the first go
# to the open menu.
menu_keys alt+v Up || fail "the View menu did not open"
xdotool key Up Up Return
wait_seconds 20 sheet_caption || fail "View > Customize... opened no sheet"
text_rows=$(grab_txt "180x110+$((sheet_x + 45))+$((sheet_y + 74))" |
    awk -F'[ ,:()]+' 'NR > 1 && $3 + $4 + $5 < 240 && $5 - $3 < 40 { rows[$2] = 1 } END { print length(rows) }')
[ "${text_rows:-0}" -ge 24 ] || fail "the Customize sheet's toolbar list shows its names in $text_rows rows"
xdotool key Escape
wait_seconds 10 eval '! sheet_caption' || fail "Escape did not close the Customize sheet"
stop_qvx
echo "ok"
