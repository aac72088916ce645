#!/usr/bin/env bash
# Captures what the real xboard sends an engine from start to quit: it runs xboard under Xvfb
# with -debug and works its menus and keys with xdotool (Debian: xboard, xvfb, xdotool), then
# prints the lines xboard sent, which tests/data/gui/xboard.txt keeps with the replies. Not part of the tests:
# run it to see what a new version of xboard sends.
#   tests/e2e/capture_xboard.sh [build/quillbrae]
set -euo pipefail
engine=$(realpath "${1:-build/quillbrae}")
work=$(mktemp -d)
trap 'kill $xboard $xvfb 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/first" "$work/second"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
cd "$work"
/usr/games/xboard -debug -fcp "$engine" -fd "$work/first" -scp "$engine" -sd "$work/second" \
    -variant crazyhouse -tc 1 -inc 0 -popupExitMessage false >xboard.out 2>&1 &
xboard=$!

sent() { grep -a -c '>first : ' xboard.debug 2>/dev/null || echo 0; }
# Waits until the engine has written a line matching $1 since line $2 of the debug file.
await() {
    for _ in $(seq 300); do
        tail -n +"$2" xboard.debug 2>/dev/null | grep -a -q "<first : $1" && return 0
        sleep 0.1
    done
    echo "no \"$1\" from the engine" >&2
}
# Closes the notes xboard has opened (a hint, a message of the engine): they hold the keys.
closeNotes() {
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$w" = "$main" ] && continue
        xdotool windowfocus "$w" 2>/dev/null && xdotool key Return; sleep 0.3
    done
}
key() { closeNotes; xdotool windowfocus "$main"; xdotool key --clearmodifiers "$@"; sleep 0.7; }
# Types a move on the board: xboard opens its move box at the first letter.
move() { closeNotes; xdotool windowfocus "$main"; xdotool type --delay 120 "$1"; sleep 0.3; key Return; }
# Item $2 of menu $1 (0 File, 3 Mode, 5 Engine), counting only the items that can be chosen.
menu() { key F10; for _ in $(seq "$1"); do xdotool key Right; sleep 0.2; done
    for _ in $(seq "$2"); do xdotool key Down; sleep 0.2; done; key Return; }

await 'feature done=1' 1
sleep 2
main=$(xdotool search --onlyvisible --name 'xboard' | head -n 1)
xdotool mousemove --window "$main" 200 200
key ctrl+n                      # New Game
at=$(wc -l <xboard.debug); move e2e4; await 'move ' "$at"
menu 5 6; sleep 1                # Engine > Hint (answered while pondering once that is mended)
key ctrl+x                      # Retract Move
key ctrl+a; sleep 2             # Analysis Mode
move d2d4; sleep 2
key ctrl+e                      # Edit Game: analysis off
key ctrl+shift+e                # Edit Position
key ctrl+e                      # back to Edit Game with the position set up
at=$(wc -l <xboard.debug); key ctrl+w; await "move " "$at"   # Machine White
key ctrl+q                      # Quit
wait "$xboard" || true
# The engine's transcript has every line it read, whole.
grep -a '^< ' "$work/first/qb-2b.Tarn20091107d.LatestXY.txt" | cut -c3-
