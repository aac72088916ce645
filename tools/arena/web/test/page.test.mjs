// The page in headless Chromium against live arena games of our engine.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  buildDir, quillbrae, missingParts, startArena, until, openBrowser, fenContents, readBoard, squareCentre,
  lastMoveSquares, plies,
} from './arena.mjs';

const missing = missingParts();
if (missing.length) throw new Error(`build these first (make arena-web and the tools): ${missing.join(', ')}`);

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const engines = seats => Object.fromEntries(seats.map(s => [s, quillbrae]));
const inHands = s => ['A', 'B'].reduce((n, id) => n + Object.keys(fenContents(s.boards[id].fen).hands).length, 0);

// Opens the page and records what it logs as an error, so that a broken page fails the test.
async function openPage(arena) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(arena.base);
  return { page, errors };
}

// Both boards as the page shows them, against one /state that did not change while they were read:
// false while the boards moved meanwhile, an assertion error where the page differs.
async function pageMatchesState(page, arena) {
  const state = await arena.state();
  const shown = { A: await readBoard(page, 'A'), B: await readBoard(page, 'B') };
  const again = await arena.state();
  if (state.boards.A.fen !== again.boards.A.fen || state.boards.B.fen !== again.boards.B.fen) return false;
  for (const id of ['A', 'B']) {
    const b = state.boards[id];
    const want = fenContents(b.fen);
    const got = shown[id];
    assert.deepEqual(got.pieces, want.pieces, `board ${id} pieces, ${b.fen}`);
    assert.deepEqual(got.hands, want.hands, `board ${id} pockets, ${b.fen}`);
    assert.deepEqual(got.lastMove, lastMoveSquares(b.lastMove), `board ${id} last move ${b.lastMove}`);
    const names = Object.fromEntries(got.names.map(n => [n.seat, n]));
    assert.equal(names[`${id}-white`].name, b.white);
    assert.equal(names[`${id}-black`].name, b.black);
  }
  return { state, shown };
}

test('a watcher sees both boards, pockets, names and last moves as the arena has them', async () => {
  const arena = await startArena(engines(['A-white', 'A-black', 'B-white', 'B-black']), ['-games', '1', '-tc', '30+0']);
  try {
    const { page, errors } = await openPage(arena);
    // Some moves on both boards and a piece in a hand, so that the pockets show something.
    await until('moves on both boards and a piece in hand', async () => {
      const s = await arena.state();
      const { A, B } = s.boards;
      return !s.running || (plies(A.fen) >= 4 && plies(B.fen) >= 4 && inHands(s) > 0);
    }, { tries: 400 });
    const seen = await until('the page to show the position of /state', () => pageMatchesState(page, arena),
      { tries: 100, every: 100 });
    // Partners sit side by side: board A from White's side, board B from Black's.
    assert.equal(seen.shown.A.flipped, false);
    assert.equal(seen.shown.B.flipped, true);
    assert.deepEqual(seen.shown.A.names.find(n => n.where === 'bottom').seat, 'A-white');
    assert.deepEqual(seen.shown.B.names.find(n => n.where === 'bottom').seat, 'B-black');
    const s = seen.state;
    assert.ok(inHands(s) > 0, `no piece in hand on either board: ${s.boards.A.fen} / ${s.boards.B.fen}`);
    if (s.running) {
      // The clock of a side to move runs between two updates of the arena.
      const clockText = () => page.locator('.player.to-move .clock.running').first().textContent();
      const first = await clockText();
      await until('a running clock', async () => (await clockText()) !== first, { tries: 30, every: 100 });
    }

    // The game so far, stepped through from its record: the start, then its first move.
    await page.locator('#replay-first').click();
    const snaps = (await arena.history()).find(g => g.game === s.game).snapshots;
    for (const [i, button] of [[0, null], [1, '#replay-forward']]) {
      if (button) await page.locator(button).click();
      await until(`snapshot ${i} on the page`, async () => {
        for (const id of ['A', 'B']) {
          const want = fenContents(snaps[i][`fen${id}`]);
          const got = await readBoard(page, id);
          assert.deepEqual([got.pieces, got.hands], [want.pieces, want.hands], `board ${id} at snapshot ${i}`);
        }
        return true;
      }, { tries: 30, every: 100 });
    }
    await page.locator('#replay-live').click();
    await until('the live game again', () => pageMatchesState(page, arena), { tries: 100, every: 100 });
    assert.deepEqual(errors, []);
  } finally {
    await arena.stop();
  }
});

