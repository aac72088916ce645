// What the browser test needs around the page: a real qbarena with real engines, a headless
// Chromium, and the page's boards read back from its DOM.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, openSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const buildDir = resolve(process.env.QB_BUILD ?? join(here, '../../../../build'));
export const qbarena = join(buildDir, 'qbarena');
export const quillbrae = join(buildDir, 'quillbrae');

const executable = path => {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
};

// The system's Chromium: $CHROMIUM, or the first chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (executable(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// The built parts the test runs: the arena, our engine and the page.
export function missingParts() {
  const exists = path => {
    try {
      accessSync(path);
      return true;
    } catch {
      return false;
    }
  };
  return [
    [qbarena, executable], [quillbrae, executable], [join(buildDir, 'arena-web/index.html'), exists],
  ].filter(([path, ok]) => !ok(path)).map(([path]) => path);
}

async function freePort() {
  const server = createServer();
  await new Promise(done => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise(done => server.close(done));
  return port;
}

// Starts qbarena -web on a free port with the given seats ({"A-white": "human" | command}).
export async function startArena(seats, options = []) {
  const folder = mkdtempSync(join(tmpdir(), 'qbarena-web-'));
  const port = await freePort();
  const args = ['-web', String(port), ...options];
  for (const [seat, cmd] of Object.entries(seats))
    args.push('-seat', seat, `name=${cmd === 'human' ? 'you' : `qb-${seat}`}`, `cmd=${cmd}`);
  const log = join(folder, 'arena.log');
  const out = openSync(log, 'w');
  const child = spawn(qbarena, args, { cwd: folder, stdio: ['ignore', out, out] });
  let exited = null;
  child.on('exit', code => { exited = code; });
  const base = `http://127.0.0.1:${port}`;
  const arena = {
    base, folder, child,
    log: () => readFileSync(log, 'utf8'),
    state: () => getJSON(`${base}/state`),
    history: () => getJSON(`${base}/history`),
    stop: async () => {
      if (exited === null) {
        child.kill('SIGTERM');
        await Promise.race([new Promise(done => child.once('exit', done)), sleep(5000)]);
        if (exited === null) child.kill('SIGKILL');
      }
    },
  };
  for (let i = 0; i < 150; i++) {
    if (exited !== null) throw new Error(`qbarena exited (${exited}):\n${arena.log()}`);
    try {
      await arena.state();
      return arena;
    } catch {
      await sleep(200);
    }
  }
  await arena.stop();
  throw new Error(`qbarena never answered on ${base}:\n${arena.log()}`);
}

async function getJSON(url) {
  const r = await fetch(url, { cache: 'no-store' });
  if (!r.ok) throw new Error(`${url}: ${r.status}`);
  return r.json();
}

// Polls until check() gives a value (not undefined/false), for at most `tries` rounds.
export async function until(what, check, { tries = 300, every = 200 } = {}) {
  let last;
  for (let i = 0; i < tries; i++) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(every);
  }
  throw new Error(`gave up waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
}

export async function openBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'qbarena-chromium-'));
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport: { width: 1100, height: 1250 },
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

const ROLE = { p: 'p-piece', n: 'n-piece', b: 'b-piece', r: 'r-piece', q: 'q-piece', k: 'k-piece' };

// The pieces ("e4" -> "white p-piece") and hands ("white p-piece" -> 2) of a FEN with its hand.
export function fenContents(fen) {
  const placement = fen.split(' ')[0];
  const open = placement.indexOf('[');
  const ranks = (open < 0 ? placement : placement.slice(0, open)).split('/').slice(0, 8);
  const handText = open < 0 ? (placement.split('/')[8] ?? '') : placement.slice(open + 1, placement.indexOf(']'));
  const pieces = {};
  ranks.forEach((row, i) => {
    let file = 0;
    for (const c of row.replace(/~/g, '')) {
      if (/\d/.test(c)) file += Number(c);
      else pieces[`${'abcdefgh'[file++]}${8 - i}`] = `${c === c.toLowerCase() ? 'black' : 'white'} ${ROLE[c.toLowerCase()]}`;
    }
  });
  const hands = {};
  for (const c of handText) {
    const key = `${c === c.toLowerCase() ? 'black' : 'white'} ${ROLE[c.toLowerCase()]}`;
    hands[key] = (hands[key] ?? 0) + 1;
  }
  return { pieces, hands };
}

// What the page shows on one board: each piece at its square, by where it stands on screen,
// and each pocket's counts.
export function readBoard(page, id) {
  return page.evaluate(id => {
    const root = document.getElementById(`board-${id}`);
    const board = root.querySelector('cg-board').getBoundingClientRect();
    const flipped = root.querySelector('.cg-wrap').classList.contains('orientation-black');
    const pieces = {};
    for (const p of root.querySelectorAll('cg-board piece')) {
      if (p.classList.contains('ghost') || p.classList.contains('fading')) continue;
      const r = p.getBoundingClientRect();
      const col = Math.floor((r.left + r.width / 2 - board.left) / (board.width / 8));
      const row = Math.floor((r.top + r.height / 2 - board.top) / (board.height / 8));
      const file = flipped ? 7 - col : col;
      const rank = flipped ? row + 1 : 8 - row;
      const color = p.classList.contains('white') ? 'white' : 'black';
      const role = [...p.classList].find(c => c.endsWith('-piece'));
      pieces[`${'abcdefgh'[file]}${rank}`] = `${color} ${role}`;
    }
    const hands = {};
    for (const p of root.querySelectorAll('.pocket piece')) {
      const n = Number(p.dataset.nb);
      if (n) hands[`${p.dataset.color} ${p.dataset.role}`] = n;
    }
    const names = [...root.querySelectorAll('.player')].map(r => ({
      seat: r.dataset.seat, name: r.querySelector('.name').textContent, where: r.classList.contains('top') ? 'top' : 'bottom',
    }));
    const lastMove = [...root.querySelectorAll('cg-board square.last-move')].map(s => {
      const r = s.getBoundingClientRect();
      const col = Math.floor((r.left + r.width / 2 - board.left) / (board.width / 8));
      const row = Math.floor((r.top + r.height / 2 - board.top) / (board.height / 8));
      return `${'abcdefgh'[flipped ? 7 - col : col]}${flipped ? row + 1 : 8 - row}`;
    }).sort();
    return { flipped, pieces, hands, names, lastMove };
  }, id);
}

// The centre of a square on screen, from the board's box and which way it is turned.
export async function squareCentre(page, id, key) {
  const board = await page.locator(`#board-${id} cg-board`).boundingBox();
  const flipped = await page.locator(`#board-${id} .cg-wrap`).evaluate(e => e.classList.contains('orientation-black'));
  const file = 'abcdefgh'.indexOf(key[0]);
  const rank = Number(key[1]) - 1;
  const col = flipped ? 7 - file : file;
  const row = flipped ? rank : 7 - rank;
  return { x: board.x + (col + 0.5) * board.width / 8, y: board.y + (row + 0.5) * board.height / 8 };
}

// The squares a move marks as last: "e2e4" -> ["e2", "e4"], "P@e5" -> ["e5"].
export const lastMoveSquares = move =>
  !move ? [] : (move[1] === '@' ? [move.slice(2, 4)] : [move.slice(0, 2), move.slice(2, 4)]).sort();

// Plies played on a board, from the FEN's move number and side to move.
export function plies(fen) {
  const fields = fen.split(' ');
  return (Number(fields[5] ?? 1) - 1) * 2 + (fields[1] === 'b' ? 1 : 0);
}
