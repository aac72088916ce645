// Choosing the computer's move, the sitting rules and the flags through which commands
// steer a running search.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "engine/chooser.h"
#include "engine/engine.h"
#include "search/control.h"

// The engine sits only while its clock is at least SIT_MARGIN_MS ahead of its opponent's and
// above SIT_FLOOR_MS.
constexpr int SIT_MARGIN_MS = 2000;
constexpr int SIT_FLOOR_MS = 5000;

// Searches the game board's position and leaves the move to play in out (bit 23 if none, and
// also when a move, take-back, new game or side change reached the game board meanwhile). In
// bughouse the choice may have to wait, mated and sitting or without a legal move: it then
// returns with no move and e.waiting saying what for, and the next call, once commands have
// been run, ends the choice if the wait is over or returns again with no move if it is not.
void chooseMove(Engine& e, Move& out);
// Whether a choice waits for chooseMove to be called again.
bool choiceWaits(const Engine& e);
void interruptSearch(Engine& e);
void restartThinking(Engine& e);
void startSitting(Engine& e);
void takePartnerMove(Engine& e, Move move);
// Ends the move's search with the best move found so far.
void setMoveNow(Engine& e);
// "?": as setMoveNow, and on the engine's turn before its search has begun (a "?" right after
// "go"), that search plays after its first iteration.
void moveAtOnceCommand(Engine& e);
// A "?" came before the search it hurries: the lines after it wait until that search is over
// (and, since it makes the engine move now, until its move is played).
bool movePending(Engine& e);
// The partner sits: no pieces are assumed for the opponent until the engine has moved.
void partnerSitsForAMove(Engine& e);
// Tells the partner the engine's clock and its opponent's, in centiseconds.
void reportClocks(Engine& e);
void resetPartnerState(Engine& e);
