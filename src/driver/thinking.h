// The faces' reporter: what a search found, written as the face in force writes it.
#pragma once

#include "search/reporter.h"

class Engine;

// Thinking lines in the console form of the first protocol, or in the form of the face in force
// (lineForm); the closing whisper or kibitz of a crazyhouse search, the found move, the ponder
// passes and the first protocol's analysis status line.
class FaceReporter : public Reporter {
public:
    // Reports the searches of engine e, for whose game and modes the lines are written: becomes
    // its search's reporter (the other searches it is handed report for e too).
    void serve(Engine& e);
    void started(double startMs) override { lastLineAt = startMs; }
    void line(const ThinkingReport& report, Board& root) override;
    void noMoves() override;
    void alreadySearched(int iteration, int score, Move move) override;
    void pondering(Move best, int score, int pass, int deepest) override;
    void found(const FoundReport& report) override;
    // In the first protocol's analysis, the status line: the root move the search is on, its
    // nodes and the table's fill; at most every 4 seconds, and only once the search has run
    // 200 ms past its start. Also told of a search that is over, by the input's polls.
    void looked(const StatusReport& report) override;
    // In analysis, the second protocol's status line.
    void statusAsked(const StatusReport& report) override;

    // When set, every new best line goes here instead of the console form (the closing
    // whisper and kibitz lines are written as ever).
    void (*lineForm)(Engine&, const ThinkingReport&) = nullptr;
    // When (clockMs) the last console thinking line and the last status line were written: the
    // console's time column counts from the first, and lines closer than 20 ms are left out.
    double lastLineAt = 0;
    double lastStatusAt = 0;

private:
    Engine* engine_ = nullptr;
};

// The one reporter of the engine's searches.
FaceReporter& faceReporter();
