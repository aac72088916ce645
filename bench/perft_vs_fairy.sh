#!/usr/bin/env bash
# Crazyhouse perft from the start position, ours against fairy-stockfish, side by side.
# Usage: bench/perft_vs_fairy.sh [depth]   (after make; default depth 5)
set -euo pipefail
cd "$(dirname "$0")/.."
depth=${1:-5}
fairy=$(command -v fairy-stockfish || echo /usr/games/fairy-stockfish)

now() { date +%s%N; }
elapsed() { echo $(( ($2 - $1) / 1000000 )); }

t0=$(now)
ours=$(./build/quillbrae perft "$depth" | grep -E '^(Nodes|Time):' | tr '\n' ' ')
t1=$(now)
theirs=$(printf 'uci\nsetoption name UCI_Variant value crazyhouse\nposition startpos\ngo perft %s\nquit\n' "$depth" |
    "$fairy" | grep 'Nodes searched')
t2=$(now)
# The peer's start-up alone, to take out of its figure.
printf 'uci\nsetoption name UCI_Variant value crazyhouse\nposition startpos\ngo perft 1\nquit\n' | "$fairy" >/dev/null
t3=$(now)
echo "quillbrae:       $ours(process $(elapsed "$t0" "$t1") ms)"
echo "fairy-stockfish: $theirs (process $(elapsed "$t1" "$t2") ms, start-up alone $(elapsed "$t2" "$t3") ms)"
