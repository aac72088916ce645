/*
 * Replays board A of a recorded game on the engine's board and has the engine choose a move at the
 * selected positions. The engine's choice is only printed; the game goes on with the recorded
 * move. The search counts add up over the whole run, and they are printed when a result or a mate
 * ends the replay, not at the end of the file.
 */
#include "tools/positiontest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/game.h"
#include "board/notation.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "engine/engine.h"
#include "movegen/legal.h"
#include "movegen/readmove.h"
#include "partner/movechoice.h"
#include "search/iterate.h"
#include "search/search.h"
#include "search/transtable.h"
#include "tools/gamefile.h"

static void printStatistics(Engine& e) {
    // The move chooser adds a decision's counts when the next one starts; add the last one.
    Search& search = e.search();
    e.chooser.totalSearchNodes += search.total(&Search::nodes);
    e.chooser.totalQuiesceNodes += search.total(&Search::quiesceNodes);
    // Clearing the counts just added keeps them from being added again when another decision
    // starts.
    search.nodes = 0;
    search.quiesceNodes = 0;
    output("\n\n");
    outputFormat(" Searches overall: %lld\n", (long long)e.chooser.totalSearchNodes);
    outputFormat("QSearches overall: %lld\n", (long long)e.chooser.totalQuiesceNodes);
    outputFormat("ClockTicks       : %lld\n", (long long)search.totalThinkTime);
}

int runPositionTest(Engine& e, int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        output("Usage:\n");
        output("quillbrae test <input file> <positionNr*> <Color*>  * = optional");
        return 1;
    }
    FILE* file = std::fopen(argv[2], "r");
    if (!file) {
        std::fprintf(stderr, "Cannot open the game file %s\n", argv[2]);
        return -1;
    }
    // The selection applies only when both a number and a colour are given; a colour other than
    // exactly "BLACK" means White.
    const bool chosen = argc == 5;
    const int chosenNumber = chosen ? std::atoi(argv[3]) : 0;
    const int chosenSide = chosen && !std::strcmp(argv[4], "BLACK") ? BLACK : WHITE;
    char closing[128] = "";
    char text[GAME_TOKEN_SIZE];
    for (;;) {
        if (e.board.sideToMove() == WHITE) outputFormat("%d.", e.board.ply() / 2 + 1);
        if (nextGameMove(file, "A", text) == -1) {
            std::snprintf(closing, sizeof closing, "  EOF \n\n");
            break;
        }
        const bool over = !std::strcmp(text, "OVER");
        if (!over && playMove(e, parseMove(e.board, text), 0) != 0) {
            output("Illegal move in file: ");
            output(text);
            output("\n");
            std::fclose(file);
            return 0;
        }
        if (over || isMated(e.board)) {
            printStatistics(e);
            // The 1 added to the time keeps the divisor above zero when no search has run.
            std::snprintf(closing, sizeof closing, "mNPS             : %lld\n\n",
                          (long long)((e.chooser.totalSearchNodes + e.chooser.totalQuiesceNodes) / (e.search().totalThinkTime + 1)));
            break;
        }
        output(text);
        output(" ");
        e.game.setComputerColor(e.board.sideToMove());
        // The recorded move is already played, so number and side are those of the reply: after
        // White's first move ply() is 2, and (2 - 1) / 2 + 1 is move 1 with Black to move.
        if (!chosen || (chosenNumber == (e.board.ply() - 1) / 2 + 1 && e.board.sideToMove() == chosenSide)) {
            // Entries left from earlier positions could otherwise change this search and its node
            // counts.
            clearTransTable(e.tables.trans);
            output("\n\n");
            Move move;
            chooseMove(e, move);
            output("Quillbrae suggests:");
            output(moveText(move).c_str());
            output("\n\n");
        }
    }
    output(closing);
    std::fclose(file);
    return 0;
}
