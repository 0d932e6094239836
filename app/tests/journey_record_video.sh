#!/bin/bash
# Recording video as the manual tells it, in the hill sample whose script runs its train in 3D. Tools >
# Options, Environment page: "Playback frame rate (FPS)" set to 12, kept in the settings. The View bar's
# 3D View button shows the plan in 3D; Alt+Z asks for the video's file, proposing one named after the
# plan in its folder (my.hill.qvx proposes my.avi), and then for the compression; Save and OK record
# until Alt+Z again, which says "Recording complete" on the status line. The video holds its frames at
# 12 a second, each the size of the 3D view as Screen to file writes it. Then "Write JPG or BMP files" on
# the same page: Alt+Z shows the 3D Recording Settings, .BMP chosen there writes numbered BMP frames of
# that size into the documents folder's Recordings folder until Alt+Z again.
# Arguments: qvx, the shipped terrain sample.
set -u
qvx="$1"
hill="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$hill" "$work/my.hill.qvx"
video="$work/my.avi"
frames="$work/docs/Quorvantis/Recordings"
# A file that keeps its size for two seconds: its writer has let it go.
size_is() { [ "$(stat -c %s "$1" 2>/dev/null)" = "$2" ]; }
file_closed() {  # file_closed <file>
    local size
    size=$(stat -c %s "$1" 2>/dev/null) && holds_for 2 size_is "$1" "$size"
}
frame_count() { ls "$frames" | wc -l; }
count_is() { [ "$(frame_count)" = "$1" ]; }
frames_ended() { local n; n=$(frame_count) && holds_for 2 count_is "$n"; }

start_qvx "$work/my.hill.qvx"
wait_seconds 60 green_at_least "600x380+$((X + 100))+$((Y + 130))" 30000 ||
    fail "the terrain sample opened showing nothing of itself" "$work/pixels.log"

# Tools > Options, Environment: the frame rate's box, right of its caption, typed over.
open_options
options_page 4 || fail "the Environment page did not show"
rate_box="60x14+$((bx + 596))+$((by + 203))"
typed_in_rate() {
    xdotool mousemove $((bx + 700)) $((by + 210)) click 1
    xdotool key End shift+Home
    xdotool type --delay 50 "12"
}
changes_region "$rate_box" 5 typed_in_rate || fail "the frame rate typed did not show"
xdotool key Return
wait_seconds 20 caption_active || fail "the Options dialog did not close"
wait_for 20 grep -q '"AVIFramesPerSecond" REG_DWORD dword 12$' "$work/registry" ||
    fail "the frame rate is not kept: $(grep AVIFramesPerSecond "$work/registry")"

enter_3d_by_button || fail "the 3D View button did not show the plan in 3D"
# The view as shown, for its size.
screen_to_file "$work/view.bmp"
read -r width height < <(/usr/bin/identify -format "%w %h\n" "$work/view.bmp" 2>/dev/null)
[ "${width:-0}" -ge 400 ] && [ "${height:-0}" -ge 200 ] || fail "the 3D view's picture is ${width:-?} x ${height:-?}"

# Alt+Z: the file dialog proposes the video beside the plan; Save, then the compression's OK.
key alt+z
wait_seconds 20 dialog_up || fail "Alt+Z asked for no video file"
file_top=$(active_caption_top)
import -window root "$work/video_file.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_moved "$file_top" || fail "no compression choice after the video's file"
wait_seconds 20 dialog_up || fail "no compression choice after the video's file"
changes_region "$(status_region)" 20 xdotool key Return || fail "the status line did not show the recording"
wait_seconds 20 caption_active || fail "the compression choice did not close"
# The train the sample's script runs moves on in the recorded frames (each one a step of the video's
# own clock, however slowly the machine draws it); then Alt+Z again. The video is written out when it
# ends.
straight="420x50+$((X + 290))+$((Y + 440))"
for look in 1 2; do
    grab_region "$straight" "$work/train-before.png"
    wait_seconds 120 changed_from "$work/train-before.png" "$straight" 20 ||
        fail "the train did not move while recording (look $look)"
done
key alt+z
wait_for 30 test -s "$video" && wait_seconds 30 file_closed "$video" || fail "Alt+Z again did not end the recording"
import -window root "$work/recorded.png" 2>/dev/null
grep '"AVIPath"' "$work/registry" | grep -qF "$video" ||
    fail "the video's path is not kept: $(grep '"AVIPath"' "$work/registry")"

# The video as its header and chunks say: 12 frames a second, the view's size, every frame listed.
/usr/bin/python3 - "$video" "$width" "$height" >"$work/video.txt" 2>&1 <<'PY' || fail "the video is not as recorded" "$work/video.txt"
import struct, sys
data = open(sys.argv[1], 'rb').read()
width, height = int(sys.argv[2]), int(sys.argv[3])
assert data[:4] == b'RIFF' and data[8:12] == b'AVI ', data[:12]
found = {}
def walk(at, end):
    while at + 8 <= end:
        tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
        if tag == b'LIST':
            walk(at + 12, at + 8 + size)
        else:
            found.setdefault(tag, []).append(at + 8)
        at += 8 + size + (size & 1)
walk(12, len(data))
avih = found[b'avih'][0]
usec, = struct.unpack('<I', data[avih:avih + 4])
frames, = struct.unpack('<I', data[avih + 16:avih + 20])
w, h = struct.unpack('<II', data[avih + 32:avih + 40])
strh = found[b'strh'][0]
scale, rate = struct.unpack('<II', data[strh + 20:strh + 28])
assert rate == 12 * scale and usec == 1000000 // 12, (rate, scale, usec)
assert (w, h) == (width, height), (w, h, width, height)
assert frames > 0 and len(found[b'00db']) == frames, (frames, len(found.get(b'00db', [])))
print('frames', frames)
PY

# "Write JPG or BMP files" (Options opens again on the page last shown): Alt+Z shows the frame
# settings; .BMP, then OK.
open_options
changes_region "24x16+$((bx + 140))+$((by + 254))" 10 xdotool mousemove $((bx + 150)) $((by + 262)) click 1 ||
    fail "\"Write JPG or BMP files\" was not ticked"
xdotool key Return
wait_seconds 20 caption_active || fail "the Options dialog did not close"
key alt+z
wait_seconds 20 dialog_up || fail "Alt+Z showed no frame settings"
read -r dx dy _ <<<"$(dialog_corner)"
[ -n "${dy:-}" ] || fail "the frame settings show no caption"
changes_region "12x12+$((dx + 106))+$((dy + 119))" 5 xdotool mousemove $((dx + 112)) $((dy + 125)) click 1 ||
    fail ".BMP was not chosen"
import -window root "$work/frame_settings.png" 2>/dev/null
xdotool key Return
wait_seconds 20 caption_active || fail "the frame settings did not close"
wait_for 60 test -s "$frames/Frame00003.bmp" || fail "no numbered BMP frames were written"
key alt+z
wait_seconds 30 frames_ended || fail "Alt+Z again did not end the frames"
[[ "$(/usr/bin/identify -format "%m %w %h" "$frames/Frame00000.bmp" 2>/dev/null)" =~ ^BMP3?\ $width\ $height$ ]] ||
    fail "the first frame is $(/usr/bin/identify "$frames/Frame00000.bmp" 2>&1)"
ls "$frames" | grep -qv '^Frame[0-9]\{5\}\.bmp$' && fail "other files than numbered BMP frames: $(ls "$frames")"

key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
