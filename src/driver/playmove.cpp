/*
 * Carries moves and positions to the engine's game board and tells the interface what came of
 * them. playMove lets the engine judge the move first, then sends it, then reports a result, so
 * the move precedes the result line.
 */
#include "driver/playmove.h"

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/output.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "partner/movechoice.h"
#include "search/transtable.h"

// The lines stand in the order of GameResult, whose codes index them; other codes write nothing.
void reportResult(int code) {
    static const char* const lines[] = {"1-0 {White Mates}\n", "0-1 {Black Mates}\n",
                                        "0-1 {White Resigns}\n", "1-0 {Black Resigns}\n",
                                        "1/2-1/2 {Draw by game length}\n"};
    if (code >= WHITE_MATES && code <= DRAW_BY_LENGTH) output(lines[code]);
}

void giveMove(Move move) {
    char text[512] = "";
    moveToText(move, text);
    if (text[0])
        outputFormat("move %s\n", text);
    else
        outputFormat("Illegal move: %02X to %02X in giveMove()\n", unsigned(moveFrom(move)), unsigned(moveTo(move)));
}

int playMove(Engine& e, Move move, int send) {
    const Engine::Played played = e.playMove(move);
    if (played == Engine::Played::REFUSED) return -1;
    if (send) giveMove(move);
    // The move is already made, so the side to move is the mated one.
    if (played == Engine::Played::MATE)
        reportResult(e.board.sideToMove() == WHITE ? BLACK_MATES : WHITE_MATES);
    else if (played == Engine::Played::DRAW_BY_LENGTH)
        reportResult(DRAW_BY_LENGTH);
    return 0;
}

int setUpGameBoard(Engine& e, const char* fen) {
    static Board trial;
    // The text is tried on a copy first, so a refused one neither changes the game board nor stops
    // the search.
    trial.copyFrom(e.board);
    if (setupFromFen(trial, fen) != 0) {
        output((std::string("tellusererror Illegal position: ") + fen + "\n").c_str());
        return -1;
    }
    // The search must stop before its board changes.
    interruptSearch(e);
    setupFromFen(e.board, fen);
    if (e.modes.analyzeMode) e.game.setComputerColor(e.board.sideToMove());
    return 0;
}
