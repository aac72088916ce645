#!/usr/bin/python3
"""Captures what pychess sends an engine: it drives pychess's own engine layer (Debian's pychess,
no window) through a crazyhouse game between two copies of the engine with the Hints analyzer,
a take-back of two moves after the book and the end of the game, each copy in a folder of its own, and prints
each copy's dialogue in the form of tests/data/gui/*.txt; the fixtures keep of it the replies on
standard output, cut where later lines depend on the engine's own moves. Not part of the tests.
    tests/e2e/capture_pychess.py xboard|uci [build/quillbrae]"""
import asyncio
import glob
import os
import re
import sys
import tempfile

protocol = sys.argv[1]
engine_path = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 else "build/quillbrae")
work = tempfile.mkdtemp(prefix="qb-pychess-")
os.environ["HOME"] = work
wrapper = os.path.join(work, "engine.sh")
with open(wrapper, "w") as f:
    f.write('#!/bin/sh\ncd "$(mktemp -d %s/copy-XXXXXX)" && exec %s "$@"\n' % (work, engine_path))
os.chmod(wrapper, 0o755)

from pychess.Players.engineNest import discoverer  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Utils.const import BLACK, CRAZYHOUSECHESS, DRAW, DRAW_AGREE, HINT, WHITE  # noqa: E402
from pychess.Variants import variants  # noqa: E402


async def game():
    found = asyncio.Event()
    discoverer.connect("all_engines_discovered", lambda d: found.set())
    discoverer.addEngine("quillbrae", wrapper, protocol, None, None)
    discoverer.discover()
    await asyncio.wait_for(found.wait(), 30)
    engine = discoverer.getEngineByName("quillbrae")
    variant = variants[CRAZYHOUSECHESS]
    model = GameModel(TimeModel(30, 0), variant)
    players = [await discoverer.initPlayerEngine(engine, c, 20, variant, 30, 0) for c in (WHITE, BLACK)]
    model.setPlayers(players)
    await model.start_analyzer(HINT, force_engine="quillbrae")
    model.start()
    # pychess plays its book for the engines up to ply 13; the take-back comes after it.
    for _ in range(900):
        await asyncio.sleep(0.1)
        if model.ply >= 16:
            break
    model.undoMoves(2)
    await asyncio.sleep(4)
    # pychess 1.0.3 under Python 3.11 fails here before it sends "result" and "quit".
    for end in (lambda: model.end(DRAW, DRAW_AGREE), model.terminate):
        try:
            end()
        except Exception as error:
            print("# pychess:", error, file=sys.stderr)
        await asyncio.sleep(2)


asyncio.get_event_loop().run_until_complete(game())

# The engine's lines that change from run to run, and the part of them that is kept.
volatile = [
    (r"\s*\d+ +-?\d+ +\d+ +\d+ .*|pondering .*|tellics whisper .*|Found move.*|\s+T-hits.*|Time .*|info depth .*", None),
    (r"(move |bestmove |Hint: |Created \d+ byte transposition table|feature myname=|id name ).*", 1),
    (r'(feature option="\w+ ).*', 1),
    (r"(option name .* type \w+).*", 1),
]
for log in sorted(glob.glob(os.path.join(work, "copy-*", "qb-*.txt"))):
    print("# copy", os.path.basename(os.path.dirname(log)))
    for line in open(log, errors="replace").read().splitlines():
        if line.startswith("< "):
            print(line)
        elif line.startswith("> ") and line[2:].strip():
            text = line[2:]
            for pattern, keep in volatile:
                m = re.fullmatch(pattern, text)
                if m:
                    text = m.group(keep) if keep else None
                    break
            if text:
                print("> " + text)
print("# the transcripts stay in", work, file=sys.stderr)
