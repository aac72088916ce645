/*
 * Keeps one engine attached from before the first test and builds the global attack and square
 * tables on first use, so that tests can set up positions and compare them. The helpers reach the
 * engine through engine(), which FreshEngine redirects while it lives. setUpGameBoard works on
 * that engine's own board, whereas TestBoard holds a separate one. The checks further down compare
 * two boards field by field, or one board with summaries computed anew.
 */
#include "support.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "board/game.h"
#include "board/notation.h"
#include "engine/engine.h"
#include "eval/parameters.h"
#include "eval/squaretables.h"
#include "partner/movechoice.h"
#include "driver/input.h"
#include "driver/startup.h"
#include "driver/thinking.h"
#include "search/host.h"
#include "search/search.h"
#include "search/transtable.h"

// One engine for the tests that play through the driver, made before any test runs; every
// test writes through the engine's own output.
static const bool hostInstalled = (attachEngine(new Engine(installedSearchHost())), setSearchHost(&driverHost()),
                                   faceReporter().serve(engine()), true);

void initTestTables() {
    static bool done = false;
    if (done) return;
    done = true;
    initAttackTables();
    // Set before the build, so that the square tables are made with this factor.
    evalWeights.deFactor = 2;
    buildSquareTables();
}

int threadCount() {
    static bool warmed = false;
    if (!warmed) std::thread([] {}).join();
    warmed = true;
    int n = 0;
    // The kernel lists one entry per thread here; names starting with a dot are the directory's
    // own. If the directory cannot be opened the count is 0.
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') n++;
        closedir(d);
    }
    return n;
}

int threadCountSettledAt(int expected) {
    int n = threadCount();
    // Gives up after 2000 sleeps and returns the last count, so the caller still has to compare it
    // with `expected`.
    for (int waited = 0; n != expected && waited < 2000; waited++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = threadCount();
    }
    return n;
}

void ensureTestTables() {
    // Tables already allocated keep their contents; emptying them is left to setUpGameBoard.
    if (engine().tables.trans.allocated()) return;
    // Googletest allows one stdout capture at a time, so a test must not be capturing when it gets
    // here for the first time.
    testing::internal::CaptureStdout();
    std::string told;
    allocateTables(engine().tables, MIN_TABLE_BYTES, told);
    testing::internal::GetCapturedStdout();
}

// Remembers whichever engine is attached now, so nested instances must end in reverse order. The
// new engine is attached last, once its tables and game are ready.
FreshEngine::FreshEngine() : shared_(&engine()), engine_(std::make_unique<Engine>(installedSearchHost())) {
    initTestTables();
    std::string told;
    allocateTables(engine_->tables, MIN_TABLE_BYTES, told);
    faceReporter().serve(*engine_);
    engine_->newGame();
    attachEngine(engine_.get());
}

FreshEngine::~FreshEngine() {
    // Runs before engine_ is destroyed, so neither the attachment nor the reporter is left
    // pointing at a freed engine.
    attachEngine(shared_);
    faceReporter().serve(*shared_);
}

