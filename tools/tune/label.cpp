/*
 * Adds an engine's scores to tuning positions. The whole input is read first, then shared out
 * among threads that each drive an engine process of their own. Each thread asks for one position
 * at a time, turns the last score before "bestmove" into White's view and writes the labelled
 * line. One mutex guards the output file and the counters; with several jobs the lines come out in
 * the order they are finished, not in that of the input.
 */
#include "label.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "positions.h"
#include "process.h"

bool scoreOfInfo(const std::string& line, int& score) {
    std::istringstream words(line);
    std::string w;
    if (!(words >> w) || w != "info") return false;
    while (words >> w) {
        if (w != "score") continue;
        std::string kind;
        long v;
        if (!(words >> kind >> v)) return false;
        // The limits match the range that readPosition() accepts, so a written score can be read
        // back.
        if (kind == "cp") score = int(std::max(-100000L, std::min(100000L, v)));
        else if (kind == "mate") score = v > 0 ? MATE_LABEL : -MATE_LABEL;
        else return false;
        return true;
    }
    return false;
}

namespace {

class Labeller {
public:
    bool start(const LabelOptions& o) {
        depth = o.depth;
        // A new process has not been told the variant, so forgetting it here makes the next
        // label() send it again.
        current.clear();
        engine.stop();
        if (!engine.start({o.engine}, ".")) return false;
        return engine.sendLine("uci") && waitFor("uciok");
    }
    // The score for White, or false when the engine failed.
    bool label(const TunePosition& p, int& white) {
        const char* variant = p.bughouse ? "bughouse" : "crazyhouse";
        // The comparison is by text, as current is a std::string. The option is sent only on a
        // change, and "readyok" confirms that the engine has dealt with it before the search is
        // asked for.
        if (variant != current) {
            current = variant;
            engine.sendLine(std::string("setoption name UCI_Variant value ") + variant);
            engine.sendLine("ucinewgame");
            engine.sendLine("isready");
            if (!waitFor("readyok")) return false;
        }
        engine.sendLine("position fen " + p.fen);
        engine.sendLine("go depth " + std::to_string(depth));
        int score = 0;
        bool scored = false;
        for (std::string line; engine.readLine(line, 60000);) {
            if (line.rfind("bestmove", 0) == 0) {
                if (!scored) return false;
                const bool whiteToMove = p.fen.find(" w") != std::string::npos;
                // UCI scores are for the side to move: 35 with Black to move becomes -35.
                white = whiteToMove ? score : -score;
                return true;
            }
            // Later info lines overwrite score, so the last one reported is kept; lines without a
            // score leave it as it was.
            if (scoreOfInfo(line, score)) scored = true;
        }
        return false;
    }

private:
    bool waitFor(const std::string& word) {
        for (std::string line; engine.readLine(line, 10000);)
            if (line.rfind(word, 0) == 0) return true;
        return false;
    }
    ChildProcess engine;
    int depth = 8;
    std::string current;
};

}  // namespace

int runLabel(int argc, char** argv) {
    LabelOptions o;
    std::vector<std::string> files;
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-engine" && i + 1 < argc) o.engine = argv[++i];
        else if (a == "-depth" && i + 1 < argc) o.depth = std::max(1, std::atoi(argv[++i]));
        else if (a == "-jobs" && i + 1 < argc) o.jobs = std::max(1, std::min(16, std::atoi(argv[++i])));
        else files.push_back(a);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: qbtune label [-engine PATH] [-depth N] [-jobs N] IN OUT\n");
        return 2;
    }
    std::ifstream in(files[0]);
    std::vector<TunePosition> positions;
    for (std::string line; std::getline(in, line);) {
        TunePosition p;
        if (readPosition(line, p)) positions.push_back(p);
    }
    FILE* out = std::fopen(files[1].c_str(), "w");
    // A file read to its end leaves eof set, whereas one that could not be opened fails without
    // it.
    if (!in.eof() || !out) {
        std::fprintf(stderr, "qbtune: cannot read %s or write %s\n", files[0].c_str(), files[1].c_str());
        if (out) std::fclose(out);
        return 1;
    }
    std::mutex writing;
    long done = 0, failed = 0;
    auto work = [&](int job) {
        Labeller labeller;
        if (!labeller.start(o)) {
            std::lock_guard<std::mutex> lock(writing);
            failed += long(positions.size()) / o.jobs;
            return;
        }
        // With 3 jobs, job 1 takes positions 1, 4, 7 and so on. The shares do not overlap and the
        // vector is only read, so no lock is needed here.
        for (size_t i = size_t(job); i < positions.size(); i += size_t(o.jobs)) {
            TunePosition p = positions[i];
            int score;
            const bool ok = labeller.label(p, score);
            // The lock is taken after the search, so the engines think in parallel and only the
            // counting and writing wait for each other.
            std::lock_guard<std::mutex> lock(writing);
            if (!ok) {
                failed++;
                if (!labeller.start(o)) return;
                continue;
            }
            p.labelled = true;
            p.score = score;
            std::fprintf(out, "%s\n", positionLine(p).c_str());
            if (++done % 1000 == 0) {
                std::fflush(out);
                std::fprintf(stderr, "%ld labelled\n", done);
            }
        }
    };
    std::vector<std::thread> jobs;
    for (int j = 0; j < o.jobs; j++) jobs.emplace_back(work, j);
    for (auto& t : jobs) t.join();
    std::fclose(out);
    std::fprintf(stderr, "%ld labelled, %ld failed\n", done, failed);
    // Some failures are tolerated: the exit status is 1 only when there were failures and nothing
    // was labelled.
    return failed && !done ? 1 : 0;
}
