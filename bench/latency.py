#!/usr/bin/env python3
"""How long the engine takes to answer, measured over its pipes: the time from writing a line to
reading the reply, as medians (with min and max) in milliseconds.

  idle ping    "ping N" to "pong N" while the engine waits (xboard protocol 2)
  idle isready "isready" to "readyok" while the engine waits (UCI)
  search poll  "isready" to "readyok" while a "go infinite" search runs (UCI)
  search stop  "stop" to "bestmove" during "go infinite" and during "go ponder" (UCI)
  move now     "?" to "move" during a search with no time limit (xboard)
  reply        the opponent's move to the engine's move at "st 1" (or the given st or sd),
               pondering on ("hard") and off ("easy"); another copy of the engine plays the
               opponent, quickly, so that the measured engine ponders while it thinks.

Usage: bench/latency.py [--engine build/quillbrae] [--samples 15] [--moves 24] [--st 1] [--sd 0]
                        [--cores 1] [--only idle,uci,movenow,reply]
"""
import argparse
import os
import random
import select
import statistics
import subprocess
import tempfile
import time


class Engine:
    def __init__(self, path, workdir):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=workdir, bufsize=0)
        self.buffer = b""

    def send(self, text):
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()
        return time.monotonic()

    def until(self, predicate, timeout=60.0):
        """Reads lines until predicate(line) holds; returns (line, the time it was read)."""
        end = time.monotonic() + timeout
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.decode(errors="replace").replace("\r", "")
                if predicate(text):
                    return text, time.monotonic()
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no reply")
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise EOFError("engine ended")
                self.buffer += chunk

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0.0, end - time.monotonic()))
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    return
                self.buffer += chunk
        self.buffer = b""

    def close(self):
        try:
            self.send("quit\n")
            self.proc.wait(5)
        except Exception:
            self.proc.kill()
            self.proc.wait()


CORES = 1


def xboard(engine, cores=None):
    engine.send(f"xboard\nprotover 2\ncores {cores or CORES}\n")
    engine.until(lambda l: "done=1" in l)


def report(name, samples):
    ms = [s * 1000.0 for s in samples]
    if not ms:
        print(f"{name:34s} no samples")
        return
    print(f"{name:34s} median {statistics.median(ms):8.1f} ms  min {min(ms):8.1f}  max {max(ms):8.1f}  n={len(ms)}")


def idle_ping(path, workdir, samples):
    e = Engine(path, workdir)
    xboard(e)
    out = []
    for i in range(samples):
        # At a random moment: a fixed pause would keep step with a periodic wait.
        time.sleep(random.uniform(0.02, 0.08))
        sent = e.send(f"ping {i}\n")
        _, got = e.until(lambda l, i=i: l == f"pong {i}")
        out.append(got - sent)
    e.close()
    return out


def uci_start(path, workdir):
    e = Engine(path, workdir)
    e.send("uci\n")
    e.until(lambda l: l == "uciok")
    e.send(f"setoption name UCI_Variant value crazyhouse\nsetoption name Threads value {CORES}\nisready\n")
    e.until(lambda l: l == "readyok")
    return e


def uci_measures(path, workdir, samples):
    e = uci_start(path, workdir)
    idle, poll, stop, ponderstop = [], [], [], []
    for i in range(samples):
        time.sleep(random.uniform(0.02, 0.08))
        sent = e.send("isready\n")
        _, got = e.until(lambda l: l == "readyok")
        idle.append(got - sent)
    for i in range(samples):
        e.send("position startpos moves e2e4 e7e5\ngo infinite\n")
        time.sleep(random.uniform(0.2, 0.4))
        sent = e.send("isready\n")
        _, got = e.until(lambda l: l == "readyok")
        poll.append(got - sent)
        time.sleep(random.uniform(0.05, 0.15))
        sent = e.send("stop\n")
        _, got = e.until(lambda l: l.startswith("bestmove"))
        stop.append(got - sent)
    for i in range(samples):
        e.send("position startpos moves e2e4 e7e5 g1f3\ngo ponder wtime 60000 btime 60000\n")
        time.sleep(random.uniform(0.2, 0.4))
        sent = e.send("stop\n")
        _, got = e.until(lambda l: l.startswith("bestmove"))
        ponderstop.append(got - sent)
    e.close()
    return idle, poll, stop, ponderstop


