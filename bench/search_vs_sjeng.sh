#!/usr/bin/env bash
# Search speed on a few crazyhouse positions, ours beside sjeng's, in one run: the time to
# finish each depth limit ("sd") and the nodes per second.
# Usage: bench/search_vs_sjeng.sh [our iteration limits] [sjeng depths]   (after make)
#   e.g. bench/search_vs_sjeng.sh "10 11 12 13" "7 8 9"
# Our limit N ends the search after iteration N - 1, whose root moves are searched to a
# nominal 4 x (N - 3) quarter plies below them; sjeng's depth is in plies. Both start with
# an empty table ("go" clears ours, sjeng starts afresh for every run, in a folder of its own so
# that it learns nothing from the runs before). Our randomly drawn parameters are fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
ours=${1:-"10 11 12 13"}
theirs=${2:-"7 8 9"}
engine=$PWD/build/quillbrae
sjeng=$(command -v sjeng || echo /usr/games/sjeng)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

positions=(
    "opening:e2e4 e7e5"
    "exchanged:e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 g8f6 g1f3 c8g4 f1e2 e7e6"
    "attack:e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 f3g5 d7d5 e4d5 f6d5 g5f7 e8f7"
)

# Sends the lines to the engine and prints its output up to its "move" line.
converse() {
    local lines=$1
    shift
    local dir
    dir=$(mktemp -d -p "$work")
    coproc PEER { cd "$dir" && exec "$@" 2>&1; }
    printf '%b' "$lines" >&"${PEER[1]}"
    local line
    while IFS= read -r -t 600 line <&"${PEER[0]}"; do
        echo "$line"
        [[ $line == move* ]] && break
    done
    echo quit >&"${PEER[1]}"
    wait "$PEER_PID" 2>/dev/null || true
}

printf '%-10s %-9s %6s %10s %10s %9s\n' position engine depth nodes ms knps
for entry in "${positions[@]}"; do
    name=${entry%%:*}
    moves=$(echo "${entry#*:}" | tr ' ' '\n')
    for sd in $ours; do
        out=$(converse "variant crazyhouse\nnullreduct 2\nbcfactor 6\nnkfactor 9\ndefactor 2\nforce\n$moves\nsd $sd\ngo\n" "$engine")
        nodes=$(echo "$out" | sed -n 's/.*searches: \([0-9]*\) quiesces: \([0-9]*\).*/\1 \2/p' | awk '{print $1 + $2}')
        ms=$(echo "$out" | sed -n 's/.*Clock Ticks Used (in Thousands): \([0-9]*\).*/\1/p')
        printf '%-10s %-9s %6s %10s %10s %9s\n' "$name" quillbrae "$sd" "$nodes" "$ms" $((nodes / (ms + 1)))
    done
    for sd in $theirs; do
        out=$(converse "xboard\nnew\nvariant crazyhouse\nforce\n$moves\ntime 1000000\notim 1000000\nsd $sd\ngo\n" "$sjeng")
        nodes=$(echo "$out" | sed -n 's/^Nodes: \([0-9]*\).*/\1/p')
        cs=$(echo "$out" | sed -n 's/^Used time : \([0-9]*\).*/\1/p')
        printf '%-10s %-9s %6s %10s %10s %9s\n' "$name" sjeng "$sd" "$nodes" $((cs * 10)) $((nodes / (cs * 10 + 1)))
    done
done
