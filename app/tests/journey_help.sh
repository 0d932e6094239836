#!/bin/bash
# A user asks for help: F1 in the plan opens the active tool's line in the manual, Help > Help Topics
# the manual's start page in the browser, and F1 in Tools > Options the chapter on the options. A stand-in for xdg-open records
# what it was given; the page it names must be the installed manual's.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

record_opened
manual="$(dirname "$qvx")/data/manual"
[ -s "$manual/index.html" ] || fail "no manual was built beside the program ($manual)"

start_new_plan
manual_shot first-plan

# F1 in the plan opens the active tool's line in the Tool Kit reference: the draw tool's freehand line.
key F1
wait_seconds 30 opened_at_least 1 || fail "F1 in the plan opened nothing"
case "$(last_opened)" in
file://*/manual/tools.html#tool-34000) ;;
*) fail "F1 with the draw tool opened $(last_opened), not its line in the Tool Kit reference" ;;
esac
grep -q 'id="tool-34000"' "$manual/tools.html" || fail "the Tool Kit reference has no line for the draw tool"

menu_keys alt+h h || fail "the Help menu did not open"
wait_seconds 30 opened_at_least 2 || fail "Help > Help Topics opened nothing"
[ "$(last_opened)" = "$(realpath "$manual/index.html")" ] || fail "Help Topics opened $(last_opened)"

open_options
key F1
wait_seconds 30 opened_at_least 3 || fail "F1 in the Options dialog opened nothing"
case "$(last_opened)" in
file://*/manual/options.html#the-options-pages) ;;
*) fail "F1 in the Options dialog opened $(last_opened)" ;;
esac
echo "help journey passed"
