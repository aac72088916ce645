// The engine as one object: the game it plays, what its next search is to be, the flags that
// steer a running search, the move chooser's and the face's state, and the search itself. The
// partner's policy and the faces act on it; several can live in one process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "board/board.h"
#include "board/game.h"
#include "engine/chooser.h"
#include "engine/face.h"
#include "search/control.h"
#include "search/limits.h"
#include "search/parameters.h"
#include "search/threadpool.h"
#include "search/transtable.h"

class Search;
class SearchHost;

// Plies of history the game board keeps free for a search below the game position (the
// search generates moves no deeper than ply 48; the rest is margin).
constexpr int SEARCH_HISTORY_RESERVE = 64;

class Engine {
public:
    // A new engine with the default settings whose search writes and polls through host; its
    // game is empty until a new game sets it up (the tables must be built first).
    explicit Engine(SearchHost& host);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The search that chooses this engine's moves and ponders.
    Search& search() { return *search_; }
    const Search& search() const { return *search_; }
    // What this engine writes through and polls: its search's host.
    SearchHost& host() { return host_; }
    // Runs search (the call that runs it to its end) as the host runs a search of the game: on
    // this engine's own search thread while the host takes the input, or on this thread.
    void runSearch(const std::function<void()>& search);
    // The limits of the next search with the settings, modes and partner flags in force.
    SearchLimits searchLimits() const { return limitsFor(settings, modes, control); }

    // What a new game starts without: the search's history, the partner's flags and the other
    // board's clocks, the clocks the interface reported, the game's statistics, force mode.
    void forgetGame();
    // A new game at the start position with one minute on each clock, the engine playing Black.
    void newGame();
    // Ends the engine's sitting and forgets that it was announced; every end of sitting goes
    // through here, so that the two never disagree.
    void stopSitting();

    // What a search of the game position found: the move (bit 23 set if none), its score for
    // the side to move, and the nodes searched with quiescence's, helpers' included.
    struct Found {
        Move move = NO_MOVE;
        int score = 0;
        uint64_t nodes = 0;
    };
    // Searches the game position within limits, with the game's clocks: the search board takes
    // the game board, its counts and the steering flags start cleared.
    Found go(SearchLimits limits);

    enum class Played { REFUSED, PLAYED, MATE, DRAW_BY_LENGTH };
    // True while the game board can take one more move and still hold a full search below it.
    bool hasRoom() const { return board.historyRoom() > SEARCH_HISTORY_RESERVE; }
    // Plays a legal move on the game board and starts the next move's clock. Outside analysis,
    // a mate or a history filled up ends the game (force mode, no game in progress), which the
    // answer tells. An illegal move or a full history is refused and changes nothing.
    Played playMove(Move move);

    // What the engine waits for when no search runs and no command is to be run: the main
    // loop's passes then do nothing until the wait ends (the chooser's waits are the chooser's
    // to end), while every command is answered.
    enum class Waiting {
        NOTHING,
        // Pondered to every depth on the opponent's time: the reply, or a change of mode.
        OPPONENTS_REPLY,
        // UCI: the search of an infinite go or a go ponder is over; its best move waits for
        // "stop" or "ponderhit".
        BEST_MOVE_RELEASE,
        // A search found that only a command can change anything: no legal move to play, or
        // an analysis searched to its limit.
        NEXT_COMMAND,
        // Bughouse, on move and mated soon: the engine sits until it is told to search again
        // or to stop sitting, the clocks end the sitting, or the game changes.
        MATED_SITTING,
        // Bughouse, on move without a legal move: the next line, which may bring the piece.
        PIECE,
    };
    Waiting waiting = Waiting::NOTHING;
    // Lines the engine has been given, blank ones included: a wait for the next line ends when
    // this moves.
    uint64_t linesTaken = 0;

    // The game: its position with its history, and its clocks and colours.
    Board board{};
    GameState game;
    // The flags that steer its search, how it plays the game, and what its next search is to be.
    SearchControl control;
    GameModes modes;
    SearchSettings settings;
    // What the move chooser and the faces keep between commands.
    MoveChooser chooser;
    DriverState driver;
    // The transposition and learn tables, empty until start-up or a test makes them.
    SearchTables tables;

private:
    SearchHost& host_;
    std::unique_ptr<Search> search_;
    // The thread the searches of the game run on (its helpers are the search's own).
    ThreadPool searchThread_;
};

// The engine the program runs, which main (or a test's set-up) makes and attaches; the driver,
// which serves one engine, reaches it here.
Engine& engine();
void attachEngine(Engine* engine);
