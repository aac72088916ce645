// Search parameters, set at start-up and by the parameter commands.
#pragma once

#include <cstdint>

constexpr int MAX_SEARCH_THREADS = 128;

// The search styles: the classic one as first built, and the modern one with reductions,
// pruning and staged move ordering.
enum { STYLE_CLASSIC = 0, STYLE_MODERN = 1 };

// The search's tunable parameters, settable by name (the parameter commands) so that they can
// be tuned without a rebuild.
struct SearchParameters {
    // The classic style's null move and extensions, in plies and quarter plies.
    int nullReduct = 2;
    int selectiveDepth = 3;
    int capExt = 2;
    int checkExt = 3;
    int forceExt = 2;
    // The modern style's margins.
    int lmrDivisor = 206;        // late-move reductions: ln(depth) ln(move number) / (this / 100)
    int rfpMargin = 82;          // reverse futility: static score minus this a ply still above beta
    int futilityBase = 125;      // futility of quiet moves: static score plus this ...
    int futilityPerPly = 132;    // ... plus this a ply still below alpha
    int lmpBase = 5;             // quiet moves looked at before the rest are pruned: (this + d*d) / 2
    int seeQuietPerPly = 18;     // quiet moves losing more than this a ply by exchange are pruned
    int seeCapturePerPly = 64;   // captures likewise
    int checkExtension = 4;      // quarter plies for a check that loses nothing
    int aspirationWindow = 61;   // the first aspiration half-width
    int historyReduction = 601;  // history that takes a quarter ply off a reduction
    int nullBase = 12;           // the null move's reduction in quarter plies ...
    int nullDepth = 16;          // ... plus a ply for each this many quarter plies of depth ...
    int nullEval = 200;          // ... plus a ply for each this much the static score beats beta (3 at most)
    int probCutMargin = 200;     // a capture beating beta by this in a shallower search cuts the node
    int quiesceMargin = 200;     // quiescence leaves out captures that fall this short of alpha
    int singularMargin = 2;      // the table move is singular when the others stay this a ply below it
    int cutNodeReduction = 8;    // quarter plies more reduction at an expected cut node
};

// What the next move decision is to be, as the commands set it.
struct SearchSettings {
    // Iterations to complete, 0 for no limit.
    int maxDepth = 0;
    // Set while the engine's own time has been reported for the game: a depth limit then ends
    // a search early but never lets it run past the clock's budget.
    int clockGiven = 0;
    // Milliseconds for every move, 0 when the clocks decide.
    int fixedMoveTime = 0;
    // Search nodes at which a move decision stops, 0 for no limit.
    int64_t nodeLimit = 0;
    // Threads that search each move, the main one included.
    int searchThreads = 1;
    // The style of the next search (every helper thread runs it too).
    int searchStyle = STYLE_MODERN;
    // The tunable parameters; each search takes a copy with its limits.
    SearchParameters params;
};

// "classic" or "modern".
const char* styleName(int style);
// The style a name means, or -1.
int styleFromName(const char* name);
