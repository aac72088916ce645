/*
 * Turns the reports of a search into text, either console lines or the form set in lineForm. serve
 * must come first, since line, looked and statusAsked reach the game and modes through the engine
 * it stores. started and line set the time stamps from which later calls work out the time column
 * and whether a line is due.
 */
#include "driver/thinking.h"

#include <string>

#include "board/board.h"
#include "board/clock.h"
#include "board/notation.h"
#include "driver/output.h"
#include "driver/xboard2.h"
#include "engine/engine.h"
#include "eval/evaluation.h"
#include "search/control.h"
#include "search/scores.h"
#include "search/search.h"

void FaceReporter::serve(Engine& e) {
    engine_ = &e;
    e.search().setReporter(*this);
}

void FaceReporter::line(const ThinkingReport& r, Board& b) {
    const auto hold = holdOutput();
    Engine& e = *engine_;
    // The learn table takes the ply at which the closing score first called the game decided.
    if (r.closing && r.score <= MATE_BOUND && e.game.decisivePly == 0) {
        // The sign keeps the direction: at ply 40 a score of 501 stores 40 and -500 stores -40.
        // Scores between leave 0, so a later closing report can still set it.
        if (r.score > 500) e.game.decisivePly = e.board.ply();
        if (r.score <= -500) e.game.decisivePly = -e.board.ply();
    }
    const double elapsed = clockMs() - lastLineAt;
    const int cs = int(elapsed / 10);
    // Called ahead of the 20 ms test, so this form gets reports the console would drop. Only a
    // closing report goes on to the whisper or kibitz below.
    if (lineForm) {
        lineForm(e, r);
        if (!r.closing) return;
    }
    if (cs < 2 && !r.analysis) return;

    // The line as played on the board: the closing breakdown is of the position at its end.
    std::string line;
    // Counts the moves really made on b, at most nine, so that the loop at the end takes back
    // exactly as many.
    int made = 0;
    for (int i = 0; i < r.pvLength; i++) {
        line += moveText(r.pv[i]) + " ";
        b.makeMove(r.pv[i]);
        made++;
        if (made == 9) {
            line += " ..";
            break;
        }
    }
    if (!r.closing) {
        outputFormat("%3d  %6d  %5d %8lld ", r.iteration, r.score, cs, (long long)r.nodes);
        // Five blanks for each move short of nine, so four moves add 25; they cover what a longer
        // line left on the same row after "\r".
        for (int i = made; i < 9; i++) line += "     ";
        output(line.c_str());
        output(r.analysis && elapsed < 200 ? "\r" : "\n");
    } else if (r.score > MATE_BOUND) {
        // A higher score is a shorter mate, so mates from CLOSE_MATE up are not announced.
        if (r.score < CLOSE_MATE && e.modes.xboardMode)
            outputFormat("\ntellics kibitz Mate in %d moves or less ! \n", (MATE_SCORE - r.score) / MATE_PLY);
    } else {
        const int s = r.score;
        // The bounds belong to the lower mood: 140 gives ":-|" and -140 gives ":-(".
        const char* mood = s > 500 ? ":-))" : s > 140 ? ":-)" : s > -140 ? ":-|" : s > -500 ? ":-(" : ":-((";
        output("\n\n");
        if (e.modes.xboardMode) outputFormat("tellics whisper %s %2d: ", mood, r.iteration);
        output(line.c_str());
        char breakdown[512] = "";
        evalBreakdown(b, r.engineColor, breakdown, sizeof breakdown);
        output(breakdown);
        output("\n");
    }
    // Gives the caller its board back as it was; a return between the loop above and here would
    // leave the line's moves on it.
    for (int i = 0; i < made; i++) b.unmakeMove();
    lastLineAt = lastStatusAt = clockMs();
}

void FaceReporter::noMoves() {
    const auto hold = holdOutput();
    output("  0 -32000       0        0  #-0   \n");
}

void FaceReporter::alreadySearched(int iteration, int score, Move move) {
    const auto hold = holdOutput();
    outputFormat("%3d  %6d      0%8d  ", iteration, score, 0);
    output(moveText(move).c_str());
    output(" <already searched>\n");
}

void FaceReporter::pondering(Move best, int score, int pass, int deepest) {
    const auto hold = holdOutput();
    outputFormat("pondering %s %6d [%2d-%2d]\n", moveText(best).c_str(), score, pass, deepest);
}

void FaceReporter::found(const FoundReport& r) {
    const auto hold = holdOutput();
    output("\n");
    output("Found move: ");
    output(moveText(r.move).c_str());
    outputFormat(" %+d fply: %d  searches: %lld quiesces: %lld \n            T-hits: %lld T-full: %d (percent)\n",
                 r.score, r.fullPlies, (long long)r.nodes, (long long)r.quiesceNodes, (long long)r.tableHits,
                 r.tableFillPercent);
    outputFormat("Time      : Time Alloc: %d Clock Ticks Used (in Thousands): %d\n", r.budgetMs, r.usedMs);
    output("\n\n");
}

void FaceReporter::looked(const StatusReport& r) {
    const Engine& e = *engine_;
    // From the second protocol on, status is written only when asked for, through statusAsked.
    if (!e.modes.analyzeMode || !e.modes.gameInProgress || e.driver.protocolVersion >= 2) return;
    const auto hold = holdOutput();
    if (clockMs() - lastStatusAt <= 4000) return;
    if (lastStatusAt - r.startMs <= 200) return;
    if (isMove(r.move)) {
        outputFormat("             %5d %8lld  searching: %s ..   ( HT: %2d percent )\r", int((clockMs() - lastLineAt) / 10),
                     (long long)r.nodes, moveText(r.move).c_str(), r.tableFillPercent);
    }
    // Moves on even when there was no root move to show, so the next try also waits 4 seconds.
    lastStatusAt = clockMs();
}

void FaceReporter::statusAsked(const StatusReport& r) {
    if (engine_->modes.analyzeMode && engine_->modes.gameInProgress) writeAnalysisStatus(r);
}

FaceReporter& faceReporter() {
    // Built at the first call and shared from then on, so a lineForm set by one face holds for
    // every later report.
    static FaceReporter reporter;
    return reporter;
}
