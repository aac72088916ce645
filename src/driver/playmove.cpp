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

bool gameBoardHasRoom() { return engine().board.historyRoom() > SEARCH_HISTORY_RESERVE; }

// The bughouse make leaves promoted pieces to the game board's keeper.
static void trackPromotedPieces(Move move) {
    int from = moveFrom(move), to = moveTo(move);
    Bitboard toBit = 1ULL << to;
    engine().board.promotedBB &= ~toBit;
    if (from < 64 && (engine().board.promotedBB >> from) & 1) {
        engine().board.promotedBB &= ~(1ULL << from);
        engine().board.promotedBB |= toBit;
    }
    if (movePromotion(move)) engine().board.promotedBB |= toBit;
}

int playMove(Move move, int send) {
    if (!gameBoardHasRoom() || !isLegalMove(engine().board, move)) return -1;
    engine().board.makeMove(move);
    if (!engine().board.crazyhouse()) trackPromotedPieces(move);
    if (send) giveMove(move);
    const bool mated = !engine().modes.analyzeMode && isMated(engine().board);
    if (mated || (!engine().modes.analyzeMode && !gameBoardHasRoom())) {
        engine().modes.forceMode = 1;
        if (mated)
            reportResult(engine().board.sideToMove() == WHITE ? BLACK_MATES : WHITE_MATES);
        else
            reportResult(DRAW_BY_LENGTH);
        engine().modes.gameInProgress = 0;
    }
    engine().game.startMoveClock();
    engine().tables.trans.age(1);
    return 0;
}

int setUpGameBoard(const char* fen) {
    static Board trial;
    trial.copyFrom(engine().board);
    if (setupFromFen(trial, fen) != 0) {
        output((std::string("tellusererror Illegal position: ") + fen + "\n").c_str());
        return -1;
    }
    interruptSearch(engine());
    setupFromFen(engine().board, fen);
    if (engine().modes.analyzeMode) engine().game.setComputerColor(engine().board.sideToMove());
    return 0;
}
