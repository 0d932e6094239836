#!/bin/bash
# A user brings drawings of other programs into a plan and hands the plan back as a drawing, in the real
# qvx on an X display: File > Import > DXF/DWG... reads an R14 DWG (millimetres, the units asked for),
# the plan shows its red square and blue walls; an R12 DWG and a DXF of the toolkit's reference files
# follow, then a 2D polyline in a plane of its own; Save As keeps every imported object, that polyline
# where its plane puts it; File > Export > DXF... writes the plan, which our reader
# and, where present, ezdxf read with the plan's layers and counts. Last a large drawing shows the wait
# dialog, which Escape cancels.
# Arguments: qvx, qvx_dwg_tool, qvx_object_list.
set -u
qvx="$1"
dwg_tool="$2"
object_list="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
reference="$(cd "$(dirname "$0")/../../dwgkit/tests/reference" && pwd)/AC1014_ascii.dxf"

# The plan window inside its caption, rulers and scroll bars.
shoot() {  # shoot <name>
    import -window root "$work/root.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/root.png" -crop "$((cw - 50))x400+$((cx + 28))+$((cy + 42))" +repage "$work/$1.png"
}
pixels_of() {  # pixels_of <name> <colour>
    /usr/bin/convert "$work/$1.png" -fuzz 25% -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
drawing_shown() { shoot now && [ "$(pixels_of now red)" -ge 300 ] && [ "$(pixels_of now blue)" -ge 100 ]; }
plan_empty() { shoot now && [ "$(pixels_of now red)" -le 5 ] && [ "$(pixels_of now blue)" -le 5 ]; }

# File > Import > DXF/DWG..., the file typed into the file dialog; the units (millimetres) and the track
# layers are taken as offered, each with Enter, until the frame is active again.
import_drawing() {  # import_drawing <file>
    xdotool windowfocus --sync "$win" 2>/dev/null
    menu_keys alt+f i d || fail "the File menu did not open"
    wait_seconds 20 dialog_up || fail "File > Import > DXF/DWG opened no file dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_seconds 20 dialog_up || fail "no units dialog after the file dialog"
    press_until_active Return || fail "the import of $1 did not end" "$work/err.log"
}

"$dwg_tool" make "$work/r14.dwg" 6 0 >"$work/make.log" 2>&1 || fail "the R14 drawing could not be made" "$work/make.log"
"$dwg_tool" make "$work/r12.dwg" 4 0 >>"$work/make.log" 2>&1 || fail "the R12 drawing could not be made" "$work/make.log"

start_new_plan
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open"
xdotool mousemove $((cx + cw - 20)) $((cy + 500))
wait_seconds 10 plan_empty || fail "the new plan is not empty"

import_drawing "$work/r14.dwg"
wait_seconds 30 drawing_shown ||
    fail "the R14 drawing is not in the plan ($(pixels_of now red) red, $(pixels_of now blue) blue pixels)"
cp "$work/now.png" "$work/r14.png"
import_drawing "$work/r12.dwg"
import_drawing "$reference"
wait_seconds 30 drawing_shown || fail "after three imports the drawing is gone from the plan"
cp "$work/now.png" "$work/three.png"
# An old-style 2D polyline drawn seen from below (its plane's normal points down) at elevation 50:
# its vertices (100, 200) and (300, 400) lie at x -100 and -300 in the world (the listing gives its box).
printf '0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n50\n210\n0\n220\n0\n230\n-1\n%b%b0\nSEQEND\n8\n0\n0\nENDSEC\n0\nEOF\n' \
    '0\nVERTEX\n8\n0\n10\n100\n20\n200\n30\n0\n' '0\nVERTEX\n8\n0\n10\n300\n20\n400\n30\n0\n' >"$work/below.dxf"
import_drawing "$work/below.dxf"

save_as "$work/imported.qvx"
"$object_list" "$work/imported.qvx" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
# Per drawing of ours: six red lines (the square's first side among them), a closed polyline and a
# circle; the reference drawing adds its lines, circles and arcs, polylines, point, solid and texts
# (what is not converted, its inserts and the like, is told in a message that Return closes); the
# polyline seen from below lies mirrored.
sides=$(grep -c '^1 WZLine 0.000 0.000 2.000 0.000 .* 0000ff$' "$work/objects.txt")
lines=$(grep -c '^1 WZLine ' "$work/objects.txt")
texts=$(grep -c '^[0-9]* WZText ' "$work/objects.txt")
below=$(grep -c '^[0-9]* WZPolygon -0.300 0.200 -0.100 0.400 ' "$work/objects.txt")
total=$(wc -l <"$work/objects.txt")
[ "$sides" = 2 ] && [ "$lines" = 14 ] && [ "$texts" = 2 ] && [ "$below" = 1 ] && [ "$total" = 33 ] ||
    fail "the saved plan holds $total objects, $lines lines, $texts texts, $sides first sides: $(grep -v WZLine "$work/objects.txt" | head -20)"

xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f r x || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Export > DXF opened no file dialog"
xdotool type --delay 20 "$work/plan.dxf"
xdotool key Return
wait_seconds 20 dialog_up || fail "no units dialog after the file dialog"
press_until_active Return || fail "the export did not end"
wait_for 20 test -s "$work/plan.dxf" || fail "File > Export > DXF wrote no file"

"$dwg_tool" count "$work/plan.dxf" >"$work/counts.txt" 2>&1 || fail "our reader refuses the export" "$work/counts.txt"
count_of() { awk -v k="$1 $2" '$1 " " $2 == k { print $3 }' "$work/counts.txt"; }
# The drawing's own layer "0" stands for the plan's "0"; "TRACK" of the reference drawing landed on "Track".
[ "$(count_of LINE Track)" = "$lines" ] && [ "$(count_of LINE TRACK)" = "" ] && ! grep -q '~' "$work/counts.txt" ||
    fail "the export holds: $(cat "$work/counts.txt")"

if /usr/bin/python3 -c 'import ezdxf' 2>/dev/null; then
    /usr/bin/python3 -c '
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
n = collections.Counter((e.dxftype(), e.dxf.layer) for e in doc.modelspace())
for (kind, layer), count in sorted(n.items()):
    print(kind, layer, count)
print("LAYERS", " ".join(sorted(l.dxf.name for l in doc.layers if l.dxf.name not in ("0", "Defpoints"))))
' "$work/plan.dxf" >"$work/ezdxf.txt" 2>&1 || fail "ezdxf refuses the export" "$work/ezdxf.txt"
    ours=$(grep -v '^VERTEX\|^SEQEND' "$work/counts.txt" | sort)
    theirs=$(grep -v '^LAYERS' "$work/ezdxf.txt" | sort)
    [ "$ours" = "$theirs" ] || fail "ezdxf counts $(echo $theirs), ours $(echo $ours)"
    grep -q '^LAYERS .*SCENERY.*Track.*Walls' "$work/ezdxf.txt" || fail "ezdxf sees the layers $(grep LAYERS "$work/ezdxf.txt")"
fi
# A drawing of 200,000 lines takes long: past the undo ring's warning (OK) the wait dialog shows
# "Importing..." under its caption as kept beside this script (QVX_KEEP_PICTURES=1 writes it anew);
# Escape cancels the import, and the frame takes the keys again at once. Past the warning the lines go
# in fast, unrecorded: there must be many for a busy machine to see the dialog before the import ends.
awk 'BEGIN { print "0\nSECTION\n2\nENTITIES"
    for (i = 0; i < 200000; i++) printf "0\nLINE\n8\n0\n10\n%d\n20\n0\n30\n0\n11\n%d\n21\n1\n31\n0\n", i, i
    print "0\nENDSEC\n0\nEOF" }' >"$work/large.dxf"
xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f i d || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > DXF/DWG opened no file dialog for the large drawing"
xdotool type --delay 20 "$work/large.dxf"
xdotool key Return
wait_seconds 20 dialog_up || fail "no units dialog for the large drawing"
changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 100 xdotool key Return || fail "the units dialog did not close on Return"
wait_seconds 60 dialog_up || fail "no track layer dialog for the large drawing"
xdotool key Return
# The active window's top left corner and width, from its caption's blue, below the plan's own caption.
active_corner() {
    local box
    box=$(colour_box 0A246A "${WIDTH}x$((HEIGHT - 180))+${X}+$((Y + 180))") || return 1
    set -- $box
    echo "$((X + $1)) $((Y + 180 + $2)) $3"
}
warning_up() { [ "$(active_corner | awk '{ print $3 }')" -lt 300 ] 2>/dev/null; }
wait_seconds 30 warning_up || fail "no warning that the import cannot be undone"
xdotool key Return
waiting_matches() {
    local corner
    corner=$(active_corner) || return 1
    set -- $corner
    [ "$3" -ge 300 ] || return 1
    matches_kept "${3}x50+${1}+${2}" waiting
}
# On a starved machine another window or an unpainted one can come first: look again a while.
wait_seconds 60 waiting_matches || fail "the wait dialog differs from the kept picture: ${differing:-}"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/dwg-waiting.png" 2>/dev/null
xdotool key Escape
wait_seconds 5 caption_active || fail "Escape left the wait dialog up, or the frame without the keys"

# Alt+F4 asks about the imported part; No leaves without saving.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_seconds 10 dialog_up || fail "Alt+F4 did not ask about the changed plan"
xdotool key n
wait_exit "after Alt+F4" || fail "the program did not end"
echo "ok"
