/*
 * Measures three board operations on the moves of a recorded game. The game is replayed once
 * through the normal move path and its moves are stored, which leaves the board after the last
 * stored move. Each timed loop then takes all the moves back and makes them again, so it ends
 * where it began and the next loop can start from there. The first loop times this walk alone, and
 * its time is subtracted from the other two.
 */
#include "tools/speedtest.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/clock.h"
#include "board/notation.h"
#include "driver/output.h"
#include "driver/playmove.h"
#include "engine/engine.h"
#include "eval/evaluation.h"
#include "movegen/generators.h"
#include "movegen/readmove.h"
#include "search/control.h"
#include "tools/gamefile.h"

constexpr int STORED_GAME_SIZE = 1195;
constexpr int REPETITIONS = 10000;

static Move storedGame[STORED_GAME_SIZE];

// Writes "<count> <what> at <rate> <what> per second." or, when the time is too short to
// divide by, the count alone.
static void reportRate(int count, const char* label, const char* unit, int ms) {
    // The time can be negative as well as zero, since callers subtract one measurement from
    // another. Dividing first avoids multiplying the full count by 1000, which leaves the int
    // range from 2147484 calls on. The price is rounding down: 800000 calls in 300 ms give 2666 *
    // 1000 = 2666000.
    if (ms <= 0)
        outputFormat("%d %s at too fast to measure. \n", count, label);
    else
        outputFormat("%d %s at %d %s per second. \n", count, label, count / ms * 1000, unit);
}

static int nowMs() { return int(clockMs()); }

static int replayGame(Engine& e, FILE* file) {
    int n = 0;
    char text[GAME_TOKEN_SIZE];
    for (;;) {
        if (nextGameMove(file, "A", text) == -1) {
            output("  EOF \n\n");
            break;
        }
        if (!std::strcmp(text, "OVER")) break;
        if (e.board.sideToMove() == WHITE) outputFormat("%d.", e.board.ply() / 2 + 1);
        // Checked before the move is played, so that the board never gets ahead of storedGame.
        if (n == STORED_GAME_SIZE) {
            outputFormat("\nThe game is longer than %d moves; the test uses the moves so far.\n", STORED_GAME_SIZE);
            break;
        }
        Move move = parseMove(e.board, text);
        if (playMove(e, move, 0) != 0) {
            output("Illegal move in file: ");
            output(text);
            output("\n");
            break;
        }
        storedGame[n++] = move;
        output(text);
        output(" ");
    }
    return n;
}

// Volatile sinks keep the measured calls from being optimised away.
static volatile int evalSink;
static volatile int generateSink;

int runSpeedTest(Engine& e, int argc, char** argv) {
    if (argc != 3) {
        output("Usage:\n");
        output("quillbrae speedtest <input file>");
        return 1;
    }
    FILE* file = std::fopen(argv[2], "r");
    if (!file) {
        std::fprintf(stderr, "Cannot open the game file %s\n", argv[2]);
        return -1;
    }
    const int n = replayGame(e, file);
    Board& b = e.board;

    output("\n\n Game stored, starting makeUnmake speed test ... \n");
    int t0 = nowMs();
    for (int r = 0; r < REPETITIONS; r++) {
        // This takes back exactly the n moves the replay made, so the stored moves are made again
        // from the positions they were first played in.
        for (int i = 0; i < n; i++) b.unmakeMove();
        for (int i = 0; i < n; i++) b.makeMove(storedGame[i]);
    }
    int tA = nowMs() - t0;
    reportRate(n * REPETITIONS, "make/unmake", "make/unmake", tA);

    output("\n\n starting eval() speed test ... \n");
    int t1 = nowMs();
    for (int r = 0; r < REPETITIONS; r++) {
        for (int i = 0; i < n; i++) {
            b.unmakeMove();
            evalSink = eval(b, handTermOn(b, e.control.piecesMayArrive()));
        }
        for (int i = 0; i < n; i++) {
            b.makeMove(storedGame[i]);
            evalSink = eval(b, handTermOn(b, e.control.piecesMayArrive()));
        }
    }
    // This loop holds the same n unmakes and n makes per repetition as the first one, so tA is
    // their share. What remains belongs to the evaluations, one after each unmake and each make:
    // 1200000 for a game of 60 moves.
    int tB = nowMs() - t1 - tA;
    reportRate(n * 2 * REPETITIONS, "eval()", "eval", tB);

    output("\n\n starting MoveGen speed test ... \n");
    Move list[MOVE_LIST_SIZE];
    int t2 = nowMs();
    for (int r = 0; r < REPETITIONS; r++) {
        for (int i = 0; i < n; i++) {
            b.unmakeMove();
            generateSink = generateQuietMoves(b, list);
        }
        for (int i = 0; i < n; i++) {
            b.makeMove(storedGame[i]);
            generateSink = generateQuietMoves(b, list);
        }
    }
    int tC = nowMs() - t2 - tA;
    reportRate(n * 2 * REPETITIONS, "MoveGen", "MoveGen", tC);
    std::fclose(file);
    return 0;
}
