// The arena's page: both boards of the running game, live from /events (or /state), a person's
// seat, and finished games stepped through from /history.
import { Chessground } from 'chessgroundx';
import {
  SEATS, POCKET_ROLES, teamOf, boardOf, colorOf, seatOf, destsFromLegal, lastMoveKeys, dropText,
  withHand, sideToMove, formatClock, formatGameTime, bpgnTags, splitClockReports,
} from './moves.js';

const $ = id => document.getElementById(id);
const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

let live = null; // the last state from the arena
let liveAt = 0; // performance.now() when it came
let lastEventAt = 0;
let pending = null; // our move on its way: the position it was made in, until the arena shows it
let promotionAsk = null;
let promotions = new Map(); // from-to pairs of our legal moves that promote, with their letters
const replay = { games: [], game: -1, index: 0 };

// A person's seat: ?seat=... if it is human, else the first human seat.
function mySeat() {
  if (!live) return null;
  const asked = new URLSearchParams(location.search).get('seat');
  if (asked && live.seats?.[asked]?.human) return asked;
  return SEATS.find(s => live.seats?.[s]?.human) ?? null;
}

// Partners sit next to each other: board A white at the bottom, board B black, unless the
// person plays for team 2, who then sees its own side at the bottom.
function orientationOf(board) {
  const seat = mySeat();
  const flip = seat && teamOf(seat) === 2;
  const base = board === 'A' ? 'white' : 'black';
  return flip ? (base === 'white' ? 'black' : 'white') : base;
}

const panels = {};
for (const id of ['A', 'B']) {
  const root = $(`board-${id}`);
  const row = where => {
    const r = el('div', `player ${where}`);
    r.append(el('span', 'seat'), el('span', 'name'), el('span', 'clock'));
    return r;
  };
  const top = row('top');
  const bottom = row('bottom');
  const pocketTop = el('div', 'pocket-slot');
  const pocketBottom = el('div', 'pocket-slot');
  const wrap = el('div', 'cg-holder');
  const boardEl = el('div', 'board');
  wrap.append(boardEl);
  const title = el('h2', 'board-title', `Board ${id}`);
  const turnLine = el('div', 'board-turn');
  const result = el('div', 'board-result');
  root.append(title, turnLine, top, pocketTop, wrap, pocketBottom, bottom, result);
  const ground = Chessground(boardEl, {
    fen: '8/8/8/8/8/8/8/8[]', // the pockets need a hand from the start
    orientation: id === 'A' ? 'white' : 'black',
    coordinates: true,
    pocketRoles: { white: POCKET_ROLES, black: POCKET_ROLES },
    movable: {
      free: false,
      color: undefined,
      showDests: true,
      events: {
        after: (orig, dest) => onMove(id, orig, dest),
        afterNewPiece: (piece, key) => onDrop(id, piece, key),
      },
    },
    premovable: { enabled: false },
    predroppable: { enabled: false },
    draggable: { enabled: true, showGhost: true },
    drawable: { enabled: false },
    animation: { enabled: true, duration: 150 },
  }, pocketTop, pocketBottom);
  panels[id] = { root, top, bottom, turnLine, result, ground, signature: '', clock: null };
}

// Shows one board: position, last move, names, clocks and who may move.
function showBoard(id, view) {
  const p = panels[id];
  const orientation = orientationOf(id);
  const movable = view.movable ?? { color: undefined, dests: new Map() };
  const turnColor = view.turn === 'b' ? 'black' : 'white';
  const signature = JSON.stringify([view.fen, view.lastMove, orientation, movable.color, [...movable.dests], !!view.check]);
  if (signature !== p.signature && !view.hold) {
    p.signature = signature;
    p.ground.set({
      fen: withHand(view.fen),
      orientation,
      turnColor,
      check: view.check ? turnColor : false,
      lastMove: lastMoveKeys(view.lastMove),
      movable: { color: movable.color, dests: movable.dests },
    });
  }
  // Whose move it is, by name and seat, and a check to it.
  const mover = seatOf(id, turnColor);
  p.turnLine.textContent = view.result || !view.names[turnColor] ? '' : `${view.names[turnColor]} (${mover}) to move${
    view.check ? ' · check' : ''}`;
  p.turnLine.classList.toggle('check', !!view.check && !view.result);
  p.root.classList.toggle('mine', !!view.mine);
  const rows = orientation === 'white' ? { white: p.bottom, black: p.top } : { white: p.top, black: p.bottom };
  for (const color of ['white', 'black']) {
    const row = rows[color];
    const seat = seatOf(id, color);
    row.querySelector('.seat').textContent = `${seat} · team ${teamOf(seat)}`;
    row.querySelector('.name').textContent = view.names[color] ?? '';
    row.dataset.seat = seat;
  }
  p.clock = { ms: view.clock ?? [0, 0], turn: view.turn, running: view.running, at: view.at, rows };
  p.result.textContent = view.result ?? '';
  p.result.hidden = !view.result;
}

