// The translations between the arena's move texts and the board component.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { destsFromLegal, lastMoveKeys, withHand, formatClock, teamOf, bpgnTags, splitClockReports } from '../src/moves.js';

test('legal moves become destinations, drops start at the pocket, promotions keep their letters', () => {
  const { dests, promotions } = destsFromLegal(['e2e4', 'e2e3', 'g1f3', 'P@e5', 'P@d6', 'N@f7', 'b7b8q', 'b7b8n', 'b7a8r']);
  assert.deepEqual([...dests], [
    ['e2', ['e4', 'e3']], ['g1', ['f3']], ['P@', ['e5', 'd6']], ['N@', ['f7']], ['b7', ['b8', 'a8']],
  ]);
  assert.deepEqual([...promotions], [['b7b8', ['q', 'n']], ['b7a8', ['r']]]);
  assert.equal(destsFromLegal([]).dests.size, 0);
});

test('move texts, positions and clocks as the page shows them', () => {
  const cases = [
    [lastMoveKeys('e2e4'), ['e2', 'e4']],
    [lastMoveKeys('e7e8q'), ['e7', 'e8']],
    [lastMoveKeys('N@f3'), ['N@', 'f3']],
    [lastMoveKeys(null), undefined],
    [withHand('8/8/8/8/8/8/8/K6k w - - 0 1'), '8/8/8/8/8/8/8/K6k[] w - - 0 1'],
    [withHand('8/8/8/8/8/8/8/K6k[Pn] b - - 0 1'), '8/8/8/8/8/8/8/K6k[Pn] b - - 0 1'],
    [withHand('8/8/8/8/8/8/8/K6k/Pn b - - 0 1'), '8/8/8/8/8/8/8/K6k/Pn b - - 0 1'],
    [formatClock(125400), '2:05'],
    [formatClock(9870), '0:09.8'],
    [formatClock(-40), '0:00.0'],
    [formatClock(3725000), '1:02:05'],
    [['A-white', 'B-black', 'A-black', 'B-white'].map(teamOf), [1, 1, 2, 2]],
    [bpgnTags('[WhiteA "qb \\"one\\""]\n[BlackB "sjeng"]\n1A. e4'), { WhiteA: 'qb \\"one\\"', BlackB: 'sjeng' }],
  ];
  for (const [got, want] of cases) assert.deepEqual(got, want);
});

test('clock reports leave the talk, and the latest of each sender is kept', () => {
  const said = (from, text) => ({ from, to: '', text, ms: 0 });
  const { talk, clocks } = splitClockReports([
    said('B-black', 'time 11737'), said('B-black', 'otim 12000'), said('A-white', 'hi'),
    said('B-black', 'time 11600'), said('A-black', 'time is short'), said('A-black', 'OTIM 500'),
  ]);
  assert.deepEqual(talk.map(m => m.text), ['hi', 'time is short']);
  assert.deepEqual([...clocks], [['B-black', { time: 116000, otim: 120000 }], ['A-black', { otim: 5000 }]]);
});
