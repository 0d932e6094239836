#!/bin/bash
# A user imports a drawing holding one text through File > Import > DXF/DWG... in the real qvx on an X
# display: the text "HELLO DXF" at (20, 120) mm, 2.5 mm tall, turned 30 degrees. The plan shows it in
# letters, its box not reaching to the drawing's origin, and the saved plan keeps the text's own box.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

# The plan window inside its caption, rulers and scroll bars.
shoot() {  # shoot <name>
    import -window root "$work/root.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/root.png" -crop "$((cw - 50))x400+$((cx + 28))+$((cy + 42))" +repage "$work/$1.png"
}
# Black pixels of the plan: the letters (a text too small to read draws as a grey box).
black_pixels() {
    /usr/bin/convert "$work/now.png" -fuzz 25% -fill black +opaque black -fill white -opaque black -colorspace gray \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
text_drawn() { shoot now && [ "$(black_pixels)" -ge 1000 ]; }

printf '0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n20\n20\n120\n30\n0\n40\n2.5\n1\nHELLO DXF\n50\n30\n0\nENDSEC\n0\nEOF\n' \
    >"$work/text.dxf"

start_new_plan
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open"
xdotool mousemove $((cx + cw - 20)) $((cy + 500))

xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f i d || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > DXF/DWG opened no file dialog"
xdotool type --delay 20 "$work/text.dxf"
xdotool key Return
wait_seconds 20 dialog_up || fail "no units dialog after the file dialog"
press_until_active Return || fail "the import did not end" "$work/err.log"
# The import shows the drawing's extent: the text's own box fills the view and its letters can be read
# (a box reaching the origin made the view so large that the text shrank to a grey bar).
wait_seconds 30 text_drawn || fail "the imported text is not drawn in letters ($(black_pixels) black pixels)"
cp "$work/now.png" "$work/imported.png"

save_as "$work/imported.qvx"
"$object_list" "$work/imported.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# Its top one height above (20, 120) turned 30 degrees; its box about 14 mm long and 3 mm tall from there.
awk '$2 == "WZText" && $NF == "DXF\"" {
         found = 1
         if ($3 < 0.0185 || $3 > 0.0195 || $4 < 0.1215 || $4 > 0.1225) exit 1
         if ($5 - $3 < 0.008 || $5 - $3 > 0.02 || $4 - $6 < 0.002 || $4 - $6 > 0.004) exit 1
     }
     END { exit found ? 0 : 1 }' "$work/objects.txt" ||
    fail "the saved text is not where it was drawn or its box is not its own: $(grep WZText "$work/objects.txt")"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
echo "ok"