function tickClocks() {
  const now = performance.now();
  for (const id of ['A', 'B']) {
    const c = panels[id].clock;
    if (!c) continue;
    for (const [i, color] of ['white', 'black'].entries()) {
      const ticking = c.running && c.turn === color[0];
      const ms = c.ms[i] - (ticking ? now - c.at : 0);
      const box = c.rows[color].querySelector('.clock');
      box.textContent = formatClock(ms);
      c.rows[color].classList.toggle('to-move', c.turn === color[0]);
      box.classList.toggle('running', ticking);
      box.classList.toggle('low', ms < 10000);
    }
  }
}

function showLive() {
  const s = live;
  const seat = mySeat();
  const legal = (seat && !pending && s.legal?.[seat]) || [];
  const moves = destsFromLegal(legal);
  promotions = moves.promotions;
  for (const id of ['A', 'B']) {
    const b = s.boards[id];
    const mine = seat && boardOf(seat) === id;
    showBoard(id, {
      fen: b.fen,
      lastMove: b.lastMove,
      turn: b.turn,
      clock: b.clock,
      check: b.check,
      running: s.running && s.started !== false && !b.result && !s.result,
      at: liveAt,
      names: { white: b.white, black: b.black },
      result: b.result,
      mine,
      hold: mine && !!pending, // the board shows our move already
      movable: mine && legal.length ? { color: colorOf(seat), dests: moves.dests } : undefined,
    });
  }
}

function render() {
  const s = live;
  if (!s) return;
  const awaited = (s.awaiting ?? []).map(seat => s.seats?.[seat]?.name ?? seat);
  const phase = !s.running ? 'finished' : s.started !== false ? 'running'
    : awaited.length ? `waiting for ${awaited.join(' and ')} to press start` : 'starting the engines';
  $('status').textContent = `Game ${s.game} of ${s.games} · ${phase}`;
  $('result').textContent = s.result ?? '';
  $('result').hidden = !s.result;
  showTalk(s.messages ?? []);
  showSeat();
  if (replay.game < 0) showLive();
}

function showTalk(messages) {
  const { talk, clocks } = splitClockReports(messages);
  for (const team of [1, 2]) {
    const box = $(`talk-${team}`);
    const nameOf = seat => live.seats?.[seat]?.name ?? seat;
    const reports = [...clocks].filter(([seat]) => teamOf(seat) === team).map(([seat, c]) =>
      `${nameOf(seat)} reports ${c.time === undefined ? '?' : formatClock(c.time)} against ${
        c.otim === undefined ? '?' : formatClock(c.otim)}`);
    box.querySelector('.clock-reports').textContent = reports.join(' · ');
    const list = box.querySelector('ol');
    const mine = talk.filter(m => teamOf(m.from) === team);
    if (list.childElementCount === mine.length && list.dataset.game === String(live.game)) continue;
    list.dataset.game = String(live.game);
    list.replaceChildren(...mine.map(m => {
      const li = el('li');
      li.append(el('span', 'when', formatGameTime(m.ms ?? 0)), el('span', 'who', `${nameOf(m.from)} (${m.from}):`),
        el('span', 'text', m.text));
      return li;
    }));
    list.scrollTop = list.scrollHeight;
  }
}