void setUpGameBoard(const char* fen, bool bughouse, bool emptyTable) {
    initTestTables();
    ensureTestTables();
    if (emptyTable) clearTransTable(engine().tables.trans);
    engine().board.reset();
    engine().game.reset();
    engine().board.setVariant(bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
    if (fen) setupFromFen(engine().board, fen);
    // Read after the FEN is set up, because the text decides the side to move.
    engine().game.setComputerColor(engine().board.sideToMove());
}

std::vector<std::string> moveTexts(const Move* list, int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; i++) texts.push_back(moveText(list[i]));
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TestBoard::TestBoard(const char* fen, bool bughouse) : b(new Board()) {
    initTestTables();
    // Acts on the attached engine, so making a TestBoard also affects state outside the board.
    engine().forgetGame();
    b->reset();
    b->setVariant(bughouse ? Variant::BUGHOUSE : Variant::CRAZYHOUSE);
    // A non-fatal failure: the test is marked failed but runs on with this board.
    if (fen && setupFromFen(*b, fen) != 0) ADD_FAILURE() << "bad test FEN: " << fen;
}

// Expects boards named a and b, and returns from the enclosing function at the first difference,
// naming the field.
#define SAME(field)                                                              \
    if (std::memcmp(&a.field, &b.field, sizeof a.field) != 0)                    \
        return ::testing::AssertionFailure() << #field " differs";

::testing::AssertionResult samePosition(const Board& a, const Board& b) {
    // ply_ is compared before the history loop, so a.ply_ bounds the entries for both boards.
    SAME(square) SAME(colorBB) SAME(occupiedR90) SAME(occupiedA1H8) SAME(occupiedA8H1)
    SAME(pieceBB) SAME(kingSquare) SAME(attackCount) SAME(hand) SAME(sideToMove_) SAME(castling)
    SAME(enPassant) SAME(promotedBB) SAME(ply_) SAME(hashKey) SAME(material) SAME(positional)
    SAME(variant_) SAME(modernPositional)
    for (int p = 1; p < a.ply_; p++)
        if (a.moveHistory[p] != b.moveHistory[p]) return ::testing::AssertionFailure() << "moveHistory differs";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult summariesExact(const Board& b) {
    // Static because a Board is large; it is overwritten on each call, so calls must not overlap
    // between threads.
    static Board scratch;
    scratch.copyFrom(b);
    int savedMaterial = scratch.material;
    scratch.computeSummaries();
    scratch.material = savedMaterial;  // path-dependent in crazyhouse; checked by the callers
    // Sums made under a table since replaced are not used, nor compared.
    if (!b.modernSumsCurrent()) std::memcpy(scratch.modernPositional, b.modernPositional, sizeof b.modernPositional);
    if (b.colorBB[WHITE] & b.colorBB[BLACK]) return ::testing::AssertionFailure() << "colours overlap";
    for (int sq = 0; sq < 64; sq++) {
        bool occupied = (b.occupied() >> sq) & 1;
        if (occupied != (b.square[sq] != EMPTY))
            return ::testing::AssertionFailure() << "square/colorBB mismatch at " << sq;
    }
    // Compared ahead of samePosition, which would report only the field's name and not the square.
    if (std::memcmp(scratch.attackCount, b.attackCount, sizeof b.attackCount) != 0) {
        for (int c = 0; c < 2; c++)
            for (int sq = 0; sq < 64; sq++)
                if (scratch.attackCount[c][sq] != b.attackCount[c][sq])
                    return ::testing::AssertionFailure()
                           << "attackCount[" << c << "][" << sq << "] is " << b.attackCount[c][sq]
                           << ", from scratch " << scratch.attackCount[c][sq] << " in " << boardToFen(b);
    }
    // Since scratch began as a copy of b, only fields that computeSummaries rewrites can differ
    // here.
    return samePosition(scratch, b);
}

// Needs eight ranks and the side, castling and en passant fields; move counters are dropped. For
// example "4k3/8/8/3Pp3/3K4/8/8/8[] w - e6 0 2" gives "8/8/8/3k4/3pP3/8/8/4K3[] b - e3".
std::string colourFlipped(const std::string& fen) {
    auto swapCase = [](std::string s) {
        // Digits and the promotion mark ~ have no case and pass through unchanged.
        for (char& ch : s) ch = std::isupper((unsigned char)ch) ? char(std::tolower(ch)) : char(std::toupper(ch));
        return s;
    };
    size_t boardEnd = fen.find_first_of("[ ");
    std::string placement = fen.substr(0, boardEnd), rest = fen.substr(boardEnd);
    std::string ranks[8];
    int n = 0;
    for (size_t start = 0; n < 8; n++) {
        // The last rank has no slash after it: find gives npos, and substr then takes the rest.
        size_t slash = placement.find('/', start);
        ranks[n] = placement.substr(start, slash - start);
        start = slash + 1;
    }
    std::string out;
    for (int i = 7; i >= 0; i--) out += swapCase(ranks[i]) + (i ? "/" : "");
    std::string holding, tail = rest;
    if (rest[0] == '[') {
        size_t close = rest.find(']');
        holding = "[" + swapCase(rest.substr(1, close - 1)) + "]";
        tail = rest.substr(close + 1);
    }
    char side[4] = "", castle[8] = "", ep[4] = "";
    std::sscanf(tail.c_str(), " %3s %7s %3s", side, castle, ep);
    std::string epText = ep;
    // Mirrors the rank digit: '6' is two below '8', so it becomes '1' + 2 = '3'.
    if (epText != "-") epText[1] = char('1' + ('8' - epText[1]));
    return out + holding + " " + (side[0] == 'w' ? "b" : "w") + " " +
           (std::string(castle) == "-" ? "-" : swapCase(castle)) + " " + epText;
}
