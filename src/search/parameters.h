// Search parameters, set at start-up and by the parameter commands.
#pragma once

#include <cstdint>

extern int maxDepth;
// Set while the engine's own time has been reported for the game: a depth limit then ends
// a search early but never lets it run past the clock's budget.
extern int clockGiven;
extern int nullReduct;
extern int selectiveDepth;
extern int capExt;
extern int checkExt;
extern int forceExt;
// Milliseconds for every move, 0 when the clocks decide.
extern int fixedMoveTime;
// Search nodes at which a move decision stops, 0 for no limit.
extern int64_t nodeLimit;
// Threads that search each move, the main one included.
extern int searchThreads;
constexpr int MAX_SEARCH_THREADS = 128;

// The search styles: the classic one as first built, and the modern one with reductions,
// pruning and staged move ordering.
enum { STYLE_CLASSIC = 0, STYLE_MODERN = 1 };
// The modern style's margins, settable by name (the parameter commands) so that they can be
// tuned without a rebuild.
extern int lmrDivisor;       // late-move reductions: ln(depth) ln(move number) / (this / 100)
extern int rfpMargin;        // reverse futility: static score minus this a ply still above beta
extern int futilityBase;     // futility of quiet moves: static score plus this ...
extern int futilityPerPly;   // ... plus this a ply still below alpha
extern int lmpBase;          // quiet moves looked at before the rest are pruned: (this + d*d) / 2
extern int seeQuietPerPly;   // quiet moves losing more than this a ply by exchange are pruned
extern int seeCapturePerPly; // captures likewise
extern int checkExtension;   // quarter plies for a check that loses nothing
extern int aspirationWindow; // the first aspiration half-width
extern int historyReduction; // history that takes a quarter ply off a reduction

// The style of the next search (every helper thread runs it too).
extern int searchStyle;
// "classic" or "modern".
const char* styleName(int style);
// The style a name means, or -1.
int styleFromName(const char* name);