function showSeat() {
  const seat = mySeat();
  $('seat').hidden = !seat;
  if (!seat) return;
  const b = live.boards[boardOf(seat)];
  $('seat-name').textContent = `${seat} (${live.seats[seat].name}), partner of ${
    live.seats[partnerSeat(seat)]?.name ?? partnerSeat(seat)}`;
  const turn = b.turn === colorOf(seat)[0];
  const legal = live.legal?.[seat] ?? [];
  const awaited = live.running && (live.awaiting ?? []).includes(seat);
  const opponent = seatOf(boardOf(seat), colorOf(seat) === 'white' ? 'black' : 'white');
  let text = `Waiting for ${live.seats?.[opponent]?.name ?? 'your opponent'} (${opponent}) to move.`;
  if (!live.running || b.result || live.result) text = 'The game is over.';
  else if (awaited) text = 'Press start when you are ready: your clock starts then.';
  else if (live.started === false) text = 'Waiting for the game to start.';
  else if (pending) text = 'Sending your move…';
  else if (turn && legal.length) text = `Your move${b.check ? ', and you are in check' : ''}: drag or click a piece, or a piece of your pocket.`;
  else if (turn) text = `Your move${b.check ? ', in check' : ''}, but nothing is legal yet: wait for a piece from your partner.`;
  $('seat-turn').textContent = text;
  $('seat-start').hidden = !awaited;
  $('seat').classList.toggle('to-move', (turn && live.started !== false && !pending) || awaited);
}

const partnerSeat = seat => ({ 'A-white': 'B-black', 'B-black': 'A-white', 'A-black': 'B-white', 'B-white': 'A-black' })[seat];

async function post(path, body) {
  try {
    const r = await fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
    const answer = await r.json().catch(() => ({}));
    if (!r.ok) return answer.error ?? `the arena answered ${r.status}`;
    return null;
  } catch (e) {
    return `the arena cannot be reached (${e.message})`;
  }
}

async function sendMove(move) {
  const seat = mySeat();
  pending = { board: boardOf(seat), fen: live.boards[boardOf(seat)].fen };
  $('seat-error').textContent = '';
  showSeat();
  const error = await post('/move', { seat, move });
  if (error) {
    pending = null;
    $('seat-error').textContent = `${move}: ${error}`;
    for (const p of Object.values(panels)) p.signature = ''; // put the board back
    render();
  }
  refreshSoon();
}

function onMove(board, orig, dest) {
  const choices = promotions.get(orig + dest);
  if (!choices) return sendMove(orig + dest);
  if (choices.length === 1) return sendMove(orig + dest + choices[0]);
  askPromotion(choices, letter => sendMove(orig + dest + letter));
}

function onDrop(board, piece, key) {
  sendMove(dropText(piece.role, key));
}

function askPromotion(choices, done) {
  const names = { q: 'queen', r: 'rook', b: 'bishop', n: 'knight', k: 'king' };
  const box = $('promotion-choices');
  box.replaceChildren(...choices.map(letter => {
    const b = el('button', 'promote', names[letter] ?? letter);
    b.type = 'button';
    b.dataset.letter = letter;
    b.onclick = () => { closePromotion(); done(letter); };
    return b;
  }));
  promotionAsk = done;
  $('promotion').hidden = false;
}

function closePromotion() {
  promotionAsk = null;
  $('promotion').hidden = true;
}

$('promotion-cancel').onclick = () => {
  closePromotion();
  for (const p of Object.values(panels)) p.signature = '';
  render();
};

$('seat-start').onclick = async () => {
  const error = await post('/start', { seat: mySeat() });
  $('seat-error').textContent = error ? `start: ${error}` : '';
  refreshSoon();
};

async function tellPartner(text) {
  const error = await post('/ptell', { seat: mySeat(), text });
  $('seat-error').textContent = error ? `${text}: ${error}` : '';
  refreshSoon();
  return !error;
}

for (const button of $('ptell').querySelectorAll('button[data-text]')) button.onclick = () => tellPartner(button.dataset.text);

$('ptell-free').onsubmit = async e => {
  e.preventDefault();
  const text = $('ptell-text').value.trim();
  if (text && await tellPartner(text)) $('ptell-text').value = '';
};

function take(state) {
  const previous = live;
  live = state;
  liveAt = performance.now();
  if (pending && state.boards[pending.board].fen !== pending.fen) pending = null;
  if (promotionAsk && !(state.legal?.[mySeat()]?.length)) closePromotion();
  render();
  if (!previous || previous.game !== state.game || (!previous.result && state.result)) loadHistory();
}

async function fetchState() {
  try {
    const r = await fetch('/state', { cache: 'no-store' });
    if (r.ok) take(await r.json());
  } catch { /* the next round tries again */ }
}

// After our own move or message, fetch at once in case the event stream is slow or absent.
function refreshSoon() {
  setTimeout(fetchState, 100);
}

