#include "driver/playmove.h"

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/output.h"
#include "driver/state.h"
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

bool gameBoardHasRoom() { return gameBoard.historyRoom() > SEARCH_HISTORY_RESERVE; }

// The bughouse make leaves promoted pieces to the game board's keeper.
static void trackPromotedPieces(Move move) {
    int from = moveFrom(move), to = moveTo(move);
    Bitboard toBit = 1ULL << to;
    gameBoard.promotedBB &= ~toBit;
    if (from < 64 && (gameBoard.promotedBB >> from) & 1) {
        gameBoard.promotedBB &= ~(1ULL << from);
        gameBoard.promotedBB |= toBit;
    }
    if (movePromotion(move)) gameBoard.promotedBB |= toBit;
}

int playMove(Move move, int send) {
    if (!gameBoardHasRoom() || !isLegalMove(gameBoard, move)) return -1;
    gameBoard.makeMove(move);
    if (!gameBoard.crazyhouse()) trackPromotedPieces(move);
    if (send) giveMove(move);
    const bool mated = !modes.analyzeMode && isMated(gameBoard);
    if (mated || (!modes.analyzeMode && !gameBoardHasRoom())) {
        modes.forceMode = 1;
        if (mated)
            reportResult(gameBoard.sideToMove() == WHITE ? BLACK_MATES : WHITE_MATES);
        else
            reportResult(DRAW_BY_LENGTH);
        modes.gameInProgress = 0;
    }
    gameState.startMoveClock();
    transTable.age(1);
    return 0;
}

int setUpGameBoard(const char* fen) {
    static Board trial;
    trial.copyFrom(gameBoard);
    if (setupFromFen(trial, fen) != 0) {
        output((std::string("tellusererror Illegal position: ") + fen + "\n").c_str());
        return -1;
    }
    interruptSearch();
    setupFromFen(gameBoard, fen);
    if (modes.analyzeMode) gameState.setComputerColor(gameBoard.sideToMove());
    return 0;
}
