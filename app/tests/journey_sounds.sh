#!/bin/bash
# The program's own sounds, asked for by a script: in a new plan, Tools > Quick Script runs
# script.play("chuff1") and the sound device (SDL's disk device, which writes what it plays to a file) plays
# the shipped exhaust beat; a whistle followed at once by a name the program has no sound for is cut short
# (an unknown name stops the sound). Started again with no sound device, the same scripts run, nothing
# plays, and the program's log says once that there is no sound device.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
sounds="$(dirname "$qvx")/data/Program Sounds"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw"

# Runs a script from Tools > Quick Script with its Run button (Alt+R).
quick_script() {  # quick_script <script>
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    menu_keys alt+t q || fail "the Tools menu did not open"
    wait_seconds 20 dialog_up || fail "Tools > Quick Script opened no editor"
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
    xdotool key alt+r
    wait_seconds 20 caption_active || fail "the quick script editor did not close"
}
# The sound's samples, the whole of them or its last part, are among what the device played.
played() {  # played <sound> [<last bytes>]
    /usr/bin/python3 - "$sounds/$1.wav" "$work/played.raw" "${2:-0}" <<'PY'
import sys, wave
with wave.open(sys.argv[1]) as w:
    samples = w.readframes(w.getnframes())
tail = int(sys.argv[3])
with open(sys.argv[2], "rb") as f:
    sys.exit(0 if (samples[-tail:] if tail else samples) in f.read() else 1)
PY
}
played_bytes() { stat -c %s "$work/played.raw" 2>/dev/null || echo 0; }
played_at_least() { [ "$(played_bytes)" -ge "$1" ]; }
logged() { grep -rhs "$1" "$work/docs" "$HOME" | wc -l; }
was_logged() { [ "$(logged "$1")" -ge 1 ]; }

[ -s "$sounds/chuff1.wav" ] && [ -s "$sounds/choo1.wav" ] || fail "the program's sounds are not in $sounds"
start_new_plan
quick_script 'script.play("chuff1")'
wait_seconds 30 played chuff1 || fail "script.play(\"chuff1\") played nothing ($(played_bytes) bytes from the device)"

# The whistle lasts over a second; an unknown name right after it stops it at once.
quick_script 'script.play("choo1") script.play("no such sound") script.log("%s", "whistle stopped")'
wait_seconds 20 was_logged "whistle stopped" || fail "the second script did not run"
# Two seconds of the device's own output after the script, by the device's clock: the whistle had its time.
after=$(($(played_bytes) + 2 * 22050 * 2))
wait_seconds 30 played_at_least $after || fail "the sound device stopped writing"
played choo1 8192 && fail "the whistle played to its end although an unknown name followed it"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"

# No sound device: the scripts run, the program goes on, and the log says so once.
export SDL_AUDIODRIVER=no-such-device
start_new_plan
quick_script 'script.play("chuff1") script.play("choo2") script.log("%s", "first silent run")'
wait_seconds 20 was_logged "first silent run" || fail "the script did not run without a sound device"
quick_script 'script.play("chuff2") script.log("%s", "second silent run")'
wait_seconds 20 was_logged "second silent run" || fail "the second script did not run without a sound device"
[ "$(logged "No sound device")" -eq 1 ] || fail "the log says $(logged "No sound device") times that there is no sound device"
key alt+F4
wait_exit "after Alt+F4 without a sound device" || fail "the program did not end"

echo "ok"