def move_now(path, workdir, samples):
    e = Engine(path, workdir)
    xboard(e)
    e.send("new\nvariant crazyhouse\nst 1000\neasy\n")
    out = []
    first = ["e2e4", "d2d4", "g1f3", "b1c3", "c2c4", "e2e3", "d2d3", "g2g3"]
    for i in range(samples):
        e.send("new\nvariant crazyhouse\nst 1000\neasy\nusermove " + first[i % len(first)] + "\n")
        time.sleep(random.uniform(0.2, 0.4))
        sent = e.send("?\n")
        _, got = e.until(lambda l: l.startswith("move "))
        out.append(got - sent)
    e.close()
    return out


def reply_times(path, workdir, ponder, moves, st, sd):
    """The opponent's move to the engine's move, over games against a quick copy of the engine."""
    us = Engine(path, workdir)
    them = Engine(path, workdir)
    xboard(us)
    xboard(them, 1)
    limit = f"sd {sd}" if sd else f"st {st}"
    out = []
    games = 0
    while len(out) < moves and games < 10:
        games += 1
        us.send(f"new\nvariant crazyhouse\n{limit}\n{'hard' if ponder else 'easy'}\npost\n")
        them.send("new\nvariant crazyhouse\nsd 4\neasy\ngo\n")
        for _ in range(40):
            line, _ = them.until(lambda l: l.startswith("move ") or " {" in l)
            if not line.startswith("move "):
                break
            # Let the engine settle into pondering before the move comes.
            time.sleep(random.uniform(0.1, 0.2))
            sent = us.send("usermove " + line[5:] + "\n")
            line, got = us.until(lambda l: l.startswith("move ") or " {" in l)
            if not line.startswith("move "):
                break
            out.append(got - sent)
            if len(out) >= moves:
                break
            them.send("usermove " + line[5:] + "\n")
        us.send("force\n")
        them.send("force\n")
        us.drain(0.2)
        them.drain(0.2)
    us.close()
    them.close()
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--engine", default="build/quillbrae")
    p.add_argument("--samples", type=int, default=15)
    p.add_argument("--moves", type=int, default=24)
    p.add_argument("--st", type=int, default=1)
    p.add_argument("--sd", type=int, default=0)
    p.add_argument("--cores", type=int, default=1, help="search threads of the measured engine")
    p.add_argument("--only", default="", help="a comma-separated choice of idle,uci,movenow,reply")
    a = p.parse_args()
    global CORES
    CORES = a.cores
    path = os.path.abspath(a.engine)
    with tempfile.TemporaryDirectory() as workdir:
        want = lambda k: not a.only or k in a.only.split(",")
        if want("idle"):
            report("idle ping->pong (xboard)", idle_ping(path, workdir, a.samples))
        if want("uci"):
            idle, poll, stop, ponderstop = uci_measures(path, workdir, a.samples)
            report("idle isready->readyok (uci)", idle)
            report("search isready->readyok (uci)", poll)
            report("search stop->bestmove (uci)", stop)
            report("ponder stop->bestmove (uci)", ponderstop)
        if want("movenow"):
            report("search ?->move (xboard)", move_now(path, workdir, a.samples))
        limit = f"sd {a.sd}" if a.sd else f"st {a.st}"
        if want("reply"):
            report(f"reply at {limit}, easy (xboard)", reply_times(path, workdir, False, a.moves, a.st, a.sd))
            report(f"reply at {limit}, hard (xboard)", reply_times(path, workdir, True, a.moves, a.st, a.sd))


if __name__ == "__main__":
    main()
