#!/bin/bash
# A user hands a whole plan (a room, track, a terrain mesh, water, plants, a text box, a model, a script)
# to another program and tries a GPS file the import does not read, in the real qvx on an X display:
# Ctrl+O opens the plan, File > Export > DWG... writes it (millimetres, as offered), and our reader
# reads the drawing back with its layers and entities; File > Import > CSV file with GPS data... given
# a GPX file says why nothing came in, in a message and in the log, and the plan is as it was.
# Arguments: qvx, qvx_dwg_tool.
set -u
qvx="$1"
dwg_tool="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/exported.qvx"
gunzip -c "$(dirname "$0")/data/whole_plan.qvx.gz" >"$plan" || fail "the plan is not beside the journey"

start_new_plan
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key ctrl+o 2>/dev/null
wait_seconds 20 dialog_up || fail "Ctrl+O showed no file dialog"
xdotool type --delay 20 "$plan"
xdotool key Return
wait_seconds 60 caption_active || fail "the plan did not open" "$work/err.log"
cascade_plan
wait_seconds 60 plan_settled || fail "the opened plan did not settle"

# File > Export > DWG..., the file typed into the file dialog, the units taken as offered.
menu_keys alt+f r w || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Export > DWG opened no file dialog"
xdotool type --delay 20 "$work/plan.dwg"
xdotool key Return
wait_seconds 20 dialog_up || fail "no units dialog after the file dialog"
press_until_active Return || fail "the export did not end (a message stayed up?)" "$work/err.log"
wait_for 60 test -s "$work/plan.dwg" || fail "File > Export > DWG wrote no file"
shoot exported
"$dwg_tool" count "$work/plan.dwg" >"$work/counts.txt" 2>&1 || fail "our reader refuses the DWG export" "$work/counts.txt"
# The track and the terrain mesh at least: lines and faces (or polylines) on the plan's layers.
[ "$(awk '{ n += $3 } END { print n + 0 }' "$work/counts.txt")" -ge 100 ] ||
    fail "the DWG export holds too little: $(cat "$work/counts.txt")"

# A GPX file (XML, not the text export the import reads): the GPS dialog's OK, then the file.
cat >"$work/walk.gpx" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="a receiver"><trk><trkseg>
<trkpt lat="47.5" lon="8.25"><ele>400</ele></trkpt>
<trkpt lat="47.501" lon="8.251"><ele>401</ele></trkpt>
</trkseg></trk></gpx>
EOF
shoot before_gps
menu_keys alt+f i g || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > GPS showed no dialog"
top=$(active_caption_top)
xdotool key Return
wait_seconds 20 caption_moved "$top" || fail "no file dialog after the GPS dialog"
top=$(active_caption_top)
xdotool type --delay 20 "$work/walk.gpx"
xdotool key Return
wait_seconds 20 caption_moved "$top" || fail "the GPX file brought no message"
wait_seconds 20 dialog_up || fail "the message did not stay up"
import -window root "$work/gps_message.png" 2>/dev/null
press_until_active Return || fail "the message did not close"
log=$(grep -rl "holds no GPS track" "$work/home" "$work/docs" 2>/dev/null | head -1)
[ -n "$log" ] || fail "the log says nothing of the GPX file"
grep -q "walk.gpx holds no GPS track" "$log" || fail "the log line does not name the file: $(grep GPS "$log")"
wait_seconds 20 plan_still || fail "the plan did not settle after the message"
shoot after_gps
looks_like before_gps || fail "the plan changed after the GPX file was refused"

# With QVX_JOURNEY_SHOTS set, the pictures and the reader's counts are kept there to look at.
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$work/counts.txt" "$QVX_JOURNEY_SHOTS"/ 2>/dev/null

xdotool key alt+F4
wait_seconds 20 dialog_up && xdotool key n
wait_exit "the program did not close"
