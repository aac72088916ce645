/*
 * Ties the game's board, clocks and modes to the one search the engine owns. A search works on its
 * own copy of the board, so its result changes the game only when a move is passed to playMove,
 * which checks it, makes it and ends the game on mate or a full move history. One engine is also
 * reachable globally, once attached.
 */
#include "engine/engine.h"

#include "movegen/legal.h"
#include "search/host.h"
#include "search/iterate.h"
#include "search/search.h"

Engine::Engine(SearchHost& host) : host_(host), search_(std::make_unique<Search>(host, control, tables)) {}

// Defined here, where Search is complete, because deleting it through the smart pointer needs the
// full type.
Engine::~Engine() = default;

void Engine::runSearch(const std::function<void()>& search) { host_.runSearch(searchThread_, control, search); }

// Clears what was gathered during a game but leaves the board and the table alone; newGame resets
// the board and ages the table.
void Engine::forgetGame() {
    search_->history.reset();
    chooser.partnerSitsUntilMoved = false;
    game.team = TeamClocks{};
    control.partnerSaidGo = 0;
    chooser.askedPartnerToSit = 0;
    chooser.toldPartnerDead = false;
    control.partnerSitting = 0;
    stopSitting();
    driver.reportedClocks.engineReported = 0;
    driver.reportedClocks.opponentReported = 0;
    settings.clockGiven = 0;
    chooser.totalSearchNodes = 0;
    chooser.totalQuiesceNodes = 0;
    search_->totalThinkTime = 0;
    game.decisivePly = 0;
    chooser.gamesStarted += 1;
    modes.forceMode = 0;
}

void Engine::newGame() {
    forgetGame();
    board.reset();
    game.reset();
    tables.trans.age(1);
}

void Engine::stopSitting() {
    control.sitting = 0;
    chooser.sittingAnnounced = 0;
}

Engine::Found Engine::go(SearchLimits limits) {
    Search& search = *search_;
    search.board.copyFrom(board);
    control.stopSearch = control.searchAgain = control.pondering = 0;
    stopSitting();
    search.nodes = search.quiesceNodes = 0;
    search.tableHits = search.tableFills = 0;
    // Overwrites any game the caller put in the limits; they were passed by value, so the caller's
    // copy is untouched.
    limits.game = game;
    Found found;
    search.iterativeDeepening(limits, MAX_ITERATIONS, found.move, found.score);
    found.nodes = uint64_t(search.total(&Search::nodes) + search.total(&Search::quiesceNodes));
    return found;
}

// The bughouse make leaves promoted pieces to the game board's keeper.
static void trackPromotedPieces(Board& board, Move move) {
    int from = moveFrom(move), to = moveTo(move);
    Bitboard toBit = 1ULL << to;
    // The target is cleared first, so a captured promoted piece loses its mark before the mover's
    // own is carried over: from 12 to 20, bit 12 goes and bit 20 is set.
    board.promotedBB &= ~toBit;
    // A from of 64 or more is no board square, and shifting by it would be undefined.
    if (from < 64 && (board.promotedBB >> from) & 1) {
        board.promotedBB &= ~(1ULL << from);
        board.promotedBB |= toBit;
    }
    if (movePromotion(move)) board.promotedBB |= toBit;
}

Engine::Played Engine::playMove(Move move) {
    if (!hasRoom() || !isLegalMove(board, move)) return Played::REFUSED;
    board.makeMove(move);
    if (!board.crazyhouse()) trackPromotedPieces(board, move);
    Played played = Played::PLAYED;
    // Mate is tested before length, so a mating move that fills the history still counts as mate.
    if (!modes.analyzeMode && isMated(board)) played = Played::MATE;
    else if (!modes.analyzeMode && !hasRoom()) played = Played::DRAW_BY_LENGTH;
    if (played != Played::PLAYED) {
        modes.forceMode = 1;
        modes.gameInProgress = 0;
    }
    game.startMoveClock();
    tables.trans.age(1);
    return played;
}

static Engine* attached = nullptr;

// Dereferences the pointer unchecked, so attachEngine must have been called with a live engine
// first.
Engine& engine() { return *attached; }

void attachEngine(Engine* engine) { attached = engine; }