test('a person plays a move and a drop from the page, talks to the partner, and the engines answer', async () => {
  const arena = await startArena({ 'A-white': 'human', ...engines(['A-black', 'B-white', 'B-black']) }, ['-games', '1', '-tc', '180+0']);
  try {
    const { page, errors } = await openPage(arena);
    await page.locator('#seat:not([hidden])').waitFor();

    // The game waits for us: our clock stands still until we press start.
    await page.locator('#seat-start:not([hidden])').waitFor();
    const ourClock = page.locator('#board-A .player[data-seat="A-white"] .clock');
    await sleep(1500);
    const waiting = await arena.state();
    assert.equal(waiting.started, false);
    assert.deepEqual(waiting.awaiting, ['A-white']);
    assert.deepEqual(waiting.boards.A.clock, [180000, 180000]);
    assert.equal(await ourClock.textContent(), '3:00');
    assert.match(await page.locator('#status').textContent(), /waiting for you to press start/);
    await page.locator('#seat-start').click();
    await until('our turn', async () => (await arena.state()).legal['A-white']?.includes('e2e4'));
    await page.locator('#seat-start').waitFor({ state: 'hidden' });
    await until('the page to say it is our move', async () =>
      /^Your move/.test(await page.locator('#seat-turn').textContent())
      && await page.locator('#board-A .board-turn').textContent() === 'you (A-white) to move');
    await until('our clock to run', async () => (await ourClock.textContent()) !== '3:00', { tries: 30, every: 100 });

    // A move by drag.
    const from = await squareCentre(page, 'A', 'e2');
    const to = await squareCentre(page, 'A', 'e4');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
    await page.mouse.move(to.x, to.y, { steps: 4 });
    await page.mouse.up();
    await until('our move on board A', async () => (await arena.state()).boards.A.lastMove === 'e2e4');
    await until('the answer on board A', async () => {
      const s = await arena.state();
      return s.boards.A.turn === 'w' && s.boards.A.lastMove !== 'e2e4';
    });

    // A word to the partner through its button, and the partner's reply.
    await page.getByRole('button', { name: 'hi', exact: true }).click();
    await until('our partner to answer hi', async () => {
      const m = (await arena.state()).messages ?? [];
      return m.some(x => x.from === 'A-white' && x.to === 'B-black' && x.text === 'hi')
        && m.some(x => x.from === 'B-black' && /hi!/.test(x.text));
    }, { tries: 100 });
    await page.locator('#talk-1 li', { hasText: 'hi!' }).first().waitFor();

    // A drop by click: pocket piece, then square. The pieces come from our partner's board, so
    // ask it to play fast: board B's moves take a thirtieth of the clock, and our clock runs
    // meanwhile.
    await page.getByRole('button', { name: 'fast', exact: true }).click();
    const drop = await until('a piece in our hand to drop', async () => {
      const s = await arena.state();
      if (!s.running) throw new Error(`the game ended first: ${s.result}`);
      return s.legal['A-white']?.find(m => m[1] === '@');
    }, { tries: 800 });
    const role = `${drop[0].toLowerCase()}-piece`;
    await page.locator(`#board-A .pocket.bottom piece[data-role="${role}"]`).click();
    const target = await squareCentre(page, 'A', drop.slice(2, 4));
    await page.mouse.click(target.x, target.y);
    await until(`our drop ${drop} on board A`, async () => (await arena.state()).boards.A.lastMove === drop);
    await until('the answer to the drop', async () => {
      const s = await arena.state();
      return !s.running || (s.boards.A.turn === 'w' && s.boards.A.lastMove !== drop);
    });
    await until('the page to show the answer', () => pageMatchesState(page, arena), { tries: 50, every: 100 });
    assert.deepEqual(errors, []);
  } finally {
    await arena.stop();
  }
});