// Server-sent events, with polling of /state whenever they go quiet (the arena sends one at
// least every 2 s).
function connect() {
  if ('EventSource' in window) {
    const events = new EventSource('/events');
    events.addEventListener('state', e => {
      lastEventAt = performance.now();
      try { take(JSON.parse(e.data)); } catch { /* a broken event is skipped */ }
    });
  }
  fetchState();
  setInterval(() => { if (performance.now() - lastEventAt > 3000) fetchState(); }, 1000);
}

// Finished games from /history, stepped through snapshot by snapshot.
async function loadHistory() {
  try {
    const r = await fetch('/history', { cache: 'no-store' });
    if (!r.ok) return;
    replay.games = await r.json();
  } catch { return; }
  const select = $('replay-game');
  const chosen = select.value;
  select.replaceChildren(...(replay.games.length ? replay.games.map((g, i) => {
    const o = el('option', '', `game ${g.game}${live && g.game === live.game && live.running ? ' (in progress)' : ''}`);
    o.value = String(i);
    return o;
  }) : [Object.assign(el('option', '', 'no game yet'), { value: '' })]));
  if (chosen && Number(chosen) < replay.games.length) select.value = chosen;
  if (replay.game >= 0) showReplay();
}

function showReplay() {
  const g = replay.games[replay.game];
  if (!g) return;
  const snaps = g.snapshots ?? [];
  replay.index = Math.max(0, Math.min(replay.index, snaps.length - 1));
  const snap = snaps[replay.index];
  const tags = bpgnTags(g.bpgn);
  document.body.classList.add('replaying');
  for (const id of ['A', 'B']) {
    let lastMove = null;
    for (let i = replay.index; i > 0; i--) if (snaps[i].board === id && snaps[i].move) { lastMove = snaps[i].move; break; }
    const fen = snap[`fen${id}`];
    showBoard(id, {
      fen,
      lastMove,
      turn: sideToMove(fen)[0],
      clock: snap[`clock${id}`],
      running: false,
      at: 0,
      names: { white: tags[`White${id}`] ?? live?.boards[id].white, black: tags[`Black${id}`] ?? live?.boards[id].black },
      result: replay.index === snaps.length - 1 ? (tags[`Result${id}`] ?? null) : null,
    });
  }
  $('replay-where').textContent = snap.move
    ? `game ${g.game}, move ${replay.index} of ${snaps.length - 1}: board ${snap.board} ${snap.move}`
    : `game ${g.game}, start (${snaps.length - 1} moves)`;
  const list = $('replay-moves');
  if (list.dataset.game !== String(replay.game)) {
    list.dataset.game = String(replay.game);
    list.replaceChildren(...snaps.slice(1).map((s, i) => {
      const li = el('li', `board-${s.board}`, `${s.board} ${s.move}`);
      li.onclick = () => { replay.index = i + 1; showReplay(); };
      return li;
    }));
  }
  [...list.children].forEach((li, i) => li.classList.toggle('current', i + 1 === replay.index));
}

// The first press enters the chosen game (at its start for first and forward, at its end for
// back and last); later presses move through it.
async function step(to) {
  if (replay.game < 0) {
    await loadHistory(); // the game in progress has grown since the list was fetched
    if (!replay.games.length) return;
    replay.game = Number($('replay-game').value || replay.games.length - 1);
    replay.index = to === 'first' || to === 'forward' ? 0 : Infinity;
  } else {
    const moves = {
      first: -Infinity, back: replay.index - 1, forward: replay.index + 1, last: Infinity,
    };
    replay.index = moves[to];
  }
  showReplay();
}

function backToLive() {
  replay.game = -1;
  document.body.classList.remove('replaying');
  $('replay-where').textContent = '';
  for (const p of Object.values(panels)) p.signature = '';
  render();
}

$('replay-first').onclick = () => step('first');
$('replay-back').onclick = () => step('back');
$('replay-forward').onclick = () => step('forward');
$('replay-last').onclick = () => step('last');
$('replay-live').onclick = backToLive;
$('replay-game').onchange = () => {
  if ($('replay-game').value === '') return;
  replay.game = Number($('replay-game').value);
  replay.index = 0;
  showReplay();
};
$('replay-game').onfocus = loadHistory;

setInterval(tickClocks, 100);
connect();
loadHistory();
