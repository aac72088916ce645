#!/usr/bin/env bash
# Two crazyhouse games under the real xboard GUI (headless, in Xvfb) between our engine and
# sjeng. Both games must end by a chess result, our engine must have answered xboard's
# "protover 2" with its features, and its log must hold the whole conversation: every move it
# sent and every move it received. Prints the time from start to our engine's first move.
set -euo pipefail
engine=$(realpath "${1:-build/quillbrae}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/sjeng"

log="$work/ours/qb-2b.Tarn20091107d.LatestXY.txt"
start=$(date +%s%N)
# Our engine plays White in the first game: the first move in its log is the game's first.
( while ! grep -q '^> move ' "$log" 2>/dev/null; do sleep 0.05; done
  echo $(( ($(date +%s%N) - start) / 1000000 )) >"$work/first-move-ms" ) &
watcher=$!
trap 'kill $watcher 2>/dev/null || true; rm -rf "$work"' EXIT

timeout 600 xvfb-run -a /usr/games/xboard \
    -fcp "$engine" -fd "$work/ours" -scp /usr/games/sjeng -sd "$work/sjeng" \
    -variant crazyhouse -matchGames 2 -tc 0:10 -inc 0.1 -autoCallFlag true \
    -saveGameFile "$work/games.pgn" -popupExitMessage false >"$work/xboard.out" 2>&1 || {
    echo "xboard match failed:"; tail -n 20 "$work/xboard.out"; exit 1; }

kill $watcher 2>/dev/null || true
echo "start to first move: $(cat "$work/first-move-ms" 2>/dev/null || echo '?') ms"

python3 - "$work/games.pgn" "$log" <<'PY'
import re, sys
pgn = open(sys.argv[1]).read()
log = open(sys.argv[2]).read().splitlines()
games = [g for g in re.split(r'\n(?=\[Event )', pgn.strip()) if g.strip()]
assert len(games) == 2, f"expected 2 games, found {len(games)}"
bad = re.compile(r'illegal|invalid|forfeit|claim|crash|exited|hang|disconnect|stall', re.I)
ok = re.compile(r'checkmate|mates|resign|time|flag|draw|repetition|50|insufficient|stalemate', re.I)
our_moves = 0
for g in games:
    result = re.search(r'\[Result "([^"]*)"\]', g).group(1)
    white = re.search(r'\[White "([^"]*)"\]', g).group(1)
    body = re.sub(r'\[[^\]]*\]', '', g)
    comments = [c for c in re.findall(r'\{([^}]*)\}', body) if not re.match(r'^[+-]?[0-9]', c)]
    ending = comments[-1] if comments else ""
    print(f"{white} as White: {result} {{{ending}}}")
    assert result in ("1-0", "0-1", "1/2-1/2"), f"game did not end by a result: {result}"
    ours_white = white.lower().startswith("quillbrae")
    ours_lost = result == ("0-1" if ours_white else "1-0")
    if bad.search(ending):
        # An illegal move, crash or false claim loses the game for the engine that made it.
        assert not ours_lost, f"our engine lost by: {ending}"
        print("  (the opponent's fault)")
    else:
        assert ok.search(ending), f"game ended badly: {ending}"
    moves = re.sub(r'\{[^}]*\}', '', body)
    plies = len([t for t in moves.split() if not re.match(r'^\d+\.+$', t) and t not in ("1-0", "0-1", "1/2-1/2", "*")])
    our_moves += (plies + 1) // 2 if ours_white else plies // 2
sent = sum(1 for line in log if line.startswith("> move "))
received = [line for line in log if line.startswith("< ")]
assert sent == our_moves, f"log holds {sent} of our {our_moves} moves"
assert sum(1 for line in received if line == "< variant crazyhouse") >= 2, "log lacks a game's start"
# The second protocol: features right after "protover 2", and moves as usermove commands.
at = log.index("< protover 2")
done = next(i for i, line in enumerate(log) if line == "> feature done=1")
assert done > at, "no features after protover 2"
features = " ".join(log[at:done])
for f in ("setboard=1", "ping=1", "usermove=1", 'variants="crazyhouse,bughouse"'):
    assert f in features, f"feature {f} missing"
assert any(line.startswith("< usermove ") for line in received), "xboard sent no usermove"
print(f"our engine's log: {sent} moves sent, {len(received)} lines received")
PY