// A promotion is rare in a short live game, so this one runs the page on a fixed position,
// answered by the page's own files and a recorded state.
test('a promotion asks for the piece, and a refused move is put back with the reason', async () => {
  const fen = 'r3k3/1P6/8/8/8/8/8/4K3[Q] w - - 0 30';
  const legal = ['b7b8q', 'b7b8r', 'b7b8b', 'b7b8n', 'b7a8q', 'b7a8r', 'b7a8b', 'b7a8n', 'e1d1', 'Q@d7'];
  const seat = (name, human = false) => ({ name, human });
  const state = {
    game: 1, games: 1, running: true, started: true, awaiting: [], result: null,
    seats: { 'A-white': seat('you', true), 'A-black': seat('x'), 'B-white': seat('y'), 'B-black': seat('z') },
    boards: {
      A: { fen, turn: 'w', white: 'you', black: 'x', clock: [50000, 50000], lastMove: null, result: null },
      B: { fen: 'rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR[] w KQkq - 1 3', turn: 'w', check: true, white: 'y', black: 'z', clock: [50000, 50000], lastMove: 'd8h4', result: null },
    },
    legal: { 'A-white': legal, 'A-black': [], 'B-white': [], 'B-black': [] },
    messages: [],
  };
  const posted = [];
  const page = await browser.newPage();
  const base = 'http://127.0.0.1:9';
  await page.route(`${base}/**`, (route, request) => {
    const path = new URL(request.url()).pathname;
    const json = (body, status = 200) => route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(body) });
    if (path === '/state') return json(state);
    if (path === '/history') return json([]);
    if (path === '/events') return route.fulfill({ status: 200, contentType: 'text/event-stream', body: `event: state\ndata: ${JSON.stringify(state)}\n\n` });
    if (path === '/move') {
      posted.push(request.postDataJSON());
      return json({ error: 'not your turn' }, 400);
    }
    return route.fulfill({ path: join(buildDir, 'arena-web', path === '/' ? 'index.html' : path) });
  });
  await page.goto(`${base}/`);
  await page.locator('#seat:not([hidden])').waitFor();
  await until('the position on the page', async () => (await readBoard(page, 'A')).pieces.b7 === 'white p-piece');
  // Whose move it is on each board, and a check shown on the king's square.
  assert.equal(await page.locator('#board-A .board-turn').textContent(), 'you (A-white) to move');
  assert.equal(await page.locator('#board-B .board-turn').textContent(), 'y (B-white) to move · check');
  assert.equal(await page.locator('#board-A cg-board square.check').count(), 0);
  // The board may still be settling into its size: the mark must come to rest on the king's square.
  await until('the check marked on e1', async () => {
    const checked = await page.locator('#board-B cg-board square.check').boundingBox();
    const king = await squareCentre(page, 'B', 'e1');
    const on = checked && Math.abs(checked.x + checked.width / 2 - king.x) < 2 && Math.abs(checked.y + checked.height / 2 - king.y) < 2;
    return on;
  }, { tries: 50 });

  const from = await squareCentre(page, 'A', 'b7');
  const to = await squareCentre(page, 'A', 'b8');
  await page.mouse.click(from.x, from.y);
  await page.mouse.click(to.x, to.y);
  const choices = page.locator('#promotion-choices button');
  await choices.first().waitFor();
  assert.deepEqual(await choices.allTextContents(), ['queen', 'rook', 'bishop', 'knight']);
  await page.getByRole('button', { name: 'knight' }).click();
  await until('the move posted', () => posted.length === 1);
  assert.deepEqual(posted[0], { seat: 'A-white', move: 'b7b8n' });
  await until('the refusal shown', async () => /not your turn/.test(await page.locator('#seat-error').textContent()));
  await until('the pawn back on b7', async () => {
    const { pieces } = await readBoard(page, 'A');
    return pieces.b7 === 'white p-piece' && !pieces.b8;
  });
  await page.close();
});
