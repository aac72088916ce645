// Shared set-up for unit tests: tables built once, boards from FEN, from-scratch checks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "movegen/evasions.h"
#include "movegen/exchange.h"
#include "movegen/generators.h"
#include "movegen/legal.h"
#include "movegen/readmove.h"

// Builds the attack and square tables once per process (deFactor 2).
void initTestTables();

// Threads of this process. The first call starts and joins a thread first, so that a
// sanitizer's own thread, which comes with the first thread, is counted from the start.
int threadCount();
// The thread count once it is `expected`, or after two seconds: a joined thread can still be
// listed for a moment while the kernel finishes its exit.
int threadCountSettledAt(int expected);

// A board on the heap (a Board is too large to keep many on the stack), reset to the start
// position under crazyhouse rules, or set from FEN text.
struct TestBoard {
    Board* b;
    explicit TestBoard(const char* fen = nullptr, bool bughouse = false);
    ~TestBoard() { delete b; }
    TestBoard(const TestBoard&) = delete;
    TestBoard& operator=(const TestBoard&) = delete;
    Board& operator*() { return *b; }
    Board* operator->() { return b; }
};

// Allocates the transposition and learn tables once, at their smallest size, quietly.
void ensureTestTables();

class Engine;
// An engine of the test's own at the start of a new game, with the smallest tables and the
// faces' reporter, attached in place of the shared one while it lives.
class FreshEngine {
public:
    FreshEngine();
    ~FreshEngine();
    FreshEngine(const FreshEngine&) = delete;
    FreshEngine& operator=(const FreshEngine&) = delete;
    Engine& operator*() { return *engine_; }

private:
    Engine* shared_;
    std::unique_ptr<Engine> engine_;
};

// A new game on the game board at fen (nullptr: the start position) under either variant's
// rules, the engine playing the side to move; the tables made, and emptied unless asked not to.
void setUpGameBoard(const char* fen, bool bughouse = false, bool emptyTable = true);

// The engine's text of each move of a list.
std::vector<std::string> moveTexts(const Move* list, int n);
bool contains(const std::vector<std::string>& texts, const std::string& text);

// Every field that make followed by unmake must restore (history above ply excluded).
::testing::AssertionResult samePosition(const Board& a, const Board& b);
// Occupancies, kings, attack counts, positional sum and hash key equal a from-scratch
// computation.
::testing::AssertionResult summariesExact(const Board& b);

// The same position with the ranks mirrored and the colours swapped (FEN text).
std::string colourFlipped(const std::string& fen);
