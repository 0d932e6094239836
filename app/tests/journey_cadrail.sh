#!/bin/bash
# A user brings a binary CadRail plan (version 6.x) into a new plan: File > Import > Cadrail, the file
# typed into the file dialog, the scaling dialog's OK (feet). The plan shows the drawing's line and
# its two texts, zoomed to them; saved through Save As, the file holds the line and the two texts with
# their words and their heights in metres.
# Arguments: qvx, qvx_object_list.
set -u
qvx="$1"
object_list="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/yard.qvx"
crw="$work/yard.crw"

# A line 10 feet long and two texts above it, 1 and 0.6 feet high, all on the one layer "Base".
/usr/bin/python3 - "$crw" <<'PY' || fail "the CadRail file could not be made"
import struct, sys
b = bytearray(struct.pack('<f', 6.5)) + bytes(56 + 46)
# lines, arcs, skipped, points, texts, attributes, groups, members, layers - 1, 40-byte records
b += struct.pack('<12H', 1, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0)
b += struct.pack('<i6d', 1, 0, 10, 0, 0, 0, 0) + bytes(16)
def text(number, x, y, height, font, words):
    return (struct.pack('<i', number) + bytes(4) + struct.pack('<4d', x, y, 0, height) +
            struct.pack('<H', len(font)) + font + struct.pack('<H', len(words)) + words + bytes(16))
b += text(2, 1, 1, 1.0, b'Sans', b'Engine shed') + text(3, 1, 4, 0.6, b'', b'Goods yard')
for number in range(3):
    b += struct.pack('<ii', 4, 0) + bytes(56)
b += struct.pack('<H', 4) + b'Base' + struct.pack('<i', 0) + bytes(16)
open(sys.argv[1], 'wb').write(b)
PY

start_new_plan
cascade_plan
wait_seconds 30 plan_settled || fail "the plan did not open" "$work/err.log"
xdotool mousemove $((cx + 20)) $((cy + 400))
plan_box="$((cw - 50))x300+$((cx + 28))+$((cy + 42))"
dark_pixels() { count_pixels "(r + g + b < 1.0) ? 1 : 0" "$plan_box"; }
empty_dark=$(dark_pixels)

timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
menu_keys alt+f i c || fail "the File menu did not open"
wait_seconds 20 dialog_up || fail "File > Import > Cadrail showed no file dialog"
xdotool type --delay 20 "$crw"
file_dialog=$(dialog_corner)
xdotool key Return
wait_seconds 20 other_dialog_up "$file_dialog" || fail "no scaling dialog" "$work/err.log"
import -window root "$work/scaling.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the scaling dialog did not close"
# The line and the lettering of the texts, zoomed to fill the plan.
drawn() { [ "$(dark_pixels)" -ge $((empty_dark + 300)) ]; }
wait_seconds 30 drawn || fail "the imported texts do not show ($(dark_pixels) dark pixels, $empty_dark before)" \
    "$work/err.log"
import -window root "$work/imported.png" 2>/dev/null

save_as "$plan"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$object_list" "$plan" >"$work/saved.txt" 2>&1 || fail "the saved plan cannot be read" "$work/saved.txt"
grep -q '"Engine shed"' "$work/saved.txt" && grep -q '"Goods yard"' "$work/saved.txt" ||
    fail "the saved plan holds no texts: $(cat "$work/saved.txt")"
[ "$(awk '$1 == 6' "$work/saved.txt" | wc -l)" = 2 ] && [ "$(awk '$1 == 1' "$work/saved.txt" | wc -l)" = 1 ] ||
    fail "the saved plan holds: $(cat "$work/saved.txt")"
awk '$1 == 6 && /Engine shed/ { exit !($11 > 0.30 && $11 < 0.31) }' "$work/saved.txt" ||
    fail "the engine shed's text is not a foot high: $(grep 'Engine shed' "$work/saved.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
echo "ok"
