// Move, seat and clock texts of the arena's JSON, turned into what the board component takes.

export const SEATS = ['A-white', 'A-black', 'B-white', 'B-black'];
export const POCKET_ROLES = ['p-piece', 'n-piece', 'b-piece', 'r-piece', 'q-piece'];

// Team 1 is A-white with B-black, team 2 A-black with B-white.
export const teamOf = seat => (seat === 'A-white' || seat === 'B-black' ? 1 : 2);
export const boardOf = seat => seat[0];
export const colorOf = seat => (seat.endsWith('white') ? 'white' : 'black');
export const seatOf = (board, color) => `${board}-${color}`;

const isDrop = move => move[1] === '@';

// Legal moves such as "e2e4", "e7e8q" and "P@e5" as the board's destinations (a drop starts at
// "P@"), with the promotion letters each from-to pair allows.
export function destsFromLegal(legal) {
  const dests = new Map();
  const promotions = new Map();
  for (const move of legal) {
    const orig = isDrop(move) ? `${move[0].toUpperCase()}@` : move.slice(0, 2);
    const dest = move.slice(2, 4);
    const list = dests.get(orig) ?? [];
    if (!list.includes(dest)) list.push(dest);
    dests.set(orig, list);
    if (!isDrop(move) && move.length > 4) {
      const key = orig + dest;
      promotions.set(key, [...(promotions.get(key) ?? []), move[4]]);
    }
  }
  return { dests, promotions };
}

// The squares (and the pocket piece of a drop) that the board marks as the last move.
export function lastMoveKeys(move) {
  if (!move) return undefined;
  if (isDrop(move)) return [`${move[0].toUpperCase()}@`, move.slice(2, 4)];
  return [move.slice(0, 2), move.slice(2, 4)];
}

// The drop text of a pocket piece put on a square: "N@f3".
export const dropText = (role, key) => `${role[0].toUpperCase()}@${key}`;

// A position without a hand still gets empty pockets.
export function withHand(fen) {
  const [placement, ...rest] = fen.split(' ');
  if (placement.includes('[') || placement.split('/').length > 8) return fen;
  return [`${placement}[]`, ...rest].join(' ');
}

export const sideToMove = fen => (fen.split(' ')[1] === 'b' ? 'black' : 'white');

// m:ss, with tenths under ten seconds as a player needs them.
export function formatClock(ms) {
  const t = Math.max(0, ms);
  if (t < 10000) return `0:0${Math.floor(t / 1000)}.${Math.floor((t % 1000) / 100)}`;
  const s = Math.floor(t / 1000);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const ss = String(s % 60).padStart(2, '0');
  return h ? `${h}:${String(m).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

// m:ss since the game's start, for partner messages.
export function formatGameTime(ms) {
  const s = Math.floor(Math.max(0, ms) / 1000);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

// The tag pairs of a BPGN record: [WhiteA "name"] ...
export function bpgnTags(text) {
  const tags = {};
  for (const [, name, value] of (text ?? '').matchAll(/\[(\w+)\s+"((?:[^"\\]|\\.)*)"\]/g)) tags[name] = value;
  return tags;
}

// Engines report their clocks to the partner after each move ("time 11737", "otim 12000", in
// centiseconds). The page keeps the latest of each sender apart from the talk.
const CLOCK_REPORT = /^\s*(time|otim)\s+(\d+)\s*$/i;

export function splitClockReports(messages) {
  const talk = [];
  const clocks = new Map(); // sender -> { time, otim } in ms
  for (const m of messages) {
    const report = CLOCK_REPORT.exec(m.text ?? '');
    if (!report) {
      talk.push(m);
      continue;
    }
    const entry = clocks.get(m.from) ?? {};
    entry[report[1].toLowerCase()] = Number(report[2]) * 10;
    clocks.set(m.from, entry);
  }
  return { talk, clocks };
}
