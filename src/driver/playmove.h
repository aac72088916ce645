// Playing moves on the game board, sending the engine's moves and reporting results.
#pragma once

#include "board/types.h"
#include "engine/engine.h"

enum GameResult { WHITE_MATES = 0, BLACK_MATES = 1, WHITE_RESIGNS = 2, BLACK_RESIGNS = 3, DRAW_BY_LENGTH = 4 };

// Writes the result line of a GameResult code.
void reportResult(int code);
// Sends the engine's move as "move <move>".
void giveMove(Move move);
// Plays a legal move on the game board, sends it when send is 1 and reports a mate, or a
// draw when the move fills the history (outside analysis both end the game).
// Returns -1 and leaves the board unchanged for an illegal move or a full history.
int playMove(Engine& e, Move move, int send);
// Sets up the game board from FEN text, stopping any search of the old position. A refused
// text is named in a "tellusererror Illegal position" line and changes nothing; returns -1 then.
int setUpGameBoard(Engine& e, const char* fen);
